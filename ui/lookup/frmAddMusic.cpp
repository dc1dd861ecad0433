/*
 * Searches online services by barcode, artist, release or CD and collects the releases the user
 * picks. Each search fills one tab: FSearch->Tabs holds the cards, and a TResultCardView tied to
 * it by tab id shows them after SyncCards. Requests run through the shared download queue, and
 * their answers come back through the callbacks set in BindSearch, which look the view up by id.
 * Focusing a card fills the details tree, and adding a selection moves its releases into
 * FSelectedReleases. Closing by any route goes through done, which stops the queue.
 */
#include "ui/lookup/frmAddMusic.h"

#include "core/dmImages.h"
#include "core/uDialogs.h"
#include "core/uFileUtils.h"
#include "core/uFormat.h"
#include "core/uImageUtils.h"
#include "core/uObjs.h"
#include "core/uStringUtils.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "lookup/download/uDownloader.h"
#include "lookup/queue/uDownloadQueue.h"
#include "lookup/search/uAddMusicSearch.h"
#include "lookup/search/uReleaseDetailsTree.h"
#include "lookup/uCD.h"
#include "lookup/uInfoGrabber.h"
#include "ui/lookup/frmAddBarcodes.h"
#include "ui/lookup/uResultCardRows.h"
#include "ui/lookup/uResultCardView.h"
#include "ui/lookup/uSearchThroughList.h"
#include "ui/dialogs/frmOptions.h"
#include "ui/dialogs/frmShowPicture.h"
#include "ui/widgets/ribbon/TKeyboardStatePanel.h"
#include "ui/widgets/ribbon/TRibbon.h"
#include "ui/widgets/ribbon/TRibbonButton.h"
#include "ui/widgets/ribbon/TRibbonGroup.h"
#include "ui/widgets/ribbon/TRibbonQuickAccessToolBar.h"
#include "ui/widgets/ribbon/TRibbonTab.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

constexpr int DetailsWidth = 320;
constexpr int ProgressWidth = 200;
// Both roles are kept on column 0 of a details item, whichever column is clicked: the node's
// value, and its kind as an int of TDetailsValueKind.
constexpr int ValueRole = Qt::UserRole + 1;
constexpr int KindRole = Qt::UserRole + 2;

QLineEdit *InputEdit(const QString &Name, QWidget *Parent)
{
    auto *edit = new QLineEdit(Parent);
    edit->setObjectName(Name);
    edit->setMinimumWidth(160);
    return edit;
}

// Runs OnEnter for Enter and Return pressed in the watched widget, in place of the widget.
class TEnterKeyFilter : public QObject
{
public:
    // Parent owns the filter, so passing the watched widget makes both go together.
    TEnterKeyFilter(QObject *Parent, std::function<void()> OnEnter) : QObject(Parent), FOnEnter(std::move(OnEnter)) {}

protected:
    // Returning true for Enter stops the event there, so the edit does not handle the key a second
    // time. All other events pass on untouched.
    bool eventFilter(QObject * /*Watched*/, QEvent *Event) override
    {
        if (Event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(Event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        FOnEnter();
        return true;
    }

private:
    std::function<void()> FOnEnter;
};

// The cover of the details tree, shown whole: the value column is narrower than a large
// cover, which is then shrunk with its proportions kept (it keeps its pixmap at full size).
class TDetailsCoverLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    // Replaces the label's own painting. The picture is set to the left and centred vertically: in
    // a row of 100 pixels the centre is at 49, so a picture 40 high starts at 49 - 20 = 29.
    void paintEvent(QPaintEvent *) override
    {
        const QPixmap shown = pixmap();
        QRect target(QPoint(), FittedPictureSize(shown.size(), contentsRect().size()));
        target.moveTopLeft(QPoint(contentsRect().left(), contentsRect().center().y() - target.height() / 2));
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(target, shown);
    }
};

// Adds a separator with a caption, translated once when the menu is built.
QAction *Separator(QMenu *Menu, const QString &CaptionKey)
{
    QAction *separator = Menu->addSeparator();
    separator->setText(Translate(CaptionKey));
    return separator;
}

} // namespace

// The order matters. The body connects to the actions, the ribbon places widgets of the body,
// CreateMenus fills a menu that the ribbon created, and LoadLayout sets masks and a drive on lists
// that must already be filled.
TAddMusicForm::TAddMusicForm(QWidget *Owner) : TRibbonEditorForm(Owner, QStringLiteral("AddMusicForm"))
{
    resize(903, 591);
    setMinimumSize(805, 366);
    SetHelpTopic(QStringLiteral("adding-album-by-searching-online"));
    // Keeps references to the global grabber and queue, or at least is built from them, so both
    // must exist before this form is opened.
    FSearch = std::make_unique<TAddMusicSearch>(*GlobalInfoGrabber, *GlobalDownloadQueue());
    CreateActions();
    CreateBody();
    CreateRibbon();
    CreateMenus();
    BindSearch();
    FillDataProviderItems();
    FillSearchThroughLists();
    Ribbon->SetActiveTab(Ribbon->FindTab(QStringLiteral("rtSearchOnline")));
    LoadLayout();
    ApplyLanguage();
    // No tab exists yet, so nothing is closed and the call just opens the first empty one.
    actClearAllTabsExecute();
    FinishCreation();
}

