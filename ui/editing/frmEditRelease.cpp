// The release editor's window, fields and saving; the tabs of dependent rows are in
// frmEditReleaseTracks.cpp.

#include "ui/editing/frmEditRelease.h"

#include "core/dmMain.h"
#include "core/uDialogs.h"
#include "core/uFileUtils.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "ui/lists/frmAddLoan.h"
#include "ui/lists/frmFriends.h"
#include "ui/lists/frmLoanManager.h"
#include "ui/widgets/editors/TBindingGroup.h"
#include "ui/widgets/editors/TCreditsGrid.h"
#include "ui/widgets/editors/TMemoEdit.h"
#include "ui/widgets/editors/TNullableCheckBox.h"
#include "ui/widgets/editors/TNullableSpinEdit.h"
#include "ui/widgets/editors/TPictureEdit.h"
#include "ui/widgets/editors/TPictureStrip.h"
#include "ui/widgets/editors/TRepositoryEditorFactory.h"
#include "ui/widgets/editors/TValueEditor.h"
#include "ui/widgets/grid/TGridDisplayModel.h"
#include "ui/widgets/grid/TGridMain.h"
#include "ui/widgets/grid/TGridTableView.h"
#include "ui/widgets/ribbon/TRibbon.h"
#include "ui/widgets/ribbon/TRibbonGroup.h"
#include "ui/widgets/ribbon/TRibbonQuickAccessToolBar.h"
#include "ui/widgets/ribbon/TRibbonTab.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The constructor adds 150 to the height, so the window opens at 885 by 660 and can be shrunk to
// 737 by 446.
constexpr int ClientWidth = 885;
constexpr int ClientHeight = 510;
constexpr int MinimumWidth = 737;
constexpr int MinimumHeight = 446;
constexpr int CoverSide = 220;

TDataModuleMain &Module()
{
    return *DataModuleMain;
}

// The five edited data sets, in the order Save posts them.
std::vector<TDataSet *> PostOrder()
{
    // The release goes first, so that a new one has its ID before the rows that depend on it are
    // posted.
    return {&Module().qReleasesMain, &Module().qLargeImages, &Module().qOtherPictures, &Module().qTracksDetail,
            &Module().qMusiciansPerRelease};
}

// ... and in the order Cancel cancels them.
std::vector<TDataSet *> CancelOrder()
{
    return {&Module().qReleasesMain, &Module().qTracksDetail, &Module().qLargeImages, &Module().qOtherPictures,
            &Module().qMusiciansPerRelease};
}

} // namespace

// Actions come before the ribbon, which places them on its buttons, and the tabs come before
// ApplyLanguage, which looks up their group boxes by object name. The editing level is begun once
// the controls exist; what is posted afterwards stays in it until a commit or a rollback.
TReleaseEditForm::TReleaseEditForm(QWidget *Owner)
    : TRibbonEditorForm(Owner, QStringLiteral("ReleaseEditForm")), FLevel(DataModuleMain->ADConnection)
{
    resize(ClientWidth, ClientHeight + 150);
    setMinimumSize(MinimumWidth, MinimumHeight);
    // One group for each data source: the release's own fields, the read-only loan information,
    // and the cover. A control must be bound through the group whose data set holds its field.
    FBindings = new TBindingGroup(this, &Module().dsReleasesMain);
    FInfoBindings = new TBindingGroup(this, &Module().dsReleaseInfo);
    FCoverBindings = new TBindingGroup(this, &Module().dsLargeImages);
    CreateActions();
    CreateDetailActions();
    CreateRibbon();

    auto *layout = new QVBoxLayout(Body);
    LayoutControlGroup_Root = new QTabWidget(Body);
    LayoutControlGroup_Root->setObjectName(QStringLiteral("LayoutControlGroup_Root"));
    LayoutControlGroup_Root->addTab(CreateGeneralTab(), QString());
    LayoutControlGroup_Root->addTab(CreateAdditionalTab(), QString());
    LayoutControlGroup_Root->addTab(CreateTracksTab(), QString());
    LayoutControlGroup_Root->addTab(CreateCreditsTab(), QString());
    LayoutControlGroup_Root->addTab(CreatePicturesTab(), QString());
    LayoutControlGroup_Root->addTab(CreateCommentsTab(), QString());
    // Connected after the tabs are added, because QTabWidget already reports a change of page when
    // the first one goes in. The page is recognised by its object name, not by its position.
    connect(LayoutControlGroup_Root, &QTabWidget::currentChanged, this, [this](int Index) {
        if (LayoutControlGroup_Root->widget(Index)->objectName() == QLatin1String("tsTracks"))
            PrepareTracksView();
    });
    layout->addWidget(LayoutControlGroup_Root, 1);

    FLevel.Begin();
    FollowRelease();
    // Posting can start outside Save, so the hook sits on the data set itself. It holds a pointer
    // to this window, which is why the destructor has to remove it.
    Module().qReleasesMain.AfterPost = [this](TDataSet &) { FollowPostedRelease(); };
    UpdateDocumentName();
    SetHelpTopic(QStringLiteral("editing-existing-albums"));
    ApplyLanguage();
    LayoutControlGroup_Root->setCurrentIndex(0);
    Ribbon->SetActiveTab(Ribbon->FindTab(QStringLiteral("rtReleaseAlbum")));
    FinishCreation();
}

