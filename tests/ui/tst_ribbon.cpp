/*
 * Drives a ribbon inside a small main window with simulated keys, mouse clicks and direct calls,
 * then checks focus, captions, sizes, tool tips and the stored layout. Tests that need a ribbon
 * build a fresh window of their own, whose actions, tabs and groups are found again by object
 * name. The layout tests also share one registry key, so its parent is deleted before each test
 * runs. Tests with a table of rows run once per row, again with a new window where they use one.
 * Keyboard tests must wait until the window is active, because focus is meaningless before that.
 */
#include "core/uRegistry.h"
#include "core/uZRStrings.h"
#include "support/TestEnvironment.h"
#include "ui/widgets/ribbon/TRibbon.h"
#include "ui/widgets/ribbon/TRibbonApplicationMenu.h"
#include "ui/widgets/ribbon/TRibbonGroup.h"
#include "ui/widgets/ribbon/TRibbonLayoutStore.h"
#include "ui/widgets/ribbon/TRibbonQuickAccessToolBar.h"
#include "ui/widgets/ribbon/TRibbonTab.h"

#include <QActionGroup>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

namespace {

// Must stay below Software\Test, the branch init() deletes; stored under any other key, a layout
// would survive into the next test. It has the shape that layoutKey() checks: a base key, then
// \Layout\, then the form name with .BarManager.
const QString LayoutKey = QStringLiteral("Software\\Test\\Korvane\\Layout\\TestForm.BarManager");

// A window with a small ribbon of two tabs over named actions, as a ribbon window declares it.
class TRibbonWindow : public QMainWindow
{
public:
    TRibbonWindow()
    {
        // Built first because the tabs, toolbar and application menu below hang on it.
        // setMenuWidget puts it in the place of the menu bar and hands its ownership to the main
        // window.
        Ribbon = new TRibbon(this);
        setMenuWidget(Ribbon);
        actAdd = MakeAction("actAdd", "Add music");
        actRemove = MakeAction("actRemove", "Remove selected");
        actThumbs = MakeAction("actThumbs", "Thumbs view");
        actCards = MakeAction("actCards", "Cards view");
        actOptions = MakeAction("actOptions", "Options");
        actStats = MakeAction("actStats", "Statistics");
        actDictionaries = MakeAction("actDictionaries", "Dictionaries");
        actExit = MakeAction("actExit", "Exit");
        // Thumbs starts checked, so a click on Cards in buttonsRunTheirActions() has a checked
        // button to switch off.
        actThumbs->setCheckable(true);
        actCards->setCheckable(true);
        actThumbs->setChecked(true);
        // A QActionGroup is exclusive by default: checking one of its actions unchecks the other.
        auto *views = new QActionGroup(this);
        views->addAction(actThumbs);
        views->addAction(actCards);
        // Gets no object name, so keyboardRunsCommands() recognises this menu by its pointer
        // instead.
        AddMenu = new QMenu(this);
        AddMenu->addAction(MakeAction("actAddByBarcode", "Add by entering barcode"));

        // The order of these calls is relied on by the tests: rtGeneral is tab 0 and rtView tab 1,
        // and the groups count as BarActions, BarCurrentView, BarDictionaries. Inserting a tab or
        // group earlier shifts the indexes used with TabCenter(), tabText() and the groups menu.
        TRibbonTab *general = Ribbon->AddTab(QStringLiteral("rtGeneral"), QStringLiteral("General"));
        TRibbonGroup *actions = general->AddGroup(QStringLiteral("BarActions"), QStringLiteral("Actions"));
        AddButton = actions->AddLargeButton(actAdd, AddMenu);
        RemoveButton = actions->AddSmallButton(actRemove);
        TRibbonGroup *views2 = general->AddGroup(QStringLiteral("BarCurrentView"), QStringLiteral("Current view"));
        ThumbsButton = views2->AddLargeButton(actThumbs);
        CardsButton = views2->AddSmallButton(actCards);
        TRibbonTab *view = Ribbon->AddTab(QStringLiteral("rtView"), QStringLiteral("View"));
        TRibbonGroup *dictionaries = view->AddGroup(QStringLiteral("BarDictionaries"), QStringLiteral("Dictionaries"));
        // Set before the large button is added, yet the "caption button last" row expects Tab to
        // reach it after actStats, so keyboard order does not follow the order of these calls.
        LauncherButton = dictionaries->SetCaptionButton(actDictionaries);
        dictionaries->AddLargeButton(actStats, nullptr);
        // actOptions sits only on the toolbar, while actStats is also in a group, so one action
        // can have several buttons.
        Ribbon->QuickAccessToolBar()->AddItem(actOptions);
        Ribbon->QuickAccessToolBar()->AddItem(actStats);
        Ribbon->ApplicationMenu()->AddItem(actAdd);
        // actExit has no button in a group or on the toolbar, so finding it with FindAction()
        // proves that the search covers the application menu as well.
        Ribbon->ApplicationMenu()->AddFooterButton(actExit);
        resize(800, 400);
    }

