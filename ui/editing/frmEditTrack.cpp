/*
 * Edits one track at a time in a modal ribbon window, writing straight to the current row of the
 * data set it is bound to. The owner calls BindDataSource before exec and supplies callbacks for
 * Prior and Next, since moving through the tracks is left to it. New, Prior and Next first settle
 * pending changes through SettleTrack; afterwards the credits are pointed at the new current track
 * through the TrackId parameter of qMusiciansPerTrack. Save and Cancel post or drop what is
 * pending and end the dialog; changes posted earlier are not undone here, so the owner has to deal
 * with them.
 */
#include "ui/editing/frmEditTrack.h"

#include "core/dmMain.h"
#include "core/uDialogs.h"
#include "core/uZRStrings.h"
#include "ui/widgets/editors/TBindingGroup.h"
#include "ui/widgets/editors/TCreditsGrid.h"
#include "ui/widgets/editors/TMemoEdit.h"
#include "ui/widgets/editors/TNullableCheckBox.h"
#include "ui/widgets/editors/TNullableSpinEdit.h"
#include "ui/widgets/editors/TRepositoryEditorFactory.h"
#include "ui/widgets/ribbon/TRibbon.h"
#include "ui/widgets/ribbon/TRibbonGroup.h"
#include "ui/widgets/ribbon/TRibbonTab.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int ClientWidth = 654;
constexpr int ClientHeight = 471;
constexpr int MinimumWidth = 618;
constexpr int MinimumHeight = 434;

} // namespace

// The order matters: the binding group is needed by the field rows, the actions by the ribbon and
// the tab buttons, and ApplyLanguage needs ribbon, tabs and credits grid in place because it looks
// them up to set their captions.
TEditTrackForm::TEditTrackForm(QWidget *Owner) : TRibbonEditorForm(Owner, QStringLiteral("EditTrackForm"))
{
    // Starts 621 high (471 + 150), well above the minimum of 434.
    resize(ClientWidth, ClientHeight + 150);
    setMinimumSize(MinimumWidth, MinimumHeight);
    FBindings = new TBindingGroup(this, DataModuleMain ? &DataModuleMain->dsTracksDetail : nullptr);
    CreateActions();
    CreateRibbon();

    auto *layout = new QVBoxLayout(Body);
    auto *top = new QHBoxLayout;
    auto *left = new QFormLayout;
    AddFieldRow(left, FBindings, QStringLiteral("Artist"), CreateRepositoryEditor(TValueEditorKind::Text, Body));
    AddFieldRow(left, FBindings, QStringLiteral("TrackTitle"), CreateRepositoryEditor(TValueEditorKind::Text, Body));
    auto *right = new QFormLayout;
    AddFieldRow(right, FBindings, QStringLiteral("DiscNo"),
                CreateFieldEditor(TValueEditorKind::Number, QStringLiteral("DiscNo"), Body));
    AddFieldRow(right, FBindings, QStringLiteral("TrackNo"),
                CreateFieldEditor(TValueEditorKind::Number, QStringLiteral("TrackNo"), Body));
    top->addLayout(left, 3);
    top->addLayout(right, 1);
    layout->addLayout(top);

    pcMain = new QTabWidget(Body);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    // The tabs get no caption here. ApplyLanguage fills them in by position, so a tab added or
    // moved here needs the same change in its list.
    pcMain->addTab(CreateGeneralTab(), QString());
    pcMain->addTab(CreateTextTab(memLyrics, QStringLiteral("Lyrics"), QStringLiteral("Lyrics")), QString());
    pcMain->addTab(CreateTextTab(memComments, QStringLiteral("Comments"), QStringLiteral("Comments")), QString());
    pcMain->addTab(CreateCreditsTab(), QString());
    layout->addWidget(pcMain, 1);

    SetHelpTopic(QStringLiteral("getting-started"));
    ApplyLanguage();
    pcMain->setCurrentIndex(0);
    Ribbon->SetActiveTab(Ribbon->FindTab(QStringLiteral("rtTrack")));
    FinishCreation();
}