TReleaseEditForm::~TReleaseEditForm()
{
    // The data set belongs to the shared data module and is not destroyed with this window. Left
    // in place, the handler would call into a deleted form at the next post.
    Module().qReleasesMain.AfterPost = nullptr;
    GridTracksDBTableView->StoreLayout(TGridMain::LayoutKey());
}

// Creates the actions and then the rules that enable them. It has to run before CreateRibbon and
// CreateAdditionalTab, which use the action pointers.
void TReleaseEditForm::CreateActions()
{
    actSaveAndClose = AddAction(QStringLiteral("actSaveAndClose"), QStringLiteral("cSactSaveAndClose"),
                                QStringLiteral("document-save"), [this] { SaveAndClose(); }, QKeySequence(Qt::CTRL | Qt::Key_S));
    // The question is asked here and not in CancelQuiet, so that CancelQuiet can also serve where
    // no question is wanted.
    actCancel = AddAction(QStringLiteral("actCancel"), QStringLiteral("cSbtnCancel"), QStringLiteral("dialog-cancel"), [this] {
        if (Confirm(QStringLiteral("cSConfirmCancelChanges")))
            CancelQuiet();
    });
    actNew = AddAction(QStringLiteral("actNew"), QStringLiteral("cSactNew"), QStringLiteral("document-new"),
                       [this] { actNewExecute(); }, QKeySequence(Qt::CTRL | Qt::Key_N));
    actDel = AddAction(QStringLiteral("actDel"), QStringLiteral("cSactDel"), QStringLiteral("edit-delete"),
                       [this] { actDelExecute(); }, QKeySequence(Qt::CTRL | Qt::Key_D));
    // Moving is left to the callbacks OnGoPrior and OnGoNext; Move settles the open changes before
    // it calls them.
    actPrev = AddAction(QStringLiteral("actPrev"), QStringLiteral("cSactPrev"), QStringLiteral("go-previous"),
                        [this] { Move(OnGoPrior); }, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P));
    actNext = AddAction(QStringLiteral("actNext"), QStringLiteral("cSactNext"), QStringLiteral("go-next"),
                        [this] { Move(OnGoNext); }, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N));
    actLoanManager = AddAction(QStringLiteral("actLoanManager"), QStringLiteral("cSactLoanManager"),
                               QStringLiteral("view-list-details"), [this] { actLoanManagerExecute(); },
                               QKeySequence(Qt::Key_F7));
    actLoanAlbumTo = AddAction(QStringLiteral("actLoanAlbumTo"), QStringLiteral("cSactLoanTo"),
                               QStringLiteral("go-next-view"), [this] { actLoanAlbumToExecute(); });
    actBuyNow = AddAction(QStringLiteral("actBuyNow"), {}, QStringLiteral("emblem-shared"), [this] { OpenStore(QStringLiteral("com")); });
    // The caption is set directly because the action is created with an empty text key.
    actBuyNow->setText(QStringLiteral("www.amazon.com"));
    // Save and Cancel share one rule, so they are enabled together: as soon as a field is being
    // edited, not just after something has been posted.
    SetUpdateRule(actSaveAndClose, [this] { return IsModified(); });
    SetUpdateRule(actCancel, [this] { return IsModified(); });
    SetUpdateRule(actPrev, [this] { return CanGo(OnCanGoPrior); });
    SetUpdateRule(actNext, [this] { return CanGo(OnCanGoNext); });
    SetUpdateRule(actLoanAlbumTo, [this] { return actLoanAlbumToUpdate(); });
    // Blanks alone count as no ASIN, as they do in OpenStore.
    SetUpdateRule(actBuyNow, [this] { return !ASINText().trimmed().isEmpty(); });
}