TAddMusicForm::~TAddMusicForm()
{
    // the card views go while the search they show is still there, then no answer may
    // reach the search once it is gone; the cards' releases go with it
    for (TResultCardView *view : SearchGrid->findChildren<TResultCardView *>())
        view->disconnect(this);
    // Takes SearchGrid with its card views and the details tree along, while FSearch, a member,
    // lives on until the destructor's body is done. The views were disconnected first so that
    // losing their current item cannot call CardFocused on a form being destroyed.
    delete Splitter;
    GlobalDownloadQueue()->StopQueue();
    // CardRows is a child of the form and not of Splitter, so it is still there to be stored.
    CardRows->Store(TResultCardRows::LayoutKey(objectName()));
}

// Creates the commands and the rules that tie them to the state of the queue. Most handlers work
// on the current tab, which is looked up when the command runs.
void TAddMusicForm::CreateActions()
{
    // Key and Icon may be null and then become empty strings. actAddBarcodes has no key and gets
    // its text in ApplyLanguage.
    const auto add = [this](const char *Name, const char *Key, const char *Icon, std::function<void()> Handler,
                            const QKeySequence &Shortcut = {}) {
        return AddAction(QLatin1String(Name), Key ? QLatin1String(Key) : QString(), Icon ? QLatin1String(Icon) : QString(),
                         std::move(Handler), Shortcut);
    };
    actSearchByBarcode = add("actSearchByBarcode", "cSactSearch", "system-search", [this] { RunSearch(skBarcode, CurrentView()); });
    actSearchByArtistOrRelease = add("actSearchByArtistOrRelease", "cSactSearch", "system-search",
                                     [this] { actSearchByArtistOrReleaseExecute(); });
    actSearchByCD = add("actSearchByCD", "cSactSearch", "system-search", [this] { actSearchByCDExecute(); });
    actAddBarcodes = add("actAddBarcodes", nullptr, "list-add", [this] { actAddBarcodesExecute(); });
    actStop = add("actStop", "cSactStop", "process-stop", [] { GlobalDownloadQueue()->StopQueue(); });
    actClear = add("actClear", "cSactClear", "edit-clear", [this] { ClearView(CurrentView()); });
    actClearAllTabs = add("actClearAllTabs", "cSactClearAllTabs", "edit-clear-all", [this] { actClearAllTabsExecute(); });
    actSaveAndContinue = add("actSaveAndContinue", "cSAddSelected", "list-add", [this] { HandOverSelected(); },
                             QKeySequence(Qt::CTRL | Qt::Key_S));
    // The releases are handed over first, because closing the tab drops its cards. If it was the
    // last tab, the window closes as accepted.
    actSaveAndClose = add("actSaveAndClose", "cSactSaveAndCloseTab", "document-save", [this] {
        HandOverSelected();
        actCloseTabExecute();
    }, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    // The number is the count of open tabs plus one: with two tabs open the new one is number 3.
    // After closing a tab a number can come up again, which does no harm since tabs are told apart
    // by id.
    actNewTab = add("actNewTab", "cSactNewTab", "tab-new",
                    [this] { AddTab(FormatArgs(Translate(QStringLiteral("cSTabFmt")), SearchGrid->count() + 1)); });
    actCloseTab = add("actCloseTab", "cSactCloseTab", "tab-close", [this] { actCloseTabExecute(); });
    actCloseAllTabs = add("actCloseAllTabs", "cSactCloseAllTabs", "window-close", [this] { actCloseAllTabsExecute(); });
    actSelectAll = add("actSelectAll", "cSactSelectAll", "edit-select-all", [this] {
        if (CurrentView())
            CurrentView()->selectAll();
    }, QKeySequence(Qt::CTRL | Qt::Key_A));
    actClearSelection = add("actClearSelection", "cSactClearSelection", nullptr, [this] {
        if (CurrentView())
            CurrentView()->clearSelection();
    });
    actRemoveSelection = add("actRemoveSelection", "cSactRemoveSelected", "edit-delete",
                             [this] { actRemoveSelectionExecute(); }, QKeySequence(Qt::Key_Delete));
    actProxySettings = add("actProxySettings", "cSProxySettings", "preferences-system-network",
                           [this] { actProxySettingsExecute(); });
    actTestConnection = add("actTestConnection", "cSTestConnection", "network-wired",
                            [this] { actTestConnectionExecute(); });
    actEjectCD = add("actEjectCD", "cSEjectCD", "media-eject", [this] { CDDrives().Eject(dxBarComboCDROM->currentText()); });
    actCustomizeRows = add("actCustomizeRows", "cSactCustomizeRows", "configure", [this] { CardRows->Customize(this); });

    // Searching and clearing are tied to an idle queue and Stop to a running one, so a tab is not
    // emptied by these commands while answers for it are still arriving.
    const auto idle = [this] { return !DownloadRunning(); };
    for (QAction *each : {actSearchByBarcode, actSearchByArtistOrRelease, actSearchByCD, actClear})
        SetUpdateRule(each, idle);
    SetUpdateRule(actStop, [this] { return DownloadRunning(); });
    SetUpdateRule(actEjectCD, [this] { return HasDrive(); });
    SetUpdateRule(actSaveAndContinue, [this] { return CanAdd(); });
    SetUpdateRule(actSaveAndClose, [this] { return CanAdd(); });
}

// Creates the input widgets, which CreateRibbon later places, and fills the body with the tabs on
// the left and the details tree on the right. It uses actions, so CreateActions must have run.
void TAddMusicForm::CreateBody()
{
    edtBarcode = InputEdit(QStringLiteral("edtBarcode"), this);
    // Limits typing to digits. Text set from code, as SearchBarcodes does, is not checked by a
    // validator.
    edtBarcode->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d+")), edtBarcode));
    QAction *ellipsis = edtBarcode->addAction(TDataModuleImages::ToolbarIcon(QStringLiteral("document-open")),
                                              QLineEdit::TrailingPosition);
    ellipsis->setObjectName(QStringLiteral("edtBarcodeEllipsis"));
    ellipsis->setText(QStringLiteral("..."));
    connect(ellipsis, &QAction::triggered, actAddBarcodes, &QAction::trigger);
    edtArtist = InputEdit(QStringLiteral("edtArtist"), this);
    edtRelease = InputEdit(QStringLiteral("edtRelease"), this);
    // Enter searches whatever the edit holds: the digits mask would swallow it for an empty
    // edit or a line taken from the add-barcodes dialog.
    edtBarcode->installEventFilter(new TEnterKeyFilter(edtBarcode, [this] { actSearchByBarcode->trigger(); }));
    connect(edtArtist, &QLineEdit::returnPressed, actSearchByArtistOrRelease, &QAction::trigger);
    connect(edtRelease, &QLineEdit::returnPressed, actSearchByArtistOrRelease, &QAction::trigger);
    dxBarComboCDROM = new QComboBox(this);
    dxBarComboCDROM->setObjectName(QStringLiteral("dxBarComboCDROM"));
    dxBarComboCDROM->addItems(CDDrives().ListDrives());
    // Connected after the drives are added. Filling the combo box makes the first drive current,
    // and with the handler in place that would overwrite DefaultCD before LoadLayout has read it.
    connect(dxBarComboCDROM, &QComboBox::currentTextChanged, this, [](const QString &Drive) {
        if (!Drive.isEmpty())
            DefaultCD = Drive;
    });
    ccbUPCSearchServices = new TSearchThroughList(QStringLiteral("ccbUPCSearchServices"), this);
    ccbArtistRelease = new TSearchThroughList(QStringLiteral("ccbArtistRelease"), this);
    ccbCDROMSearchThrough = new TSearchThroughList(QStringLiteral("ccbCDROMSearchThrough"), this);
    // Every change goes straight into the global setting, stored as an int; LoadLayout casts it
    // back to quint32, which keeps all the bits.
    ccbUPCSearchServices->OnChange = [](quint32 Mask) { SearchByBarcode = int(Mask); };
    ccbArtistRelease->OnChange = [](quint32 Mask) { SearchByArtistRelease = int(Mask); };
    ccbCDROMSearchThrough->OnChange = [](quint32 Mask) { SearchByCD = int(Mask); };

    SearchGrid = new QTabWidget(Body);
    SearchGrid->setObjectName(QStringLiteral("SearchGrid"));
    SearchGrid->setTabPosition(QTabWidget::North);
    SearchGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // One object shared by all card views, so customizing the rows applies to every tab.
    CardRows = new TResultCardRows(this);
    auto *customizeRows = new QToolButton(SearchGrid);
    customizeRows->setObjectName(QStringLiteral("btnCustomizeRows"));
    customizeRows->setDefaultAction(actCustomizeRows);
    customizeRows->setAutoRaise(true);
    SearchGrid->setCornerWidget(customizeRows, Qt::TopRightCorner);
    tvDetails = new QTreeWidget(Body);
    tvDetails->setObjectName(QStringLiteral("tvDetails"));
    tvDetails->setColumnCount(2);
    tvDetails->setHeaderHidden(true);
    tvDetails->setRootIsDecorated(false); // every node is shown expanded
    tvDetails->setItemsExpandable(false);
    // nodes cannot be folded, so the disc nodes get no fold arrow either
    tvDetails->setStyleSheet(QStringLiteral("QTreeView::branch { image: none; border-image: none; }"));
    tvDetails->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tvDetails->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    connect(tvDetails, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *Item, int Column) { Run([=, this] { DetailsClicked(Item, Column); }); });
    connect(tvDetails, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *Item) { Run([=, this] { DetailsDoubleClicked(Item); }); });
    Splitter = new QSplitter(Qt::Horizontal, Body);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->addWidget(SearchGrid);
    Splitter->addWidget(tvDetails);
    Splitter->setStretchFactor(0, 1);
    // The first width of 903 leaves 903 - 320 = 583 for the tabs.
    Splitter->setSizes({903 - DetailsWidth, DetailsWidth});
    auto *layout = new QHBoxLayout(Body);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Splitter);

    StatusProgressBar = new QProgressBar(StatusBar);
    StatusProgressBar->setObjectName(QStringLiteral("StatusProgressBar"));
    StatusProgressBar->setFixedWidth(ProgressWidth);
    // A range of 0 to 0 would show a busy indicator, so the bar starts with a maximum of 1, which
    // DownloadStatus raises as needed.
    StatusProgressBar->setRange(0, 1);
    StatusProgressBar->setTextVisible(true);
    StatusProgressBar->hide();
    StatusBar->insertWidget(0, StatusProgressBar);
    // Two panels: the progress bar and the text panel.
    StatusPanelKeyboard->hide();
}

