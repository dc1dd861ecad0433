/*
 * Builds the main window from ribbon, grid, details pane and status bar, and links them to the
 * commands and the saved settings. Construction creates the parts, binds the actions and then
 * restores the layout by triggering those same actions, so the binding has to come first. A new
 * focused record or changed rows in the grid end in ShowReleaseDetails, which points the detail
 * queries at the release. The settings are globals: LoadLayout reads them, and the handlers for
 * moving, resizing and switching write them back. Posted application messages arrive in event.
 */
#include "ui/mainwindow/frmMain.h"

#include "core/dmMain.h"
#include "core/uDebug.h"
#include "core/uDialogs.h"
#include "core/uFormat.h"
#include "core/uMessages.h"
#include "core/uSplashStatus.h"
#include "core/uTypes.h"
#include "core/uZRTypes.h"
#include "core/uStringUtils.h"
#include "core/uZRStrings.h"
#include "core/windows/frmDebug.h"
#include "core/windows/frmSplash.h"
#include "lookup/uInfoGrabber.h"
#include "ui/mainwindow/frmDetails.h"
#include "ui/mainwindow/frmMainCommands.h"
#include "ui/uHandlerGuard.h"
#include "ui/lookup/frmServiceUpdater.h"
#include "ui/uThemes.h"
#include "ui/widgets/ribbon/TRibbon.h"
#include "ui/widgets/grid/TGridMain.h"
#include "ui/widgets/grid/TGridView.h"
#include "ui/widgets/ribbon/TKeyboardStatePanel.h"
#include "ui/widgets/ribbon/TRibbonLayoutStore.h"


#include <array>
#include <exception>
#include <functional>

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

// Points to the window from its constructor on; the destructor resets it only if it still points
// to that window.
TKRVMainForm *KRVMainForm = nullptr;

namespace {

// Holds only until LoadLayout applies the saved size.
constexpr int InitialClientWidth = 1034;
constexpr int InitialClientHeight = 797;
constexpr int MinimumWidth = 813;
constexpr int MinimumHeight = 632;
constexpr int QuickFilterHeight = 31;

// Indexed by TInfoPaneLocation, so the order has to be that of bottom, right, top.
const std::array<const char *, 3> PaneActionNames{"actDetailPanelBottom", "actDetailPanelRight", "actDetailPanelTop"};

// The key contains the object name, so that must be set before the layout is loaded, and a renamed
// window would no longer find its saved layout.
QString LayoutKey(const QWidget &Window)
{
    return RibbonLayoutKey(SettingsKeyPath, Window.objectName());
}

// Background and text colours of a panel; disabled texts (lock keys that are off) between the two.
void SetPanelColors(QWidget *Panel, const QColor &Background, const QColor &Text)
{
    Panel->setPalette(MakeSurfacePalette(Panel->palette(), Background, Text));
}

QLabel *MakePanelLabel(const QString &Name, QWidget *Parent)
{
    auto *label = new QLabel(Parent);
    label->setObjectName(Name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// The details pane: its preferred extent along the splitter's axis is the size the user gave
// it; the grid area takes the rest and both shrink in a window too small for the pair.
class TDetailsPane : public QWidget
{
public:
    explicit TDetailsPane(QWidget *Parent) : QWidget(Parent) { setObjectName(QStringLiteral("pnlExtraInfo")); }

    int Extent() const { return FExtent; }
    // A negative extent counts as 0. updateGeometry makes the parent layout ask for sizeHint
    // again; without it the new size would not show.
    void SetExtent(int Extent)
    {
        FExtent = qMax(0, Extent);
        updateGeometry();
    }
    // The same value both ways: the layout uses the one along its direction, so changing the side
    // needs no other hint.
    QSize sizeHint() const override { return {FExtent, FExtent}; }
    // Overrides the minimum that the pane's own layout would ask for, so the pane can shrink with
    // the window.
    QSize minimumSizeHint() const override { return {0, 0}; }

private:
    int FExtent = 250;
};

// The splitter between the grid area and the details pane. It lays out the two in its
// parent's box layout on the pane's side, lets the user drag the pane's size and, through the
// hot zone in its middle, close the pane and open it again.
class TDetailsSplitter : public QWidget
{
public:
    static constexpr int Thickness = 8;
    static constexpr int MinGridExtent = 30;
    static constexpr int MinPaneExtent = 30;   // dragged smaller, the pane closes
    static constexpr int HotZoneLength = 60;

    // Layout must already belong to a widget, which becomes the splitter's parent. SetSide puts
    // all three widgets into the layout, so the caller adds none of them.
    TDetailsSplitter(QBoxLayout *Layout, QWidget *GridArea, TDetailsPane *Pane)
        : QWidget(Layout->parentWidget()), FLayout(Layout), FGridArea(GridArea), FPane(Pane)
    {
        setObjectName(QStringLiteral("splDetails"));
        setMouseTracking(true);
        SetSide(iplBottom);
    }

    // Called after each drag, close and reopen.
    std::function<void()> OnMoved;

    // Takes the three widgets out and adds them again in the order for Side, since their order in
    // the layout is their order on the screen.
    void SetSide(TInfoPaneLocation Side)
    {
        FSide = Side;
        const bool vertical = Side != iplRight;
        FLayout->setDirection(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        for (QWidget *widget : {FGridArea, static_cast<QWidget *>(this), static_cast<QWidget *>(FPane)})
            FLayout->removeWidget(widget);
        const std::array<QWidget *, 3> order = Side == iplTop
            ? std::array<QWidget *, 3>{FPane, this, FGridArea}
            : std::array<QWidget *, 3>{FGridArea, this, FPane};
        // Only the grid area stretches, so the pane keeps its extent and the grid gets what is
        // left.
        for (QWidget *widget : order)
            FLayout->addWidget(widget, widget == FGridArea ? 1 : 0);
        // Minimum and maximum are both set in full, so that the thickness fixed for the previous
        // side is released when the direction changes.
        setMinimumSize(vertical ? QSize(0, Thickness) : QSize(Thickness, 0));
        setMaximumSize(vertical ? QSize(QWIDGETSIZE_MAX, Thickness) : QSize(Thickness, QWIDGETSIZE_MAX));
        setCursor(vertical ? Qt::SplitVCursor : Qt::SplitHCursor);
        update();
    }

    bool IsClosed() const { return FClosed; }
    // Only hides the pane. Its extent is kept, so opening it again brings back the former size.
    void SetClosed(bool Closed)
    {
        FClosed = Closed;
        FPane->setVisible(!Closed);
        update();
    }


protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), palette().window());
        // Moved in by half a pixel, so the one-pixel outline falls on whole pixels and stays
        // inside the zone.
        const QRectF zone = QRectF(HotZone()).adjusted(0.5, 0.5, -0.5, -0.5);
        QLinearGradient gradient(zone.topLeft(), FSide == iplRight ? zone.topRight() : zone.bottomLeft());
        const QColor base = FHotHovered ? palette().highlight().color() : palette().mid().color();
        gradient.setColorAt(0, base.lighter(150));
        gradient.setColorAt(1, base);
        painter.setPen(palette().dark().color());
        painter.setBrush(gradient);
        painter.drawRoundedRect(zone, 3, 3);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().windowText());
        painter.drawPath(Arrow(zone.center()));
    }