// The tab and group names given here are the keys by which ApplyLanguage finds them again to set
// captions; a name changed here must be changed there too.
void TReleaseEditForm::CreateRibbon()
{
    TRibbonTab *tab = Ribbon->AddTab(QStringLiteral("rtReleaseAlbum"));
    TRibbonGroup *actions = tab->AddGroup(QStringLiteral("BarActions"));
    actions->AddLargeButton(actSaveAndClose);
    actions->AddLargeButton(actCancel);
    actions->AddSeparator();
    actions->AddLargeButton(actNew);
    actions->AddLargeButton(actDel);
    TRibbonGroup *loans = tab->AddGroup(QStringLiteral("BarLoanManager"));
    loans->AddLargeButton(actLoanManager);
    loans->AddLargeButton(actLoanAlbumTo);
    TRibbonGroup *move = tab->AddGroup(QStringLiteral("BarNextPrev"));
    move->AddLargeButton(actPrev);
    move->AddLargeButton(actNext);
    Ribbon->QuickAccessToolBar()->SetItems({actSaveAndClose, actPrev, actNext});
    SetScreenTip(actSaveAndClose, QStringLiteral("ScreenTipSaveAndClose"), true);
    SetScreenTip(actCancel, QStringLiteral("ScreenTipCancel"), true);
    SetScreenTip(actNew, QStringLiteral("ScreenTipNewAlbum"), true);
    SetScreenTip(actDel, QStringLiteral("ScreenTipDeleteAlbum"), true);
    SetScreenTip(actPrev, QStringLiteral("ScreenTipPriorAlbum"), false);
    SetScreenTip(actNext, QStringLiteral("ScreenTipNextAlbum"), false);
    SetScreenTip(actLoanManager, QStringLiteral("ScreenTipLoanManager"), true);
    SetScreenTip(actLoanAlbumTo, QStringLiteral("ScreenTipLoanSelected"), true);
    SetScreenTip(Ribbon->HelpButton(), QStringLiteral("ScreenTipHelp"), false);
}

// Makes the small "..." button that stands beside a field and opens the list the field chooses
// from. Open goes through Run and not straight from the signal.
QWidget *TReleaseEditForm::ListButton(const QString &Name, QWidget *Parent, std::function<void()> Open)
{
    auto *button = new QPushButton(QStringLiteral("..."), Parent);
    button->setObjectName(Name);
    button->setAutoDefault(false); // Enter in a field opens no list
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    connect(button, &QPushButton::clicked, this, [this, Open] {
        // RefreshAfterRollback reads this flag to decide whether the friends, loans and
        // dictionaries must be read again as well.
        FListDialogRan = true; // set first: a window failing halfway may have written already
        Run(Open);
    });
    return button;
}

QWidget *TReleaseEditForm::DictionaryButton(const QString &Name, QWidget *Parent, TDictionaryLevel Level)
{
    return ListButton(Name, Parent, [this, Level] { OpenDictionary(Level); });
}

// The dialog lives on the stack and exec blocks, so it is gone when this returns. The level picks
// the dictionary: the button beside the genre passes dlGenres, the one beside the location
// dlLocations.
void TReleaseEditForm::OpenDictionary(TDictionaryLevel Level)
{
    TDictionaryForm dialog(this);
    dialog.SetActiveLevel(Level);
    dialog.SetSingleDictionary(true);
    dialog.exec();
}

void TReleaseEditForm::OpenFriends()
{
    TFriendsForm dialog(this);
    dialog.exec();
}

// Nothing in the editor is read again afterwards: a return recorded there leaves "Loaned
// to" as it was until the editor moves.
void TReleaseEditForm::actLoanManagerExecute()
{
    // Set before the window opens, as in ListButton: loans changed there are undone by a rollback,
    // and qFriends and qLoans must then be reread.
    FListDialogRan = true;
    TLoanManagerForm manager(this);
    manager.exec();
}

// True while nobody is recorded as the borrower. A missing row also counts as not loaned, so a
// release that is still being inserted can be loaned. With a LoanedByFriendId of 7 the action is
// disabled, with null it is enabled.
bool TReleaseEditForm::actLoanAlbumToUpdate() const
{
    const TDataSet &info = Module().qReleaseInfo;
    const TField *friendId = info.Active() && info.RecNo() >= 0 ? info.FindField(QStringLiteral("LoanedByFriendId")) : nullptr;
    return !friendId || friendId->IsNull();
}