// Creates the actions and the rules that enable them. It runs before any grid exists and before
// the owner has set its callbacks, so everything is looked up when an action fires or a rule is
// evaluated.
void TEditTrackForm::CreateActions()
{
    actSave = AddAction(QStringLiteral("actSave"), QStringLiteral("cSactSaveAndClose"), QStringLiteral("document-save"),
                        [this] { SaveAndClose(); }, QKeySequence(Qt::CTRL | Qt::Key_S));
    // Only the action asks; CancelQuiet itself drops the changes without a question.
    actCancel = AddAction(QStringLiteral("actCancel"), QStringLiteral("cSbtnCancel"), QStringLiteral("dialog-cancel"), [this] {
        if (Confirm(QStringLiteral("cSConfirmCancelChanges")))
            CancelQuiet();
    });
    actNew = AddAction(QStringLiteral("actNew"), QStringLiteral("cSactNew"), QStringLiteral("document-new"),
                       [this] { actNewExecute(); }, QKeySequence(Qt::CTRL | Qt::Key_N));
    actDelete = AddAction(QStringLiteral("actDelete"), QStringLiteral("cSactDel"), QStringLiteral("edit-delete"),
                          [this] { actDeleteExecute(); }, QKeySequence(Qt::CTRL | Qt::Key_D));
    // OnGoPrior is read when the action fires, so a callback assigned after construction is still
    // found.
    actPrevTrack = AddAction(QStringLiteral("actPrevTrack"), QStringLiteral("cSactPrev"), QStringLiteral("go-previous"),
                             [this] { Move(OnGoPrior); }, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P));
    actNextTrack = AddAction(QStringLiteral("actNextTrack"), QStringLiteral("cSactNext"), QStringLiteral("go-next"),
                             [this] { Move(OnGoNext); }, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N));
    actAddMusician = AddAction(QStringLiteral("actAddMusician"), QStringLiteral("cSAdd"), QStringLiteral("list-add"),
                               [this] { actAddMusicianExecute(); });
    actRemoveMusicians = AddAction(QStringLiteral("actRemoveMusicians"), QStringLiteral("cSRemove"),
                                   QStringLiteral("list-remove"), [this] { actRemoveMusiciansExecute(); });
    SetUpdateRule(actSave, [this] { return IsModified(); });
    SetUpdateRule(actCancel, [this] { return IsModified(); });
    SetUpdateRule(actPrevTrack, [this] { return CanGo(OnCanGoPrior); });
    SetUpdateRule(actNextTrack, [this] { return CanGo(OnCanGoNext); });
    // The grid is created later than this rule, hence the null check.
    SetUpdateRule(actRemoveMusicians, [this] { return GridMusicians && !GridMusicians->SelectedRows().isEmpty(); });
}

// Needs the actions. The names rtTrack, BarAction and BarMove are looked up again in
// ApplyLanguage, so they must be changed in both places.
void TEditTrackForm::CreateRibbon()
{
    TRibbonTab *tab = Ribbon->AddTab(QStringLiteral("rtTrack"));
    TRibbonGroup *actions = tab->AddGroup(QStringLiteral("BarAction"));
    actions->AddLargeButton(actSave);
    actions->AddLargeButton(actCancel);
    actions->AddSeparator();
    actions->AddLargeButton(actNew);
    actions->AddLargeButton(actDelete);
    TRibbonGroup *move = tab->AddGroup(QStringLiteral("BarMove"));
    move->AddLargeButton(actPrevTrack);
    move->AddLargeButton(actNextTrack);
    SetScreenTip(actSave, QStringLiteral("ScreenTipSaveAndClose"), true);
    SetScreenTip(actCancel, QStringLiteral("ScreenTipCancel"), true);
    SetScreenTip(actNew, QStringLiteral("ScreenTipNewTrack"), true);
    SetScreenTip(actDelete, QStringLiteral("ScreenTipDeleteTrack"), true);
    SetScreenTip(actPrevTrack, QStringLiteral("ScreenTipPriorTrack"), false);
    SetScreenTip(actNextTrack, QStringLiteral("ScreenTipNextTrack"), false);
    SetScreenTip(Ribbon->HelpButton(), QStringLiteral("ScreenTipHelp"), false);
}