// Builds the four tabs without captions. ApplyLanguage finds tabs, groups and labels by the object
// names given here, so a name must be changed in both places.
void TAddMusicForm::CreateRibbon()
{
    const auto label = [this](const char *Name) {
        auto *caption = new QLabel(this);
        caption->setObjectName(QLatin1String(Name));
        return caption;
    };
    // Called for each of the three search tabs, which gives three groups with the same name,
    // BarActions.
    const auto actionsBar = [this](TRibbonTab *Tab) {
        TRibbonGroup *bar = Tab->AddGroup(QStringLiteral("BarActions"));
        bar->AddLargeButton(actSaveAndClose);
        bar->AddLargeButton(actSaveAndContinue);
        // The first call creates the menu and the later ones reuse it, so all three Clear buttons
        // drop down the same menu. This relies on the member starting out null.
        bar->AddLargeButton(actClear, rpmClearResults = rpmClearResults ? rpmClearResults : new QMenu(this));
        bar->AddLargeButton(actStop);
    };
    TRibbonTab *online = Ribbon->AddTab(QStringLiteral("rtSearchOnline"));
    actionsBar(online);
    TRibbonGroup *artist = online->AddGroup(QStringLiteral("BarArtistRelease"));
    artist->AddWidget(edtArtist, label("lblArtist"));
    artist->AddWidget(edtRelease, label("lblRelease"));
    artist->AddWidget(ccbArtistRelease, label("lblArtistReleaseThrough"));
    artist->AddLargeButton(actSearchByArtistOrRelease);

    TRibbonTab *barcode = Ribbon->AddTab(QStringLiteral("rtBarcode"));
    actionsBar(barcode);
    TRibbonGroup *barcodes = barcode->AddGroup(QStringLiteral("BarBarcode"));
    barcodes->AddWidget(edtBarcode, label("lblBarcode"));
    barcodes->AddWidget(ccbUPCSearchServices, label("lblBarcodeThrough"));
    barcodes->AddLargeButton(actSearchByBarcode);
    barcodes->SetCaptionButton(actAddBarcodes);

    TRibbonTab *cd = Ribbon->AddTab(QStringLiteral("rtInsertCD"));
    actionsBar(cd);
    TRibbonGroup *drives = cd->AddGroup(QStringLiteral("BarCD"));
    drives->AddWidget(dxBarComboCDROM, label("lblCD"));
    drives->AddWidget(ccbCDROMSearchThrough, label("lblCDThrough"));
    drives->AddLargeButton(actEjectCD);
    drives->AddLargeButton(actSearchByCD);

    TRibbonGroup *options = Ribbon->AddTab(QStringLiteral("rtOptions"))->AddGroup(QStringLiteral("BarOptions"));
    options->AddLargeButton(actProxySettings);
    options->AddLargeButton(actTestConnection);

    Ribbon->QuickAccessToolBar()->SetItems({actSaveAndContinue});
}

