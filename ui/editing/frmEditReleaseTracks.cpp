// The release editor's tracks, credits, other pictures and comments, and the cover viewer.

#include "ui/editing/frmEditRelease.h"

#include "core/dmMain.h"
#include "core/uFormat.h"
#include "core/uZRStrings.h"
#include "ui/editing/frmEditTrack.h"
#include "ui/dialogs/frmShowPicture.h"
#include "ui/widgets/editors/TBindingGroup.h"
#include "ui/widgets/editors/TCreditsGrid.h"
#include "ui/widgets/editors/TMemoEdit.h"
#include "ui/widgets/editors/TPictureEdit.h"
#include "ui/widgets/editors/TPictureStrip.h"
#include "ui/widgets/grid/TGridDisplayModel.h"
#include "ui/widgets/grid/TGridMain.h"
#include "ui/widgets/grid/TGridTableView.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Used for width and height alike, so the strip is asked for square pictures.
constexpr int OtherPictureSide = 200;

// Dereferences the global without a check, so the data module has to exist before an editor is
// built and must outlive it.
TDataModuleMain &Module()
{
    return *DataModuleMain;
}

// Callback for the group summary of the tracks grid: the count of a disc's rows goes in without
// decimals, so 12 rows give "12 Tracks".
QString DiscGroupText(int Count)
{
    return Format(QStringLiteral("%.0n Tracks"), {Count});
}

} // namespace

// Must run before the Create...Tab methods and the track menu, because they put these action
// pointers on buttons and menu entries and the pointers are null until then. The lambdas read the
// grid members only when an action fires, so the grids may be created later.
void TReleaseEditForm::CreateDetailActions()
{
    actAddTrack = AddAction(QStringLiteral("actAddTrack"), QStringLiteral("cSactAddTrack"), QStringLiteral("list-add"),
                            [this] { actAddTrackExecute(); });
    actEditTrack = AddAction(QStringLiteral("actEditTrack"), QStringLiteral("cSactEditTrack"),
                             QStringLiteral("document-edit"), [this] { actEditTrackExecute(); });
    actRemoveTrack = AddAction(QStringLiteral("actRemoveTrack"), QStringLiteral("cSactRemoveSelected"),
                               QStringLiteral("list-remove"), [this] { actRemoveTrackExecute(); });
    actMoveTrackUp = AddAction(QStringLiteral("actMoveTrackUp"), QStringLiteral("cSUp"), QStringLiteral("go-up"),
                               [this] { MoveTrack(-1); });
    actMoveTrackDown = AddAction(QStringLiteral("actMoveTrackDown"), QStringLiteral("cSDown"), QStringLiteral("go-down"),
                                 [this] { MoveTrack(1); });
    actCustomizeTracksGrid = AddAction(QStringLiteral("actCustomizeTracksGrid"), QStringLiteral("cSactCustomizeColumns"), {},
                                       [this] { GridTracksDBTableView->Customize(); });
    actAddMusician = AddAction(QStringLiteral("actAddMusician"), QStringLiteral("cSAdd"), QStringLiteral("list-add"),
                               [this] { actAddMusicianExecute(); });
    actRemoveMusician = AddAction(QStringLiteral("actRemoveMusician"), QStringLiteral("cSactRemoveSelected"),
                                  QStringLiteral("list-remove"), [this] { actRemoveMusicianExecute(); });
    actAddPic = AddAction(QStringLiteral("actAddPic"), QStringLiteral("cSAdd"), QStringLiteral("list-add"),
                          [this] { actAddPicExecute(); });
    actRemovePic = AddAction(QStringLiteral("actRemovePic"), QStringLiteral("cSRemove"), QStringLiteral("list-remove"),
                             [this] { actRemovePicExecute(); });
    actCommentsLoad = AddAction(QStringLiteral("actCommentsLoad"), QStringLiteral("cSLoadFromFile"),
                                QStringLiteral("document-open"), [this] { actCommentsLoadExecute(); });
    actCommentsSave = AddAction(QStringLiteral("actCommentsSave"), QStringLiteral("cSSaveToFile"),
                                QStringLiteral("document-save-as"), [this] { actCommentsSaveExecute(); });
    // Works on the field, not on the memo; the release has to be in edit state before its value is
    // set.
    actCommentsClear = AddAction(QStringLiteral("actCommentsClear"), QStringLiteral("cSClear"), QStringLiteral("edit-clear"), [this] {
        TDataModuleMain::EditIfBrowsing(Module().qReleasesMain);
        Module().qReleasesMain.FieldByName(QStringLiteral("Comments"))->SetValue(QString());
    });
    // The rules can be evaluated before the tabs exist, hence the null checks on the grids. Add
    // has no rule here, so the first track of an empty release can be entered.
    const auto hasTracks = [this] { return GridTracksDBTableView && GridTracksDBTableView->HasSelectedRecords(); };
    SetUpdateRule(actEditTrack, hasTracks);
    SetUpdateRule(actRemoveTrack, hasTracks);
    SetUpdateRule(actMoveTrackUp, [this] { return CanMoveTrack(-1); });
    SetUpdateRule(actMoveTrackDown, [this] { return CanMoveTrack(1); });
    SetUpdateRule(actRemoveMusician, [this] { return GridMusicians && !GridMusicians->SelectedRows().isEmpty(); });
}

