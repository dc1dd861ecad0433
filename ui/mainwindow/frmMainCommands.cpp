/*
 * Turns the table of main window commands into QActions and arranges them in menus, status bar
 * toolbars and the ribbon. The constructor builds the actions first, then the bar items, search
 * fields, menus and toolbars; BuildRibbon() later places these on a ribbon. The same QAction
 * stands behind each place a command appears, so its caption, enabled state and check mark are
 * kept once. Object names tie the parts together: Action() finds an action by name, and the
 * building code, the ribbon and the screen tips rely on those names.
 */
#include "ui/mainwindow/frmMainCommands.h"

#include "core/dmImages.h"
#include "ui/widgets/ribbon/TRibbon.h"
#include "ui/widgets/ribbon/TRibbonApplicationMenu.h"
#include "ui/widgets/ribbon/TRibbonDescribedMenu.h"
#include "ui/widgets/ribbon/TRibbonGroup.h"
#include "ui/widgets/ribbon/TRibbonQuickAccessToolBar.h"
#include "ui/widgets/ribbon/TRibbonTab.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolBar>

using enum TMainActionCheck;

// clang-format off
const std::array<TMainActionDef, MainActionCount> MainActionDefs{{
    // Adding, editing, lending, the other windows
    {"actAddMain",              "Add music",                    "Ins",        "list-add",               None,   false, false},
    {"actAddMusic",             "Add by entering artist name",  "Ctrl+Alt+A", "system-search",          None,   false, false},
    {"actAddByBarcode",         "Add by entering barcode",      "Ctrl+Alt+B", "view-barcode",           None,   false, false},
    {"actAddByCDROM",           "Add by inserting CD",          "Ctrl+Alt+C", "media-optical-audio",    None,   false, false},
    {"actAddReleaseManually",   "Add manually",                 "Shift+Ins",  "document-new",           None,   false, false},
    {"actEditItem",             "&Edit item",                   "F2",         "document-edit",          None,   false, false},
    {"actRemoveSelected",       "&Remove selected",             "Del",        "edit-delete",            None,   false, false},
    {"actMultiEdit",            "Multi-edit selected items",    MultiEditShortcut, "document-multiple", None,   false, false},
    {"actLoanSelected",         "Loan selected",                "",           "document-send",          None,   false, false},
    {"actEditFriends",          "Edit friends list",            "",           "system-users",           None,   false, false},
    {"actLoanManager",          "&Loan manager",                "F7",         "view-calendar-list",     None,   false, false},
    {"actShowStats",            "Statistics",                   "F8",         "office-chart-bar",       None,   false, false},
    {"actEditMediaTypes",       "&Media types",                 "",           "media-optical",          None,   false, false},
    {"actEditGenres",           "&Genres",                      "",           "folder-music",           None,   false, false},
    {"actEditConditions",       "&Conditions",                  "",           "rating",                 None,   false, false},
    {"actEditStatuses",         "&Statuses",                    "",           "flag",                   None,   false, false},
    {"actEditChannels",         "Channels",                     "",           "speaker",                None,   false, false},
    {"actEditInstruments",      "Instruments",                  "",           "audio-midi",             None,   false, false},
    {"actRefresh",              "&Refresh",                     "F5",         "view-refresh",           None,   false, false},
    {"actRegenerateThumbnails", "Regenerate thumbs",            "",           "view-preview",           None,   false, false},
    {"actOptions",              "Advanced &options",            "",           "configure",              None,   false, false},
    {"actAbout",                "About this program",           "",           "help-about",             None,   false, false},
    {"actHelp",                 "Launch Help",                  "F1",         "help-contents",          None,   false, true},
    {"actExit",                 "E&xit",                        "Ctrl+Alt+X", "application-exit",       None,   false, true},
    // Search, filters, sorting, views, pane, selection
    {"actQuickFilter",          "&Quick filter",                "F6",         "view-filter",            Toggle, false, false},
    {"actStatusFilter",         "&Status",                      "",           "flag",                   None,   false, false},
    {"actFilterStatusAll",      "&All",                         "",           "",                       StatusFilter, true, false},
    {"actSearch",               "&Search",                      "",           "edit-find",              None,   false, false},
    {"actShowAll",              "Show &all",                    "",           "edit-clear",             None,   false, false},
    {"actAdvancedSearch",       "Adv. search",                  "",           "edit-find-replace",      None,   false, false},
    {"actSort",                 "&Sort data",                   "",           "view-sort",              None,   false, false},
    {"actSortAsc",              "Sort ascending",               "",           "view-sort-ascending",    None,   false, false},
    {"actSortDesc",             "Sort descending",              "",           "view-sort-descending",   None,   false, false},
    {"actClearSorting",         "&Clear sorting",               "",           "edit-clear-all",         None,   false, false},
    {"actThumbView",            "&Thumbs view",                 "Shift+F1",   "view-preview",           Views,  true,  false},
    {"actCardsView",            "&Cards view",                  "Shift+F2",   "view-media-album-cover", Views,  false, false},
    {"actShelveView",           "&Shelve view",                 "Shift+F3",   "view-media-playlist",    Views,  false, false},
    {"actAlbumTableView",       "A&lbum view",                  "Shift+F4",   "view-list-details",      Views,  false, false},
    {"actTracksView",           "T&racks view",                 "Shift+F5",   "view-media-track",       Views,  false, false},
    {"actThumbSize",            "Thumb size",                   "",           "zoom-in",                None,   false, false},
    {"actCustomizeColumns",     "Customize columns",            "F9",         "object-columns",         None,   false, false},
    {"actDetailPanelBottom",    "Bottom",                       "",           "go-bottom",              Panes,  true,  true},
    {"actDetailPanelRight",     "Right",                        "",           "go-next",                Panes,  false, true},
    {"actDetailPanelTop",       "Top",                          "",           "go-top",                 Panes,  false, true},
    {"actSelectAll",            "Select all",                   "Ctrl+A",     "edit-select-all",        None,   false, false},
    {"actClearSelection",       "Clear selection",              "",           "edit-select-none",       None,   false, false},
    // Database files, export, printing
    {"actNewDatabase",          "New database",                 "Ctrl+N",     "document-new",           None,   false, false},
    {"actOpenDatabase",         "Open database",                "Ctrl+O",     "document-open",          None,   false, false},
    {"actSaveDatabase",         "Save database",                "Ctrl+S",     "document-save",          None,   false, false},
    {"actSaveDatabaseAs",       "Save database as...",          "Ctrl+Alt+S", "document-save-as",       None,   false, false},
    {"actVacuumDB",             "Optimize database",            "",           "edit-clear-history",     None,   false, false},
    {"actExportToHTML",         "HTML",                         "",           "text-html",              None,   false, false},
    {"actExportToExcel",        "Excel",                        "",           "x-office-spreadsheet",   None,   false, false},
    {"actExportToPDF",          "PDF",                          "",           "application-pdf",        None,   false, false},
    {"actExportToText",         "Text file",                    "",           "text-plain",             None,   false, false},
    {"actExportToXML",          "XML",                          "",           "text-xml",               None,   false, false},
    {"actPrint",                "&Print",                       "Ctrl+P",     "document-print",         None,   false, false},
    {"actQuickPrint",           "&Quick print",                 "",           "document-print-direct",  None,   false, false},
    {"actPrintPreview",         "Print p&review",               "Ctrl+Alt+P", "document-print-preview", None,   false, false},
}};