// Must follow CreateRibbon, which creates rpmClearResults; the other two menus are made here.
void TAddMusicForm::CreateMenus()
{
    rpmClearResults->setObjectName(QStringLiteral("rpmClearResults"));
    rpmClearResults->addAction(actClear);
    Separator(rpmClearResults, QStringLiteral("cSClear"));
    rpmClearResults->addAction(actClearAllTabs);

    rpmGrid = new QMenu(this);
    rpmGrid->setObjectName(QStringLiteral("rpmGrid"));
    rpmGrid->addAction(actSaveAndContinue);
    rpmGrid->addAction(actRemoveSelection);
    Separator(rpmGrid, QStringLiteral("cSSelection"));
    rpmGrid->addAction(actSelectAll);
    rpmGrid->addAction(actClearSelection);
    Separator(rpmGrid, QStringLiteral("cSClear"));
    rpmGrid->addAction(actClear);

    rpmTabs = new QMenu(this);
    rpmTabs->setObjectName(QStringLiteral("rpmTabs"));
    rpmTabs->addAction(actNewTab);
    rpmTabs->addSeparator();
    rpmTabs->addAction(actCloseAllTabs);
    rpmTabs->addAction(actCloseTab);
    // The position is relative to SearchGrid, so it is mapped from there. The closing command of
    // this menu acts on the current tab.
    connect(SearchGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &Pos) { rpmTabs->popup(SearchGrid->mapToGlobal(Pos)); });
}

// Connects the search and the queue to the form. Answers name their tab by id and not by view,
// because the tab may have been closed while a request was under way; ViewOfTab then returns null
// and the answer is not shown.
void TAddMusicForm::BindSearch()
{
    FSearch->OnCardsAdded = [this](qint64 TabId) {
        if (TResultCardView *view = ViewOfTab(TabId))
            view->SyncCards();
    };
    // A thumbnail changes only how a card looks, so a repaint is enough and the cards are not
    // synchronised. The card's id is not used, as the whole viewport is repainted.
    FSearch->OnThumbnail = [this](qint64 TabId, qint64) {
        if (TResultCardView *view = ViewOfTab(TabId))
            view->viewport()->update();
    };
    // The tree shows the release last focused or last updated by an answer, wherever it is.
    FSearch->OnDetails = [this](const TAlbumRelease &Release) { ShowDetails(Release); };
    FSearch->OnError = [this](const QString &Message) {
        MessageDlgZR(this, Message, QString(), mtWarning, mbOK);
    };
    FSearch->OnStatus = [this](int Panel, const QString &Text) { DownloadStatus(Panel, Text); };
    GlobalDownloadQueue()->SetOnAllDone(this, [this](TDownloadQueue *) { DownloadsDone(); });
}

// Lists the grabber services as combo box items, with the service's index as the last value. The
// list is shared through the data module, so it is cleared first; otherwise each opening of the
// window would add the services again.
void TAddMusicForm::FillDataProviderItems()
{
    if (!DataModuleImages)
        return;
    auto &items = DataModuleImages->ImageComboBoxDataProviders;
    items.clear();
    const TInfoGrabberServices &services = GlobalInfoGrabber->Services;
    for (int i = 0; i < services.Count(); ++i)
        items.push_back({services.Items(i)->Name, services.Items(i)->Name, i});
}