// The loan rows lie in the editor's level: Save keeps them, Cancel undoes them.
void TReleaseEditForm::actLoanAlbumToExecute()
{
    TAddLoanForm dialog(this);
    FListDialogRan = true;
    PostReleaseIfInserting(); // the loan needs the release's ID
    TDataSet &releases = Module().qReleasesMain;
    // Read after the post above, since a new release may have no ID before it.
    dialog.AddRelease(releases.FieldByName(QStringLiteral("ID"))->AsInteger(),
                      releases.FieldByName(QStringLiteral("Release"))->AsString());
    // Only an accepted loan changes the borrower; the refresh brings it into the "Loaned to" field
    // and disables the loan action through its update rule.
    if (dialog.exec() == QDialog::Accepted)
        Module().qReleaseInfo.Refresh();
}

// Builds three columns: the cover, the release's main fields, and the remaining ones. The object
// names matter beyond layout, as ApplyLanguage finds the group boxes by them and sets their
// titles.
QWidget *TReleaseEditForm::CreateGeneralTab()
{
    auto *page = new QSplitter(Qt::Horizontal);
    page->setObjectName(QStringLiteral("tsGeneral"));
    auto *cover = new QGroupBox(page);
    cover->setObjectName(QStringLiteral("gbCover"));
    auto *coverLayout = new QVBoxLayout(cover);
    imgLargePic = new TPictureEdit(cover);
    imgLargePic->setObjectName(QStringLiteral("imgLargePic"));
    imgLargePic->setFixedSize(CoverSide, CoverSide);
    imgLargePic->setCursor(Qt::PointingHandCursor);
    // The cover comes from qLargeImages, not from the release row, so it has a binding group of
    // its own.
    FCoverBindings->Bind(imgLargePic, QStringLiteral("Picture"));
    connect(imgLargePic, &TPictureEdit::Clicked, this, [this] { Run([this] { imgLargePicClick(); }); });
    coverLayout->addWidget(imgLargePic);
    coverLayout->addStretch();

    auto *info = new QGroupBox(page);
    info->setObjectName(QStringLiteral("gbReleaseInfo"));
    auto *form = new QFormLayout(info);
    AddFieldRow(form, FBindings, QStringLiteral("Artist"), CreateRepositoryEditor(TValueEditorKind::Text, info));
    AddFieldRow(form, FBindings, QStringLiteral("ReleaseName"), CreateRepositoryEditor(TValueEditorKind::Text, info));
    // The full date shares the row of the year. It is therefore bound by hand and handed to
    // AddFieldRow as the extra control, while AddFieldRow binds the year.
    TValueEditor *date = CreateRepositoryEditor(TValueEditorKind::Date, info);
    date->setObjectName(QStringLiteral("edtReleaseDate"));
    FBindings->Bind(date, QStringLiteral("ReleaseDate"));
    TValueEditor *year = CreateFieldEditor(TValueEditorKind::Number, QStringLiteral("ReleaseYear"), info);
    year->setObjectName(QStringLiteral("edtYear"));
    AddFieldRow(form, FBindings, QStringLiteral("ReleaseYear"), year, date);
    // Adds one row whose editor comes from the repository item named by Item. Button is the "..."
    // button for the list behind the field, or nullptr where the list cannot be edited from here,
    // as with the country and the rating. Button and editor must share the group box passed as
    // Parent.
    const auto lookup = [&](const char *Control, const char *Field, const char *Item, QWidget *Button, QFormLayout *Into,
                            QWidget *Parent) {
        TValueEditor *editor = RepositoryEditor(QLatin1String(Item), Parent);
        editor->setObjectName(QLatin1String(Control));
        AddFieldRow(Into, FBindings, QLatin1String(Field), editor, Button);
    };
    lookup("cbMediaType", "MediaTypeId", "LookupComboBoxItemMediaType",
           DictionaryButton(QStringLiteral("btnMediaTypes"), info, dlMediaTypes), form, info);
    lookup("cbGenres", "GenreId", "LookupComboBoxItemGenre", DictionaryButton(QStringLiteral("btnGenres"), info, dlGenres),
           form, info);
    AddFieldRow(form, FBindings, QStringLiteral("Label"), CreateRepositoryEditor(TValueEditorKind::Text, info));
    // a whole number: the box takes no letters
    auto *number = static_cast<TNullableSpinEdit *>(CreateRepositoryEditor(TValueEditorKind::Number, info));
    // The cast above relies on the factory returning a TNullableSpinEdit for the Number kind. The
    // arrows are removed because the value is a number to type, not an amount to step through.
    number->SpinBox()->setButtonSymbols(QAbstractSpinBox::NoButtons);
    AddFieldRow(form, FBindings, QStringLiteral("No"), number);

    auto *other = new QGroupBox(page);
    other->setObjectName(QStringLiteral("gbGeneralOther"));
    auto *otherForm = new QFormLayout(other);
    lookup("cbStatus", "StatusId", "LookupComboBoxItemStatus", DictionaryButton(QStringLiteral("btnStatus"), other, dlStatuses),
           otherForm, other);
    lookup("cbCondition", "ConditionId", "LookupComboBoxItemCondtion",
           DictionaryButton(QStringLiteral("btnConditions"), other, dlConditions), otherForm, other);
    lookup("cbCountry", "CountryCode", "ImageComboBoxItemCountries", nullptr, otherForm, other);
    lookup("edtBarcode", "Barcode", "MaskItemDecimal", nullptr, otherForm, other);
    lookup("cbRating", "Rating", "ImageComboBoxItemRating", nullptr, otherForm, other);
    lookup("cbLocation", "Location", "LookupComboBoxItemLocations",
           DictionaryButton(QStringLiteral("btnLocation"), other, dlLocations), otherForm, other);
    for (const char *field : {"IsLive", "IsRare"}) {
        TValueEditor *check = CreateRepositoryEditor(TValueEditorKind::CheckBox, other);
        // Gives the object names "cbIsLive" and "cbIsRare".
        check->setObjectName(QStringLiteral("cb") + QLatin1String(field));
        AddFieldRow(otherForm, FBindings, QLatin1String(field), check);
    }
    page->addWidget(cover);
    page->addWidget(info);
    page->addWidget(other);
    // Columns 1 and 2 share the extra width when the window grows; the cover in column 0 has a
    // picture of fixed size and gains nothing from it.
    page->setStretchFactor(1, 1);
    page->setStretchFactor(2, 1);
    return page;
}