// The second field uses the object names that ScreenTipTarget() looks up: actions, bar items, the
// two search fields and the application button. The size is written by hand: a row too many does
// not compile, but a row too few leaves a zeroed entry at the end, so change the number together
// with the rows.
const std::array<TMainScreenTipDef, 56> MainScreenTipDefs{{
    {"ScreenTipAddMusic", "actAddMain", true},
    {"ScreenTipRemoveSelected", "actRemoveSelected", true},
    {"ScreenTipEditItem", "actEditItem", true},
    {"ScreenTipThumbsView", "actThumbView", true},
    {"ScreenTipCardsView", "actCardsView", true},
    {"ScreenTipShelveView", "actShelveView", true},
    {"ScreenTipAlbumView", "actAlbumTableView", true},
    {"ScreenTipTracksView", "actTracksView", true},
    {"ScreenTipQuickFilter", "actQuickFilter", true},
    {"ScreenTipFilterByStatus", "actStatusFilter", true},
    {"ScreenTipKeyword", "edtSearch", true},
    {"ScreenTipSearchBy", "edtSearchBy", true},
    {"ScreenTipSearch", "actSearch", true},
    {"ScreenTipShowAll", "actShowAll", true},
    {"ScreenTipAdvancedFilter", "BarSearchCaptionButtons0", true},
    {"ScreenTipClearSorting", "actClearSorting", true},
    {"ScreenTipSortData", "actSort", true},
    {"ScreenTipRefresh", "actRefresh", true},
    {"ScreenTipThumbSize", "actThumbSize", true},
    {"ScreenTipRegenerateThumbs", "actRegenerateThumbnails", true},
    {"ScreenTipCustomizeColumns", "actCustomizeColumns", true},
    {"ScreenTipSelectToolbars", "btnSelectToolbars", true},
    {"ScreenTipMediaTypes", "actEditMediaTypes", true},
    {"ScreenTipGenres", "actEditGenres", true},
    {"ScreenTipConditions", "actEditConditions", true},
    {"ScreenTipStatuses", "actEditStatuses", true},
    {"ScreenTipChannels", "actEditChannels", true},
    {"ScreenTipInstruments", "actEditInstruments", true},
    {"ScreenTipAscending", "actSortAsc", true},
    {"ScreenTipDescending", "actSortDesc", true},
    {"ScreenTipDictionaries", "BarDictionariesCaptionButtons0", true},
    {"ScreenTipStatistics", "actShowStats", true},
    {"ScreenTipHTML", "actExportToHTML", true},
    {"ScreenTipExcel", "actExportToExcel", true},
    {"ScreenTipPDF", "actExportToPDF", true},
    {"ScreenTipText", "actExportToText", true},
    {"ScreenTipXML", "actExportToXML", true},
    {"ScreenTipPrint", "actPrint", true},
    {"ScreenTipQuickPrint", "actQuickPrint", true},
    {"ScreenTipPrintPreview", "actPrintPreview", true},
    {"ScreenTipNewDatabase", "actNewDatabase", true},
    {"ScreenTipOpenDatabase", "actOpenDatabase", true},
    {"ScreenTipSaveDatabase", "actSaveDatabase", true},
    {"ScreenTipSaveAs", "actSaveDatabaseAs", true},
    {"ScreenTipOptimizeDatabase", "actVacuumDB", true},
    {"ScreenTipEditFriendsList", "actEditFriends", true},
    {"ScreenTipLoanManager", "actLoanManager", true},
    {"ScreenTipLoanSelected", "actLoanSelected", true},
    {"ScreenTipHelp", "actHelp", false},
    {"ScreenTipAbout", "actAbout", false},
    {"ScreenTipAppButton", "RibbonApplicationButton", true},
    {"ScreenTipOptions", "actOptions", true},
    {"ScreenTipExit", "actExit", false},
    {"ScreenTipPaneTop", "actDetailPanelTop", true},
    {"ScreenTipPaneRight", "actDetailPanelRight", true},
    {"ScreenTipPaneBottom", "actDetailPanelBottom", true},
}};
// clang-format on