// Offers for each kind of search the services that support it; a kind without a registered search
// gives an empty list. The artist list takes the names of skRelease, and RunSearch uses its mask
// for artist, release and combined searches alike.
void TAddMusicForm::FillSearchThroughLists()
{
    const auto names = [](quint8 Kind) {
        QStringList captions;
        if (const TInfoGrabberSearch *search = GlobalInfoGrabber->FindSearchByKind(Kind))
            for (int i = 0; i < search->Count(); ++i)
                captions.append(search->Items(i)->Name);
        return captions;
    };
    ccbUPCSearchServices->SetItems(names(skBarcode));
    ccbCDROMSearchThrough->SetItems(names(skCD));
    ccbArtistRelease->SetItems(names(skRelease));
}

// Restores the chosen services, the drive and the card rows. The lists must have been filled
// before.
void TAddMusicForm::LoadLayout()
{
    ccbUPCSearchServices->SetMask(quint32(SearchByBarcode));
    ccbArtistRelease->SetMask(quint32(SearchByArtistRelease));
    ccbCDROMSearchThrough->SetMask(quint32(SearchByCD));
    const QString drive = DefaultCD;
    const int index = dxBarComboCDROM->findText(drive);
    // A remembered drive that is no longer there gives way to the first one, and an empty list
    // gives -1. The first drive is already current by then, so the fallback raises no change
    // signal and the remembered name stays in DefaultCD.
    dxBarComboCDROM->setCurrentIndex(index >= 0 ? index : (dxBarComboCDROM->count() > 0 ? 0 : -1));
    CardRows->Restore(TResultCardRows::LayoutKey(objectName()));
}

// Sets the texts by looking up object names. The tab names must match those of CreateRibbon, since
// the result of FindTab is used directly.
void TAddMusicForm::ApplyLanguage()
{
    setWindowTitle(Translate(QStringLiteral("cSAddMusicCaption")));
    Ribbon->SetCaption(windowTitle());
    Ribbon->QuickAccessToolBar()->setWindowTitle(Translate(QStringLiteral("cSBarMainMenu")));
    const std::pair<const char *, const char *> tabs[] = {{"rtSearchOnline", "cSBarArtistRelease"},
                                                          {"rtBarcode", "cSBarBarcode"},
                                                          {"rtInsertCD", "cSrtByInsertingCD"},
                                                          {"rtOptions", "cSrtOptions"}};
    for (const auto &[name, key] : tabs)
        Ribbon->FindTab(QLatin1String(name))->SetCaption(Translate(QLatin1String(key)));
    const std::pair<const char *, const char *> bars[] = {{"BarActions", "cSBarActions"},
                                                          {"BarBarcode", "cSBarBarcode"},
                                                          {"BarArtistRelease", "cSBarArtistRelease"},
                                                          {"BarCD", "cSBarCD"},
                                                          {"BarOptions", "cSBarOptions"}};
    // Goes through all groups for every name without stopping at the first match, because
    // BarActions occurs once on each search tab.
    for (const auto &[name, key] : bars)
        for (TRibbonGroup *group : Ribbon->Groups())
            if (group->objectName() == QLatin1String(name))
                group->SetCaption(Translate(QLatin1String(key)));
    const std::pair<const char *, const char *> labels[] = {
        {"lblBarcode", "cSByBarcode"},      {"lblArtist", "cSByArtist"},          {"lblRelease", "cSByRelease"},
        {"lblCD", "cSByCD"},                {"lblBarcodeThrough", "cSSearchThrough"}, {"lblArtistReleaseThrough", "cSSearchThrough"},
        {"lblCDThrough", "cSSearchThrough"}};
    // findChild searches the whole tree below the form, so a label is found wherever the ribbon
    // has put it.
    for (const auto &[name, key] : labels)
        if (auto *caption = findChild<QLabel *>(QLatin1String(name)))
            caption->setText(Translate(QLatin1String(key)));
    actAddBarcodes->setText(Translate(QStringLiteral("cSAddBarcodesCaption")));

    const std::pair<QObject *, const char *> tips[] = {
        {actSaveAndClose, "ScreenTipSaveAndCloseTab"}, {actSaveAndContinue, "ScreenTipAddSelected"},
        {actClear, "ScreenTipClear"},                  {actStop, "ScreenTipStop"},
        {edtBarcode, "ScreenTipUPC"},                  {ccbUPCSearchServices, "ScreenTipSearchTrough"},
        {ccbArtistRelease, "ScreenTipSearchTrough"},   {ccbCDROMSearchThrough, "ScreenTipSearchTrough"},
        {actSearchByArtistOrRelease, "ScreenTipSearchOnline"},
        {actSearchByBarcode, "ScreenTipSearchOnline"}, {actSearchByCD, "ScreenTipSearchOnline"},
        {edtArtist, "ScreenTipByArtist"},              {edtRelease, "ScreenTipByRelease"},
        {dxBarComboCDROM, "ScreenTipCDRom"},           {actEjectCD, "ScreenTipEjectCD"},
        {actProxySettings, "ScreenTipProxy"},          {actTestConnection, "ScreenTipTestConnection"},
        {Ribbon->HelpButton(), "ScreenTipHelp"},       {actAddBarcodes, "ScreenTipBarcodes"}};
    for (const auto &[target, tip] : tips)
        SetScreenTip(target, QLatin1String(tip), true);
}

// Null when there is no tab, for instance just after the last one was closed, so callers have to
// test it.
TResultCardView *TAddMusicForm::CurrentView() const
{
    return qobject_cast<TResultCardView *>(SearchGrid->currentWidget());
}

// Null for a tab that has been closed; ids are compared because tab positions shift as others
// close.
TResultCardView *TAddMusicForm::ViewOfTab(qint64 TabId) const
{
    for (int i = 0; i < SearchGrid->count(); ++i)
        if (auto *view = qobject_cast<TResultCardView *>(SearchGrid->widget(i)); view && view->TabId() == TabId)
            return view;
    return nullptr;
}

