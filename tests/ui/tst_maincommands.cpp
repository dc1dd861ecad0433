/*
 * Checks the command set of the main window through a bare QMainWindow that owns it, builds the
 * ribbon from it and places its two status bars. The tests that need live actions each make their
 * own window, so an action checked, enabled or renamed in one test does not reach the next. Most
 * checks turn actions, groups and menus into lists of object names and compare them whole, which
 * makes both the names and their order part of what is tested. The static action and screen-tip
 * tables are walked against the live objects, so an entry that leads nowhere fails by name.
 */
#include "support/TestEnvironment.h"
#include "ui/mainwindow/frmMainCommands.h"
#include "ui/widgets/ribbon/TRibbon.h"
#include "ui/widgets/ribbon/TRibbonApplicationMenu.h"
#include "ui/widgets/ribbon/TRibbonGroup.h"
#include "ui/widgets/ribbon/TRibbonQuickAccessToolBar.h"
#include "ui/widgets/ribbon/TRibbonTab.h"

#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QSet>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// The main window's command surface in a bare window.
class TCommandWindow : public QMainWindow
{
public:
    // Commands gets the window before any ribbon exists; the ribbon is created here and then
    // filled by BuildRibbon.
    TCommandWindow() : Commands(this)
    {
        Ribbon = new TRibbon(this);
        setMenuWidget(Ribbon);
        Commands.BuildRibbon(Ribbon);
        // In a QStatusBar, addWidget places the view buttons on the left, where a temporary
        // message can hide them, while addPermanentWidget keeps the pane buttons visible on the
        // right.
        statusBar()->addWidget(Commands.BarCurrentViewStatusBar);
        statusBar()->addPermanentWidget(Commands.BarStatusBar);
        resize(1034, 600);
    }

    // Keeps the order of the actions, and an action without a name still adds an empty string, so
    // a stray unnamed action makes a list comparison fail instead of vanishing.
    QStringList Names(const QList<QAction *> &Actions) const
    {
        QStringList names;
        for (QAction *action : Actions)
            names << action->objectName();
        return names;
    }

    // As a member, Commands is destroyed before the QMainWindow base deletes its child widgets.
    // Ribbon is only a pointer to such a child, so nothing here deletes it.
    TMainCommands Commands;
    TRibbon *Ribbon;
};

// Names a tab's groups in tab order, the counterpart of TCommandWindow::Names for groups.
QStringList GroupNames(const TRibbonTab *Tab)
{
    QStringList names;
    for (const TRibbonGroup *group : Tab->Groups())
        names << group->objectName();
    return names;
}

} // namespace

class TestMainCommands : public QObject
{
    Q_OBJECT
private slots:
    // The set swallows repeated names, so its size equals MainActionCount only when each table
    // name is unique. The second count then shows that the window has no command beyond the table.
    // An empty Shortcut means no key; any other text must parse to a key sequence.
    void tableHoldsEveryCommandOnce()
    {
        TCommandWindow window;
        QSet<QString> names;
        for (const TMainActionDef &def : MainActionDefs) {
            names << QLatin1String(def.Name);
            QVERIFY2(window.Commands.Action(QLatin1String(def.Name)), def.Name);
            if (*def.Shortcut)
                QVERIFY2(!QKeySequence(QLatin1String(def.Shortcut)).isEmpty(), def.Shortcut);
        }
        QCOMPARE(names.size(), MainActionCount);
        QCOMPARE(window.Commands.Actions().size(), MainActionCount);
    }

    // Every key of the table reaches exactly one action of the window, with the focus on the
    // window as a whole.
    void everyShortcutReachesOneAction_data()
    {
        // Only commands with a key become rows, and each row is named after its key, so a failure
        // shows the key at once.
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("action");
        for (const TMainActionDef &def : MainActionDefs)
            if (*def.Shortcut)
                QTest::newRow(def.Shortcut) << QString::fromLatin1(def.Shortcut) << QString::fromLatin1(def.Name);
    }
    // Sends the real key sequence to the window and counts triggers twice: one spy on the expected
    // action shows that the right one ran, and the sum over the spies shows that no other ran with
    // it. When two enabled actions share a key in the same context, Qt calls it ambiguous and
    // triggers neither, so expected would stay at 0.
    void everyShortcutReachesOneAction()
    {
        QFETCH(QString, keys);
        QFETCH(QString, action);
        TCommandWindow window;
        // Shortcuts with window context work only in the active window, hence showing, waiting for
        // exposure and activating before a key is sent.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        window.setFocus();
        QList<QAction *> all = window.findChildren<QAction *>();
        // Most commands start disabled, and a disabled action ignores its shortcut. Enabling all
        // of them also brings out conflicts that disabled actions would hide.
        for (QAction *each : all)
            each->setEnabled(true);
        QSignalSpy expected(window.Commands.Action(action), &QAction::triggered);
        // QSignalSpy cannot be copied, so the list holds shared pointers to the spies.
        QList<QSharedPointer<QSignalSpy>> spies;
        for (QAction *each : all)
            spies << QSharedPointer<QSignalSpy>::create(each, &QAction::triggered);
        QTest::keySequence(&window, QKeySequence(keys));
        QCOMPARE(expected.count(), 1);
        int triggered = 0;
        for (const auto &spy : spies)
            triggered += spy->count();
        QCOMPARE(triggered, 1);
    }