namespace {

// Actions whose caption shares a key with a bar item of the language file.
struct TCaptionKeyException
{
    // Compared with the whole action name, including its case.
    const char *Action;
    // Returned as it stands, so it has to carry its own prefix.
    const char *Key;
};
// Only names that break the "cS" plus action name rule belong here; the rest are derived in
// MainActionCaptionKey().
constexpr std::array<TCaptionKeyException, 7> CaptionKeyExceptions{{
    {"actHelp", "cSactLaunchHelp"},
    {"actAbout", "cSAbout"},
    {"actAddMain", "cSbtnAddMusic"},
    {"actStatusFilter", "cSbtnFilterByStatus"},
    {"actDetailPanelBottom", ""},
    {"actDetailPanelRight", ""},
    {"actDetailPanelTop", ""},
}};

// The name set here is what Action() searches for, so it must be unique among the actions and bar
// items. Owner becomes the parent and deletes the action; an empty Icon skips the image lookup.
QAction *MakeBarItem(QWidget *Owner, const char *Name, const QString &Caption, const char *Icon = "")
{
    auto *action = new QAction(Caption, Owner);
    action->setObjectName(QLatin1String(Name));
    if (*Icon)
        action->setIcon(TDataModuleImages::ToolbarIcon(QLatin1String(Icon)));
    return action;
}

// Owner is only the parent here; placing the bar in the status bar is left to the caller. The
// buttons show icons alone, so an action without one would be hard to recognise.
QToolBar *MakeStatusBarToolbar(QWidget *Owner, const char *Name, const QList<QAction *> &Actions)
{
    auto *bar = new QToolBar(Owner);
    bar->setObjectName(QLatin1String(Name));
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setMovable(false);
    bar->addActions(Actions);
    return bar;
}

} // namespace

// Looks through the exceptions first and otherwise puts "cS" before the name: "actAbout" gives
// "cSAbout", while "actExit" gives "cSactExit". The name is not checked against the action table,
// so an unknown one still yields a key.
QString MainActionCaptionKey(const QString &ActionName)
{
    for (const TCaptionKeyException &exception : CaptionKeyExceptions)
        if (ActionName == QLatin1String(exception.Action))
            return QLatin1String(exception.Key);
    return QStringLiteral("cS") + ActionName;
}

// The order matters. CreateMenus() looks up actions by name and reads ThumbSizeGroup, and
// CreateStatusBarToolbars() reads ViewGroup, so the actions and bar items have to exist before
// either runs.
TMainCommands::TMainCommands(QWidget *Owner)
{
    CreateActions(Owner);
    CreateBarItems(Owner);
    CreateSearchWidgets(Owner);
    CreateMenus(Owner);
    CreateStatusBarToolbars(Owner);
}