// The general fields and the classical ones sit in two boxes with a splitter between them. The
// names of the boxes are used by ApplyLanguage to find them, and a name that does not match would
// give it a null pointer.
QWidget *TEditTrackForm::CreateGeneralTab()
{
    auto *page = new QSplitter(Qt::Horizontal);
    page->setObjectName(QStringLiteral("tsGeneral"));
    auto *general = new QGroupBox(page);
    general->setObjectName(QStringLiteral("gbGeneral"));
    auto *form = new QFormLayout(general);
    AddFieldRow(form, FBindings, QStringLiteral("TrackLength"), RepositoryEditor(QStringLiteral("TimeItemTrackLength"), general));
    AddFieldRow(form, FBindings, QStringLiteral("GenreId"), RepositoryEditor(QStringLiteral("LookupComboBoxItemGenre"), general));
    AddFieldRow(form, FBindings, QStringLiteral("BPM"),
                CreateFieldEditor(TValueEditorKind::Number, QStringLiteral("BPM"), general));
    AddFieldRow(form, FBindings, QStringLiteral("Rating"), RepositoryEditor(QStringLiteral("ImageComboBoxItemRating"), general));
    TValueEditor *live = CreateRepositoryEditor(TValueEditorKind::CheckBox, general);
    live->setObjectName(QStringLiteral("cbIsLive"));
    AddFieldRow(form, FBindings, QStringLiteral("IsLive"), live);
    auto *classical = new QGroupBox(page);
    classical->setObjectName(QStringLiteral("gbClassical"));
    auto *classicalForm = new QFormLayout(classical);
    for (const char *field : {"Composer", "Composition", "Conductor", "Orchestra", "Chorus"})
        AddFieldRow(classicalForm, FBindings, QLatin1String(field), CreateRepositoryEditor(TValueEditorKind::Text, classical));
    page->addWidget(general);
    page->addWidget(classical);
    return page;
}

// Builds a memo page for one text field, used for lyrics and for comments. Kind goes into the
// object and action names: "Lyrics" gives tsLyrics, memLyrics, actLoadLyrics, actSaveLyrics and
// actClearLyrics, so it must differ from page to page. The new memo is handed back through the
// Memo reference.
QWidget *TEditTrackForm::CreateTextTab(TMemoEdit *&Memo, const QString &FieldName, const QString &Kind)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("ts") + Kind);
    auto *layout = new QVBoxLayout(page);
    Memo = new TMemoEdit(page);
    Memo->setObjectName(QStringLiteral("mem") + Kind);
    FBindings->Bind(Memo, FieldName);
    layout->addWidget(Memo, 1);
    // The save action keeps its own copy of the pointer and so does not depend on the reference
    // parameter after this method returns.
    TMemoEdit *memo = Memo;
    // Load and Clear work on the field and therefore carry its name; only Save needs the memo.
    QAction *load = AddAction(QStringLiteral("actLoad") + Kind, QStringLiteral("cSLoadFromFile"), QStringLiteral("document-open"),
                              [this, FieldName] { LoadText(FieldName); });
    QAction *save = AddAction(QStringLiteral("actSave") + Kind, QStringLiteral("cSSaveToFile"), QStringLiteral("document-save-as"),
                              [this, memo] { SaveText(memo); });
    QAction *clear = AddAction(QStringLiteral("actClear") + Kind, QStringLiteral("cSClear"), QStringLiteral("edit-clear"),
                               [this, FieldName] { ClearText(FieldName); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ActionButton(load, page));
    buttons->addWidget(ActionButton(save, page));
    buttons->addStretch();
    buttons->addWidget(ActionButton(clear, page));
    layout->addLayout(buttons);
    return page;
}

// The grid shows the rows of qMusiciansPerTrack, which RefreshTrackMusicians selects by track. The
// page's name is used by actAddMusicianExecute to bring it to the front.
QWidget *TEditTrackForm::CreateCreditsTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsCredits"));
    auto *layout = new QVBoxLayout(page);
    GridMusicians = new TCreditsGrid(&DataModuleMain->dsMusiciansPerTrack, page);
    GridMusicians->setObjectName(QStringLiteral("GridMusicians"));
    layout->addWidget(GridMusicians, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ActionButton(actAddMusician, page));
    buttons->addWidget(ActionButton(actRemoveMusicians, page));
    buttons->addStretch();
    layout->addLayout(buttons);
    return page;
}