    void mousePressEvent(QMouseEvent *Event) override
    {
        if (Event->button() != Qt::LeftButton)
            return;
        // A press in the hot zone prepares a click, one beside it starts a drag. A closed pane
        // cannot be dragged open, only clicked.
        FHotPressed = HotZone().contains(Event->position().toPoint());
        FDragging = !FHotPressed && !FClosed;
        // Global coordinates, because the splitter moves with the drag and positions relative to
        // it would shift under the mouse.
        FDragStart = Event->globalPosition().toPoint();
        FDragStartExtent = FSide == iplRight ? FPane->width() : FPane->height();
    }

    void mouseMoveEvent(QMouseEvent *Event) override
    {
        const bool hovered = HotZone().contains(Event->position().toPoint());
        if (hovered != FHotHovered) {
            FHotHovered = hovered;
            update();
        }
        if (!FDragging)
            return;
        const QPoint delta = Event->globalPosition().toPoint() - FDragStart;
        // Turned so that a positive value enlarges the pane: a right pane grows to the left, a top
        // one downwards, a bottom one upwards. A right pane 300 wide with the mouse 40 to the left
        // becomes 340.
        const int along = FSide == iplRight ? -delta.x() : (FSide == iplTop ? delta.y() : -delta.y());
        // What is left after the splitter and the smallest grid: with a parent 1034 wide, 1034 - 8
        // - 30 = 996.
        const int room = (FSide == iplRight ? parentWidget()->width() : parentWidget()->height()) - Thickness
                         - MinGridExtent;
        // qMax keeps the upper bound from falling below the lower one when the window has no room
        // for both.
        FPane->SetExtent(qBound(MinPaneExtent, FDragStartExtent + along, qMax(MinPaneExtent, room)));
        // Below the smallest size the pane is only hidden; the drag goes on, and moving back shows
        // it again. It counts as closed only once the button is let go.
        FPane->setVisible(FDragStartExtent + along >= MinPaneExtent);
    }

    void mouseReleaseEvent(QMouseEvent *Event) override
    {
        if (Event->button() != Qt::LeftButton)
            return;
        if (FDragging) {
            FDragging = false;
            if (FPane->isHidden()) {
                // Dragged below its smallest size: closed, keeping the size it had.
                FPane->SetExtent(FDragStartExtent);
                SetClosed(true);
            }
            // Reported last, because the handler reads the closed state and the extent.
            Moved();
        } else if (FHotPressed && HotZone().contains(Event->position().toPoint())) {
            // A click counts only if it was pressed and let go inside the zone.
            SetClosed(!FClosed);
            Moved();
        }
        FHotPressed = false;
    }