// Makes one action per table row, in table order. That order shows later: the view buttons in the
// status bar follow the order in which their rows joined ViewGroup.
void TMainCommands::CreateActions(QWidget *Owner)
{
    // A QActionGroup is exclusive by default, so checking one view or pane position unchecks the
    // one before. The table should therefore mark at most one row of a group as checked at the
    // start.
    ViewGroup = new QActionGroup(Owner);
    PaneGroup = new QActionGroup(Owner);
    StatusFilterGroup = new QActionGroup(Owner);
    for (const TMainActionDef &def : MainActionDefs) {
        QAction *action = MakeBarItem(Owner, def.Name, QString::fromUtf8(def.Caption), def.Icon);
        action->setShortcut(QKeySequence(QLatin1String(def.Shortcut)));
        // The window's commands work wherever the focus is inside it.
        action->setShortcutContext(Qt::WindowShortcut);
        // Toggle rows such as actQuickFilter become checkable but match none of the groups below,
        // so they switch on and off independently.
        action->setCheckable(def.Check != None);
        action->setChecked(def.CheckedAtStart);
        // Rows that are not Ready start disabled and stay so until other code enables them, as
        // actAddMusicUpdate() does for the add commands.
        action->setEnabled(def.Ready);
        if (def.Check == Views)
            ViewGroup->addAction(action);
        else if (def.Check == Panes)
            PaneGroup->addAction(action);
        else if (def.Check == StatusFilter)
            StatusFilterGroup->addAction(action);
        // Qt only honours a shortcut once its action belongs to a widget. Without this line a
        // command's keys would depend on which menus and bars happen to hold it.
        Owner->addAction(action);
        FActions << action;
    }
}

// These items are not in the action table, so they get no shortcut and are not added to Owner.
// They reach the user only through the menus and ribbon groups that hold them.
void TMainCommands::CreateBarItems(QWidget *Owner)
{
    btnSelectToolbars = MakeBarItem(Owner, "btnSelectToolbars", QStringLiteral("Toolbars"), "configure-toolbars");
    BarSearchCaptionButtons0 = MakeBarItem(Owner, "BarSearchCaptionButtons0", QStringLiteral("Filter builder"));
    BarDictionariesCaptionButtons0 =
        MakeBarItem(Owner, "BarDictionariesCaptionButtons0", QStringLiteral("All dictionaries"));
    // Enabled once the window binds their handlers (the dictionaries one comes with its dialog).
    BarSearchCaptionButtons0->setEnabled(false);
    BarDictionariesCaptionButtons0->setEnabled(false);

    // The order of adding is the order in the size menu, since CreateMenus() takes the group's
    // list as it is.
    ThumbSizeGroup = new QActionGroup(Owner);
    btnThumbSizeSmall = MakeBarItem(Owner, "btnThumbSizeSmall", QStringLiteral("Small"));
    btnThumbSizeMedium = MakeBarItem(Owner, "btnThumbSizeMedium", QStringLiteral("Medium"));
    btnThumbSizeLarge = MakeBarItem(Owner, "btnThumbSizeLarge", QStringLiteral("Large"));
    for (QAction *size : {btnThumbSizeSmall, btnThumbSizeMedium, btnThumbSizeLarge}) {
        size->setCheckable(true);
        ThumbSizeGroup->addAction(size);
    }
    // Set after the three have joined the group, so the exclusive choice starts with exactly one
    // size checked.
    btnThumbSizeMedium->setChecked(true);
    // Registers the items for Action(); one left out here would not be found by name, and Act()
    // would assert on it.
    FBarItems << btnSelectToolbars << BarSearchCaptionButtons0 << BarDictionariesCaptionButtons0
              << btnThumbSizeSmall << btnThumbSizeMedium << btnThumbSizeLarge;
}

// Creates the fields and their labels without placing them; BuildRibbon() puts each pair into the
// search group. The two fields need their object names because ScreenTipTarget() compares against
// them.
void TMainCommands::CreateSearchWidgets(QWidget *Owner)
{
    edtSearchBy = new QComboBox(Owner);
    edtSearchBy->setObjectName(QStringLiteral("edtSearchBy"));
    edtSearchBy->setMinimumWidth(130);
    // Starts as an empty box with a layout, not as an editor. The zero margins let whatever is put
    // into the layout reach the edges of the box.
    edtSearch = new QWidget(Owner);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setMinimumWidth(130);
    (new QHBoxLayout(edtSearch))->setContentsMargins(0, 0, 0, 0);
    lSearchBy = new QLabel(QStringLiteral("Search by"), Owner);
    lSearchBy->setObjectName(QStringLiteral("lSearchBy"));
    lSearch = new QLabel(QStringLiteral("Keyword"), Owner);
    lSearch->setObjectName(QStringLiteral("lSearch"));
}

// Use this instead of QMenu::addSeparator() when a separator has to be found by name later, for
// Action() searches FBarItems too. The menu owns the separator; the list only points to it.
QAction *TMainCommands::AddSeparator(QMenu *Menu, const char *Name)
{
    QAction *separator = Menu->addSeparator();
    separator->setObjectName(QLatin1String(Name));
    FBarItems << separator;
    return separator;
}