// Builds the purchase, classical and other columns. The loan field at the end differs from the
// rest: its value comes from qReleaseInfo and it is for display.
QWidget *TReleaseEditForm::CreateAdditionalTab()
{
    auto *page = new QSplitter(Qt::Horizontal);
    page->setObjectName(QStringLiteral("tsAdditional"));
    auto *purchase = new QGroupBox(page);
    purchase->setObjectName(QStringLiteral("gbPurchaseInfo"));
    auto *form = new QFormLayout(purchase);
    AddFieldRow(form, FBindings, QStringLiteral("DatePurchased"), CreateRepositoryEditor(TValueEditorKind::Date, purchase));
    TValueEditor *currency = CreateRepositoryEditor(TValueEditorKind::Text, purchase);
    currency->setObjectName(QStringLiteral("edtCurrency"));
    currency->setFixedWidth(60);
    // Currency is bound by hand because it has no row of its own; it stands beside the price as
    // the extra control of that row.
    FBindings->Bind(currency, QStringLiteral("Currency"));
    AddFieldRow(form, FBindings, QStringLiteral("Price"), CreateRepositoryEditor(TValueEditorKind::Currency, purchase), currency);
    TValueEditor *store = CreateRepositoryEditor(TValueEditorKind::Text, purchase);
    store->setObjectName(QStringLiteral("edtStore"));
    AddFieldRow(form, FBindings, QStringLiteral("PurchaseStore"), store);
    TValueEditor *quantity = CreateFieldEditor(TValueEditorKind::Number, QStringLiteral("Quantity"), purchase);
    quantity->setObjectName(QStringLiteral("edtQuantity"));
    AddFieldRow(form, FBindings, QStringLiteral("Quantity"), quantity);
    btnBuyNow = new QToolButton(purchase);
    btnBuyNow->setObjectName(QStringLiteral("btnBuyNow"));
    // The button itself runs actBuyNow, which opens the "com" store, and the arrow beside it opens
    // the menu with the other stores. As the default action, actBuyNow also gives the button its
    // text, icon and enabled state.
    btnBuyNow->setDefaultAction(actBuyNow);
    btnBuyNow->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnBuyNow->setPopupMode(QToolButton::MenuButtonPopup);
    pmBuyNow = new QMenu(btnBuyNow);
    pmBuyNow->setObjectName(QStringLiteral("pmBuyNow"));
    // Adds one store to the menu. The suffix is copied into the handler, which runs long after
    // this function has returned.
    const auto store_ = [this](const char *Name, const char *Suffix) {
        QAction *entry = pmBuyNow->addAction(QStringLiteral("www.amazon.") + QLatin1String(Suffix));
        entry->setObjectName(QLatin1String(Name));
        const QString suffix = QLatin1String(Suffix);
        connect(entry, &QAction::triggered, this, [this, suffix] { Run([&] { OpenStore(suffix); }); });
    };
    store_("miAmazoncom", "com");
    pmBuyNow->addSeparator();
    store_("miAmazoncouk", "co.uk");
    store_("miAmazonde", "de");
    store_("miAmazonca", "ca");
    store_("miAmazonfr", "fr");
    btnBuyNow->setMenu(pmBuyNow);
    form->addRow(QString(), btnBuyNow);

    auto *classical = new QGroupBox(page);
    classical->setObjectName(QStringLiteral("gbClassical"));
    auto *classicalForm = new QFormLayout(classical);
    for (const char *field : {"Composer", "Composition", "Conductor", "Orcherstra", "Chorus"})
        AddFieldRow(classicalForm, FBindings, QLatin1String(field), CreateRepositoryEditor(TValueEditorKind::Text, classical));

    auto *other = new QGroupBox(page);
    other->setObjectName(QStringLiteral("gbAdditionalOther"));
    auto *otherForm = new QFormLayout(other);
    TValueEditor *spars = RepositoryEditor(QStringLiteral("ComboBoxItemSpars"), other);
    spars->setObjectName(QStringLiteral("cbSpars"));
    AddFieldRow(otherForm, FBindings, QStringLiteral("Spars"), spars);
    TValueEditor *channels = RepositoryEditor(QStringLiteral("LookupComboBoxItemChannels"), other);
    channels->setObjectName(QStringLiteral("cbChannels"));
    AddFieldRow(otherForm, FBindings, QStringLiteral("ChanellsId"), channels, DictionaryButton(QStringLiteral("btnChannels"), other, dlChannels));
    TValueEditor *owner = RepositoryEditor(QStringLiteral("LookupComboBoxItemFriends"), other);
    owner->setObjectName(QStringLiteral("cbOwner"));
    AddFieldRow(otherForm, FBindings, QStringLiteral("OwnerId"), owner, ListButton(QStringLiteral("btnOwner"), other, [this] { OpenFriends(); }));
    TValueEditor *loanedBy = RepositoryEditor(QStringLiteral("LookupComboBoxItemFriends"), other);
    loanedBy->setObjectName(QStringLiteral("cbLoanedBy"));
    // The borrower is changed through the loan windows, which write loan rows; typing here would
    // bypass them.
    loanedBy->SetReadOnly(true);
    // FInfoBindings and not FBindings, because LoanedByFriendId is a field of qReleaseInfo.
    AddFieldRow(otherForm, FInfoBindings, QStringLiteral("LoanedByFriendId"), loanedBy);
    page->addWidget(purchase);
    page->addWidget(classical);
    page->addWidget(other);
    return page;
}