// Creates the tab in FSearch->Tabs first and gives its id to the new view, then makes the view
// current. After this call CurrentView() is the view returned.
TResultCardView *TAddMusicForm::AddTab(const QString &Caption)
{
    auto *view = new TResultCardView(FSearch->Tabs, FSearch->Tabs.NewTab(Caption).Id, *CardRows, SearchGrid);
    view->SetNoDataText(Translate(QStringLiteral("cSNoDataToDisplay")));
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in the coordinates of its viewport, so it is mapped from
    // there and not from the view.
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint &Pos) { rpmGrid->popup(view->viewport()->mapToGlobal(Pos)); });
    connect(view, &QListWidget::currentItemChanged, this, [this] { Run([this] { CardFocused(); }); });
    // The caption is escaped because a tab bar takes "&" as a shortcut mark: "Rock & Roll" would
    // otherwise lose its ampersand.
    SearchGrid->setCurrentIndex(SearchGrid->addTab(view, EscapeMnemonics(Caption)));
    return view;
}

// Removes the tab from both sides; View must not be null. removeTab only takes the page out of the
// tab widget without deleting it, hence the explicit delete.
void TAddMusicForm::CloseTab(TResultCardView *View)
{
    FSearch->Tabs.CloseTab(View->TabId());
    SearchGrid->removeTab(SearchGrid->indexOf(View));
    delete View;
}

// Empties the results through FSearch->Tabs, passing the tab's own search back to StartSearch, and
// then lets the view follow. The details tree is shared by all tabs and is emptied whichever view
// is cleared. A null View is ignored.
void TAddMusicForm::ClearView(TResultCardView *View)
{
    if (!View)
        return;
    if (const TResultTab *tab = FSearch->Tabs.FindTab(View->TabId()))
        FSearch->Tabs.StartSearch(tab->Id, tab->Search);
    View->SyncCards();
    tvDetails->clear();
}

// Starts a search of the given kind in View, replacing what the tab showed. The inputs are copied
// into FSearch->Requests, which all tabs share and which is refilled here for each search, so the
// edits must hold the wanted text before the call.
void TAddMusicForm::RunSearch(quint8 Kind, TResultCardView *View)
{
    if (!View)
        return;
    ClearView(View);
    TRequestBuilder &requests = FSearch->Requests;
    requests.Barcode = edtBarcode->text();
    requests.Artist = edtArtist->text();
    requests.ReleaseTitle = edtRelease->text();
    requests.Drive = dxBarComboCDROM->currentText();
    QString caption;
    // The starting value serves the artist, release and combined kinds; the barcode and CD cases
    // replace it.
    quint32 mask = ccbArtistRelease->Mask();
    switch (Kind) {
    case skBarcode:
        caption = FormatArgs(Translate(QStringLiteral("cSBarcodeFmt")), requests.Barcode);
        mask = ccbUPCSearchServices->Mask();
        break;
    case skArtist:
        caption = FormatArgs(Translate(QStringLiteral("cSArtistFmt")), requests.Artist);
        break;
    case skRelease:
        caption = FormatArgs(Translate(QStringLiteral("cSReleaseFmt")), requests.ReleaseTitle);
        break;
    case skReleaseAndArtist:
        caption = FormatArgs(Translate(QStringLiteral("cSReleaseAndArtistFmt")), requests.Artist, requests.ReleaseTitle);
        break;
    // Any kind not named above is treated as a CD search.
    default:
        caption = Translate(QStringLiteral("cSCDSearch"));
        mask = ccbCDROMSearchThrough->Mask();
        break;
    }
    // The tab shows the caption with its ampersands escaped, while the tab record below keeps the
    // plain text.
    SearchGrid->setTabText(SearchGrid->indexOf(View), EscapeMnemonics(caption));
    FSearch->Tabs.FindTab(View->TabId())->Caption = caption;
    FSearch->RunSearch(View->TabId(), Kind, mask, CDDrives());
}

// ChooseArtistReleaseKind picks the kind from the two edits. When it returns none, nothing is
// searched and the tab keeps its results.
void TAddMusicForm::actSearchByArtistOrReleaseExecute()
{
    if (const auto kind = ChooseArtistReleaseKind(edtArtist->text(), edtRelease->text()))
        RunSearch(*kind, CurrentView());
}

// Without a drive there is no disc to name: a request would only ask the service about nothing.
void TAddMusicForm::actSearchByCDExecute()
{
    if (!HasDrive()) {
        MessageDlgZR(this, Translate(QStringLiteral("cSNoCDDrive")), QString(), mtInformation, mbOK);
        return;
    }
    RunSearch(skCD, CurrentView());
}

// Judged by the text of the combo box, which is empty when no drive was listed; it says nothing
// about a disc being inserted.
bool TAddMusicForm::HasDrive() const
{
    return !dxBarComboCDROM->currentText().isEmpty();
}

void TAddMusicForm::actAddBarcodesExecute()
{
    TAddBarcodesForm dialog(this);
    // The dialog is modal and its lines are read only after OK, which has cleaned them; on Cancel
    // nothing is searched.
    if (dialog.exec() == QDialog::Accepted)
        SearchBarcodes(dialog.Lines());
}

// Opens one tab for each line and searches there, so three lines give three tabs with the third
// one current.
void TAddMusicForm::SearchBarcodes(const QStringList &Lines)
{
    for (const QString &line : Lines) {
        TResultCardView *view = AddTab(FormatArgs(Translate(QStringLiteral("cSBarcodeFmt")), line));
        // RunSearch takes the barcode from the edit and not as a parameter, so the line has to be
        // put there first. The last line stays in the edit afterwards.
        edtBarcode->setText(line);
        RunSearch(skBarcode, view);
    }
}