// Builds the tracks page: a grid over dsTracksDetail grouped by disc, its popup menu, the two move
// buttons beside it and the other buttons below. The disc grouping and the sort by TrackNo decide
// what the user sees, which is why MoveTrack exchanges numbers instead of moving rows.
QWidget *TReleaseEditForm::CreateTracksTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsTracks"));
    // The form owns the display model through this member, and the view is built on a reference to
    // it, so it must not be replaced while the view lives.
    FTracksDisplay = std::make_unique<TGridDisplayModel>(&Module().dsTracksDetail);
    // The same repository editors that the track editor uses for these three fields, so both show
    // and edit a value in the same way.
    FTracksDisplay->SetFieldEditor(QStringLiteral("TrackLength"), QStringLiteral("TimeItemTrackLength"));
    FTracksDisplay->SetFieldEditor(QStringLiteral("GenreId"), QStringLiteral("LookupComboBoxItemGenre"));
    FTracksDisplay->SetFieldEditor(QStringLiteral("Rating"), QStringLiteral("ImageComboBoxItemRating"));
    GridTracksDBTableView = new TGridTableView(QStringLiteral("GridTracksDBTableView"), *FTracksDisplay, page);
    TGridTableView &view = *GridTracksDBTableView;
    // DiscNo is a hidden column that serves only as the outermost group level.
    TGridItem &disc = view.AddItem(QStringLiteral("DiscNo"));
    disc.Visible = false;
    disc.GroupIndex = 0;
    // Orders the tracks within their disc by number, independent of the order of the rows in the
    // data set.
    view.AddItem(QStringLiteral("TrackNo")).SortIndex = 0;
    for (const char *field : {"Artist", "TrackTitle", "TrackLength"})
        view.AddItem(QLatin1String(field));
    // These columns start out hidden; the Customize action is there to change the columns.
    for (const char *field : {"GenreId", "Rating", "Composer", "Composition", "Conductor", "Orchestra", "Chorus", "IsLive", "BPM"})
        view.AddItem(QLatin1String(field)).Visible = false;
    view.SetGroupsAlwaysExpanded(true);
    view.SetGroupSummary(DiscGroupText);
    view.SetNoDataText(Translate(QStringLiteral("cSNoDataToDisplay")));
    view.ItemsChanged();
    view.SetUserGrouping(false); // the discs group the tracks; the user regroups nothing here
    // Comes after the items and their defaults are set; restored earlier, a stored layout would be
    // overwritten by the settings above.
    view.RestoreLayout(TGridMain::LayoutKey());
    // Activating a record goes through the action, the same path as the button and the menu entry.
    connect(&view, &TGridView::RecordActivated, this, [this] { actEditTrack->trigger(); });

    pmTracks = new QMenu(this);
    pmTracks->setObjectName(QStringLiteral("pmTracks"));
    pmTracks->addActions({actAddTrack, actEditTrack, actRemoveTrack});
    pmTracks->addSeparator();
    pmTracks->addActions({actMoveTrackUp, actMoveTrackDown});
    pmTracks->addSeparator();
    pmTracks->addAction(actCustomizeTracksGrid);
    view.SetPopupMenu(pmTracks);

    auto *layout = new QVBoxLayout(page);
    auto *row = new QHBoxLayout;
    row->addWidget(GridTracksDBTableView, 1);
    auto *moves = new QVBoxLayout;
    for (QAction *move : {actMoveTrackUp, actMoveTrackDown}) {
        QPushButton *button = ActionButton(move, page);
        button->setText(QString());
        // A change of the action, such as a new text or a switch of its enabled state, can put the
        // caption back on the button, so it is cleared again each time. With the button as context
        // the connection ends when the button is destroyed.
        connect(move, &QAction::changed, button, [button] { button->setText(QString()); });
        moves->addWidget(button);
    }
    moves->addStretch();
    row->addLayout(moves);
    layout->addLayout(row, 1);
    auto *buttons = new QHBoxLayout;
    for (QAction *each : {actAddTrack, actEditTrack, actRemoveTrack})
        buttons->addWidget(ActionButton(each, page));
    buttons->addStretch();
    layout->addLayout(buttons);
    return page;
}