// Sets the captions that depend on the language. The lookups by name are used without a test, so
// the ribbon and the tabs must already exist and carry exactly these names.
void TReleaseEditForm::ApplyLanguage()
{
    Ribbon->SetCaption(Translate(QStringLiteral("cSEdit")));
    Ribbon->FindTab(QStringLiteral("rtReleaseAlbum"))->SetCaption(Translate(QStringLiteral("cSrtReleaseAlbum")));
    Ribbon->QuickAccessToolBar()->setWindowTitle(Translate(QStringLiteral("cSBarMainMenu")));
    for (const auto &[group, key] : {std::pair{"BarActions", "cSBarActions"}, {"BarLoanManager", "cSBarLoans"},
                                     {"BarNextPrev", "cSBarNextPrev"}})
        Ribbon->FindGroup(QLatin1String(group))->SetCaption(Translate(QLatin1String(key)));
    // Matched to the pages by index, so the order must be that of the addTab calls in the
    // constructor: index 2 is the tracks page, index 4 the pictures.
    const QStringList tabs{QStringLiteral("cSTabGeneral"),  QStringLiteral("cSTabAdditional"),
                           QStringLiteral("cSTabTracks"),   QStringLiteral("cSTabCredits"),
                           QStringLiteral("cSTabOtherImages"), QStringLiteral("cSTabComments")};
    for (int i = 0; i < tabs.size(); ++i)
        LayoutControlGroup_Root->setTabText(i, Translate(tabs[i]));
    for (const auto &[group, key] : {std::pair{"gbCover", "cSFieldCover"}, {"gbReleaseInfo", "cSgbReleaseInfo"},
                                     {"gbGeneralOther", "cSgbOther"}, {"gbPurchaseInfo", "cSgbPurchaseInfo"},
                                     {"gbClassical", "cSgbClassicMusic"}, {"gbAdditionalOther", "cSgbOther"}})
        findChild<QGroupBox *>(QLatin1String(group))->setTitle(Translate(QLatin1String(key)));
    GridMusicians->SetNoDataText(Translate(QStringLiteral("cSNoDataToDisplay")));
    vgOtherPics->SetRowCaption(Translate(QStringLiteral("cSPicture")));
    ApplyFieldCaptions(Module().qReleasesMain);
    // ApplyFieldCaptions is given qReleasesMain, while this field belongs to qReleaseInfo. Its
    // label is therefore found through the form layout of its group box and set separately.
    if (auto *loanedBy = findChild<QWidget *>(QStringLiteral("cbLoanedBy")))
        if (auto *caption = qobject_cast<QLabel *>(
                qobject_cast<QFormLayout *>(loanedBy->parentWidget()->layout())->labelForField(loanedBy)))
            caption->setText(Module().qReleaseInfo.FieldDef(QStringLiteral("LoanedByFriendId")).DisplayLabel());
}