    // The object name is what FindAction(), the stored layout and FocusPlace() identify a command
    // by, so it must be unique within the window. The window is the parent and deletes the action.
    QAction *MakeAction(const char *Name, const char *Text)
    {
        auto *action = new QAction(QString::fromLatin1(Text), this);
        action->setObjectName(QString::fromLatin1(Name));
        return action;
    }

    // Found by object name, so renaming the widget inside the ribbon makes this return null, and
    // TabCenter() uses the result unchecked.
    QTabBar *TabBar() const { return Ribbon->findChild<QTabBar *>(QStringLiteral("RibbonTabBar")); }
    QStackedWidget *Pages() const { return Ribbon->findChild<QStackedWidget *>(QStringLiteral("RibbonPages")); }
    // The point is in the tab bar's own coordinates; a press sent to the whole window needs it
    // mapped first, as doubleClickRestoresMinimizedRibbon() does.
    QPoint TabCenter(int Index) const { return TabBar()->tabRect(Index).center(); }
    // Where the keyboard is, as "tab:" and the active tab, "application button", a command's
    // action or the focused widget's object name.
    QString FocusPlace() const
    {
        // The checks run from special to general: the tab bar and the application button get fixed
        // answers before the test for a tool button with an action. A plain widget such as the
        // line edit gives its object name, and no focus at all gives an empty string.
        QWidget *focus = QApplication::focusWidget();
        if (focus == TabBar())
            return QStringLiteral("tab:") + Ribbon->ActiveTab()->objectName();
        if (focus == Ribbon->ApplicationButton())
            return QStringLiteral("application button");
        if (auto *button = qobject_cast<QToolButton *>(focus); button && button->defaultAction())
            return button->defaultAction()->objectName();
        return focus ? focus->objectName() : QString();
    }

    // None of these pointers has an initial value, so the constructor has to set each one. They
    // are valid only as long as the window lives.
    TRibbon *Ribbon;
    QAction *actAdd, *actRemove, *actThumbs, *actCards, *actOptions, *actStats, *actDictionaries, *actExit;
    QMenu *AddMenu;
    TRibbonButton *AddButton, *RemoveButton, *ThumbsButton, *CardsButton, *LauncherButton;
};

} // namespace