    // Records the owner of each key sequence and fails on the second claim, naming both actions.
    // The search covers the whole window, so actions outside the command table count too, as does
    // a key listed twice by one action.
    void noTwoActionsShareAKey()
    {
        TCommandWindow window;
        QHash<QKeySequence, QString> owners;
        for (QAction *action : window.findChildren<QAction *>()) {
            for (const QKeySequence &keys : action->shortcuts()) {
                QVERIFY2(!owners.contains(keys), qPrintable(keys.toString() + QStringLiteral(": ") + owners.value(keys) +
                                                            QStringLiteral(" and ") + action->objectName()));
                owners.insert(keys, action->objectName());
            }
        }
        // A missing key gives an empty name here, so these two lines also show that the map was
        // really filled.
        QCOMPARE(owners.value(QKeySequence(QStringLiteral("Shift+F2"))), QStringLiteral("actCardsView"));
        QCOMPARE(owners.value(QKeySequence(QLatin1String(MultiEditShortcut))), QStringLiteral("actMultiEdit"));
    }

    // Until their handlers exist, only help, exit and the pane places can run.
    void onlyReadyCommandsEnabled()
    {
        // The comparison follows the order of Actions(), so moving a ready command in that order
        // changes the result as much as enabling another one.
        TCommandWindow window;
        QStringList enabled;
        for (QAction *action : window.Commands.Actions())
            if (action->isEnabled())
                enabled << action->objectName();
        QCOMPARE(enabled, (QStringList{"actHelp", "actExit", "actDetailPanelBottom", "actDetailPanelRight",
                                       "actDetailPanelTop"}));
    }

    // The view and pane commands are radio groups; the ribbon and status-bar buttons of one
    // command show the same check.
    void radioGroupsAndSharedChecks()
    {
        // The first four checks fix the starting choice of each group, before anything is
        // triggered.
        TCommandWindow window;
        TMainCommands &commands = window.Commands;
        QCOMPARE(commands.ViewGroup->checkedAction(), commands.Action("actThumbView"));
        QCOMPARE(commands.PaneGroup->checkedAction(), commands.Action("actDetailPanelBottom"));
        QCOMPARE(commands.StatusFilterGroup->checkedAction(), commands.Action("actFilterStatusAll"));
        QCOMPARE(commands.ThumbSizeGroup->checkedAction(), commands.btnThumbSizeMedium);
        QVERIFY(commands.Action("actQuickFilter")->isCheckable());

        // The cards command starts disabled, and trigger() does nothing on a disabled action, so
        // it is enabled first.
        commands.Action("actCardsView")->setEnabled(true);
        commands.Action("actCardsView")->trigger();
        QCOMPARE(commands.ViewGroup->checkedAction(), commands.Action("actCardsView"));
        auto *ribbonButton = window.Ribbon->findChild<QToolButton *>(QStringLiteral("btnCardsView"));
        // widgetForAction gives the button that the tool bar made for this action, or null if the
        // action is not on the bar; the check below catches both null pointers before they are
        // used.
        auto *statusButton =
            qobject_cast<QToolButton *>(commands.BarCurrentViewStatusBar->widgetForAction(commands.Action("actCardsView")));
        QVERIFY(ribbonButton && statusButton);
        QVERIFY(ribbonButton->isChecked());
        QVERIFY(statusButton->isChecked());

        // The pane commands are ready from the start, so this one needs no enabling. Checking it
        // must uncheck the bottom pane, as the group is exclusive.
        commands.Action("actDetailPanelTop")->trigger();
        QCOMPARE(commands.PaneGroup->checkedAction(), commands.Action("actDetailPanelTop"));
        QVERIFY(!commands.Action("actDetailPanelBottom")->isChecked());
        QCOMPARE(window.Names(commands.BarStatusBar->actions()),
                 (QStringList{"actDetailPanelBottom", "actDetailPanelRight", "actDetailPanelTop"}));
    }