// The two buttons need the actions of CreateDetailActions, and their handlers work on the grid
// created here.
QWidget *TReleaseEditForm::CreateCreditsTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsCredits"));
    auto *layout = new QVBoxLayout(page);
    GridMusicians = new TCreditsGrid(&Module().dsMusiciansPerRelease, page);
    GridMusicians->setObjectName(QStringLiteral("GridMusicians"));
    layout->addWidget(GridMusicians, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ActionButton(actAddMusician, page));
    buttons->addWidget(ActionButton(actRemoveMusician, page));
    buttons->addStretch();
    layout->addLayout(buttons);
    return page;
}

// The strip shows the Picture field of the rows in dsOtherPictures; adding and removing work on
// that data set and not on the strip.
QWidget *TReleaseEditForm::CreatePicturesTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsCoverArt"));
    auto *layout = new QVBoxLayout(page);
    vgOtherPics = new TPictureStrip(&Module().dsOtherPictures, QStringLiteral("Picture"), page);
    vgOtherPics->setObjectName(QStringLiteral("vgOtherPics"));
    vgOtherPics->SetPictureSize(QSize(OtherPictureSide, OtherPictureSide));
    layout->addWidget(vgOtherPics, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ActionButton(actAddPic, page));
    buttons->addWidget(ActionButton(actRemovePic, page));
    buttons->addStretch();
    layout->addLayout(buttons);
    return page;
}

// FBindings must exist by now. The memo is tied to the Comments field: Load and Clear write the
// field, while Save reads the memo and so includes text not yet posted.
QWidget *TReleaseEditForm::CreateCommentsTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsComments"));
    auto *layout = new QVBoxLayout(page);
    memComments = new TMemoEdit(page);
    memComments->setObjectName(QStringLiteral("memComments"));
    FBindings->Bind(memComments, QStringLiteral("Comments"));
    layout->addWidget(memComments, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ActionButton(actCommentsLoad, page));
    buttons->addWidget(ActionButton(actCommentsSave, page));
    buttons->addStretch();
    buttons->addWidget(ActionButton(actCommentsClear, page));
    layout->addLayout(buttons);
    return page;
}

// Record numbers of the grid are rows of the data set, so this focuses the first row as read,
// which need not be the top line on screen.
void TReleaseEditForm::PrepareTracksView()
{
    GridTracksDBTableView->FocusRecord(0);
}

// Update rule of the two move actions and also the guard of MoveTrack. It only reads by row number
// and never moves the data set's cursor, because it may run at any time between user actions.
bool TReleaseEditForm::CanMoveTrack(int Step) const
{
    TDataSet &tracks = Module().qTracksDetail;
    // the neighbour as shown: the data set's rows keep the order they were read in
    const int row = GridTracksDBTableView ? GridTracksDBTableView->FocusedRecord() : -1;
    const int neighbour = GridTracksDBTableView ? GridTracksDBTableView->RecordBeside(Step) : -1;
    // A missing grid, no focused record and no neighbour all arrive here as -1. A pending edit
    // also refuses the move, since MoveTrack does its own Edit and Post on two rows.
    if (!tracks.Active() || tracks.IsEditing() || row < 0 || neighbour < 0)
        return false;
    if (Step > 0)
        return true; // down goes on into the next disc: the two keep their discs
    // up needs a number to give away: track 1 of a disc and a track without number stay
    const QVariant number = tracks.RowValue(row, tracks.FieldByName(QStringLiteral("TrackNo"))->Index());
    // Number 3 may go up; number 1 and an empty number may not.
    return !number.isNull() && number.toInt() > 1;
}