void TAddMusicForm::actClearAllTabsExecute()
{
    actCloseAllTabsExecute();
    tvDetails->clear();
}

void TAddMusicForm::actCloseTabExecute()
{
    if (TResultCardView *view = CurrentView())
        CloseTab(view);
    // Closing the last tab ends the dialog as accepted. A window without tabs is therefore not
    // left open by this command.
    if (SearchGrid->count() == 0)
        accept();
}

// Closes every tab and opens a new empty one. It calls CloseTab directly and not
// actCloseTabExecute, which would end the dialog once the count reached zero.
void TAddMusicForm::actCloseAllTabsExecute()
{
    // Runs backwards because removing a tab shifts those after it: with three tabs it closes 2, 1
    // and 0.
    for (int i = SearchGrid->count() - 1; i >= 0; --i)
        CloseTab(static_cast<TResultCardView *>(SearchGrid->widget(i)));
    tvDetails->clear();
    actNewTab->trigger();
}

// Moves the selected releases of the current tab into FSelectedReleases in the order
// SelectedInOrder gives. A card that yields no release is skipped. The view is synchronised after
// the loop, so its selection does not change while it is being worked through.
void TAddMusicForm::HandOverSelected()
{
    TResultCardView *view = CurrentView();
    if (!view)
        return;
    for (const qint64 card : view->SelectedInOrder())
        if (auto release = FSearch->Tabs.HandOver(view->TabId(), card))
            FSelectedReleases.push_back(std::move(release));
    view->SyncCards();
    // The focused card may have been handed over, so the tree is rebuilt for whatever has the
    // focus now, or emptied.
    ShowFocusedDetails();
}

// Works like HandOverSelected, except that the cards are dropped without keeping their releases.
void TAddMusicForm::actRemoveSelectionExecute()
{
    TResultCardView *view = CurrentView();
    if (!view)
        return;
    for (const qint64 card : view->SelectedInOrder())
        FSearch->Tabs.RemoveCard(view->TabId(), card);
    view->SyncCards();
    ShowFocusedDetails();
}

void TAddMusicForm::actProxySettingsExecute()
{
    // Reuses the options window, reduced to its connection settings.
    TOptionsForm options(this);
    options.ShowConnectionOnly();
    options.exec();
}

void TAddMusicForm::actTestConnectionExecute()
{
    if (TestInternetConnection())
        MessageDlgZR(this, Translate(QStringLiteral("cSInternetOK")), QString(), mtInformation, mbOK);
    else
        MessageDlgZR(this, Translate(QStringLiteral("cSInternetFail")), QString(), mtWarning, mbOK);
}

// Looks at the whole shared queue, so a search in one tab counts as running for all of them.
bool TAddMusicForm::DownloadRunning() const
{
    return GlobalDownloadQueue()->RunningDownloads() > 0;
}

// Adding waits for an idle queue as well as a selection, so a release is not handed over while its
// details may still be loading.
bool TAddMusicForm::CanAdd() const
{
    const TResultCardView *view = CurrentView();
    return view && !view->selectedItems().isEmpty() && !DownloadRunning();
}

// Null when there is no tab, no current card or no release on it. The card keeps ownership, so the
// pointer must not be held across handing over or removing cards.
const TAlbumRelease *TAddMusicForm::FocusedRelease() const
{
    const TResultCardView *view = CurrentView();
    const TResultCard *card = view ? FSearch->Tabs.FindCard(view->TabId(), view->CurrentCardId()) : nullptr;
    return card ? card->Release.get() : nullptr;
}

// Empties the tree at once and leaves filling it to the OnDetails callback, so the previous card's
// details do not stay up while an answer is awaited. A card id of 0 means that no card is current.
void TAddMusicForm::CardFocused()
{
    tvDetails->clear();
    if (TResultCardView *view = CurrentView(); view && view->CurrentCardId() != 0)
        FSearch->FocusCard(view->TabId(), view->CurrentCardId());
}

// Shows what the focused card already holds, without going through FocusCard as CardFocused does.
void TAddMusicForm::ShowFocusedDetails()
{
    if (const TAlbumRelease *release = FocusedRelease())
        ShowDetails(*release);
    else
        tvDetails->clear();
}

void TAddMusicForm::ShowDetails(const TAlbumRelease &Release)
{
    tvDetails->clear();
    for (const TDetailsNode &node : ReleaseDetailsTree(Release))
        AddDetailsNode(nullptr, node, Release);
    // Done after all nodes exist, as the user has no means of unfolding a node that is left
    // closed.
    tvDetails->expandAll();
}

// A top-level node is a category row across both columns: bold, in the caption colour on the
// border colour of an active window.
void TAddMusicForm::ShowAsCategory(QTreeWidgetItem &Item)
{
    static const QColor ActiveCaption(0x00, 0x54, 0xE3);
    static const QColor ActiveBorder(0xD4, 0xD0, 0xC8);
    // Spanning takes effect only for an item that is already in a tree, which AddDetailsNode sees
    // to by creating it with a parent.
    Item.setFirstColumnSpanned(true);
    QFont bold = Item.font(0);
    bold.setBold(true);
    Item.setFont(0, bold);
    Item.setForeground(0, ActiveCaption);
    Item.setBackground(0, ActiveBorder);
}