    // Compares the ribbon from the outside in: tabs, then groups, then the actions of a group. The
    // tab list comes first because the later lines index into Tabs(), and a failed comparison
    // leaves the test before a missing tab is read.
    void ribbonTabsAndGroups()
    {
        TCommandWindow window;
        TRibbon *ribbon = window.Ribbon;
        QStringList tabs;
        for (const TRibbonTab *tab : ribbon->Tabs())
            tabs << tab->objectName();
        QCOMPARE(tabs, (QStringList{"rtGeneral", "rtView", "rtReportingAndExport", "rtDatabase", "rtLoanManager", "rtHelp"}));
        QCOMPARE(ribbon->ActiveTab()->objectName(), QStringLiteral("rtGeneral"));
        QCOMPARE(GroupNames(ribbon->Tabs()[0]), (QStringList{"BarActions", "BarCurrentView", "BarSearch"}));
        QCOMPARE(GroupNames(ribbon->Tabs()[1]), (QStringList{"BarSorting", "BarView", "BarDictionaries"}));
        QCOMPARE(GroupNames(ribbon->Tabs()[2]), (QStringList{"BarStatistics", "BarExport", "BarPrint"}));
        QCOMPARE(GroupNames(ribbon->Tabs()[3]), QStringList{"BarDatabaseOperations"});
        QCOMPARE(GroupNames(ribbon->Tabs()[4]), QStringList{"BarLoans"});
        QCOMPARE(GroupNames(ribbon->Tabs()[5]), QStringList{"BarHelp"});

        // FindGroup searches the whole ribbon by name; each group asked for below has already been
        // found in the group lists above.
        const auto groupActions = [&](const char *Group) {
            return window.Names(ribbon->FindGroup(QLatin1String(Group))->Actions());
        };
        QCOMPARE(groupActions("BarActions"), (QStringList{"actAddMain", "actRemoveSelected", "actEditItem"}));
        QCOMPARE(groupActions("BarCurrentView"),
                 (QStringList{"actThumbView", "actCardsView", "actShelveView", "actAlbumTableView", "actTracksView"}));
        QCOMPARE(groupActions("BarSearch"), (QStringList{"actQuickFilter", "actStatusFilter", "actSearch", "actShowAll",
                                                         "BarSearchCaptionButtons0"}));
        QCOMPARE(groupActions("BarView"), (QStringList{"actRefresh", "actThumbSize", "actRegenerateThumbnails",
                                                       "actCustomizeColumns", "btnSelectToolbars"}));
        QCOMPARE(groupActions("BarDictionaries"),
                 (QStringList{"actEditMediaTypes", "actEditGenres", "actEditConditions", "actEditStatuses",
                              "actEditChannels", "actEditInstruments", "BarDictionariesCaptionButtons0"}));
        QCOMPARE(groupActions("BarExport"), (QStringList{"actExportToHTML", "actExportToExcel", "actExportToPDF",
                                                         "actExportToText", "actExportToXML"}));
        QCOMPARE(groupActions("BarDatabaseOperations"), (QStringList{"actNewDatabase", "actOpenDatabase", "actSaveDatabase",
                                                                     "actSaveDatabaseAs", "actVacuumDB"}));
        QCOMPARE(groupActions("BarLoans"), (QStringList{"actEditFriends", "actLoanManager", "actLoanSelected"}));

        // MenuButtonPopup gives two click areas, the button running its action and the arrow
        // opening the menu. InstantPopup opens the menu from the whole button, so the status
        // button's own action is not triggered.
        auto *addMusic = ribbon->findChild<QToolButton *>(QStringLiteral("btnAddMusic"));
        QCOMPARE(addMusic->menu(), window.Commands.rpmAddMusic);
        QCOMPARE(addMusic->popupMode(), QToolButton::MenuButtonPopup);
        QCOMPARE(ribbon->findChild<QToolButton *>(QStringLiteral("btnFilterByStatus"))->popupMode(), QToolButton::InstantPopup);
    }

    // Checks the two places that repeat ribbon commands: the quick access bar, where the print
    // button must carry the print menu, and the application menu with its footer.
    void quickAccessAndApplicationMenu()
    {
        TCommandWindow window;
        QCOMPARE(window.Names(window.Ribbon->QuickAccessToolBar()->Items()),
                 (QStringList{"actOptions", "actShowStats", "actPrint", "actAbout"}));
        QCOMPARE(window.Ribbon->QuickAccessToolBar()->ButtonOf(window.Commands.Action("actPrint"))->menu(),
                 window.Commands.rpmPrint);
        TRibbonApplicationMenu *menu = window.Ribbon->ApplicationMenu();
        QCOMPARE(window.Names(menu->Items()),
                 (QStringList{"actAddMain", "actNewDatabase", "actOpenDatabase", "actSaveDatabase", "actSaveDatabaseAs",
                              window.Commands.rpmExport->menuAction()->objectName(),
                              window.Commands.rpmPrint->menuAction()->objectName(), "actShowStats", "actExit"}));
        // Compares the sixth entry by pointer, because two menu actions that both lack a name
        // would pass the name comparison above.
        QCOMPARE(menu->Items().at(5), window.Commands.rpmExport->menuAction());
        QCOMPARE(window.Names(menu->FooterActions()), (QStringList{"actOptions", "actExit"}));
    }