// Exchanges the TrackNo of the focused track and its neighbour, then reads the rows again. Moving
// track 3 down past track 4 gives a = 3 and b = 4: the neighbour is posted with 3, then the moved
// track with 4. Between the two posts both rows carry 3, so the table must tolerate a duplicate
// number for that moment.
void TReleaseEditForm::MoveTrack(int Step)
{
    if (!CanMoveTrack(Step))
        return;
    TDataSet &tracks = Module().qTracksDetail;
    const int row = GridTracksDBTableView->FocusedRecord();
    const int neighbour = GridTracksDBTableView->RecordBeside(Step);
    // Set before the first write, so a failure between the two posts still leaves the release
    // marked as modified.
    FModified = true;
    tracks.DisableControls();
    try {
        tracks.GotoRow(row);
        TField &number = *tracks.FieldByName(QStringLiteral("TrackNo"));
        // The key is kept because row numbers may no longer fit after the refresh; LocateKey finds
        // the moved track by it.
        const qint64 moved = tracks.RowKey(row).value_or(0);
        // The field object follows the current row, so the value is copied before the cursor goes
        // to the neighbour.
        const QVariant a = number.Value();
        tracks.GotoRow(neighbour);
        const QVariant b = number.Value();
        tracks.Edit();
        number.SetValue(a);
        tracks.Post();
        tracks.GotoRow(row);
        tracks.Edit();
        number.SetValue(b);
        tracks.Post();
        tracks.Refresh();
        tracks.LocateKey(moved);
    } catch (...) {
        // DisableControls must be matched on the failure path too, or the bound controls would
        // stay frozen; the exception then goes on to the caller.
        tracks.EnableControls();
        throw;
    }
    tracks.EnableControls();
    // The focus stays on the moved track, so pressing the button again carries the same track
    // further.
    GridTracksDBTableView->FocusRecord(tracks.RecNo());
}

// Appends a track to the disc of the focused one and opens the editor on it. The number is the
// highest on that disc plus one: numbers 1, 2 and 5 give 6, leaving the gap alone, and a disc
// without numbered tracks gives 1.
void TReleaseEditForm::actAddTrackExecute()
{
    TDataSet &tracks = Module().qTracksDetail;
    const int focused = GridTracksDBTableView->FocusedRecord();
    const int discIndex = tracks.Active() ? tracks.FieldByName(QStringLiteral("DiscNo"))->Index() : -1;
    const QVariant focusedDisc = focused >= 0 && discIndex >= 0 ? tracks.RowValue(focused, discIndex) : QVariant();
    // Without a focused track, or when it has no disc number, the new one goes on disc 1.
    const int disc = focusedDisc.isNull() ? 1 : focusedDisc.toInt();
    int last = 0;
    if (tracks.Active()) {
        // Rows not fetched yet would be missing from the search for the highest number.
        tracks.FetchAll();
        const int number = tracks.FieldByName(QStringLiteral("TrackNo"))->Index();
        for (int row = 0; row < tracks.RowCount(); ++row) {
            const QVariant rowDisc = tracks.RowValue(row, discIndex);
            const QVariant rowNumber = tracks.RowValue(row, number);
            if (!rowDisc.isNull() && rowDisc.toInt() == disc && !rowNumber.isNull() && rowNumber.toInt() > last)
                last = rowNumber.toInt();
        }
    }
    // Called before the append, so that a release still being inserted is posted before a track is
    // attached to it. Disc and number were worked out earlier, while the focused row was still the
    // user's.
    PostReleaseIfInserting();
    TDataSet &release = Module().qReleasesMain;
    tracks.Append();
    // Genre and artist are only starting values taken from the release; the editor opens with the
    // row still unposted, so they can be changed.
    tracks.FieldByName(QStringLiteral("GenreId"))->SetValue(release.FieldByName(QStringLiteral("GenreId"))->AsInteger());
    tracks.FieldByName(QStringLiteral("Artist"))->SetValue(release.FieldByName(QStringLiteral("Artist"))->AsString());
    tracks.FieldByName(QStringLiteral("DiscNo"))->SetValue(disc);
    tracks.FieldByName(QStringLiteral("TrackNo"))->SetValue(last + 1);
    actEditTrackExecute();
}