    void leaveEvent(QEvent *) override
    {
        FHotHovered = false;
        update();
    }

private:
    // Centred along the splitter: at a width of 1000 it begins at (1000 - 60) / 2 = 470 and fills
    // the whole thickness.
    QRect HotZone() const
    {
        if (FSide == iplRight)
            return {0, (height() - HotZoneLength) / 2, width(), HotZoneLength};
        return {(width() - HotZoneLength) / 2, 0, HotZoneLength, height()};
    }

    // Points to where the pane goes when the zone is clicked.
    QPainterPath Arrow(const QPointF &Centre) const
    {
        const bool towardsPane = !FClosed;
        const qreal s = 2.5;
        QPointF tip, a, b;
        if (FSide == iplRight) {
            const qreal dx = towardsPane ? s : -s;
            tip = Centre + QPointF(dx, 0), a = Centre + QPointF(-dx, -s), b = Centre + QPointF(-dx, s);
        } else {
            // y grows downwards. An open bottom pane and a closed top pane give an arrow down, the
            // two other cases an arrow up.
            const qreal dy = (FSide == iplBottom) == towardsPane ? s : -s;
            tip = Centre + QPointF(0, dy), a = Centre + QPointF(-s, -dy), b = Centre + QPointF(s, -dy);
        }
        QPainterPath path(tip);
        path.lineTo(a);
        path.lineTo(b);
        path.closeSubpath();
        return path;
    }

    void Moved()
    {
        if (OnMoved)
            OnMoved();
    }

    QBoxLayout *FLayout;
    QWidget *FGridArea;
    TDetailsPane *FPane;
    TInfoPaneLocation FSide = iplBottom;
    bool FClosed = false;
    bool FDragging = false;
    bool FHotPressed = false;
    bool FHotHovered = false;
    QPoint FDragStart;
    int FDragStartExtent = 0;
};

// The data module has to exist before the window. The three steps depend on each other: FormCreate
// triggers actions, which reach no handler before BindCommands, and that needs the widgets and
// commands of CreateComponents.
TKRVMainForm::TKRVMainForm(QWidget *Parent)
    : QMainWindow(Parent)
{
    Q_ASSERT(DataModuleMain);
    KRVMainForm = this;
    setObjectName(QStringLiteral("KRVMainForm"));
    resize(InitialClientWidth, InitialClientHeight);
    setMinimumSize(MinimumWidth, MinimumHeight);
    CreateComponents();
    BindCommands();
    FormCreate();
    SetApplicationMainForm(this);
}

// Both global references are cleared only if they still mean this window, so one registered since
// is left alone.
TKRVMainForm::~TKRVMainForm()
{
    if (ApplicationMainForm() == this)
        SetApplicationMainForm(nullptr);
    if (KRVMainForm == this)
        KRVMainForm = nullptr;
}