void TEditTrackForm::ApplyLanguage()
{
    Ribbon->SetCaption(Translate(QStringLiteral("cSEdit")));
    Ribbon->FindTab(QStringLiteral("rtTrack"))->SetCaption(Translate(QStringLiteral("cSTrack")));
    Ribbon->FindGroup(QStringLiteral("BarAction"))->SetCaption(Translate(QStringLiteral("cSBarActions")));
    Ribbon->FindGroup(QStringLiteral("BarMove"))->SetCaption(Translate(QStringLiteral("cSBarNextPrev")));
    // Same order as the addTab calls in the constructor: general, lyrics, comments, credits.
    const QStringList tabs{QStringLiteral("cSTabGeneral"), QStringLiteral("cSTabLyrics"), QStringLiteral("cSTabComments"),
                           QStringLiteral("cSTabCredits")};
    for (int i = 0; i < tabs.size(); ++i)
        pcMain->setTabText(i, Translate(tabs[i]));
    findChild<QGroupBox *>(QStringLiteral("gbGeneral"))->setTitle(Translate(QStringLiteral("cSTabGeneral")));
    findChild<QGroupBox *>(QStringLiteral("gbClassical"))->setTitle(Translate(QStringLiteral("cSgbClassicMusic")));
    GridMusicians->SetNoDataText(Translate(QStringLiteral("cSNoDataToDisplay")));
    // The field captions are taken from qTracksAll, whichever data set the editor is bound to.
    ApplyFieldCaptions(DataModuleMain->qTracksAll);
}

// To be called before exec with a source that is not null, because saving, cancelling and moving
// use FDataSet without a check. FDataSet is set before the title and the credits are refreshed, as
// both read the current row from it.
void TEditTrackForm::BindDataSource(TDataSetModel *Source)
{
    FBindings->Rebind(Source);
    FDataSet = Source->DataSet();
    UpdateDocumentName();
    RefreshTrackMusicians();
    UpdateActions();
}

// Points the credits at the current track. It has to follow each change of the current row, or the
// grid would go on showing, and Remove would delete, the credits of the track before.
void TEditTrackForm::RefreshTrackMusicians()
{
    TDataSet &credits = DataModuleMain->qMusiciansPerTrack;
    const TField *id = FDataSet && FDataSet->Active() && FDataSet->RecNo() >= 0 ? FDataSet->FindField(QStringLiteral("ID"))
                                                                                : nullptr;
    // Without a current row the parameter becomes 0. A closed data set only receives the
    // parameter, which is then in place when actAddMusicianExecute opens it.
    credits.SetParamValue(QStringLiteral("TrackId"), id ? id->AsLargeInt() : 0);
    if (credits.Active())
        credits.Refresh();
}

// Shows artist and title in the ribbon, "A - B" for artist A and title B, and clears the name when
// there is no current row.
void TEditTrackForm::UpdateDocumentName()
{
    if (!FDataSet || !FDataSet->Active() || FDataSet->RecNo() < 0) {
        Ribbon->SetDocumentName(QString());
        return;
    }
    Ribbon->SetDocumentName(FDataSet->FieldByName(QStringLiteral("Artist"))->AsString() + QStringLiteral(" - ") +
                            FDataSet->FieldByName(QStringLiteral("TrackTitle"))->AsString());
}

// FModified stands for changes that no longer show as a pending edit, such as removed credits; the
// other two conditions catch rows still being edited. The rules may ask before a data set is
// bound, hence the check on FDataSet.
bool TEditTrackForm::IsModified() const
{
    return FModified || (FDataSet && FDataSet->IsEditing()) || DataModuleMain->qMusiciansPerTrack.IsEditing();
}

// The track is posted before the credits that refer to it. If a post throws, done is not reached
// and the window stays open with its changes.
void TEditTrackForm::SaveAndClose()
{
    TDataModuleMain::PostIfEditing(*FDataSet);
    TDataModuleMain::PostIfEditing(DataModuleMain->qMusiciansPerTrack);
    // Cleared before done, so that nothing counts as modified while the window closes.
    FModified = false;
    done(QDialog::Accepted);
}

// Drops only what is still unposted. Tracks already posted on the way, by Prior, Next or New,
// remain as they are.
void TEditTrackForm::CancelQuiet()
{
    TDataModuleMain::CancelIfEditing(*FDataSet);
    TDataModuleMain::CancelIfEditing(DataModuleMain->qMusiciansPerTrack);
    FModified = false;
    done(QDialog::Rejected);
}

// Tells whether the editor may leave the current track. Yes posts it and No drops the pending
// edit, and both allow the move; any other answer returns false and the caller stops with the
// track unchanged.
bool TEditTrackForm::SettleTrack()
{
    if (!IsModified())
        return true;
    switch (AskSaveChanges()) {
    case mrYes:
        TDataModuleMain::PostIfEditing(*FDataSet);
        return true;
    case mrNo:
        TDataModuleMain::CancelIfEditing(*FDataSet);
        return true;
    default:
        return false;
    }
}