class TestRibbon : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and before each row of a data-driven one.
    // Cleaning up beforehand also removes what an aborted earlier run left behind.
    void init() { RegistryDeleteKey(HKEY_CURRENT_USER, QStringLiteral("Software\\Test")); }

    // Keys alone move through the ribbon from a box of the window and back to it.
    void keyboardPlaces_data()
    {
        // Each string must be a name in the table of keyboardPlaces(); looking up an unknown one
        // gives a default pair with key 0 instead of an error.
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("place");
        QTest::newRow("F10") << QStringList{"F10"} << "tab:rtGeneral";
        QTest::newRow("Alt alone") << QStringList{"Alt"} << "tab:rtGeneral";
        QTest::newRow("Right") << QStringList{"F10", "Right"} << "tab:rtView";
        QTest::newRow("Left to the application button") << QStringList{"F10", "Left"} << "application button";
        // With two tabs, the first Right goes from rtGeneral to rtView and the second runs past
        // the last tab, on to the application button.
        QTest::newRow("Right round to the application button") << QStringList{"F10", "Right", "Right"} << "application button";
        QTest::newRow("Tab into the commands") << QStringList{"F10", "Tab"} << "actAdd";
        QTest::newRow("Down into the commands") << QStringList{"F10", "Down"} << "actAdd";
        // The first Tab leaves the tab row for actAdd, the second goes to actRemove below it in
        // the same group, the third to actThumbs in the next group.
        QTest::newRow("column by column") << QStringList{"F10", "Tab", "Tab", "Tab"} << "actThumbs";
        // The General page has four commands: Add, Remove, Thumbs and Cards. The fifth Tab
        // therefore wraps to actAdd and does not leave the ribbon.
        QTest::newRow("Tab round") << QStringList{"F10", "Tab", "Tab", "Tab", "Tab", "Tab"} << "actAdd";
        QTest::newRow("Shift+Tab to the last") << QStringList{"F10", "Shift+Tab"} << "actCards";
        // Down enters at actAdd, two Rights pass actRemove to reach actThumbs, and Left steps back
        // to actRemove.
        QTest::newRow("arrows") << QStringList{"F10", "Down", "Right", "Right", "Left"} << "actRemove";
        QTest::newRow("Up from the first back to the tab") << QStringList{"F10", "Tab", "Up"} << "tab:rtGeneral";
        QTest::newRow("caption button last") << QStringList{"F10", "Right", "Tab", "Tab"} << "actDictionaries";
        QTest::newRow("Escape from a tab") << QStringList{"F10", "Escape"} << "edit";
        // One Escape leaves the ribbon entirely, even from inside the commands; it does not stop
        // at the tab first.
        QTest::newRow("Escape from a command") << QStringList{"F10", "Tab", "Tab", "Escape"} << "edit";
        QTest::newRow("F10 again") << QStringList{"F10", "Tab", "F10"} << "edit";
        QTest::newRow("Alt again") << QStringList{"Alt", "Alt"} << "edit";
        // keyClick with the Alt modifier also sends a press and a release of Alt around the
        // letter. That release must not count as Alt alone, or focus would jump to the ribbon.
        QTest::newRow("Alt with a letter") << QStringList{"Alt+K"} << "edit";
    }
    void keyboardPlaces()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, place);
        const QHash<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>> named{
            {"F10", {Qt::Key_F10, {}}},   {"Alt", {Qt::Key_Alt, {}}},       {"Alt+K", {Qt::Key_K, Qt::AltModifier}},
            {"Left", {Qt::Key_Left, {}}}, {"Right", {Qt::Key_Right, {}}},   {"Up", {Qt::Key_Up, {}}},
            {"Down", {Qt::Key_Down, {}}}, {"Tab", {Qt::Key_Tab, {}}},       {"Shift+Tab", {Qt::Key_Tab, Qt::ShiftModifier}},
            {"Escape", {Qt::Key_Escape, {}}}};
        TRibbonWindow window;
        // This box is where focus starts and where leaving the ribbon must bring it back, so its
        // object name is the expected place in the rows that end outside the ribbon.
        auto *edit = new QLineEdit(&window);
        edit->setObjectName(QStringLiteral("edit"));
        window.setCentralWidget(edit);
        window.show();
        window.activateWindow();
        // Only an active window gets keyboard focus, and the window system activates it
        // asynchronously; the retrying check after setFocus() allows for the same delay.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        // The focus widget is asked for again before each key, since the previous key may have
        // moved it.
        for (const QString &key : keys)
            QTest::keyClick(QApplication::focusWidget(), named[key].first, named[key].second);
        QCOMPARE(window.FocusPlace(), place);
    }

    // Enter and Space run the focused command; Alt+Down opens a command's drop-down, Enter the
    // application menu.
    void keyboardRunsCommands()
    {
        TRibbonWindow window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy added(window.actAdd, &QAction::triggered);
        QSignalSpy removed(window.actRemove, &QAction::triggered);
        // Sent to the window itself because this test gives no widget the focus first, so there
        // may be no focus widget yet.
        QTest::keyClick(&window, Qt::Key_F10);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(added.count(), 1);
        // That one Tab arrives at actRemove shows that running actAdd left the focus on its
        // button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(window.FocusPlace(), QStringLiteral("actRemove"));

        // Filled in by a timer callback that holds it by reference, so it must outlive each
        // pending timer.
        QString opened;
        const auto closeNextMenu = [&] {
            // Must be armed before the key that opens the menu: the callback runs once the event
            // loop turns, even if the menu runs a loop of its own and holds up the code after the
            // key. It fires once, so each menu needs a new call, and without an open pop-up it
            // changes nothing.
            QTimer::singleShot(0, [&] {
                if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                    opened = menu == window.AddMenu ? QStringLiteral("add menu") : menu->objectName();
                    menu->close();
                }
            });
        };
        closeNextMenu();
        // Focus is on actRemove, so Left returns to actAdd, the command with a drop-down menu.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
        QTRY_COMPARE(opened, QStringLiteral("add menu"));
        // Still 1 from the Return above: opening the drop-down must not run the command itself.
        QCOMPARE(added.count(), 1);
        window.activateWindow(); // as a window manager does when the menu closes
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_COMPARE(window.FocusPlace(), QStringLiteral("actAdd"));

        closeNextMenu();
        // Up goes from the first command to its tab, and Left from the first tab to the
        // application button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QCOMPARE(window.FocusPlace(), QStringLiteral("application button"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(opened, window.Ribbon->ApplicationMenu()->objectName());
        // Without this, a menu lacking an object name could satisfy the comparison above with two
        // empty strings.
        QVERIFY(!opened.isEmpty());
    }

    void buttonsShowTheirActions()
    {
        TRibbonWindow window;
        TRibbon *ribbon = window.Ribbon;
        QCOMPARE(ribbon->Tabs().size(), 2);
        QCOMPARE(ribbon->FindTab(QStringLiteral("rtView"))->Caption(), QStringLiteral("View"));
        QCOMPARE(ribbon->FindGroup(QStringLiteral("BarCurrentView"))->Caption(), QStringLiteral("Current view"));
        // Counts the groups of both tabs, not just the active one: two on General and one on View.
        QCOMPARE(ribbon->Groups().size(), 3);

        QCOMPARE(window.AddButton->defaultAction(), window.actAdd);
        QCOMPARE(window.AddButton->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QCOMPARE(window.AddButton->iconSize(), QSize(32, 32));
        // The button shows a wrapped copy of the caption; the action's own text keeps its space.
        QCOMPARE(window.AddButton->text(), QStringLiteral("Add\nmusic"));
        // Given a menu and no explicit mode, a large button is split: its main part runs the
        // action and its arrow opens the menu.
        QCOMPARE(window.AddButton->popupMode(), QToolButton::MenuButtonPopup);
        QCOMPARE(window.AddButton->menu(), window.AddMenu);
        QCOMPARE(window.RemoveButton->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        QCOMPARE(window.RemoveButton->iconSize(), QSize(16, 16));

        // A changed caption reaches the button, wrapped again.
        window.actAdd->setText(QStringLiteral("Add new music"));
        // The spaces of "Add new music" are at positions 3 and 7 of 13 characters; 7 is nearer the
        // middle, so the break comes after "new".
        QCOMPARE(window.AddButton->text(), QStringLiteral("Add new\nmusic"));
        ribbon->FindTab(QStringLiteral("rtView"))->SetCaption(QStringLiteral("View and dictionaries"));
        QCOMPARE(window.TabBar()->tabText(1), QStringLiteral("View and dictionaries"));

        QCOMPARE(ribbon->FindAction(QStringLiteral("actDictionaries")), window.actDictionaries);
        QCOMPARE(ribbon->FindAction(QStringLiteral("actExit")), window.actExit);
        QCOMPARE(ribbon->FindAction(QStringLiteral("actNothing")), nullptr);
    }

    void buttonsRunTheirActions()
    {
        TRibbonWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy removed(window.actRemove, &QAction::triggered);
        QTest::mouseClick(window.RemoveButton, Qt::LeftButton);
        QCOMPARE(removed.count(), 1);

        // Radio buttons: the view actions are one exclusive group.
        QTest::mouseClick(window.CardsButton, Qt::LeftButton);
        QVERIFY(window.CardsButton->isChecked());
        QVERIFY(!window.ThumbsButton->isChecked());
        QVERIFY(window.actCards->isChecked());

        // The launcher button lies on the View page, which is not the one shown at the start, so
        // that tab is activated before the click.
        window.Ribbon->SetActiveTab(window.Ribbon->FindTab(QStringLiteral("rtView")));
        QSignalSpy launched(window.actDictionaries, &QAction::triggered);
        QTest::mouseClick(window.LauncherButton, Qt::LeftButton);
        QCOMPARE(launched.count(), 1);
    }

    void twoLineCaptions_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two words") << "Add music" << "Add\nmusic";
        // A single word still ends in a line break, so captions of one and two words take up the
        // same two lines.
        QTest::newRow("one word") << "Statistics" << "Statistics\n";
        // The text has 19 characters with spaces at 4 and 13. The middle is about 9, so the break
        // falls at 13, leaving the longer part on top.
        QTest::newRow("space nearest the middle") << "Save database as..." << "Save database\nas...";
        QTest::newRow("three words") << "Multi-edit selected items" << "Multi-edit\nselected items";
        // Outer blanks are dropped and inner runs shrink to one before the break is chosen.
        QTest::newRow("extra blanks") << "  Thumbs   view " << "Thumbs\nview";
        QTest::newRow("empty") << "" << "\n";
    }
    void twoLineCaptions()
    {
        QFETCH(QString, caption);
        QFETCH(QString, expected);
        QCOMPARE(TRibbonButton::TwoLineCaption(caption), expected);
    }

    // Groups keep the width they need, the free width of a tab stays on its right; a large
    // button that only opens its menu leaves room for the menu arrow beside its caption.
    void groupsKeepTheirWidth()
    {
        TRibbonWindow window;
        TRibbonGroup *group = window.Ribbon->FindTab(QStringLiteral("rtView"))->AddGroup(QStringLiteral("BarMore"));
        QAction *showBy = window.MakeAction("actShowBy", "Show by");
        TRibbonButton *plain = group->AddLargeButton(window.actOptions);
        // In this mode the whole button opens the menu, unlike the split button that
        // AddLargeButton makes by default for a menu.
        TRibbonButton *dropDown = group->AddLargeButton(showBy, window.AddMenu, TRibbonPopupMode::DropDown);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const QString tab : {"rtGeneral", "rtView"}) {
            // Each tab is activated before measuring, as widths are compared for groups on the
            // page being shown.
            window.Ribbon->SetActiveTab(window.Ribbon->FindTab(tab));
            for (TRibbonGroup *shown : window.Ribbon->FindTab(tab)->findChildren<TRibbonGroup *>())
                QCOMPARE(shown->width(), shown->sizeHint().width());
        }
        // Equal captions make the two buttons differ only in the menu arrow, which must add at
        // least 16 pixels.
        showBy->setText(window.actOptions->text());
        QVERIFY(dropDown->sizeHint().width() >= plain->sizeHint().width() + 16);
    }

    // A click on a tab shows its page and makes it the active tab, in either direction.
    void tabsShowTheirPages()
    {
        TRibbonWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.Pages()->currentIndex(), 0);
        // Tab 1 comes first because page 0 is already showing; clicking tab 0 first could not show
        // that anything changed.
        for (int tab : {1, 0}) {
            QTest::mouseClick(window.TabBar(), Qt::LeftButton, {}, window.TabCenter(tab));
            QCOMPARE(window.Pages()->currentIndex(), tab);
            QCOMPARE(window.Ribbon->ActiveTab()->objectName(), tab ? QString("rtView") : QString("rtGeneral"));
        }
        // Activating a tab from code has to move both the page and the tab bar, which a click
        // would otherwise do.
        window.Ribbon->SetActiveTab(window.Ribbon->findChild<TRibbonTab *>(QStringLiteral("rtView")));
        QCOMPARE(window.Pages()->currentIndex(), 1);
        QCOMPARE(window.TabBar()->currentIndex(), 1);
    }

    void minimizeAndRestore()
    {
        TRibbonWindow window;
        TRibbon *ribbon = window.Ribbon;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.Pages()->isVisible());
        // Taken while the pages are open, to compare with both the folded and the restored height.
        const int expandedHeight = ribbon->sizeHint().height();
        QSignalSpy minimized(ribbon, &TRibbon::MinimizedChanged);
        QSignalSpy layoutChanged(ribbon, &TRibbon::LayoutChanged);

        // Double-click on a tab folds the pages away; only the tab row stays.
        QTest::mouseDClick(window.TabBar(), Qt::LeftButton, {}, window.TabCenter(0));
        QVERIFY(ribbon->IsMinimized());
        QVERIFY(!window.Pages()->isVisible());
        QVERIFY(ribbon->sizeHint().height() < expandedHeight);
        QCOMPARE(minimized.count(), 1);
        // A lower bound only: the test needs the change to be announced but leaves open how often.
        QVERIFY(layoutChanged.count() >= 1);

        // A click on a tab shows its page in a pop-up until a command runs.
        QTest::mouseClick(window.TabBar(), Qt::LeftButton, {}, window.TabCenter(0));
        QVERIFY(ribbon->IsPagePopupShown());
        QVERIFY(window.Pages()->isVisible());
        QVERIFY(ribbon->IsMinimized());
        QSignalSpy removed(window.actRemove, &QAction::triggered);
        // The button sits in the pop-up page. Its command must run and close the pop-up, yet the
        // ribbon stays minimized.
        QTest::mouseClick(window.RemoveButton, Qt::LeftButton);
        QCOMPARE(removed.count(), 1);
        QVERIFY(!ribbon->IsPagePopupShown());
        QVERIFY(!window.Pages()->isVisible());
        QVERIFY(ribbon->IsMinimized());

        // The minimize button restores it.
        auto *minimizeButton = ribbon->findChild<QToolButton *>(QStringLiteral("RibbonMinimizeButton"));
        QTest::mouseClick(minimizeButton, Qt::LeftButton);
        QVERIFY(!ribbon->IsMinimized());
        QVERIFY(window.Pages()->isVisible());
        QCOMPARE(ribbon->sizeHint().height(), expandedHeight);
        // One signal for folding and one for restoring; the pop-up shown in between must not count
        // as a change.
        QCOMPARE(minimized.count(), 2);
    }

    // Minimized, the first click of a double-click on a tab opens the pop-up and the second
    // lands on the tab outside it: the ribbon is restored.
    void doubleClickRestoresMinimizedRibbon()
    {
        TRibbonWindow window;
        TRibbon *ribbon = window.Ribbon;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ribbon->SetMinimized(true);
        // This click opens the pop-up and is the first half of the double-click; the press below
        // is the second.
        QTest::mouseClick(window.TabBar(), Qt::LeftButton, {}, window.TabCenter(0));
        QVERIFY(ribbon->IsPagePopupShown());
        // Sent to the window, as the system does, so that the open pop-up sees it first.
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, {},
                          window.TabBar()->mapTo(&window, window.TabCenter(0)));
        // The press alone closes the pop-up and restores the ribbon, before any release or
        // double-click event arrives.
        QVERIFY(!ribbon->IsPagePopupShown());
        QVERIFY(!ribbon->IsMinimized());
        QVERIFY(window.Pages()->isVisible());
        // The double-click event that follows the press does not fold it again.
        QTest::mouseDClick(window.TabBar(), Qt::LeftButton, {}, window.TabCenter(0));
        QVERIFY(!ribbon->IsMinimized());
    }

    void screenTips_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("showFooter");
        QTest::addColumn<QString>("footer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("all three") << "Add music" << "Adds albums." << true << "Press F1 for help."
                                   << "<qt><b>Add music</b><p style=\"margin-left:8px\">Adds albums.</p>"
                                      "<hr/><i>Press F1 for help.</i></qt>";
        // The flag decides: a footer text is given but must not appear.
        QTest::newRow("tip without footer") << "Exit" << "Closes Korvane." << false << "Press F1 for help."
                                            << "<qt><b>Exit</b><p style=\"margin-left:8px\">Closes Korvane.</p></qt>";
        // An empty footer also drops the separator line, even though the flag asks for a footer.
        QTest::newRow("empty footer") << "Exit" << "Closes." << true << ""
                                      << "<qt><b>Exit</b><p style=\"margin-left:8px\">Closes.</p></qt>";
        QTest::newRow("header missing") << "" << "Adds albums." << true << "F1"
                                        << "<qt><p style=\"margin-left:8px\">Adds albums.</p><hr/><i>F1</i></qt>";
        // With no part left the result is an empty string, not an empty pair of qt tags.
        QTest::newRow("nothing") << "" << "" << true << "" << "";
        // Header and text are escaped so that markup in them is displayed literally, and a line
        // feed becomes a br tag.
        QTest::newRow("texts stay texts") << "<b>R&B</b>" << "a\nb" << false << ""
                                          << "<qt><b>&lt;b&gt;R&amp;B&lt;/b&gt;</b><p style=\"margin-left:8px\">a<br/>b</p></qt>";
    }
    void screenTips()
    {
        QFETCH(QString, header);
        QFETCH(QString, text);
        QFETCH(bool, showFooter);
        QFETCH(QString, footer);
        QFETCH(QString, expected);
        const TRibbonScreenTip tip{QStringLiteral("ScreenTipTest"), header, text, showFooter};
        QCOMPARE(ComposeScreenTip(tip, footer), expected);
    }

    // The ribbon puts a tip on its action, so every button of that action shows it, and the
    // standard footer reaches every tip that shows it.
    void screenTipsFollowTheFooter()
    {
        TRibbonWindow window;
        TRibbon *ribbon = window.Ribbon;
        ribbon->SetScreenTip(window.actAdd, {QStringLiteral("ScreenTipAddMusic"), QStringLiteral("Add music"), {}, true});
        ribbon->SetScreenTip(window.actExit, {QStringLiteral("ScreenTipExit"), QStringLiteral("Exit"), {}, false});
        ribbon->SetScreenTip(ribbon->ApplicationButton(), {QStringLiteral("ScreenTipAppButton"), {}, QStringLiteral("Menu"), true});
        // Set after the tips on purpose: tips already composed without a footer have to be rebuilt
        // when it arrives.
        ribbon->SetStandardFooter(QStringLiteral("Press F1"));
        // The tip was set on the action and is read from its button. The empty text leaves out the
        // paragraph, just as the missing header does for the application button below.
        QCOMPARE(window.AddButton->toolTip(), QStringLiteral("<qt><b>Add music</b><hr/><i>Press F1</i></qt>"));
        QCOMPARE(ribbon->ApplicationButton()->toolTip(),
                 QStringLiteral("<qt><p style=\"margin-left:8px\">Menu</p><hr/><i>Press F1</i></qt>"));
        QCOMPARE(window.actExit->toolTip(), QStringLiteral("<qt><b>Exit</b></qt>"));
        QCOMPARE(ribbon->ScreenTip(window.actAdd).Name, QStringLiteral("ScreenTipAddMusic"));
        // Owners are listed in the order their tips were set, and may be actions or widgets.
        QCOMPARE(ribbon->ScreenTipOwners(), (QList<QObject *>{window.actAdd, window.actExit, ribbon->ApplicationButton()}));
    }

    void windowCaption_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both") << "MyMusic.db" << "Korvane" << "MyMusic.db - Korvane";
        QTest::newRow("no document") << "" << "Korvane" << "Korvane";
        // A document name that itself contains the separator passes through whole, and no
        // separator is added when the caption is empty.
        QTest::newRow("no caption") << "Artist - Title" << "" << "Artist - Title";
    }
    void windowCaption()
    {
        QFETCH(QString, document);
        QFETCH(QString, caption);
        QFETCH(QString, expected);
        TRibbonWindow window;
        // The caption is set first and the document second, so the second call has to combine both
        // into the window title.
        window.Ribbon->SetCaption(caption);
        window.Ribbon->SetDocumentName(document);
        QCOMPARE(window.windowTitle(), expected);
        QCOMPARE(window.Ribbon->WindowCaption(), expected);
    }

    void quickAccessToolBar()
    {
        TRibbonWindow window;
        TRibbonQuickAccessToolBar *bar = window.Ribbon->QuickAccessToolBar();
        QSignalSpy changed(bar, &TRibbonQuickAccessToolBar::ItemsChanged);
        // The items set up by the constructor, in the order they were added.
        QCOMPARE(bar->Items(), (QList<QAction *>{window.actOptions, window.actStats}));
        bar->AddItem(window.actOptions); // already there
        QCOMPARE(changed.count(), 0);
        bar->RemoveItem(window.actOptions);
        bar->AddItem(window.actRemove);
        QCOMPARE(bar->Items(), (QList<QAction *>{window.actStats, window.actRemove}));
        QVERIFY(bar->ButtonOf(window.actRemove));
        QVERIFY(!bar->ButtonOf(window.actOptions));
        // A removed command is still offered for adding back.
        QCOMPARE(bar->OfferedItems(), (QList<QAction *>{window.actOptions, window.actStats, window.actRemove}));
        // One removal and one addition; adding the command that was already there counted for
        // nothing.
        QCOMPARE(changed.count(), 2);
    }

    void groupsMenuHidesGroups()
    {
        TRibbonWindow window;
        QMenu *menu = window.Ribbon->CreateGroupsMenu(&window);
        // The menu is filled when it is about to open, so emitting the signal builds its entries
        // without popping it up.
        emit menu->aboutToShow();
        QCOMPARE(menu->actions().size(), 3);
        QAction *views = menu->actions().at(1);
        QCOMPARE(views->text(), QStringLiteral("Current view"));
        QVERIFY(views->isChecked());
        views->trigger();
        // The window was never shown, so no group is visible here. Only the one switched off may
        // be listed, which means the layout must record explicit hiding rather than visibility.
        QCOMPARE(window.Ribbon->Layout().HiddenGroups, QStringList{QStringLiteral("BarCurrentView")});
    }

    void layoutKey()
    {
        QCOMPARE(RibbonLayoutKey(QStringLiteral("Software\\Zed\\Korvane"), QStringLiteral("KRVMainForm")),
                 QStringLiteral("Software\\Zed\\Korvane\\Layout\\KRVMainForm.BarManager"));
    }

    // What the user changed comes back in a new window of the same kind.
    void layoutRoundTrip()
    {
        // Declared outside the block so it outlives the first window. That window is destroyed
        // before loading, so the second can get the changes only from the registry.
        TRibbonLayout changed;
        {
            TRibbonWindow window;
            TRibbon *ribbon = window.Ribbon;
            ribbon->QuickAccessToolBar()->RemoveItem(window.actOptions);
            ribbon->QuickAccessToolBar()->AddItem(window.actDictionaries);
            ribbon->QuickAccessToolBar()->AddItem(window.actExit);
            ribbon->FindGroup(QStringLiteral("BarActions"))->hide();
            ribbon->SetMinimized(true);
            changed = ribbon->Layout();
            SaveRibbonLayout(*ribbon, LayoutKey);
        }
        QCOMPARE(changed.QuickAccessItems,
                 (QStringList{QStringLiteral("actStats"), QStringLiteral("actDictionaries"), QStringLiteral("actExit")}));
        TRibbonWindow window;
        QVERIFY(LoadRibbonLayout(*window.Ribbon, LayoutKey));
        // The second window has different action objects, so matching layouts show that commands
        // are restored by name.
        QCOMPARE(window.Ribbon->Layout(), changed);
        QVERIFY(window.Ribbon->IsMinimized());
        QCOMPARE(window.Ribbon->QuickAccessToolBar()->Items(),
                 (QList<QAction *>{window.actStats, window.actDictionaries, window.actExit}));

        // An emptied quick access toolbar stays empty.
        window.Ribbon->QuickAccessToolBar()->SetItems({});
        SaveRibbonLayout(*window.Ribbon, LayoutKey);
        TRibbonWindow another;
        QVERIFY(LoadRibbonLayout(*another.Ribbon, LayoutKey));
        QVERIFY(another.Ribbon->QuickAccessToolBar()->Items().isEmpty());
    }

    void nothingStoredKeepsTheDesign()
    {
        TRibbonWindow window;
        const TRibbonLayout design = window.Ribbon->Layout();
        // Relies on init() having deleted the key. The false result tells the caller that nothing
        // was stored, and the layout stays as built.
        QVERIFY(!LoadRibbonLayout(*window.Ribbon, LayoutKey));
        QCOMPARE(window.Ribbon->Layout(), design);
    }

    // Names of commands or groups the window no longer has are skipped; values of another
    // type keep the design for their part.
    void strayStoredValuesAreSkipped()
    {
        // The unknown actGone and the empty entry between the two commas drop out, leaving
        // actRemove and actStats in their stored order.
        RegistryWriteString(HKEY_CURRENT_USER, LayoutKey, QStringLiteral("QuickAccessToolbar"),
                            QStringLiteral("actGone,actRemove,,actStats"));
        RegistryWriteString(HKEY_CURRENT_USER, LayoutKey, QStringLiteral("HiddenToolbars"), QStringLiteral("BarGone"));
        // Written as a string, which is not the type this value is read as, so the ribbon keeps
        // its designed state and stays open.
        RegistryWriteString(HKEY_CURRENT_USER, LayoutKey, QStringLiteral("Minimized"), QStringLiteral("yes"));
        TRibbonWindow window;
        // Loading still reports success, because something was stored even though parts of it were
        // skipped.
        QVERIFY(LoadRibbonLayout(*window.Ribbon, LayoutKey));
        // A default layout hides no group and is not minimized, which is what the two stray values
        // must come to.
        TRibbonLayout expected;
        expected.QuickAccessItems = QStringList{QStringLiteral("actRemove"), QStringLiteral("actStats")};
        QCOMPARE(window.Ribbon->Layout(), expected);
    }

    void ownTextsFromTheLanguage()
    {
        // Has to come before ApplyLanguage(), which takes its texts from the language loaded at
        // that time.
        QVERIFY(LoadLanguage(QStringLiteral("English")));
        TRibbonWindow window;
        window.Ribbon->ApplyLanguage();
        QCOMPARE(window.Ribbon->ApplicationButton()->text(), Translate(QStringLiteral("cSRibbonApplicationButton")));
        // The comparison above would also pass with both texts empty, so each key is checked for a
        // real text. The key is the failure message, which names the one that is missing.
        for (const char *key : {"cSRibbonApplicationButton", "cSRibbonAddToQuickAccess", "cSRibbonRemoveFromQuickAccess",
                                "cSRibbonMinimize", "cSRibbonExpand", "cSRibbonHelp", "cSRibbonCustomizeQuickAccess"})
            QVERIFY2(!Translate(QLatin1String(key)).isEmpty(), key);
    }
};

// The moc file included after this is needed because a class with Q_OBJECT is declared in this
// source file and not in a header.
KRV_TEST_MAIN(TestRibbon)
#include "tst_ribbon.moc"