void TKRVMainForm::CreateComponents()
{
    Ribbon = new TRibbon(this);
    setMenuWidget(Ribbon);
    // Made before the grid and the status bar, since both take menus and bars from it.
    Commands = std::make_unique<TMainCommands>(this);
    Commands->BuildRibbon(Ribbon);

    pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    auto *mainLayout = new QBoxLayout(QBoxLayout::TopToBottom, pnlMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    setCentralWidget(pnlMain);

    pnlGridArea = new QWidget(pnlMain);
    pnlGridArea->setObjectName(QStringLiteral("pnlGridArea"));
    auto *gridLayout = new QVBoxLayout(pnlGridArea);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    pnlQuickFilter = new QWidget(pnlGridArea);
    pnlQuickFilter->setObjectName(QStringLiteral("pnlQuickFilter"));
    pnlQuickFilter->setFixedHeight(QuickFilterHeight);
    pnlQuickFilter->setAutoFillBackground(true);
    pnlQuickFilter->hide();
    CreateQuickFilterPanel();
    gridLayout->addWidget(pnlQuickFilter);
    GridMain = new TGridMain(*DataModuleMain, pnlGridArea);
    GridMain->SetPopupMenu(Commands->rpmGrid);
    gridLayout->addWidget(GridMain, 1);
    connect(GridMain, &TGridMain::DataChanged, this, &TKRVMainForm::UpdateItemCount);
    connect(GridMain, &TGridMain::FocusedViewChanged, this, &TKRVMainForm::UpdateItemCount);
    // The size and status commands depend on the view in front, so their state is set again at
    // each change.
    connect(GridMain, &TGridMain::FocusedViewChanged, this, [this] {
        actThumbSizeUpdate();
        actStatusFilterUpdate();
    });
    // The details follow the focus of the release view in front; the views behind it follow
    // the same row and are not asked again. The tracks view has no release card.
    connect(GridMain, &TGridMain::FocusedRecordChanged, this,
            Guarded(this, [this](TGridView *View, int Previous, int New) {
                if (View != GridMain->FocusedView() || View == GridMain->View(mvTracks))
                    return;
                if (New < 0)
                    DetailsFollowTheView(); // a group row: no release
                else
                    GridMainDBThumbViewFocusedRecordChanged(Previous, New);
            }));
    // Goes through the action instead of its handler, so a disabled edit command also stops the
    // activation of a row.
    connect(GridMain, &TGridMain::RecordActivated, this,
            [this] { Commands->Action(QStringLiteral("actEditItem"))->trigger(); });
    // Whatever else changes the rows in front (a filter, a refresh) moves the details with them;
    // another collection may hold other releases under the same IDs.
    connect(GridMain, &TGridMain::DataChanged, this, [this] { ScheduleDetailsFollowTheView(); });
    connect(GridMain, &TGridMain::FocusedViewChanged, this, [this] { ScheduleDetailsFollowTheView(); });
    connect(&DataModuleMain->qReleasesMain, &TDataSet::ResetDone, this, [this] {
        // Matches no value used for a release, not even the 0 for none, so the next
        // DetailsFollowTheView reads the details even if the ID is the same as before.
        FDetailsReleaseId = -1;
        ScheduleDetailsFollowTheView();
    });

    auto *pane = new TDetailsPane(pnlMain);
    pane->setAutoFillBackground(true);
    auto *paneLayout = new QVBoxLayout(pane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    FrameDetails = new TDetailsFrame(*DataModuleMain, pane);
    paneLayout->addWidget(FrameDetails);
    pnlExtraInfo = pane;
    // Puts grid area, splitter and pane into mainLayout itself, which is why none of them is added
    // to it here.
    splDetails = new TDetailsSplitter(mainLayout, pnlGridArea, pane);
    splDetails->OnMoved = [this] { splDetailsMoved(); };

    CreateStatusBar();
}

// The panels stand from left to right in the order they are added.
void TKRVMainForm::CreateStatusBar()
{
    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(true);
    bar->setAutoFillBackground(true);
    setStatusBar(bar);

    StatusPanelItems = MakePanelLabel(QStringLiteral("StatusPanelItems"), bar);
    StatusPanelItems->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    StatusPanelItems->setFixedWidth(300);
    bar->addWidget(StatusPanelItems);

    StatusPanelProgress = new QWidget(bar);
    StatusPanelProgress->setObjectName(QStringLiteral("StatusPanelProgress"));
    StatusPanelProgress->setFixedWidth(200);
    auto *progressLayout = new QHBoxLayout(StatusPanelProgress);
    progressLayout->setContentsMargins(2, 2, 2, 2);
    StatusProgressBar = new QProgressBar(StatusPanelProgress);
    StatusProgressBar->setObjectName(QStringLiteral("StatusProgressBar"));
    progressLayout->addWidget(StatusProgressBar);
    bar->addWidget(StatusPanelProgress);
    StatusPanelProgress->hide();

    Commands->BarCurrentViewStatusBar->setMinimumWidth(300);
    bar->addWidget(Commands->BarCurrentViewStatusBar);

    // Takes the spare width and so pushes the keyboard panel and the last bar to the right end.
    StatusPanelEmpty = MakePanelLabel(QStringLiteral("StatusPanelEmpty"), bar);
    bar->addWidget(StatusPanelEmpty, 1);

    StatusPanelKeyboard = new TKeyboardStatePanel(bar);
    bar->addWidget(StatusPanelKeyboard);
    bar->addWidget(Commands->BarStatusBar);
}

void TKRVMainForm::BindCommands()
{
    // A bound command is a working one: it is enabled from here on.
    const auto bind = [this](const char *Name, auto Handler) {
        // Name must be one that Commands knows, as the result is used without a test.
        QAction *action = Commands->Action(QLatin1String(Name));
        connect(action, &QAction::triggered, this, Guarded(this, Handler));
        action->setEnabled(true);
    };
    // The loop value is captured by copy, so each action keeps its own view number.
    for (int view = 0; view < MainViewCount; ++view)
        bind(ViewActionNames[view], [this, view] { ViewCommand(view); });
    for (int side = iplBottom; side <= iplTop; ++side)
        bind(PaneActionNames[side], [this, side] { PlaceDetailsPane(TInfoPaneLocation(side)); });
    bind("actFilterStatusAll", [this] { actFilterStatusAllExecute(); });
    BindSearchCommands();
    bind("actHelp", [this] { actHelpExecute(); });
    bind("actOptions", [this] { actOptionsExecute(); });
    bind("actAbout", [this] { actAboutExecute(); });
    bind("actExit", [this] { close(); });
    BindSortingCommands();
    BindEditCommands();
    BindLendingCommands();
    BindAddMusicCommands();
    connect(Commands->ThumbSizeGroup, &QActionGroup::triggered, this, Guarded(this, [this] { actThumbSizeExecute(); }));
    connect(Ribbon, &TRibbon::HelpButtonClicked, this, [this] { actHelpExecute(); });
    BindFileCommands();
}

// The order counts: view, pane and sizes are restored before the collection is opened, and the
// details are read last, when the current release is known.
void TKRVMainForm::FormCreate()
{
    if (DebugMode)
        CreateDebugForm(this);
    LoadLayout();
    // The grid may still be on the view it started with: no focus change has run these.
    actThumbSizeUpdate();
    actStatusFilterUpdate();
    ApplyLanguage();
    LoadServiceDefinitions();
    ApplyRibbonTheme(ThemeIndex, ColorSchemeAccentIndex);
    Ribbon->SetNonClientDrawing(NonClientDrawing);
    Ribbon->SetDocumentName(QFileInfo(DBPath).fileName());
    Ribbon->SetActiveTab(Ribbon->FindTab(QStringLiteral("rtGeneral")));
    OpenCollection();
    // The details show the release the release views start on, whichever view is in front.
    GuardHandler(this, [this] { DetailsFollowTheView(true); });
}

void TKRVMainForm::LoadServiceDefinitions()
{
    // Without definitions the program still runs; the update check installs them.
    try {
        GlobalInfoGrabber->LoadFromFile();
    } catch (const std::exception &Error) {
        // Kept for FormShow, which writes it to the debug log.
        FDefinitionsError = QString::fromUtf8(Error.what());
    }
}

void TKRVMainForm::OpenCollection()
{
    // At the first start there is no collection yet: the user creates or opens one.
    if (DBPath.isEmpty())
        return;
    try {
        DataModuleMain->OpenDatabase(DBPath);
    } catch (const std::exception &Error) {
        // Drops what a failed opening left behind before the message appears; the window then goes
        // on without a collection.
        DataModuleMain->Disconnect();
        MessageDlgZR(this, FormatArgs(Translate(QStringLiteral("cSCannotOpenDatabase")), DBPath,
                                      QString::fromUtf8(Error.what())),
                     QString(), mtError, mbOK);
    }
}

// Runs once, from the first showEvent. The status menu is filled here, after the constructor has
// opened the collection.
void TKRVMainForm::FormShow()
{
    if (DebugForm)
        DebugForm->show();
    // Maximized only now, after LoadLayout set the normal position and size, so those remain for
    // restoring the window.
    if (FStartMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    BuildStatusFilterMenu();
    FreeSplashForm();
    if (!FDefinitionsError.isEmpty())
        DebugLogFmt(QStringLiteral("Service definitions not read: %s"), FDefinitionsError);
    // Posted, so the check for updates starts from the event loop after the window has finished
    // showing.
    PostAppMessage(this, WM_APP_STARTED);
}

// The window is not visible yet, so FormResize and WMMoving do not write the intermediate sizes
// back to the settings.
void TKRVMainForm::LoadLayout()
{
    SplashStatus(Translate(QStringLiteral("cSSplashLoadingSettings")));
    LoadRibbonLayout(*Ribbon, LayoutKey(*this));
    GridMain->RestoreLayouts(TGridMain::LayoutKey());
    move(MainFormLeft, MainFormTop);
    resize(MainFormWidth, MainFormHeight);
    FStartMaximized = MainFormMaximized;

    // Triggering runs PlaceDetailsPane and checks the button as a click would. A saved value out
    // of range is ignored, and the pane stays where it is.
    if (InfoPaneLocation >= iplBottom && InfoPaneLocation <= iplTop)
        Commands->Action(QLatin1String(PaneActionNames[InfoPaneLocation]))->trigger();
    if (FrameClosed) {
        SetPaneClosed(true);
    } else {
        // Both sizes are loaded, though only one is in use: the other applies when the pane moves
        // to another side.
        FPaneHeight = FrameHeight;
        FPaneWidth = FrameWidth;
        ApplyPaneSize();
    }

    // value gives null for an index outside the list, so a bad saved size checks nothing.
    if (QAction *size = Commands->ThumbSizeGroup->actions().value(ThumbSize))
        size->setChecked(true);
    // setChecked does not send triggered, so the size has to be applied explicitly.
    actThumbSizeExecute();

    if (CurrentView >= 0 && CurrentView < MainViewCount)
        Commands->Action(QLatin1String(ViewActionNames[CurrentView]))->trigger();
    else if (QAction *pressed = Commands->ViewGroup->checkedAction())
        pressed->setChecked(false);   // no view button is pressed; the grid stays on the thumbnails
}

// Writes under the same keys that LoadLayout reads; the two have to stay in step.
void TKRVMainForm::SaveLayout()
{
    SaveRibbonLayout(*Ribbon, LayoutKey(*this));
    GridMain->StoreLayouts(TGridMain::LayoutKey());
}

// The theme is set first, because the colours used below are read back from the ribbon. Child
// widgets inherit the window's palette, so the status bar and the details pane get their own after
// it.
void TKRVMainForm::ApplyRibbonTheme(int Theme, int Accent)
{
    SetRibbonTheme(Ribbon, Theme, Accent);
    StyleRibbonBackground = {Ribbon->BackgroundColor(), Ribbon->TextColor()};

    // The quick filter panel and the panes' frames take the window's colours.
    SetPanelColors(this, StyleRibbonBackground.Color, StyleRibbonBackground.TextColor);
    // The status bar has the look of the ribbon's pages.
    SetPanelColors(statusBar(), Ribbon->Skin().BodyBottom, Ribbon->Skin().Text);
    GridMain->SetRibbonColors(StyleRibbonBackground.Color, StyleRibbonBackground.TextColor);
    // The details pane stays white under every theme.
    pnlExtraInfo->setPalette(MakeWhiteSurfacePalette(pnlExtraInfo->palette()));
    FrameDetails->SetBackgroundColor(Qt::white);
}

// Brings the view to the front and refills the search list with the fields of its data set,
// keeping the chosen field where the new view has it too.
void TKRVMainForm::SwitchView(int View)
{
    QComboBox *searchBy = Commands->edtSearchBy;
    // Read before the list is cleared; the field name identifies the choice, since labels and
    // positions can differ between views.
    const QString oldFieldName = searchBy->currentData(SearchByFieldRole).toString();

    GridMain->SwitchView(GridMain->View(View));

    TDataSet *dataSet = GetViewDataSet(GridMain->FocusedView());
    QList<const TField *> fields = SearchableFieldsOf(*dataSet);
    std::stable_sort(fields.begin(), fields.end(), [](const TField *A, const TField *B) {
        return A->DisplayLabel().compare(B->DisplayLabel(), Qt::CaseInsensitive) < 0;
    });
    // Clearing and filling would send a change for each intermediate choice. With the signals
    // blocked, the handler runs just once, called below with the final one.
    QSignalBlocker blocker(searchBy);
    searchBy->clear();
    for (const TField *field : fields) {
        searchBy->addItem(field->DisplayLabel());
        searchBy->setItemData(searchBy->count() - 1, field->FieldName(), SearchByFieldRole);
    }
    int chosen = searchBy->findData(oldFieldName, SearchByFieldRole);
    // Falls back to Artist. If that is missing as well, the index is -1 and nothing is selected.
    if (oldFieldName.isEmpty() || chosen < 0)
        chosen = searchBy->findData(QStringLiteral("Artist"), SearchByFieldRole);
    searchBy->setCurrentIndex(chosen);
    blocker.unblock();
    edtSearchByPropertiesEditValueChanged();
}

// Rebuilds the status entries from the collection's list, keeping the entry for all and the
// separator. It can be called again at any time.
void TKRVMainForm::BuildStatusFilterMenu()
{
    QMenu *menu = Commands->rpmStatusFilter;
    const QAction *all = Commands->Action(QStringLiteral("actFilterStatusAll"));
    // A copy of the list, so deleting an entry, which also takes it out of the menu and its group,
    // does not disturb the loop.
    const QList<QAction *> entries = menu->actions();
    for (auto entry = entries.crbegin(); entry != entries.crend(); ++entry) {
        if (*entry != all && *entry != Commands->sepStatus)
            delete *entry;
    }
    const THashStringTable &statuses = *DataModuleMain->FStatuses;
    for (int i = 0; i < statuses.Count(); ++i) {
        const THashString &status = statuses.Item(i);
        if (status.Name.isEmpty())
            continue;
        // An "&" in a menu text marks a shortcut key, so it is escaped here and removed again in
        // StatusFilterItemClick: "R&B" would otherwise lose its "&".
        auto *entry = new QAction(EscapeMnemonics(status.Name), menu);
        entry->setCheckable(true);
        // The ID is what CheckStatusFilterEntry compares with the filter's value.
        entry->setData(status.ID);
        Commands->StatusFilterGroup->addAction(entry);
        connect(entry, &QAction::triggered, this, Guarded(this, [this, entry] { StatusFilterItemClick(entry); }));
        menu->addAction(entry);
    }
    // The entries are new and unchecked, so the mark is set again from the filter in force.
    CheckStatusFilterEntry();
    actStatusFilterUpdate();   // new entries follow the view
}

// Marks the entry that belongs to the present status criterion, or the one for all if there is
// none or no entry has its value.
void TKRVMainForm::CheckStatusFilterEntry()
{
    const TFilterCriterion *criterion = GridMain->FindFilterItem(FStatusFilterItem);
    QAction *all = Commands->Action(QStringLiteral("actFilterStatusAll"));
    QAction *checked = all;
    for (QAction *entry : Commands->StatusFilterGroup->actions()) {
        if (criterion && entry != all && entry->data() == criterion->Value)
            checked = entry;
    }
    // setChecked does not send triggered, so marking the entry leaves the filter as it is.
    checked->setChecked(true);
}

void TKRVMainForm::StatusFilterItemClick(QAction *Sender)
{
    // The status criterion is replaced, wherever it is; the new one goes to the focused view.
    GridMain->SetStatusFilter(FStatusFilterItem, Sender->data().toInt(), WithoutMnemonics(Sender->text()));
}

void TKRVMainForm::actFilterStatusAllExecute()
{
    RemoveFilterItem(FStatusFilterItem);
}

void TKRVMainForm::actStatusFilterUpdate()
{
    // The tracks have no status.
    const bool releases = FocusedView() != mvTracks;
    Commands->Action(QStringLiteral("actStatusFilter"))->setEnabled(releases);
    Commands->StatusFilterGroup->setEnabled(releases);
}

void TKRVMainForm::RemoveFilterItem(TFilterCriterionId &Item)
{
    GridMain->RemoveFilterItem(Item);
}

TGridItem *TKRVMainForm::FindGridItemByFieldName(const QString &FieldName) const
{
    return GridMain->FindGridItemByFieldName(FieldName);
}

void TKRVMainForm::CanGoNext(QObject * /*Sender*/, bool &Allowed) const
{
    Allowed = GridMain->CanGoNext();
}

void TKRVMainForm::CanGoPrior(QObject * /*Sender*/, bool &Allowed) const
{
    Allowed = GridMain->CanGoPrior();
}

bool TKRVMainForm::GoNext(QObject * /*Sender*/)
{
    return GridMain->GoNext();
}

bool TKRVMainForm::GoPrior(QObject * /*Sender*/)
{
    return GridMain->GoPrior();
}

int TKRVMainForm::FocusedView() const
{
    return GridMain->ViewNumber(GridMain->FocusedView());
}

void TKRVMainForm::GridMainDBThumbViewFocusedRecordChanged(int PreviousRecord, int NewRecord)
{
    // Focus staying on the same row changes nothing. A row that now holds another release is
    // caught by the scheduled DetailsFollowTheView, which compares IDs instead of rows.
    if (NewRecord >= 0 && NewRecord == PreviousRecord)
        return;
    ShowReleaseDetails(CurrentReleaseId(), NewRecord >= 0);
}

// Gives 0 when the set is closed, has no ID field or holds a null ID; callers take 0 as no
// release.
int TKRVMainForm::CurrentReleaseId() const
{
    const TDataSet &releases = DataModuleMain->qReleasesMain;
    const TField *id = releases.Active() ? releases.FindField(QStringLiteral("ID")) : nullptr;
    return id ? id->Value().toInt() : 0;
}

void TKRVMainForm::ScheduleDetailsFollowTheView()
{
    // once the rows have settled, and once however many changes came meanwhile
    if (FDetailsFollowPending)
        return;
    FDetailsFollowPending = true;
    QTimer::singleShot(0, this, Guarded(this, [this] {
                           // Cleared before the work, so changes caused by it can schedule a new
                           // run and an exception does not leave the flag set.
                           FDetailsFollowPending = false;
                           DetailsFollowTheView();
                       }));
}

// Reads the details only if the release differs from the one shown. Reread forces it, for the case
// where the same ID may stand for other data.
void TKRVMainForm::DetailsFollowTheView(bool Reread)
{
    TGridView *view = GridMain->FocusedView();
    if (!view)
        return;
    if (view == GridMain->View(mvTracks)) {
        // The pane keeps the release of the release views, read again whole: texts and
        // pictures of one release.
        if (Reread) {
            const int releaseId = CurrentReleaseId();
            ShowReleaseDetails(releaseId, releaseId != 0, Reread);
        }
        return;
    }
    // the release views share the data set, whose current row follows their focus
    const bool focused = view->FocusedRecord() >= 0;
    // On a group row the data set may still have a current release, so the ID is 0 there, which
    // empties the details.
    const int releaseId = focused ? CurrentReleaseId() : 0;
    if (Reread || releaseId != FDetailsReleaseId)
        ShowReleaseDetails(releaseId, focused, Reread);
}

// Sets the release for each detail query and remembers it. With Reread, queries that already have
// the right release are read again too.
void TKRVMainForm::ShowReleaseDetails(int ReleaseId, bool PictureEnabled, bool Reread)
{
    TDataModuleMain &module = *DataModuleMain;
    const QString param = QStringLiteral("ReleaseId");
    for (TDataSet *query : {&module.qReleaseInfo, &module.qTracksDetail, &module.qLargeImages, &module.qOtherPictures,
                            &module.qMusiciansPerRelease}) {
        // A detail of the releases has followed their current row already.
        if (!Reread && query->MasterSource() == &module.qReleasesMain && query->Active() &&
            query->ParamValue(param) == ReleaseId)
            continue;
        // Set on a closed query as well, so that it has the right release when it is opened; only
        // open ones are refreshed.
        query->SetParamValue(param, ReleaseId);
        if (query->Active())
            query->Refresh();
    }
    // Remembered after the queries: if one of them fails, the old ID stays and the next
    // DetailsFollowTheView tries again.
    FDetailsReleaseId = ReleaseId;
    FrameDetails->GridTracksTableViewDataControllerDataChanged();
    FrameDetails->SetLargePictureEnabled(PictureEnabled);
}

void TKRVMainForm::UpdateItemCount()
{
    StatusPanelItems->setText(GridMain->ItemCountText());
}

// Only these two views have picture sizes, as actThumbSizeUpdate also has it, so the size is
// applied once one of them is in front.
void TKRVMainForm::ViewCommand(int View)
{
    SwitchView(View);
    CurrentView = View;
    if (View == mvThumbs || View == mvShelve)
        actThumbSizeExecute();
}

void TKRVMainForm::actThumbSizeExecute()
{
    // The position in the group is the size number. With nothing checked indexOf gives -1, and the
    // saved ThumbSize stays in force.
    const int chosen = Commands->ThumbSizeGroup->actions().indexOf(Commands->ThumbSizeGroup->checkedAction());
    if (chosen >= 0)
        ThumbSize = chosen;
    GridMain->ApplyThumbSize(ThumbSize);
}

void TKRVMainForm::actThumbSizeUpdate()
{
    const int view = FocusedView();
    const bool pictures = view == mvThumbs || view == mvShelve;
    Commands->Action(QStringLiteral("actThumbSize"))->setEnabled(pictures);
    Commands->ThumbSizeGroup->setEnabled(pictures);
}

// The location is set before ApplyPaneSize, which picks width or height by it. InfoPaneLocation is
// the setting that LoadLayout reads.
void TKRVMainForm::PlaceDetailsPane(TInfoPaneLocation Location)
{
    FPaneLocation = Location;
    splDetails->SetSide(Location);
    ApplyPaneSize();
    InfoPaneLocation = Location;
}

void TKRVMainForm::ApplyPaneSize()
{
    // Valid because CreateComponents creates pnlExtraInfo as a TDetailsPane.
    static_cast<TDetailsPane *>(pnlExtraInfo)->SetExtent(FPaneLocation == iplRight ? FPaneWidth : FPaneHeight);
}

bool TKRVMainForm::IsPaneClosed() const
{
    return splDetails->IsClosed();
}

void TKRVMainForm::SetPaneClosed(bool Closed)
{
    splDetails->SetClosed(Closed);
}

// Runs after a drag, a close or a reopening. A closed pane leaves the stored sizes alone, so the
// last open size is not lost.
void TKRVMainForm::splDetailsMoved()
{
    FrameClosed = IsPaneClosed();
    if (FrameClosed)
        return;
    // Only the size the pane's side uses: the width of a pane at the bottom is the window's.
    const int extent = static_cast<TDetailsPane *>(pnlExtraInfo)->Extent();
    // Each size is kept twice, as the setting and as the value in use. A right pane dragged to 340
    // sets both widths to 340 and leaves the heights.
    if (FPaneLocation == iplRight)
        FrameWidth = FPaneWidth = extent;
    else
        FrameHeight = FPaneHeight = extent;
}

void TKRVMainForm::actHelpExecute()
{
    ShowHelpTopic(this, GetHelpFilePath(), QLatin1String(HelpTopicUserInterfaceOverview));
}

void TKRVMainForm::FormResize()
{
    // Sizes set before the window is visible are not the user's and must not overwrite the saved
    // ones.
    if (!isVisible())
        return;
    MainFormMaximized = isMaximized();
    // A maximized or minimized size is not stored, so the normal size is still there for the next
    // start.
    if (!isMaximized() && !isMinimized()) {
        MainFormWidth = width();
        MainFormHeight = height();
    }
    RepositionDebugWindow();
}

void TKRVMainForm::WMMoving()
{
    RepositionDebugWindow();
    // Only the user's moves: maximizing moves the window too.
    if (isVisible() && !isMaximized() && !isMinimized()) {
        // x and y include the window frame, as move does in LoadLayout, so the window returns to
        // the same place.
        MainFormLeft = x();
        MainFormTop = y();
    }
}

void TKRVMainForm::WMAppStarted()
{
    if (IsServiceUpdateDue())
        RunServiceUpdater(true);
}

void TKRVMainForm::WMThemeChanged(const TAppMessageEvent &Message)
{
    // The message carries the theme in its first value and the accent in its second.
    ApplyRibbonTheme(int(Message.WValue()), int(Message.LValue()));
}

void TKRVMainForm::WMLanguageChanged()
{
    ApplyLanguage();
}

bool TKRVMainForm::event(QEvent *Event)
{
    const QEvent::Type type = Event->type();
    if (type == QEvent::StatusTip)
        return true;   // panel 3 stays empty; the window shows no status tips over the panels
    if (type == AppMessageEventType(WM_APP_STARTED)) {
        WMAppStarted();
        return true;
    }
    if (type == AppMessageEventType(WM_APP_THEME_CHANGED)) {
        // The cast relies on the type test above: events of this type are sent as
        // TAppMessageEvent.
        WMThemeChanged(*static_cast<TAppMessageEvent *>(Event));
        return true;
    }
    if (type == AppMessageEventType(WM_APP_LANGUAGE_CHANGED)) {
        WMLanguageChanged();
        return true;
    }
    return QMainWindow::event(Event);
}

void TKRVMainForm::showEvent(QShowEvent *Event)
{
    QMainWindow::showEvent(Event);
    if (FShown)
        return;
    // Show events also come later, such as after minimizing. The flag is set before FormShow, so
    // one caused by its own change of the window state does not run it again.
    FShown = true;
    FormShow();
}

void TKRVMainForm::resizeEvent(QResizeEvent *Event)
{
    QMainWindow::resizeEvent(Event);
    FormResize();
}

void TKRVMainForm::moveEvent(QMoveEvent *Event)
{
    QMainWindow::moveEvent(Event);
    WMMoving();
}

void TKRVMainForm::closeEvent(QCloseEvent *Event)
{
    // Closing does not wait for the picture to lose the focus, so a change not yet posted is
    // stored here, while the data sets are still open.
    FrameDetails->imgLargePicExit();
    SaveLayout();
    QMainWindow::closeEvent(Event);
}