    void popupMenus()
    {
        TCommandWindow window;
        TMainCommands &commands = window.Commands;
        // Turns a menu into names: a sub-menu gives the name of its menu, a separator without a
        // name gives "-", and anything else gives its own object name. A named separator such as
        // sepSorting therefore appears under that name.
        const auto entries = [&](QMenu *Menu) {
            QStringList names;
            for (QAction *action : Menu->actions())
                names << (action->menu() ? action->menu()->objectName()
                                         : action->isSeparator() && action->objectName().isEmpty() ? QStringLiteral("-")
                                                                                                   : action->objectName());
            return names;
        };
        QCOMPARE(entries(commands.rpmAddMusic),
                 (QStringList{"sepAddTop", "actAddMusic", "actAddByBarcode", "actAddByCDROM", "sepAdd", "actAddReleaseManually"}));
        QCOMPARE(entries(commands.rpmGrid),
                 (QStringList{"rpmAddMusic", "-", "actEditItem", "actMultiEdit", "-", "actRemoveSelected", "-",
                              "actLoanSelected", "sepSelectionContext", "actSelectAll", "actClearSelection", "sepSorting",
                              "actSort", "actClearSorting", "sepPrintContextMenu", "rpmPrint", "rpmExport", "sepThumbSize",
                              "rpmThumbSize", "sepCustomization", "actCustomizeColumns"}));
        // No statuses are listed in this bare window, so only the fixed entry and its separator
        // are present.
        QCOMPARE(entries(commands.rpmStatusFilter), (QStringList{"actFilterStatusAll", "sepStatus"}));
        QCOMPARE(entries(commands.rpmThumbSize), (QStringList{"btnThumbSizeSmall", "btnThumbSizeMedium", "btnThumbSizeLarge"}));

        // A sub-menu named after an action follows its caption.
        commands.Action("actPrint")->setText(QStringLiteral("Print it"));
        QCOMPARE(commands.rpmPrint->title(), QStringLiteral("Print it"));
    }

    // The rule puts "cS" before the action name, so actEditItem gives cSactEditItem. The next rows
    // are exceptions: by the rule actHelp would give cSactHelp, but its key is cSactLaunchHelp. An
    // empty key marks a caption that is not translated.
    void captionKeys_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("key");
        QTest::newRow("by the rule") << "actEditItem" << "cSactEditItem";
        QTest::newRow("help") << "actHelp" << "cSactLaunchHelp";
        QTest::newRow("about") << "actAbout" << "cSAbout";
        QTest::newRow("add main") << "actAddMain" << "cSbtnAddMusic";
        QTest::newRow("status filter") << "actStatusFilter" << "cSbtnFilterByStatus";
        QTest::newRow("pane: not translated") << "actDetailPanelTop" << "";
    }
    // MainActionCaptionKey works on the name alone, so this test needs no window.
    void captionKeys()
    {
        QFETCH(QString, action);
        QFETCH(QString, key);
        QCOMPARE(MainActionCaptionKey(action), key);
    }

    // Each tip must name a target that the window can find, tip names must be unique, and the tips
    // without the standard footer are listed in table order.
    void screenTipsHaveTargets()
    {
        TCommandWindow window;
        QSet<QString> names;
        QStringList withoutFooter;
        for (const TMainScreenTipDef &tip : MainScreenTipDefs) {
            names << QLatin1String(tip.Name);
            QVERIFY2(window.Commands.ScreenTipTarget(QLatin1String(tip.Target)), tip.Target);
            if (!tip.ShowStandardFooter)
                withoutFooter << QLatin1String(tip.Name);
        }
        QCOMPARE(names.size(), int(MainScreenTipDefs.size()));
        QCOMPARE(withoutFooter, (QStringList{"ScreenTipHelp", "ScreenTipAbout", "ScreenTipExit"}));
        // A target need not be a command: this name leads to the ribbon's application button.
        QCOMPARE(window.Commands.ScreenTipTarget(QStringLiteral("RibbonApplicationButton")),
                 window.Ribbon->ApplicationButton());
    }
};

KRV_TEST_MAIN(TestMainCommands)
#include "tst_maincommands.moc"