// Builds each menu once, and the same object is then shared: rpmPrint serves the grid menu here
// and, in BuildRibbon(), the quick access bar and the application menu. A change to its entries
// shows in all three. The smaller menus come first because rpmGrid takes them in as sub-menus.
void TMainCommands::CreateMenus(QWidget *Owner)
{
    rpmAddMusic = new TRibbonDescribedMenu(Owner);
    rpmAddMusic->setObjectName(QStringLiteral("rpmAddMusic"));
    AddSeparator(rpmAddMusic, "sepAddTop");
    rpmAddMusic->addActions({Act("actAddMusic"), Act("actAddByBarcode"), Act("actAddByCDROM")});
    AddSeparator(rpmAddMusic, "sepAdd");
    rpmAddMusic->addAction(Act("actAddReleaseManually"));

    // This menu has its own title and icon because no single action stands for exporting, so it is
    // also left out of the loop below that copies them from an action.
    rpmExport = new QMenu(QStringLiteral("Export to"), Owner);
    rpmExport->setObjectName(QStringLiteral("rpmExport"));
    rpmExport->setIcon(TDataModuleImages::ToolbarIcon(QStringLiteral("document-export")));
    AddSeparator(rpmExport, "sepExport");
    rpmExport->addActions({Act("actExportToHTML"), Act("actExportToExcel"), Act("actExportToPDF"),
                           Act("actExportToText"), Act("actExportToXML")});

    rpmPrint = new QMenu(Owner);
    rpmPrint->setObjectName(QStringLiteral("rpmPrint"));
    AddSeparator(rpmPrint, "sepPrint");
    rpmPrint->addActions({Act("actPrint"), Act("actQuickPrint"), Act("actPrintPreview")});

    rpmThumbSize = new QMenu(Owner);
    rpmThumbSize->setObjectName(QStringLiteral("rpmThumbSize"));
    rpmThumbSize->addActions(ThumbSizeGroup->actions());

    // Sub-menus named after an action keep its caption and icon.
    for (const auto &[menu, name] : {std::pair{rpmAddMusic, "actAddMain"}, std::pair{rpmPrint, "actPrint"},
                                     std::pair{rpmThumbSize, "actThumbSize"}}) {
        // Act() hands out the shared action, so a new caption set on actPrint, for example,
        // reaches the title of rpmPrint as well.
        QAction *action = Act(name);
        // Captures both pointers by value, because the lambda outlives the loop's variables: it
        // runs once now and again on each change.
        const auto follow = [menu, action] {
            menu->setTitle(action->text());
            menu->setIcon(action->icon());
        };
        follow();
        // QAction::changed also fires for changes such as enabling, in which case the same caption
        // and icon are simply set again. With the menu as context, Qt drops the connection when
        // the menu is destroyed.
        QObject::connect(action, &QAction::changed, menu, follow);
    }

    rpmStatusFilter = new QMenu(Owner);
    rpmStatusFilter->setObjectName(QStringLiteral("rpmStatusFilter"));
    rpmStatusFilter->addAction(Act("actFilterStatusAll"));
    // Kept in a member, unlike the other separators, so that code holding this object can reach
    // the spot after "All" without a lookup.
    sepStatus = AddSeparator(rpmStatusFilter, "sepStatus");

    rpmGrid = new QMenu(Owner);
    rpmGrid->setObjectName(QStringLiteral("rpmGrid"));
    rpmGrid->addMenu(rpmAddMusic);   // btnAddMusic with its drop-down
    // The plain separators in this menu have no name and are not in FBarItems, so Action() cannot
    // find them; those made by AddSeparator() can be found.
    rpmGrid->addSeparator();
    rpmGrid->addActions({Act("actEditItem"), Act("actMultiEdit")});
    rpmGrid->addSeparator();
    rpmGrid->addAction(Act("actRemoveSelected"));
    rpmGrid->addSeparator();
    rpmGrid->addAction(Act("actLoanSelected"));
    AddSeparator(rpmGrid, "sepSelectionContext");
    rpmGrid->addActions({Act("actSelectAll"), Act("actClearSelection")});
    AddSeparator(rpmGrid, "sepSorting");
    rpmGrid->addActions({Act("actSort"), Act("actClearSorting")});
    AddSeparator(rpmGrid, "sepPrintContextMenu");
    rpmGrid->addMenu(rpmPrint);
    rpmGrid->addMenu(rpmExport);
    AddSeparator(rpmGrid, "sepThumbSize");
    rpmGrid->addMenu(rpmThumbSize);
    AddSeparator(rpmGrid, "sepCustomization");
    rpmGrid->addAction(Act("actCustomizeColumns"));
}

// Runs last because both bars are filled from finished actions. Since they hold the same QActions
// as the rest of the window, choosing a view there also moves the check mark in the ribbon.
void TMainCommands::CreateStatusBarToolbars(QWidget *Owner)
{
    // Takes whatever is in the group, so a new row marked Views in the table gets a button here
    // without further change. The pane bar below names its actions one by one and needs editing by
    // hand.
    BarCurrentViewStatusBar = MakeStatusBarToolbar(Owner, "BarCurrentViewStatusBar", ViewGroup->actions());
    BarStatusBar = MakeStatusBarToolbar(
        Owner, "BarStatusBar", {Act("actDetailPanelBottom"), Act("actDetailPanelRight"), Act("actDetailPanelTop")});
}