// Shows the release's name in the ribbon, or nothing when there is no current record. Called
// whenever the editor comes to another release.
void TReleaseEditForm::UpdateDocumentName()
{
    TDataSet &releases = Module().qReleasesMain;
    Ribbon->SetDocumentName(releases.Active() && releases.RecNo() >= 0
                                ? releases.FieldByName(QStringLiteral("Release"))->AsString()
                                : QString());
}

// Changes can be in three places: marked in FModified, already written inside the level, or typed
// but not yet posted. The last is seen by a data set being in edit, so a single typed character is
// enough for the editor to count as modified.
bool TReleaseEditForm::IsModified() const
{
    if (FModified || FLevel.HasWrites())
        return true;
    for (TDataSet *each : PostOrder())
        if (each->IsEditing())
            return true;
    return false;
}

// Gives 0 when there is no current record or its ID is still null, as with a new release before
// its first post.
qint64 TReleaseEditForm::CurrentReleaseId()
{
    TDataSet &releases = Module().qReleasesMain;
    const TField *id = releases.Active() && releases.RecNo() >= 0 ? releases.FindField(QStringLiteral("ID")) : nullptr;
    return id && !id->IsNull() ? id->AsLargeInt() : 0;
}

// Points the dependent data sets at the current release and reads them again. Unposted rows in
// these four sets are cancelled, so a caller that wants to keep them has to post them first.
void TReleaseEditForm::FollowRelease()
{
    const qint64 releaseId = CurrentReleaseId();
    for (TDataSet *each : {&Module().qReleaseInfo, &Module().qLargeImages, &Module().qOtherPictures,
                           &Module().qMusiciansPerRelease}) {
        TDataModuleMain::CancelIfEditing(*each);
        // The parameter must be set before the refresh or open, which reads the rows for it.
        // Without a connection just the parameter is set.
        each->SetParamValue(QStringLiteral("ReleaseId"), releaseId);
        if (each->Active())
            each->Refresh();
        else if (Module().Connected())
            each->Open();
    }
}

// The lists follow the new release's ID once it has one.
void TReleaseEditForm::PostReleaseIfInserting()
{
    // The post fires AfterPost, and so FollowPostedRelease moves the lists to the new ID. A
    // release that is merely being edited is left as it is.
    if (Module().qReleasesMain.State() == dsInsert)
        Module().qReleasesMain.Post();
}

// Whichever way a new release is posted first (loading its cover posts it too), the lists
// follow its ID from then on.
void TReleaseEditForm::FollowPostedRelease()
{
    // A new release has its lists on 0; once posted with ID 42 the two differ and the lists are
    // read again. Posting it a second time compares 42 with 42 and does nothing, which keeps
    // pending rows in the lists from being cancelled by FollowRelease.
    if (Module().qReleaseInfo.ParamValue(QStringLiteral("ReleaseId")) != CurrentReleaseId())
        FollowRelease();
}

// Moves typed values into the database but does not commit them; until the caller commits the
// level, a rollback still undoes them.
void TReleaseEditForm::PostAll()
{
    for (TDataSet *each : PostOrder())
        TDataModuleMain::PostIfEditing(*each);
}

void TReleaseEditForm::CancelAll()
{
    for (TDataSet *each : CancelOrder())
        TDataModuleMain::CancelIfEditing(*each);
}