// The release's large picture, or the blank CD without one, no larger than LargeWidth by
// LargeHeight (a larger one is stretched to exactly that size).
QImage TAddMusicForm::DetailsCover(const TAlbumRelease &Release)
{
    const TCoverPicture *cover = GetLargePicture(Release);
    // Decoded once: a large cover takes longer to decode than the rest of the tree to build.
    QImage image = cover ? cover->Image() : QImage();
    // Reached both without a cover and when the cover gives no image. Without the data module the
    // image stays null and the row shows no picture.
    if (image.isNull() && DataModuleImages)
        image = DataModuleImages->ImageBlankCD;
    if (image.width() > LargeWidth || image.height() > LargeHeight)
        image = image.scaled(LargeWidth, LargeHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

// Adds Node and then, by recursion, its children, so the rows appear in the order of the details
// tree. A null Parent makes a top-level row in category style; Release is passed along for the
// cover alone.
void TAddMusicForm::AddDetailsNode(QTreeWidgetItem *Parent, const TDetailsNode &Node, const TAlbumRelease &Release)
{
    auto *item = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(tvDetails);
    item->setText(0, Node.Name);
    item->setData(0, KindRole, int(Node.Kind));
    item->setData(0, ValueRole, Node.Value);
    if (!Parent)
        ShowAsCategory(*item);
    switch (Node.Kind) {
    case TDetailsValueKind::Cover: {
        // The row is as high as the largest cover it can show.
        auto *picture = new TDetailsCoverLabel;
        picture->setObjectName(QStringLiteral("DetailsCover"));
        picture->setPixmap(QPixmap::fromImage(DetailsCover(Release)));
        picture->setFixedHeight(LargeHeight);
        picture->setAttribute(Qt::WA_TransparentForMouseEvents); // clicks belong to the tree
        // The tree takes ownership of the label, so clearing the tree also deletes it.
        tvDetails->setItemWidget(item, 1, picture);
        break;
    }
    case TDetailsValueKind::Link: {
        item->setText(1, Node.Value);
        QFont font = item->font(1);
        font.setUnderline(true);
        item->setFont(1, font);
        // Only the look of a link is set here; opening it is done by DetailsClicked from the
        // stored kind and value.
        item->setForeground(1, palette().link());
        break;
    }
    default:
        item->setText(1, Node.Value);
    }
    for (const TDetailsNode &child : Node.Children)
        AddDetailsNode(item, child, Release);
}

// Only the value column is the link; its name beside it opens nothing.
void TAddMusicForm::DetailsClicked(QTreeWidgetItem *Item, int Column)
{
    const QString link = Item->data(0, ValueRole).toString();
    if (Column == 1 && Item->data(0, KindRole).toInt() == int(TDetailsValueKind::Link) && !link.isEmpty())
        ShellOpen(link);
}

// Opens the picture viewer for a double click on the cover row, using the cover of the focused
// card at its stored size. The blank CD picture opens nothing, because there is no cover data
// behind it.
void TAddMusicForm::DetailsDoubleClicked(QTreeWidgetItem *Item)
{
    const TAlbumRelease *release = FocusedRelease();
    const TCoverPicture *cover = release ? GetLargePicture(*release) : nullptr;
    if (Item->data(0, KindRole).toInt() != int(TDetailsValueKind::Cover) || !cover || cover->Data.isEmpty())
        return;
    TShowPictureForm picture(this);
    picture.ShowPicture(cover->Data);
    picture.exec();
}

// Panel 1 is the progress bar and every other panel is the status text.
void TAddMusicForm::DownloadStatus(int Panel, const QString &Text)
{
    if (Panel != 1) {
        StatusPanelText->setText(Text);
        return;
    }
    StatusProgressBar->show();
    const int waiting = GlobalDownloadQueue()->Count();
    // The maximum is the largest number seen waiting, and the value is how far the queue has come
    // down from it. With 5 waiting the bar stands at 0 of 5, and with 3 left at 2 of 5; if more
    // requests raise the count to 7, it becomes 0 of 7.
    StatusProgressBar->setMaximum(std::max(StatusProgressBar->maximum(), waiting));
    StatusProgressBar->setValue(StatusProgressBar->maximum() - waiting);
    StatusProgressBar->setFormat(Text);
}

// Reports the outcome once the queue is empty: the failed and ended counts with the last error, or
// plain completion if none failed. A hidden window ignores the call, which can also come while the
// form is closing.
void TAddMusicForm::DownloadsDone()
{
    if (!isVisible())
        return;
    const TAnswerTally &answers = GlobalDownloadQueue()->AnswerTally();
    StatusPanelText->setText(answers.Failed > 0
                                 ? FormatArgs(Translate(QStringLiteral("cSDownloadsFailed")), answers.Failed,
                                              answers.Ended, answers.LastError)
                                 : Translate(QStringLiteral("cSDownloadComplete")));
    StatusProgressBar->hide();
}

void TAddMusicForm::CancelQuiet()
{
    reject();
}

// Clears the current tab if nothing is running and then stops the queue. FClosing lets this happen
// only once, since more than one closing route can lead here.
void TAddMusicForm::CloseUnmodified()
{
    if (FClosing)
        return;
    FClosing = true;
    if (!DownloadRunning())
        ClearView(CurrentView());
    GlobalDownloadQueue()->StopQueue();
}

// Accepting and rejecting a dialog both end in done, so the queue is stopped however the window is
// closed.
void TAddMusicForm::done(int Result)
{
    CloseUnmodified();
    TRibbonEditorForm::done(Result);
}

// Swallows Escape, which a dialog would otherwise take as a rejection and close the window with
// its results.
void TAddMusicForm::keyPressEvent(QKeyEvent *Event)
{
    if (Event->matches(QKeySequence::Cancel)) {
        Event->accept();
        return;
    }
    TRibbonEditorForm::keyPressEvent(Event);
}