// Fills the ribbon from the finished actions and menus, so it needs a fully constructed object. It
// is meant for one call per ribbon: a second would add the tabs again and replace FRibbon and
// rpmSelectToolbars. The object names given to the buttons are separate from those of their
// actions, and Action() does not search them.
void TMainCommands::BuildRibbon(TRibbon *Ribbon)
{
    using Popup = TRibbonPopupMode;
    // Held until the function returns, so it covers the adding of tabs and groups as well as the
    // final choice of the active tab.
    const TRibbonUpdateLock lock(*Ribbon);
    // Remembered for AddToolbarEntries() and ScreenTipTarget(), which run later and need the quick
    // access bar and the application button.
    FRibbon = Ribbon;
    // Must exist before the View group below, whose btnSelectToolbars button opens it. The handler
    // connected next uses this object, so the object has to live as long as the menu can open.
    rpmSelectToolbars = Ribbon->CreateGroupsMenu(Ribbon);
    // Runs after the ribbon has listed its groups afresh.
    QObject::connect(rpmSelectToolbars, &QMenu::aboutToShow, rpmSelectToolbars, [this] { AddToolbarEntries(); });

    TRibbonTab *general = Ribbon->AddTab(QStringLiteral("rtGeneral"), QStringLiteral("General"));
    TRibbonGroup *actions = general->AddGroup(QStringLiteral("BarActions"), QStringLiteral("Actions"));
    // Split keeps both uses on one button: the action itself and the menu of ways to add. The
    // status filter and thumb size buttons use DropDown, where the menu is the purpose.
    actions->AddLargeButton(Act("actAddMain"), rpmAddMusic, Popup::Split)->setObjectName(QStringLiteral("btnAddMusic"));
    actions->AddLargeButton(Act("actRemoveSelected"))->setObjectName(QStringLiteral("btnRemoveSelected"));
    actions->AddLargeButton(Act("actEditItem"))->setObjectName(QStringLiteral("btnEditRelease"));

    TRibbonGroup *views = general->AddGroup(QStringLiteral("BarCurrentView"), QStringLiteral("Current view"));
    views->AddLargeButton(Act("actThumbView"))->setObjectName(QStringLiteral("btnThumbsView"));
    views->AddLargeButton(Act("actCardsView"))->setObjectName(QStringLiteral("btnCardsView"));
    views->AddSmallButton(Act("actShelveView"))->setObjectName(QStringLiteral("btnShelveView"));
    views->AddSmallButton(Act("actAlbumTableView"))->setObjectName(QStringLiteral("btnAlbumView"));
    views->AddSmallButton(Act("actTracksView"))->setObjectName(QStringLiteral("btnTracksView"));

    TRibbonGroup *search = general->AddGroup(QStringLiteral("BarSearch"), QStringLiteral("Search"));
    search->AddLargeButton(Act("actQuickFilter"))->setObjectName(QStringLiteral("btnQuickFilter"));
    search->AddLargeButton(Act("actStatusFilter"), rpmStatusFilter, Popup::DropDown)
        ->setObjectName(QStringLiteral("btnFilterByStatus"));
    // The field and its label were created unplaced in CreateSearchWidgets(); here the group
    // receives them as a pair, so the constructor must have run.
    search->AddWidget(edtSearchBy, lSearchBy);
    search->AddWidget(edtSearch, lSearch);
    // Separates the two text fields from the search and show all buttons, which would otherwise
    // follow on directly from them.
    search->AddColumnBreak();
    search->AddSmallButton(Act("actSearch"))->setObjectName(QStringLiteral("btnSearch"));
    search->AddSmallButton(Act("actShowAll"))->setObjectName(QStringLiteral("btnClearSearch"));
    // Attaches the action to the group's caption instead of its button area. It starts disabled in
    // CreateBarItems(), and enabling that action is what brings the caption button to life.
    search->SetCaptionButton(BarSearchCaptionButtons0);

    TRibbonTab *view = Ribbon->AddTab(QStringLiteral("rtView"), QStringLiteral("View and dictionaries"));
    TRibbonGroup *sorting = view->AddGroup(QStringLiteral("BarSorting"), QStringLiteral("Sorting"));
    sorting->AddSmallButton(Act("actClearSorting"))->setObjectName(QStringLiteral("btnClearSorting"));
    sorting->AddSmallButton(Act("actSortAsc"))->setObjectName(QStringLiteral("btnSortAsc"));
    sorting->AddSmallButton(Act("actSortDesc"))->setObjectName(QStringLiteral("btnSortDesc"));
    sorting->AddLargeButton(Act("actSort"))->setObjectName(QStringLiteral("btnSortData"));

    TRibbonGroup *viewGroup = view->AddGroup(QStringLiteral("BarView"), QStringLiteral("View"));
    viewGroup->AddLargeButton(Act("actRefresh"))->setObjectName(QStringLiteral("btnRefresh"));
    viewGroup->AddLargeButton(Act("actThumbSize"), rpmThumbSize, Popup::DropDown)->setObjectName(QStringLiteral("btnThumbSize"));
    viewGroup->AddSmallButton(Act("actRegenerateThumbnails"))->setObjectName(QStringLiteral("btnRegenerateThumbs"));
    viewGroup->AddSmallButton(Act("actCustomizeColumns"))->setObjectName(QStringLiteral("btnCustomizeColumns"));
    // btnSelectToolbars is a bar item with no handler connected here; its use lies in the menu it
    // drops down.
    viewGroup->AddSmallButton(btnSelectToolbars, rpmSelectToolbars, Popup::DropDown);

    TRibbonGroup *dictionaries = view->AddGroup(QStringLiteral("BarDictionaries"), QStringLiteral("Dictionaries"));
    // These buttons get no object name here, unlike most of the others. Their order follows this
    // list, not the action table.
    for (const char *name : {"actEditMediaTypes", "actEditGenres", "actEditConditions", "actEditStatuses",
                             "actEditChannels", "actEditInstruments"})
        dictionaries->AddSmallButton(Act(name));
    dictionaries->SetCaptionButton(BarDictionariesCaptionButtons0);

    TRibbonTab *reporting = Ribbon->AddTab(QStringLiteral("rtReportingAndExport"), QStringLiteral("Statistics and export"));
    reporting->AddGroup(QStringLiteral("BarStatistics"), QStringLiteral("Statistics"))
        ->AddLargeButton(Act("actShowStats"))->setObjectName(QStringLiteral("btnStats"));
    TRibbonGroup *exportGroup = reporting->AddGroup(QStringLiteral("BarExport"), QStringLiteral("Export data"));
    exportGroup->AddLargeButton(Act("actExportToHTML"))->setObjectName(QStringLiteral("btnExportHTML"));
    exportGroup->AddLargeButton(Act("actExportToExcel"))->setObjectName(QStringLiteral("btnExportExcel"));
    exportGroup->AddLargeButton(Act("actExportToPDF"))->setObjectName(QStringLiteral("btnExportPDF"));
    exportGroup->AddSmallButton(Act("actExportToText"))->setObjectName(QStringLiteral("btnExportTXT"));
    exportGroup->AddSmallButton(Act("actExportToXML"))->setObjectName(QStringLiteral("btnExportXML"));
    TRibbonGroup *print = reporting->AddGroup(QStringLiteral("BarPrint"), QStringLiteral("Print"));
    print->AddLargeButton(Act("actPrint"))->setObjectName(QStringLiteral("btnPrint"));
    print->AddSmallButton(Act("actQuickPrint"))->setObjectName(QStringLiteral("btnQuickPrint"));
    print->AddSmallButton(Act("actPrintPreview"))->setObjectName(QStringLiteral("btnPrintPreview"));

    // The tab has a single group, so only the group pointer is kept; a second group would need the
    // tab held in a variable first, as with the reporting tab.
    TRibbonGroup *database = Ribbon->AddTab(QStringLiteral("rtDatabase"), QStringLiteral("Database management"))
                                 ->AddGroup(QStringLiteral("BarDatabaseOperations"), QStringLiteral("Database operations"));
    database->AddLargeButton(Act("actNewDatabase"))->setObjectName(QStringLiteral("btnNewDatabase"));
    database->AddLargeButton(Act("actOpenDatabase"))->setObjectName(QStringLiteral("btnOpenDatabase"));
    database->AddLargeButton(Act("actSaveDatabase"))->setObjectName(QStringLiteral("btnSaveDatabase"));
    database->AddSmallButton(Act("actSaveDatabaseAs"))->setObjectName(QStringLiteral("btnSaveDatabaseAs"));
    database->AddSmallButton(Act("actVacuumDB"))->setObjectName(QStringLiteral("btnVacuumDatabase"));

    TRibbonGroup *loans = Ribbon->AddTab(QStringLiteral("rtLoanManager"), QStringLiteral("Loan manager"))
                              ->AddGroup(QStringLiteral("BarLoans"), QStringLiteral("Loans"));
    loans->AddLargeButton(Act("actEditFriends"))->setObjectName(QStringLiteral("btnEditFriendsList"));
    loans->AddLargeButton(Act("actLoanManager"))->setObjectName(QStringLiteral("btnLoanManager"));
    loans->AddLargeButton(Act("actLoanSelected"))->setObjectName(QStringLiteral("btnLoanSelected"));

    TRibbonGroup *help = Ribbon->AddTab(QStringLiteral("rtHelp"), QStringLiteral("Help"))
                             ->AddGroup(QStringLiteral("BarHelp"), QStringLiteral("Help"));
    help->AddLargeButton(Act("actHelp"))->setObjectName(QStringLiteral("btnHelp"));
    help->AddLargeButton(Act("actAbout"))->setObjectName(QStringLiteral("btnAbout"));

    TRibbonQuickAccessToolBar *quickAccess = Ribbon->QuickAccessToolBar();
    quickAccess->AddItem(Act("actOptions"));
    quickAccess->AddItem(Act("actShowStats"));
    // The only quick access item given a menu; it is the same rpmPrint that the grid's context
    // menu shows.
    quickAccess->AddItem(Act("actPrint"), rpmPrint);
    quickAccess->AddItem(Act("actAbout"));

    TRibbonApplicationMenu *applicationMenu = Ribbon->ApplicationMenu();
    // Added without rpmAddMusic, so from here the command runs directly instead of offering the
    // ways to add.
    applicationMenu->AddItem(Act("actAddMain"));
    applicationMenu->AddItemSeparator();
    for (const char *name : {"actNewDatabase", "actOpenDatabase", "actSaveDatabase", "actSaveDatabaseAs"})
        applicationMenu->AddItem(Act(name));
    applicationMenu->AddItemSeparator();
    applicationMenu->AddSubMenu(rpmExport);
    applicationMenu->AddItemSeparator();
    applicationMenu->AddSubMenu(rpmPrint);
    applicationMenu->AddItem(Act("actShowStats"));
    applicationMenu->AddItemSeparator();
    applicationMenu->AddItem(Act("actExit"));
    // Options appears only in the footer of this menu, whereas Exit is both an item and a footer
    // button; the two share one action and so one enabled state.
    applicationMenu->AddFooterButton(Act("actOptions"));
    applicationMenu->AddFooterButton(Act("actExit"));

    // Comes last, once the tabs exist, so that the window opens on General whatever the ribbon
    // selected while they were being added.
    Ribbon->SetActiveTab(general);
}