// Call it after the rollback, not before, or the undone values would be read again. The flag set
// by the list windows limits the second half to cases where such a window was opened.
void TReleaseEditForm::RefreshAfterRollback()
{
    // rows read or posted inside the level may be gone or hold undone values
    Module().qReleasesMain.RefreshRecord();
    // Closed sets are skipped, so nothing is opened here that was not open before.
    for (TDataSet *each : {&Module().qTracksDetail, &Module().qReleaseInfo, &Module().qLargeImages,
                           &Module().qOtherPictures, &Module().qMusiciansPerRelease})
        if (each->Active())
            each->Refresh();
    Module().ThumbnailChanged(0);
    if (FListDialogRan) {
        // the lists edited from here lost their rows too
        for (TDataSet *each : {&Module().qFriends, &Module().qLoans})
            if (each->Active())
                each->Refresh();
        TDictionaryForm::ReloadDictionaries();
        // Cleared so that the next rollback does not reload these lists unless a list window has
        // run again.
        FListDialogRan = false;
    }
}

// Posts before committing, so that the last typed field is part of what is kept. An exception from
// a post leaves this method before the commit and before done, and the window stays open with its
// level.
void TReleaseEditForm::SaveAndClose()
{
    PostAll();
    FLevel.Commit();
    FModified = false;
    done(QDialog::Accepted);
}

// Drops what is typed, then what was posted inside the level, then shows the restored values.
// Pending edits go first so that none is left to be posted after the rollback.
void TReleaseEditForm::CancelQuiet()
{
    CancelAll();
    FLevel.Rollback();
    RefreshAfterRollback();
    FModified = false;
    done(QDialog::Rejected);
}

void TReleaseEditForm::CloseUnmodified()
{
    FLevel.Rollback(); // nothing was written in it
}

// Asked before the editor leaves the current release. True means the changes were saved, undone or
// not there, and the caller may go on; false means it must stay where it is. Callers clear
// FModified and begin the next level themselves.
bool TReleaseEditForm::SettleLevel()
{
    if (!IsModified())
        return true;
    switch (AskSaveChanges()) {
    // Same steps as SaveAndClose, but the window stays open for the next release.
    case mrYes:
        PostAll();
        FLevel.Commit();
        return true;
    case mrNo:
        // cancelled first: the move would post the typed edit otherwise
        CancelAll();
        FLevel.Rollback();
        RefreshAfterRollback();
        return true;
    // Any other answer leaves the level and the typed values untouched, so editing can continue.
    default:
        return false;
    }
}

// The level is begun before Append, so that the new row is written inside it and Cancel can undo
// it. The appended row has no ID yet, so FollowRelease sets the lists to 0 and they stay there
// until the first post.
void TReleaseEditForm::actNewExecute()
{
    if (!SettleLevel())
        return;
    FLevel.Begin();
    FModified = false;
    Module().qReleasesMain.Append();
    FollowRelease();
    UpdateDocumentName();
}

// Used for both directions. The new level begins before Go moves the record, and FollowRelease
// comes after it because it takes the ID from the record then current.
void TReleaseEditForm::Move(const TNotifyEvent &Go)
{
    if (!SettleLevel())
        return;
    FModified = false;
    FLevel.Begin();
    // Without a callback the editor stays on its release, and the lists are simply read again.
    if (Go)
        Go(this);
    FollowRelease();
    UpdateDocumentName();
}

// Deletes the release and commits at once, so Cancel cannot bring it back after the question.
// Earlier writes in the same level, such as a loan, are committed with it.
void TReleaseEditForm::actDelExecute()
{
    if (!Confirm(QStringLiteral("cSConfirmDeleteItem")))
        return;
    // a pending credit or picture row would be posted onto a release that is gone
    for (TDataSet *each : {&Module().qTracksDetail, &Module().qLargeImages, &Module().qOtherPictures,
                           &Module().qMusiciansPerRelease})
        TDataModuleMain::CancelIfEditing(*each);
    Module().qReleasesMain.Delete();
    FLevel.Commit();
    Module().ThumbnailChanged(0);
    // Accepted, as after a save, because the deletion has been kept.
    done(QDialog::Accepted);
}

// The store menu's entries come here directly and not through actBuyNow, so its update rule does
// not cover them; the empty ASIN is therefore tested again.
void TReleaseEditForm::OpenStore(const QString &Suffix)
{
    const QString asin = ASINText();
    if (!asin.trimmed().isEmpty())
        ShellOpen(MakeAmazonLink(Suffix, asin));
}

// Empty when there is no current record or no such field, which disables actBuyNow and makes
// OpenStore do nothing.
QString TReleaseEditForm::ASINText() const
{
    TDataSet &releases = Module().qReleasesMain;
    const TField *asin = releases.Active() && releases.RecNo() >= 0 ? releases.FindField(QStringLiteral("ASIN")) : nullptr;
    return asin ? asin->AsString() : QString();
}