void TEditTrackForm::actNewExecute()
{
    if (!SettleTrack())
        return;
    // the new track belongs to the release of the track shown, not to whatever release the
    // main window's hidden release list has current
    const TField *release = FDataSet->RecNo() >= 0 ? FDataSet->FindField(QStringLiteral("ReleaseId")) : nullptr;
    // Copied before the append, since afterwards the field belongs to the new row. If it is null,
    // ReleaseId keeps whatever the append gave it.
    const QVariant releaseId = release ? release->Value() : QVariant();
    FDataSet->Append();
    if (!releaseId.isNull())
        FDataSet->FieldByName(QStringLiteral("ReleaseId"))->SetValue(releaseId);
    // the credits follow the new track at once, so that Remove cannot reach the former's
    RefreshTrackMusicians();
}

// Deletes the current track and closes the window instead of moving on to another.
void TEditTrackForm::actDeleteExecute()
{
    if (!Confirm(QStringLiteral("cSConfirmDeleteItem")))
        return;
    // A credit still being edited belongs to the track about to go, so it is dropped first.
    TDataModuleMain::CancelIfEditing(DataModuleMain->qMusiciansPerTrack);
    FDataSet->Delete();
    // Accepted makes the release editor count the deletion as a change.
    done(QDialog::Accepted);
}

// Common path of Prior and Next; Go is the owner's callback that moves the current row. The title
// and the credits are refreshed only after it, because they are read from the row it arrives at.
void TEditTrackForm::Move(const TNotifyEvent &Go)
{
    if (!SettleTrack())
        return;
    // The former track is settled, so the next one starts as unmodified.
    FModified = false;
    // An owner that set no callback leaves the editor on the same track.
    if (Go)
        Go(this);
    UpdateDocumentName();
    RefreshTrackMusicians();
}

void TEditTrackForm::actAddMusicianExecute()
{
    // A credit needs the ID of its track, so a new track is posted first and the credits are
    // selected anew for it. A track in ordinary edit already has its ID and stays unposted.
    if (FDataSet->State() == dsInsert) {
        FDataSet->Post();
        RefreshTrackMusicians();
    }
    TDataSet &credits = DataModuleMain->qMusiciansPerTrack;
    const qint64 trackId = FDataSet->FieldByName(QStringLiteral("ID"))->AsLargeInt();
    if (!credits.Active())
        credits.Open();
    credits.Append();
    // The link to the track is written explicitly from the ID read above.
    credits.FieldByName(QStringLiteral("TrackId"))->SetValue(trackId);
    FModified = true;
    // The credits page is brought forward first, so that the grid is visible when it opens its
    // editor.
    pcMain->setCurrentWidget(findChild<QWidget *>(QStringLiteral("tsCredits")));
    GridMusicians->EditCurrentMusician();
}

void TEditTrackForm::actRemoveMusiciansExecute()
{
    if (!Confirm(QStringLiteral("cSConfirmDelete")))
        return;
    // The deletion leaves no pending edit that IsModified could see, so the flag records it and
    // keeps Save enabled.
    FModified = true;
    GridMusicians->DeleteSelected();
}

// Cancelling the file dialog gives an empty name and changes nothing. Otherwise the text replaces
// the whole field and remains pending until the track is posted.
void TEditTrackForm::LoadText(const QString &FieldName)
{
    const QString fileName = ChooseTextFileToOpen();
    if (fileName.isEmpty())
        return;
    const QString text = LoadTextFile(fileName); // a failure changes nothing
    TDataModuleMain::EditIfBrowsing(*FDataSet);
    FDataSet->FieldByName(FieldName)->SetValue(text);
}

// Writes what the memo shows, including text not yet posted; the track itself is not touched.
void TEditTrackForm::SaveText(TMemoEdit *Memo)
{
    const QString fileName = ChooseTextFileToSave();
    if (!fileName.isEmpty())
        SaveTextFile(fileName, Memo->Lines());
}

// The row is put into edit state before the value is set, and nothing is posted here, so Cancel
// still brings the old text back.
void TEditTrackForm::ClearText(const QString &FieldName)
{
    TDataModuleMain::EditIfBrowsing(*FDataSet);
    FDataSet->FieldByName(FieldName)->SetValue(QString());
}