// Runs on each opening of the menu and appends a separator and three entries. It counts on the
// ribbon having rebuilt the list just before; without that, the entries would pile up with every
// opening.
void TMainCommands::AddToolbarEntries()
{
    rpmSelectToolbars->addSeparator();
    for (QWidget *toolbar : std::initializer_list<QWidget *>{FRibbon->QuickAccessToolBar(), BarCurrentViewStatusBar,
                                                             BarStatusBar}) {
        // Reads the title at each opening, so a toolbar renamed in between, for example by a
        // change of language, is listed under its current title.
        QAction *entry = rpmSelectToolbars->addAction(toolbar->windowTitle());
        entry->setCheckable(true);
        // isVisibleTo() asks whether the bar would show if its parent did. Plain isVisible() would
        // be false whenever the parent is hidden, and the entry would then look unchecked for a
        // bar the user never turned off.
        entry->setChecked(toolbar->isVisibleTo(toolbar->parentWidget()));
        // Connected after the initial check mark is set, so filling the menu does not itself show
        // or hide a toolbar; only a later toggle does.
        QObject::connect(entry, &QAction::toggled, toolbar, &QWidget::setVisible);
    }
}

// Returns null for an unknown name, which callers must handle unless they use a name known to
// exist. The comparison is exact, including case.
QAction *TMainCommands::Action(const QString &Name) const
{
    // Joins the two lists anew on each call and walks them in order, so a table action wins over a
    // bar item with the same name. That suits set-up and occasional lookups better than a tight
    // loop.
    for (QAction *action : FActions + FBarItems)
        if (action->objectName() == Name)
            return action;
    return nullptr;
}

// Tries actions and bar items first, then the two search fields, then the application button:
// "actSort" ends at the first step, "edtSearchBy" at the second. The result is a QObject because
// the targets are partly actions and partly widgets; null means no match.
QObject *TMainCommands::ScreenTipTarget(const QString &TargetName) const
{
    if (QAction *action = Action(TargetName))
        return action;
    for (QWidget *widget : std::initializer_list<QWidget *>{edtSearchBy, edtSearch})
        if (widget->objectName() == TargetName)
            return widget;
    // The button can only be matched once BuildRibbon() has set FRibbon, so screen tips should be
    // assigned after the ribbon is built.
    if (FRibbon && TargetName == FRibbon->ApplicationButton()->objectName())
        return FRibbon->ApplicationButton();
    return nullptr;
}

// For names written in this code, where a miss is a spelling mistake and not a normal outcome.
// Names that come from elsewhere belong in Action(), whose null result can be tested.
QAction *TMainCommands::Act(const char *Name) const
{
    QAction *action = Action(QLatin1String(Name));
    // Stops a debug build with the missing name as the message. The check is compiled out when
    // Qt's asserts are off, and null is then returned to the caller.
    Q_ASSERT_X(action, "TMainCommands", Name);
    return action;
}