// Runs the track editor modally on the current row of qTracksDetail; Add Track uses it too, with a
// row in insert state. The four callbacks let the editor step through the tracks by way of this
// grid, so it needs no knowledge of the grid itself.
void TReleaseEditForm::actEditTrackExecute()
{
    TEditTrackForm editor(this);
    editor.BindDataSource(&Module().dsTracksDetail);
    editor.OnCanGoNext = [this](QObject *Sender, bool &Allowed) { TracksCanGoNext(Sender, Allowed); };
    editor.OnCanGoPrior = [this](QObject *Sender, bool &Allowed) { TracksCanGoPrior(Sender, Allowed); };
    editor.OnGoNext = [this](QObject *Sender) { TracksGoNext(Sender); };
    editor.OnGoPrior = [this](QObject *Sender) { TracksGoPrior(Sender); };
    // The editor returns Accepted after Save and also after its Delete, so both mark the release
    // as modified.
    const bool saved = editor.exec() == QDialog::Accepted;
    // a new track the editor left unposted is not kept
    TDataModuleMain::CancelIfEditing(Module().qTracksDetail);
    if (saved)
        FModified = true;
    // what the editor posted on its way through the tracks (a new number) takes its place,
    // also when it was then cancelled; the focus stays on the track it showed last
    TDataSet &tracks = Module().qTracksDetail;
    tracks.Refresh();
    GridTracksDBTableView->FocusRecord(tracks.RecNo());
}

// Removes all selected tracks after one question.
void TReleaseEditForm::actRemoveTrackExecute()
{
    if (!Confirm(QStringLiteral("cSConfirmDelete")))
        return;
    FModified = true;
    TDataSet &tracks = Module().qTracksDetail;
    // A pending edit is dropped first, so that the deletion starts from a data set in browse
    // state.
    tracks.Cancel();
    GridTracksDBTableView->DeleteSelectedRecords();
}

// Asked by the track editor to enable its Next button. The grid answers, so the walk follows the
// view and not the plain row order.
void TReleaseEditForm::TracksCanGoNext(QObject *, bool &Allowed)
{
    Allowed = GridTracksDBTableView->CanGoNext();
}

void TReleaseEditForm::TracksCanGoPrior(QObject *, bool &Allowed)
{
    Allowed = GridTracksDBTableView->CanGoPrior();
}

// The editor reads the data set right after this call for its title and credits, so moving the
// grid's focus must also move the current row.
void TReleaseEditForm::TracksGoNext(QObject *)
{
    GridTracksDBTableView->GoNext();
}

void TReleaseEditForm::TracksGoPrior(QObject *)
{
    GridTracksDBTableView->GoPrior();
}

// Opens the credits if needed and appends a row, then lets the grid ask for the musician while
// that row is current.
void TReleaseEditForm::actAddMusicianExecute()
{
    PostReleaseIfInserting();
    TDataSet &credits = Module().qMusiciansPerRelease;
    if (!credits.Active())
        credits.Open();
    credits.Append();
    FModified = true;
    GridMusicians->EditCurrentMusician();
}

void TReleaseEditForm::actRemoveMusicianExecute()
{
    if (!Confirm(QStringLiteral("cSConfirmDelete")))
        return;
    FModified = true;
    GridMusicians->DeleteSelected();
}

// A picture row still in edit is posted first, so the append starts from a settled data set. The
// new row has no picture yet.
void TReleaseEditForm::actAddPicExecute()
{
    PostReleaseIfInserting();
    TDataSet &pictures = Module().qOtherPictures;
    TDataModuleMain::PostIfEditing(pictures);
    pictures.Append();
    FModified = true;
}

void TReleaseEditForm::actRemovePicExecute()
{
    if (!Confirm(QStringLiteral("cSConfirmDelete")))
        return;
    FModified = true;
    TDataSet &pictures = Module().qOtherPictures;
    // RecNo is negative when there is no current row; then nothing is deleted.
    if (pictures.Active() && pictures.RecNo() >= 0)
        pictures.Delete();
}

// An empty file name means the dialog was cancelled. The text goes into the field of the release,
// so it stays pending until the release is posted.
void TReleaseEditForm::actCommentsLoadExecute()
{
    const QString fileName = ChooseTextFileToOpen();
    if (fileName.isEmpty())
        return;
    const QString text = LoadTextFile(fileName); // a failure changes nothing
    TDataModuleMain::EditIfBrowsing(Module().qReleasesMain);
    Module().qReleasesMain.FieldByName(QStringLiteral("Comments"))->SetValue(text);
}

// Writes the lines the memo shows, posted or not, and leaves the data untouched.
void TReleaseEditForm::actCommentsSaveExecute()
{
    const QString fileName = ChooseTextFileToSave();
    if (!fileName.isEmpty())
        SaveTextFile(fileName, memComments->Lines());
}

// Does nothing without a cover. The viewer gets the stored bytes rather than the picture the
// editor displays.
void TReleaseEditForm::imgLargePicClick()
{
    if (imgLargePic->Picture().isNull())
        return;
    TShowPictureForm viewer(this);
    viewer.ShowPicture(imgLargePic->Bytes());
    viewer.exec();
}
