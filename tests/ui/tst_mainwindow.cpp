/*
 * Drives the main window the way a user does, through its actions, keys and mouse, and compares
 * what follows with the global settings, the views' filters and the database module. Two
 * collection files are built once for the run; before each test, and each data row, the layout
 * globals are reset and a fresh database module is made, which is destroyed again afterwards. A
 * test sets globals such as DBPath and CurrentView first and creates the form second, because the
 * form reads them while it is constructed. Message boxes and opened addresses are recorded in
 * lists instead of being shown. Results that arrive through the event loop are awaited with the
 * QTRY macros, while a plain QCOMPARE marks what has to hold at once.
 */
#include "core/db/TSQLiteConnection.h"
#include "core/dmMain.h"
#include "core/uDialogs.h"
#include "core/uFileUtils.h"
#include "core/uFormat.h"
#include "core/uMessages.h"
#include "core/uOEM.h"
#include "core/uRegistry.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "core/dmImages.h"
#include "core/windows/frmDebug.h"
#include "support/TMessageBoxes.h"
#include "support/TProgramRun.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "ui/mainwindow/frmMain.h"
#include "ui/mainwindow/frmDetails.h"
#include "ui/editing/frmEditRelease.h"
#include "support/TWhenModal.h"
#include "ui/widgets/grid/TGridTableView.h"
#include "ui/mainwindow/frmMainCommands.h"
#include "ui/widgets/grid/TGridMain.h"
#include "ui/widgets/grid/TGridView.h"
#include "ui/widgets/ribbon/TRibbon.h"
#include "ui/widgets/ribbon/TRibbonQuickAccessToolBar.h"
#include "ui/widgets/ribbon/TRibbonGroup.h"
#include "ui/widgets/ribbon/TRibbonTab.h"

#include <memory>

#include <QActionGroup>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace {

// Looks a command up by its object name. An unknown name ends the whole test run through qFatal,
// so callers can use the result without a null check.
QAction *Action(const TKRVMainForm &Form, const char *Name)
{
    QAction *action = Form.Commands->Action(QLatin1String(Name));
    if (!action)
        qFatal("no action %s", Name);
    return action;
}

// The splitter is no member of the form that tests could use, so it is found by object name; the
// name here has to stay the same as in the form.
QWidget *Splitter(const TKRVMainForm &Form)
{
    return Form.findChild<QWidget *>(QStringLiteral("splDetails"));
}

// The position in the group is the ThumbSize value: with ThumbSize = 2 the third action is checked
// and this returns 2. If no action is checked, checkedAction() is null and the result is -1.
int CheckedThumbSize(const TKRVMainForm &Form)
{
    return Form.Commands->ThumbSizeGroup->actions().indexOf(Form.Commands->ThumbSizeGroup->checkedAction());
}

// Returns a list instead of one name, so that a test also sees when no view action is checked, as
// with an out-of-range CurrentView, or when more than one is.
QStringList CheckedViewActions(const TKRVMainForm &Form)
{
    QStringList names;
    for (QAction *action : Form.Commands->ViewGroup->actions())
        if (action->isChecked())
            names << action->objectName();
    return names;
}

// The commands' keys: action -> portable key text.
QHash<QString, QString> CommandShortcuts()
{
    // Key texts are in the spelling of QKeySequence::PortableText, since shortcutTable compares
    // them as strings. That test compares the whole table both ways, so a command that gains,
    // loses or changes a key needs the same change here; everyShortcutReachesItsAction makes its
    // rows from this table too.
    return {{"actAddMain", "Ins"},          {"actAddMusic", "Ctrl+Alt+A"},     {"actAddByBarcode", "Ctrl+Alt+B"},
            {"actAddByCDROM", "Ctrl+Alt+C"}, {"actAddReleaseManually", "Shift+Ins"}, {"actEditItem", "F2"},
            {"actRemoveSelected", "Del"},   {"actMultiEdit", MultiEditShortcut}, {"actLoanManager", "F7"},
            {"actShowStats", "F8"},         {"actRefresh", "F5"},              {"actHelp", "F1"},
            {"actExit", "Ctrl+Alt+X"},      {"actQuickFilter", "F6"},          {"actThumbView", "Shift+F1"},
            {"actCardsView", "Shift+F2"},   {"actShelveView", "Shift+F3"},     {"actAlbumTableView", "Shift+F4"},
            {"actTracksView", "Shift+F5"},  {"actCustomizeColumns", "F9"},     {"actSelectAll", "Ctrl+A"},
            {"actNewDatabase", "Ctrl+N"},   {"actOpenDatabase", "Ctrl+O"},     {"actSaveDatabase", "Ctrl+S"},
            {"actSaveDatabaseAs", "Ctrl+Alt+S"}, {"actPrint", "Ctrl+P"},       {"actPrintPreview", "Ctrl+Alt+P"}};
}

// The settings the window's layout uses, at their defaults.
void ResetLayoutSettings()
{
    // Used by init, and by layoutRoundTrip between saving and loading: after this call a changed
    // value can only have come out of the settings store.
    MainFormLeft = 10;
    MainFormTop = 10;
    MainFormWidth = 1040;
    MainFormHeight = 830;
    MainFormMaximized = false;
    InfoPaneLocation = 0;
    FrameWidth = 350;
    FrameHeight = 250;
    FrameClosed = false;
    CurrentView = 0;
    ThumbSize = 1;
    ThemeIndex = 0;
    ColorSchemeAccentIndex = 0;
    // With an empty path the form starts without a collection and without a message, so tests that
    // need data have to set DBPath before they create the form.
    DBPath.clear();
}

// A failing QVERIFY in a helper marks the test as failed but returns only from the helper; the
// calling test goes on.
void ShowAndWait(TKRVMainForm &Form)
{
    Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form));
}

// Shown and active, as the keyboard needs it; false when it did not become so.
bool ShowActive(TKRVMainForm &Form)
{
    // Waits for exposure before asking for activation, as a window that is not on screen yet
    // cannot take the keyboard. The result is returned so that the caller can wrap it in QVERIFY
    // and stop there.
    Form.show();
    if (!QTest::qWaitForWindowExposed(&Form))
        return false;
    Form.activateWindow();
    return QTest::qWaitForWindowActive(&Form);
}

// The status entries of the status submenu, as "caption=ID", below "All" and its separator.
QStringList StatusEntries(const TKRVMainForm &Form)
{
    QStringList entries;
    // The first two actions are "All" and the separator; mid(2) skips them and gives an empty list
    // when nothing follows.
    const QList<QAction *> actions = Form.Commands->rpmStatusFilter->actions();
    for (QAction *action : actions.mid(2))
        entries << action->text() + "=" + action->data().toString();
    return entries;
}

// Finds an entry by the status ID in its data, not by caption or position, so it also works after
// the dictionary has changed. Tests look the entry up again for each use, because the menu's
// content changes when it is rebuilt.
QAction *StatusEntry(const TKRVMainForm &Form, int StatusId)
{
    for (QAction *action : Form.Commands->rpmStatusFilter->actions().mid(2))
        if (action->data().toInt() == StatusId)
            return action;
    // qFatal does not return, so no value is needed for an ID without an entry.
    qFatal("no status entry %d", StatusId);
}

// Every criterion in the views' filters, as "view:field=value".
QStringList Criteria(const TKRVMainForm &Form)
{
    // Goes through all views, not just the focused one, so a criterion left behind in another view
    // shows up. "3:StatusId=1" is one in the album table (view 3), "0:StatusId=4" one in the
    // thumbnail view (view 0).
    QStringList criteria;
    // The two-argument arg() fills %2 and %3 in one pass, so a percent sign in a field's value, as
    // in the pattern "%i%", is not taken for a place marker.
    for (int view = 0; view < MainViewCount; ++view)
        for (const TFilterCriterion &criterion : Form.GridMain->View(view)->Filter().Items())
            criteria << QStringLiteral("%1:%2=%3").arg(view).arg(criterion.FieldName, criterion.Value.toString());
    return criteria;
}

} // namespace

// The form is never handed a module, yet it opens its collection through the one held in FModule.
// The module therefore has to exist before a form is created and to outlive it: forms are locals
// of the test functions, and cleanup resets the module after those have returned.
class TestMainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TDataModuleMain> FModule;
    // Holds all the collection files of the tests; the folder and its content are removed with the
    // test object.
    QTemporaryDir FFiles;
    // Two releases, with the IDs 1 and 2, no status set and no tracks. Tests leave it as it is;
    // infoCardWrapsInAPaneOnTheRight, which needs other texts, works on a copy.
    QString FCollection;
    // Four releases with statuses (1, 3, 1, 4) and three tracks.
    QString FStatusCollection;
    // Filled by the message recorder, which keeps writing here for the whole run. Tests compare
    // its size, so it is emptied in init and, where a test expects a message midway, again after
    // that.
    QStringList FMessages;
    QList<QUrl> FOpenedUrls;

    // The settings key that holds the window's bar layout. init deletes it, so that a layout
    // stored by one test does not reach the next.
    QString LayoutKey() const { return SettingsKeyPath + QStringLiteral("\\Layout\\KRVMainForm.BarManager"); }

    // Only swaps the global language and loads it. An open window keeps its old texts until
    // WM_APP_LANGUAGE_CHANGED reaches it, so the caller posts that message afterwards.
    void UseLanguage(const QString &Folder, const QString &Name)
    {
        GlobalLanguage = TXMLLanguage(Folder);
        QVERIFY(LoadLanguage(Name));
    }

private slots:
    void initTestCase()
    {
        // Both calls come before the first module or form is created. FinalizeGlobals in
        // cleanupTestCase is the counterpart of InitializeGlobals.
        InstallIconTheme();
        InitializeGlobals();
        FCollection = FFiles.filePath(QStringLiteral("collection.db"));
        {
            // The inner scope destroys this module before any test opens the file through its own.
            TDataModuleMain module;
            module.CreateDatabase(FCollection, TDataModuleMain::GetNewDatabaseScript());
            module.OpenDatabase(FCollection);
            module.ExecSQL(QStringLiteral("INSERT INTO Releases (Artist, ReleaseName) VALUES"
                                          " ('Miles Davis', 'Kind of Blue'), ('Nina Simone', 'Pastel Blues')"));
        }
        // The second file has the data for filters, navigation and tracks. Status 1 occurs twice,
        // 3 and 4 once and 2 not at all, so a filter on them leaves 2, 1, 1 and 0 rows.
        FStatusCollection = FFiles.filePath(QStringLiteral("statuses.db"));
        {
            TDataModuleMain module;
            module.CreateDatabase(FStatusCollection, TDataModuleMain::GetNewDatabaseScript());
            module.OpenDatabase(FStatusCollection);
            // Both statements run in one call. The database is new, so the releases get the IDs 1
            // to 4 in the order given; the tracks rely on this, two belonging to release 1 and one
            // to release 2.
            module.ExecSQL(QStringLiteral(
                "INSERT INTO Releases (Artist, ReleaseName, StatusId, Label) VALUES"
                " ('Miles Davis', 'Kind of Blue', 1, 'Columbia'), ('Nina Simone', 'Pastel Blues', 3, 'Philips'),"
                " ('Bill Evans', 'Sunday at the Village Vanguard', 1, 'Riverside'), ('Chet Baker', 'Chet', 4, 'Riverside');"
                "INSERT INTO Tracks (ReleaseId, TrackNo, TrackTitle) VALUES"
                " (1, 1, 'So What'), (1, 2, 'Freddie Freeloader'), (2, 1, 'Trouble in Mind')"));
        }
        // From here on a message goes into FMessages instead of opening a box that would wait for
        // an answer.
        krvtest::RecordMessages(FMessages);
        // The handler keeps a pointer to this object and stays installed for the whole run. It
        // replaces the opening of a browser by a note of the address.
        SetShellOpenHandler([this](const QUrl &Url) { FOpenedUrls << Url; });
    }

    // Runs before every test function and, for data-driven tests, before every row, so no row sees
    // what the one before it set.
    void init()
    {
        ResetLayoutSettings();
        RegistryDeleteKey(HKEY_CURRENT_USER, LayoutKey());
        // Each test starts as the program does: a database module that has opened nothing yet.
        FModule = std::make_unique<TDataModuleMain>();
        FMessages.clear();
        FOpenedUrls.clear();
    }

    // By now the test function has returned and its local forms are gone, so no window is left
    // that still uses the module.
    void cleanup() { FModule.reset(); }

    void cleanupTestCase() { FinalizeGlobals(); }

    // Geometry, pane side and size, view, thumbnail size and the ribbon set by the user come
    // back after a restart, through the settings store.
    void layoutRoundTrip()
    {
        // Each value differs from its default in ResetLayoutSettings, so a match below shows that
        // the form read it and did not start on a default.
        MainFormLeft = 40;
        MainFormTop = 50;
        MainFormWidth = 900;
        MainFormHeight = 700;
        InfoPaneLocation = iplRight;
        FrameWidth = 333;
        FrameHeight = 222;
        CurrentView = mvAlbumTable;
        ThumbSize = 2;
        {
            // The scope makes the first window go away completely before the second one stands in
            // for the restart.
            TKRVMainForm form;
            QCOMPARE(form.pos(), QPoint(40, 50));
            QCOMPARE(form.size(), QSize(900, 700));
            QCOMPARE(form.PaneLocation(), iplRight);
            QVERIFY(Action(form, "actDetailPanelRight")->isChecked());
            QCOMPARE(CheckedViewActions(form), QStringList{"actAlbumTableView"});
            QCOMPARE(form.FocusedView(), int(mvAlbumTable));
            QCOMPARE(CheckedThumbSize(form), 2);
            ShowAndWait(form);
            // A pane at the side takes its size from FrameWidth; FrameHeight, set to 222 above,
            // has no part in it yet.
            QCOMPARE(form.pnlExtraInfo->width(), 333);

            // What the user changes.
            form.move(60, 70);
            form.resize(950, 720);
            // The command writes the setting at once, but the pane gets its new size with the next
            // layout pass. The first is therefore compared directly and the second awaited.
            Action(form, "actDetailPanelTop")->trigger();
            QCOMPARE(InfoPaneLocation, int(iplTop));
            QTRY_COMPARE(form.pnlExtraInfo->height(), 222);
            QWidget *splitter = Splitter(form);
            // The grip is near the left end because the middle of the splitter is the spot that
            // closes the pane when clicked. The y value is the middle of the strip's thickness.
            const QPoint grip(10, splitter->height() / 2);
            QTest::mousePress(splitter, Qt::LeftButton, {}, grip);
            // The pane is above the splitter, so moving 40 pixels down makes it higher: 222 + 40 =
            // 262. FrameWidth has to stay at 333, as it belongs to the side positions.
            QTest::mouseMove(splitter, grip + QPoint(0, 40));
            QTest::mouseRelease(splitter, Qt::LeftButton, {}, grip + QPoint(0, 40));
            QCOMPARE(FrameHeight, 262);
            QCOMPARE(FrameWidth, 333);
            Action(form, "actShelveView")->trigger();
            // Actions of this group are in the order of the ThumbSize values, so the first one
            // stands for 0.
            form.Commands->ThumbSizeGroup->actions().at(0)->trigger();
            QCOMPARE(ThumbSize, 0);
            form.Ribbon->SetMinimized(true);
            QVERIFY(form.close());
        }
        // Compared after the window has been closed and destroyed; these globals are what
        // SaveSettings then writes.
        QCOMPARE(MainFormLeft, 60);
        QCOMPARE(MainFormTop, 70);
        QCOMPARE(MainFormWidth, 950);
        QCOMPARE(MainFormHeight, 720);

        // The reset in between matters: without it the globals would still hold the right values
        // and the test would pass even if LoadSettings read nothing.
        SaveSettings();
        ResetLayoutSettings();
        LoadSettings();
        TKRVMainForm form;
        QCOMPARE(form.pos(), QPoint(60, 70));
        QCOMPARE(form.size(), QSize(950, 720));
        QCOMPARE(form.PaneLocation(), iplTop);
        QCOMPARE(CheckedViewActions(form), QStringList{"actShelveView"});
        QCOMPARE(CheckedThumbSize(form), 0);
        // ResetLayoutSettings does not touch the ribbon's state, so this checks that the new
        // window restores it itself.
        QVERIFY(form.Ribbon->IsMinimized());
        ShowAndWait(form);
        // The size reached by dragging comes back, not the 222 the pane had before it.
        QTRY_COMPARE(form.pnlExtraInfo->height(), 262);
    }

    // The hot zone closes and reopens the pane; a closed pane and a maximized window come
    // back closed and maximized, with the last normal size behind the maximized window.
    // In debug mode the debug window comes with the main window, under it, and keeps to it
    // when the window moves; it goes with the window.
    void debugModeShowsTheDebugWindowUnderTheWindow()
    {
        // Set before the form is created. It is a global that init does not reset, so the test
        // switches it off again itself.
        DebugMode = true;
        DBPath = FCollection;
        {
            TKRVMainForm form;
            ShowAndWait(form);
            QVERIFY(DebugForm);
            QTRY_VERIFY(DebugForm->isVisible());
            // QRect::bottom() is top + height - 1, the last row inside the rectangle, so the row
            // right below the window is one further. A frame from 60 with a height of 500 ends at
            // 559, and the debug window then starts at 560.
            QCOMPARE(DebugForm->frameGeometry().top(), form.frameGeometry().bottom() + 1);
            QCOMPARE(DebugForm->frameGeometry().left(), form.frameGeometry().left());
            form.setGeometry(120, 60, 800, 500);
            // The debug window follows by events after the main window has moved, so its top is
            // awaited; once it is right, the width is compared directly.
            QTRY_COMPARE(DebugForm->frameGeometry().top(), form.frameGeometry().bottom() + 1);
            QCOMPARE(DebugForm->frameGeometry().width(), form.frameGeometry().width());
        }
        DebugMode = false;
        // The pointer itself has to be null after the main window is gone, so that code testing
        // DebugForm does not reach a destroyed window.
        QCOMPARE(DebugForm, nullptr);
    }

    // Three clicks take the pane from open to closed, open and closed again, so the first window
    // ends with a closed pane. The second window is built from the globals alone, without going
    // through the settings store.
    void closedSplitterAndMaximizedWindow()
    {
        MainFormWidth = 900;
        MainFormHeight = 700;
        {
            TKRVMainForm form;
            ShowAndWait(form);
            QWidget *splitter = Splitter(form);
            // Press and release at the same place in the middle toggle the pane; layoutRoundTrip
            // drags the same splitter away from the middle to resize it.
            QTest::mouseClick(splitter, Qt::LeftButton, {}, splitter->rect().center());
            QVERIFY(form.IsPaneClosed());
            QVERIFY(FrameClosed);
            QVERIFY(!form.pnlExtraInfo->isVisible());
            QTest::mouseClick(splitter, Qt::LeftButton, {}, splitter->rect().center());
            QVERIFY(!FrameClosed);
            QVERIFY(form.pnlExtraInfo->isVisible());
            QTest::mouseClick(splitter, Qt::LeftButton, {}, splitter->rect().center());
            QVERIFY(FrameClosed);

            form.showMaximized();
            // The change of window state is reported by an event, so the flag is awaited. The size
            // settings must then still be 900 by 700 and not the size of the screen.
            QTRY_VERIFY(MainFormMaximized);
            QCOMPARE(MainFormWidth, 900);
            QCOMPARE(MainFormHeight, 700);
            QVERIFY(form.close());
        }
        // A value unlike the 250 of the first window: if the form applied it to the closed pane,
        // the size hint below would be 400.
        FrameHeight = 400;
        TKRVMainForm form;
        QVERIFY(form.IsPaneClosed());
        // The stored size is not applied to a closed pane.
        QCOMPARE(form.pnlExtraInfo->sizeHint().height(), 250);
        ShowAndWait(form);
        QTRY_VERIFY(form.isMaximized());
        // normalGeometry() is the size the window returns to when it is no longer maximized, here
        // the stored 900 by 700.
        QCOMPARE(form.normalGeometry().size(), QSize(900, 700));
    }

    // Neither 7 nor 5 names a view or a pane place. The form falls back to the thumbnails and to
    // the bottom for what it shows, but leaves both settings as they were found; only a command of
    // the user writes a valid value.
    void outOfRangeStoredValues()
    {
        CurrentView = 7;
        InfoPaneLocation = 5;
        TKRVMainForm form;
        // No view action is checked, although the thumbnails are in front: the check marks follow
        // the setting and not the fallback.
        QCOMPARE(CheckedViewActions(form), QStringList());
        QCOMPARE(form.FocusedView(), int(mvThumbs));
        QCOMPARE(CurrentView, 7);
        QCOMPARE(form.PaneLocation(), iplBottom);
        QVERIFY(Action(form, "actDetailPanelBottom")->isChecked());
        QCOMPARE(InfoPaneLocation, 5);
        // A view command puts the setting right again.
        Action(form, "actCardsView")->trigger();
        QCOMPARE(CurrentView, int(mvCards));
    }

    void themeChangedMessage_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<int>("accent");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<int>("expectedAccent");
        // Starting from theme 5 (2010 silver) with the purple accent.
        QTest::newRow("2010 black, green") << 4 << 2 << int(rs2010) << "Black" << int(rcsaGreen);
        // A theme out of range is not simply ignored: the scheme stays "Silver", as with theme 5,
        // but the style changes from 2010 to 2013. The accent is valid and is applied.
        QTest::newRow("theme out of range") << 9 << 1 << int(rs2013) << "Silver" << int(rcsaBlue);
        // Theme and accent are judged separately: theme 0 takes effect, while accent 7 leaves the
        // purple one that was set before.
        QTest::newRow("accent out of range") << 0 << 7 << int(rs2013) << "White" << int(rcsaPurple);
    }
    void themeChangedMessage()
    {
        QFETCH(int, theme);
        QFETCH(int, accent);
        QFETCH(int, style);
        QFETCH(QString, scheme);
        QFETCH(int, expectedAccent);
        // Both start values differ from what the rows send, so a message that had no effect would
        // show.
        ThemeIndex = 5;
        ColorSchemeAccentIndex = 4;
        TKRVMainForm form;
        // The message is only queued here, with the theme and the accent as its two numbers.
        // sendPostedEvents delivers it to the form at once, so the comparisons below need no
        // waiting.
        PostAppMessage(&form, WM_APP_THEME_CHANGED, {}, {}, theme, accent);
        QCoreApplication::sendPostedEvents(&form);
        QCOMPARE(int(form.Ribbon->Style()), style);
        QCOMPARE(form.Ribbon->ColorSchemeName(), scheme);
        QCOMPARE(int(form.Ribbon->ColorSchemeAccent()), expectedAccent);
        // The window's own styles and the quick filter take their colours from the ribbon,
        // whichever theme is on; the details pane alone keeps its white background.
        QCOMPARE(form.StyleRibbonBackground.Color, form.Ribbon->BackgroundColor());
        QCOMPARE(form.StyleRibbonBackground.TextColor, form.Ribbon->TextColor());
        QCOMPARE(form.palette().color(QPalette::Window), form.Ribbon->BackgroundColor());
        QCOMPARE(form.pnlQuickFilter->palette().color(QPalette::Window), form.Ribbon->BackgroundColor());
        QCOMPARE(form.pnlQuickFilter->palette().color(QPalette::WindowText), form.Ribbon->TextColor());
        QCOMPARE(form.pnlExtraInfo->palette().color(QPalette::Window), QColor(Qt::white));
    }

    // The ribbon holds its six tabs with all their groups, "General" active.
    void ribbonTabsAndGroups()
    {
        // The lists are compared in order, so moving a tab or a group fails the test just as a
        // missing one does.
        TKRVMainForm form;
        QStringList tabs;
        for (TRibbonTab *tab : form.Ribbon->Tabs())
            tabs << tab->objectName() + ":" + tab->Caption();
        QCOMPARE(tabs, (QStringList{"rtGeneral:General", "rtView:View and dictionaries",
                                    "rtReportingAndExport:Statistics and export", "rtDatabase:Database management",
                                    "rtLoanManager:Loan manager", "rtHelp:Help"}));
        QStringList groups;
        for (TRibbonGroup *group : form.Ribbon->Groups())
            groups << group->objectName();
        QCOMPARE(groups, (QStringList{"BarActions", "BarCurrentView", "BarSearch", "BarSorting", "BarView",
                                      "BarDictionaries", "BarStatistics", "BarExport", "BarPrint",
                                      "BarDatabaseOperations", "BarLoans", "BarHelp"}));
        QCOMPARE(form.Ribbon->ActiveTab()->objectName(), QString("rtGeneral"));
    }

    // With English, no element of the window is left without its text.
    void englishGivesEveryElementAText()
    {
        TKRVMainForm form;
        // The object name is passed as the message of each check, because a failure in a loop
        // would otherwise not tell which element has no text.
        for (QAction *action : form.Commands->Actions())
            QVERIFY2(!action->text().isEmpty(), qPrintable(action->objectName()));
        for (TRibbonTab *tab : form.Ribbon->Tabs())
            QVERIFY2(!tab->Caption().isEmpty(), qPrintable(tab->objectName()));
        for (TRibbonGroup *group : form.Ribbon->Groups())
            QVERIFY2(!group->Caption().isEmpty(), qPrintable(group->objectName()));
        // A composed tip is rich text with a bold title and a paragraph. The standard footer has
        // to be there exactly where the definition asks for it, so the comparison also fails when
        // a tip has it without asking.
        for (const TMainScreenTipDef &def : MainScreenTipDefs) {
            QObject *target = form.Commands->ScreenTipTarget(QLatin1String(def.Target));
            QVERIFY2(target, def.Name);
            const QString tip = target->property("toolTip").toString();
            QVERIFY2(tip.contains(QStringLiteral("<b>")) && tip.contains(QStringLiteral("<p")), def.Name);
            QCOMPARE(tip.contains(QStringLiteral("Press F1 for more help.")), def.ShowStandardFooter);
        }
        for (const char *described : {"actAddMusic", "actExportToPDF", "actPrintPreview"})
            QVERIFY2(!Action(form, described)->statusTip().isEmpty(), described);
        // These separators are titled, so they need a caption like any command.
        for (const char *separator : {"sepAddTop", "sepExport", "sepStatus", "sepCustomization"})
            QVERIFY2(!Action(form, separator)->text().isEmpty(), separator);
        QCOMPARE(form.Commands->rpmExport->title(), QString("Export to"));
        QCOMPARE(form.Commands->lSearch->text(), QString("Keyword"));
    }

    // A second language, applied live through WM_APP_LANGUAGE_CHANGED, and back to English.
    void languageChangedMessage()
    {
        // The form is created in English and then switched, so the test covers the replacing of
        // existing texts and not the first filling.
        TKRVMainForm form;
        UseLanguage(krvtest::TestDataPath(QStringLiteral("lang/")), QStringLiteral("Test"));
        PostAppMessage(&form, WM_APP_LANGUAGE_CHANGED);
        QCoreApplication::sendPostedEvents(&form);

        QCOMPARE(form.Ribbon->FindTab(QStringLiteral("rtGeneral"))->Caption(), QString("Allgemein"));
        // The test language has no text for this tab. The caption becomes empty; the English one
        // is not kept as a substitute.
        QCOMPARE(form.Ribbon->FindTab(QStringLiteral("rtView"))->Caption(), QString());
        QCOMPARE(form.Ribbon->FindGroup(QStringLiteral("BarActions"))->Caption(), QString("Aktionen"));
        QCOMPARE(form.Ribbon->FindGroup(QStringLiteral("BarDatabaseOperations"))->Caption(), QString("Datenbank"));
        QCOMPARE(Action(form, "actThumbView")->text(), QString("&Miniaturen"));
        QCOMPARE(Action(form, "actAddMain")->text(), QString::fromUtf8("Musik hinzufügen"));
        // A missing key leaves the command without a caption, not without its key.
        QCOMPARE(Action(form, "actEditItem")->text(), QString());
        QCOMPARE(Action(form, "actEditItem")->shortcut(), QKeySequence(Qt::Key_F2));
        // The pane places keep the form's texts.
        QCOMPARE(Action(form, "actDetailPanelBottom")->text(), QString("Bottom"));
        QCOMPARE(Action(form, "actAddByBarcode")->statusTip(), QString::fromUtf8("Über den Strichcode suchen."));
        QCOMPARE(Action(form, "sepAddTop")->text(), QString("Online finden"));
        QCOMPARE(form.Commands->lSearchBy->text(), QString("Suchen in"));
        // The expected tip is put together by the program's own ComposeScreenTip from the texts of
        // the test language, so the test checks the texts and not the markup.
        QCOMPARE(Action(form, "actAddMain")->toolTip(),
                 ComposeScreenTip({"ScreenTipAddMusic", QString::fromUtf8("Musik hinzufügen"),
                                   "Alben suchen oder eingeben.", true},
                                  QString::fromUtf8("F1 drücken.")));
        // This tip is defined without the standard footer, so an empty footer text is passed.
        QCOMPARE(Action(form, "actHelp")->toolTip(),
                 ComposeScreenTip({"ScreenTipHelp", "Hilfe", QString::fromUtf8("Die Hilfe öffnen."), false}, {}));
        // The product name comes from OEMInfo and is the same in every language.
        QVERIFY(form.windowTitle().endsWith(OEMInfo.Product));

        // "Search by": the 24 release fields by their labels, sorted, "Artist" chosen, and
        // each with the editor its keyword takes.
        QComboBox *searchBy = form.Commands->edtSearchBy;
        QCOMPARE(searchBy->count(), 24);
        QStringList labels;
        for (int i = 0; i < searchBy->count(); ++i)
            labels << searchBy->itemText(i);
        QStringList sorted = labels;
        // Sorts a copy in the way the box has to be sorted and compares the two. The comparison
        // ignores case but does not follow the rules of a locale, so a label with an umlaut comes
        // after one with a plain letter in the same place.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const QString &A, const QString &B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
        QCOMPARE(labels, sorted);
        QCOMPARE(searchBy->currentText(), QString::fromUtf8("Künstler"));
        // An entry's data names the editor its keyword uses. A genre is chosen from a lookup list,
        // while a title is typed in as text and has no name there.
        QCOMPARE(searchBy->itemData(searchBy->findText(QStringLiteral("Stilrichtung"))).toString(),
                 QString("LookupComboBoxItemGenre"));
        QCOMPARE(searchBy->itemData(searchBy->findText(QStringLiteral("Titel"))).toString(), QString());

        // Qt's own texts follow the language's locale.
        QCOMPARE(QCoreApplication::translate("QShortcut", "Ctrl"), QString("Strg"));

        // The language is global and init does not reset it, so English has to come back here for
        // the tests that follow, which compare English captions.
        UseLanguage(QString(), QStringLiteral("English"));
        PostAppMessage(&form, WM_APP_LANGUAGE_CHANGED);
        QCoreApplication::sendPostedEvents(&form);
        QCOMPARE(form.Ribbon->FindTab(QStringLiteral("rtGeneral"))->Caption(), QString("General"));
        QCOMPARE(Action(form, "actEditItem")->text(), QString("&Edit item"));
        // The box is filled again but stays the same widget, so the pointer is still good. The
        // choice survives as a field: "Künstler" becomes "Artist".
        QCOMPARE(searchBy->currentText(), QString("Artist"));
        QCOMPARE(QCoreApplication::translate("QShortcut", "Ctrl"), QString("Ctrl"));
    }

    void qtLocaleOfLocaleId_data()
    {
        // The numbers are Windows locale identifiers in decimal. 1046 (0x0416) and 2070 (0x0816)
        // have the same low byte for Portuguese and differ in the part for the country, so the
        // language part alone would not be enough to choose the Qt locale.
        QTest::addColumn<int>("localeId");
        QTest::addColumn<QString>("qtLocale");
        QTest::newRow("English") << 1033 << "en_US";
        QTest::newRow("German") << 1031 << "de_DE";
        QTest::newRow("Brazilian Portuguese") << 1046 << "pt_BR";
        QTest::newRow("Portuguese") << 2070 << "pt_PT";
        QTest::newRow("Chinese, simplified") << 2052 << "zh_CN";
        // Zero and an unknown number both give an empty name and not a default language.
        QTest::newRow("none") << 0 << "";
        QTest::newRow("unknown") << 12345 << "";
    }
    void qtLocaleOfLocaleId()
    {
        QFETCH(int, localeId);
        QFETCH(QString, qtLocale);
        QCOMPARE(QtLocaleNameOfLocaleId(localeId), qtLocale);
    }

    // Every shortcut of the command table belongs to exactly one action of the window, and
    // no other action of the window has one.
    void shortcutTable()
    {
        const QHash<QString, QString> expected = CommandShortcuts();
        TKRVMainForm form;
        // Two maps for two directions: owners finds a key used twice, found collects what each
        // action has for the comparison with the table.
        QHash<QString, QString> found;
        QHash<QKeySequence, QString> owners;
        // Searches all actions below the form and not only those of Commands. An action created
        // elsewhere with a key of its own thus ends up in found, and the comparison fails.
        for (QAction *action : form.findChildren<QAction *>()) {
            for (const QKeySequence &key : action->shortcuts()) {
                QVERIFY2(!owners.contains(key), qPrintable(key.toString() + " twice"));
                owners.insert(key, action->objectName());
                // An action with two keys would keep only the last one in this map.
                found.insert(action->objectName(), key.toString(QKeySequence::PortableText));
            }
        }
        QCOMPARE(found, expected);
        // Shift+F2 belongs to the cards view. Compared as key sequences, so a different spelling
        // of the same keys would not get past the check.
        QVERIFY(QKeySequence(QLatin1String(MultiEditShortcut)) != QKeySequence(QStringLiteral("Shift+F2")));
    }

    // Pressing each key runs its action (all enabled for the test) and only that one.
    void everyShortcutReachesItsAction_data()
    {
        // The key text serves as the row's name, which works because no two commands share a key.
        // The rows come in the order of the hash, which is not fixed.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("action");
        const QHash<QString, QString> shortcuts = CommandShortcuts();
        for (auto it = shortcuts.cbegin(); it != shortcuts.cend(); ++it)
            QTest::newRow(qPrintable(it.value())) << it.value() << it.key();
    }
    void everyShortcutReachesItsAction()
    {
        QFETCH(QString, key);
        QFETCH(QString, action);
        TKRVMainForm form;
        QVERIFY(ShowActive(form));
        // The list is kept, because the spies are matched with the actions by index: spies[i]
        // watches actions[i].
        QList<QAction *> actions = form.Commands->Actions();
        // QSignalSpy cannot be copied, which QList needs of its elements, so each spy is held by a
        // shared pointer.
        QList<std::shared_ptr<QSignalSpy>> spies;
        // A disabled action does not react to its key, and with no collection open some commands
        // could be disabled.
        for (QAction *each : actions) {
            each->setEnabled(true);
            spies << std::make_shared<QSignalSpy>(each, &QAction::triggered);
        }
        // Commands that open a modal window (the print preview) are answered by closing it.
        QTimer closer;
        // A command that opens a modal window does not return before that window is closed, and
        // keySequence waits with it. The timer still fires inside the window's own event loop and
        // closes it.
        connect(&closer, &QTimer::timeout, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        closer.start(50);
        QTest::keySequence(&form, QKeySequence(key));
        // The name is part of both pairs, so a failure says which action ran too often or not at
        // all. The expected count is 1 for the action of this row and 0 for the others.
        for (int i = 0; i < actions.size(); ++i)
            QCOMPARE(qMakePair(actions[i]->objectName(), int(spies[i]->count())),
                     qMakePair(actions[i]->objectName(), actions[i]->objectName() == action ? 1 : 0));
    }

    // F2 with Shift is close to other commands' keys, so the test also watches multi-edit. That
    // action is checked to be enabled first, since a disabled one would stay silent for the wrong
    // reason.
    void shiftF2SwitchesToTheCardsView()
    {
        TKRVMainForm form;
        QVERIFY(ShowActive(form));
        QSignalSpy multiEdit(Action(form, "actMultiEdit"), &QAction::triggered);
        QVERIFY(Action(form, "actMultiEdit")->isEnabled());
        QTest::keyClick(&form, Qt::Key_F2, Qt::ShiftModifier);
        QCOMPARE(CurrentView, int(mvCards));
        QCOMPARE(CheckedViewActions(form), QStringList{"actCardsView"});
        QVERIFY(Action(form, "actCardsView")->isEnabled());
        QCOMPARE(multiEdit.count(), 0);
    }

    // Help opens the overview page; the Insert key flips the keyboard panel's insert mode.
    void helpAndKeyboardPanel()
    {
        TKRVMainForm form;
        QVERIFY(ShowActive(form));
        // The key and the ribbon's help button are two ways to the same page, so two equal
        // addresses are recorded.
        QTest::keyClick(&form, Qt::Key_F1);
        form.Ribbon->HelpButton()->click();
        QCOMPARE(FOpenedUrls.size(), 2);
        QVERIFY(FOpenedUrls.at(0).toString().endsWith(QStringLiteral("/Help/user-interface-overview.htm")));
        QCOMPARE(FOpenedUrls.at(1), FOpenedUrls.at(0));

        // Insert is also the key of "add music": its window is answered by closing it
        QTimer closer;
        connect(&closer, &QTimer::timeout, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        closer.start(50);
        auto *insert = form.findChild<QLabel *>(QStringLiteral("lInsert"));
        QCOMPARE(insert->text(), QString("INS"));
        // Sent to the native window instead of a widget, so the press goes the way of a real one
        // and reaches both the shortcut and the insert mode.
        QTest::keyClick(form.windowHandle(), Qt::Key_Insert);
        QCOMPARE(insert->text(), QString("OVR"));
        QTest::keyClick(form.windowHandle(), Qt::Key_Insert);
        QCOMPARE(insert->text(), QString("INS"));
        // The offscreen platform cannot tell the lock keys: their texts stay blank.
        QCOMPARE(form.findChild<QLabel *>(QStringLiteral("lCapsLock"))->text(), QString());
        QVERIFY(!form.StatusPanelProgress->isVisible());
    }

    // A collection that is missing or not a collection leaves an empty window, without a crash;
    // the document name still shows the stored file.
    void collectionAtStart_data()
    {
        // An empty file name stands for a first start, on which no collection has been chosen.
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("opens");
        QTest::newRow("collection") << "collection.db" << true;
        QTest::newRow("missing") << "missing.db" << false;
        QTest::newRow("not a collection") << "notes.db" << false;
        QTest::newRow("none yet") << "" << false;
    }
    void collectionAtStart()
    {
        QFETCH(QString, file);
        QFETCH(bool, opens);
        // Plain text under a .db name: the file exists but is not a database. It is written again
        // for every row, which does no harm to the other rows.
        krvtest::WriteFileBytes(FFiles.filePath(QStringLiteral("notes.db")), "just some notes\n");
        DBPath = file.isEmpty() ? QString() : FFiles.filePath(file);

        // The constructor opens the collection, so the connection, the document name and the
        // messages can be compared right after it.
        TKRVMainForm form;
        QCOMPARE(FModule->Connected(), opens);
        QCOMPARE(form.Ribbon->DocumentName(), file);
        QTRY_COMPARE(form.GridMain->ItemCount(), opens ? 2 : 0);
        // Only a file that cannot be opened is reported; the first start is quiet.
        QCOMPARE(FMessages.size(), opens || file.isEmpty() ? 0 : 1);
        // Shown last, because painting an empty window is one of the things that must not crash.
        ShowAndWait(form);
    }

    // A window named after the command that opens it drops the command's mnemonic marker.
    void windowTitlesFromCommands_data()
    {
        // The expected titles are the English captions without the "&". The corner button of the
        // dictionaries group is listed as well; it opens the same window as the media types
        // command.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("title");
        QTest::newRow("options") << "actOptions" << "Advanced options";
        QTest::newRow("media types") << "actEditMediaTypes" << "Media types - Edit";
        QTest::newRow("statuses") << "actEditStatuses" << "Statuses - Edit";
        QTest::newRow("genres") << "actEditGenres" << "Genres - Edit";
        QTest::newRow("conditions") << "actEditConditions" << "Conditions - Edit";
        QTest::newRow("channels") << "actEditChannels" << "Channels - Edit";
        QTest::newRow("all dictionaries") << "BarDictionariesCaptionButtons0" << "Media types - Edit";
        QTest::newRow("friends") << "actEditFriends" << "Edit friends list";
        QTest::newRow("loan manager") << "actLoanManager" << "Loan manager";
        QTest::newRow("statistics") << "actShowStats" << "Statistics";
        QTest::newRow("sort") << "actSort" << "Sort data";
    }
    void windowTitlesFromCommands()
    {
        QFETCH(QString, command);
        QFETCH(QString, title);
        DBPath = FCollection;
        TKRVMainForm form;
        // The commands are tried only after both releases are there, as their enabled state is
        // checked below.
        QTRY_COMPARE(form.GridMain->ItemCount(), 2);
        QString shown;
        // Has to be set up before the trigger: trigger() returns only after the dialog has closed,
        // so nothing after it could reach the open dialog. The title is copied out because the
        // dialog may be gone afterwards, and reject() leaves without saving.
        WhenModal([&](QDialog &Dialog) {
            shown = Dialog.windowTitle();
            Dialog.reject();
        });
        QAction *action = Action(form, qPrintable(command));
        QVERIFY(action->isEnabled());
        action->trigger();
        QCOMPARE(shown, title);
    }

    // The details pane follows the release focused in any release view.
    void detailsFollowTheFocus()
    {
        DBPath = FCollection;
        TKRVMainForm form;
        TDataSet &info = FModule->qReleaseInfo;
        QTRY_COMPARE(form.GridMain->ItemCount(), 2);
        // After opening, the first record has the focus, so the details query already asks for
        // release 1.
        QCOMPARE(info.ParamValue(QStringLiteral("ReleaseId")).toInt(), 1);
        Action(form, "actAlbumTableView")->trigger();
        // Record numbers start at 0 and IDs at 1, so focusing record 1 makes the details query ask
        // for release 2.
        QVERIFY(form.GridMain->FocusedView()->FocusRecord(1));
        QCOMPARE(info.ParamValue(QStringLiteral("ReleaseId")).toInt(), 2);
        QCOMPARE(info.FieldByName(QStringLiteral("ReleaseName"))->Value().toString(), QString("Pastel Blues"));
        QTRY_VERIFY(form.StatusPanelItems->text().contains(QLatin1Char('2')));
        // The tracks view keeps the chosen "search by" field where its data set has it.
        form.Commands->edtSearchBy->setCurrentText(FModule->qReleasesMain.FieldByName("ReleaseName")->DisplayLabel());
        Action(form, "actTracksView")->trigger();
        QCOMPARE(form.Commands->edtSearchBy->currentText(),
                 FModule->qTracksAll.FieldByName(QStringLiteral("ReleaseName"))->DisplayLabel());
    }

    // The details pane shows the focused release of the release view in front, or nothing
    // when a filter leaves that view no record; another collection shows its own release
    // even under the same ID.
    void detailsFollowFiltersAndCollections()
    {
        // The expected name is taken from the view's focused record each time, not written down,
        // because which record gets the focus after a filter is not what is tested here.
        DBPath = FStatusCollection;
        CurrentView = mvAlbumTable;
        TKRVMainForm form;
        ShowAndWait(form);
        QTRY_COMPARE(form.GridMain->ItemCount(), 4);
        TGridView &albums = *form.GridMain->FocusedView();
        TDataSet &releases = FModule->qReleasesMain;
        const auto shown = [&form] { return form.FrameDetails->InfoText(QStringLiteral("ReleaseName")); };
        const auto focused = [&] {
            // FocusedRecord() is negative when the filter leaves no row. The empty name then
            // matches what the pane shows for no release.
            const int record = albums.FocusedRecord();
            return record < 0 ? QString()
                              : releases.RowValue(record, releases.FieldByName(QStringLiteral("ReleaseName"))->Index()).toString();
        };
        QVERIFY(albums.FocusRecord(1));
        QTRY_COMPARE(shown(), QString("Pastel Blues"));

        StatusEntry(form, 1)->trigger(); // Pastel Blues has status 3
        QTRY_COMPARE(form.StatusPanelItems->text(), QString("2 items"));
        QVERIFY(focused() != QString("Pastel Blues"));
        QTRY_COMPARE(shown(), focused());
        // No release has status 2, so the view is empty and both the release and its tracks have
        // to leave the pane.
        StatusEntry(form, 2)->trigger(); // none
        QTRY_COMPARE(form.StatusPanelItems->text(), QString("0 items"));
        QTRY_COMPARE(shown(), QString());
        QVERIFY(form.FrameDetails->TrackLines().isEmpty());
        Action(form, "actFilterStatusAll")->trigger();
        QTRY_COMPARE(form.StatusPanelItems->text(), QString("4 items"));
        QTRY_COMPARE(shown(), focused());

        // Its two releases get the IDs 1 and 2, which also exist in the first collection. A pane
        // that compared only IDs would take them for the release it already shows.
        const QString other = FFiles.filePath(QStringLiteral("other.db"));
        {
            TDataModuleMain module;
            module.CreateDatabase(other, TDataModuleMain::GetNewDatabaseScript());
            module.OpenDatabase(other);
            module.ExecSQL(QStringLiteral("INSERT INTO Releases (Artist, ReleaseName) VALUES"
                                          " ('Sonny Rollins', 'Saxophone Colossus'), ('Art Blakey', 'Moanin')"));
        }
        // Records 0 and 1 are the two whose IDs exist in both files. The collection is exchanged
        // under the open window in both directions for each of them.
        for (int record : {0, 1}) {
            QVERIFY(albums.FocusRecord(record));
            FModule->OpenDatabase(other);
            QTRY_COMPARE(form.StatusPanelItems->text(), QString("2 items"));
            QTRY_COMPARE(shown(), focused());
            // Without this, the comparison above would also pass when pane and view were both
            // empty.
            QVERIFY(!shown().isEmpty());
            FModule->OpenDatabase(FStatusCollection);
            QTRY_COMPARE(form.StatusPanelItems->text(), QString("4 items"));
            QTRY_COMPARE(shown(), focused());
        }
    }

    // Status entries replace each other's criterion, in whichever view it was made; the
    // item count shows the rows left.
    void statusEntriesLeaveOneStatusCriterion()
    {
        DBPath = FStatusCollection;
        CurrentView = mvAlbumTable;
        TKRVMainForm form;
        ShowAndWait(form);
        QTRY_COMPARE(form.StatusPanelItems->text(), QString("4 items"));

        StatusEntry(form, 1)->trigger();
        // The filter changes at once and is compared directly; the item count in the status bar
        // follows later and is awaited.
        QCOMPARE(Criteria(form), QStringList{"3:StatusId=1"});
        QVERIFY(form.GridMain->View(mvAlbumTable)->Filter().Active());
        QTRY_COMPARE(form.StatusPanelItems->text(), QString("2 items"));
        QCOMPARE(form.GridMain->View(mvAlbumTable)->Filter().Items().front().DisplayText, QString("In collection"));

        StatusEntry(form, 3)->trigger();
        QCOMPARE(Criteria(form), QStringList{"3:StatusId=3"});
        QTRY_COMPARE(form.StatusPanelItems->text(), QString("1 items"));
        // The check mark moves with the criterion; the group lets only one entry be checked.
        QCOMPARE(form.Commands->StatusFilterGroup->checkedAction(), StatusEntry(form, 3));

        // Made in the thumbnail view, the new criterion replaces the album table's.
        Action(form, "actThumbView")->trigger();
        // Each view has its own filter: the thumbnails show all 4 releases while the album table
        // is still limited to status 3.
        QTRY_COMPARE(form.StatusPanelItems->text(), QString("4 items"));
        StatusEntry(form, 4)->trigger();
        QCOMPARE(Criteria(form), QStringList{"0:StatusId=4"});
        QTRY_COMPARE(form.StatusPanelItems->text(), QString("1 items"));
        Action(form, "actAlbumTableView")->trigger();
        // The album table shows everything again, because the entry chosen in the other view took
        // its criterion away.
        QTRY_COMPARE(form.StatusPanelItems->text(), QString("4 items"));
    }

    // "All" removes the status criterion alone: not the criteria of the other kinds, not even
    // one on the same field, and nothing once its own criterion is gone.
    void allRemovesOnlyTheStatusCriterion()
    {
        DBPath = FStatusCollection;
        CurrentView = mvAlbumTable;
        TKRVMainForm form;
        // This test never shows the window, so it fills the menu itself; tests that show the
        // window first find the entries already there.
        form.BuildStatusFilterMenu();
        QTRY_COMPARE(form.GridMain->ItemCount(), 4);
        TGridMain &grid = *form.GridMain;
        // Two criteria that do not come from the status menu. The second one has the same field
        // and value as the entry for status 1, so only its ID tells them apart. AddFilterItem
        // returns 0 when it adds nothing.
        const TFilterCriterionId letter = grid.AddFilterItem("Artist", TFilterOperator::Like, "%i%", "%i%");
        const TFilterCriterionId keyword = grid.AddFilterItem("StatusId", TFilterOperator::Equal, 1, "In collection");
        QVERIFY(letter != 0 && keyword != 0);

        StatusEntry(form, 1)->trigger();
        // The same criterion appears twice: the menu adds its own and does not take over the equal
        // one it finds.
        QCOMPARE(Criteria(form), (QStringList{"3:Artist=%i%", "3:StatusId=1", "3:StatusId=1"}));
        Action(form, "actFilterStatusAll")->trigger();
        QCOMPARE(Criteria(form), (QStringList{"3:Artist=%i%", "3:StatusId=1"}));
        // The list alone cannot tell which of the two equal criteria was removed; the ID shows
        // that the one from the menu is gone.
        QVERIFY(grid.View(mvAlbumTable)->Filter().Contains(keyword));
        QCOMPARE(form.Commands->StatusFilterGroup->checkedAction(), Action(form, "actFilterStatusAll"));
        // A second "All" has no criterion of its own left and must not fall back to removing the
        // similar one.
        Action(form, "actFilterStatusAll")->trigger();
        QCOMPARE(Criteria(form).size(), 2);

        StatusEntry(form, 3)->trigger();
        QCOMPARE(Criteria(form), (QStringList{"3:Artist=%i%", "3:StatusId=1", "3:StatusId=3"}));
        // Criteria are combined with "and": no release has status 1 and status 3 at the same time.
        QTRY_COMPARE(form.StatusPanelItems->text(), QString("0 items"));

        // Its criterion removed by someone else, "All" finds nothing to remove.
        TFilterCriterionId own = grid.View(mvAlbumTable)->Filter().Items().back().Id;
        QVERIFY(grid.View(mvAlbumTable)->Filter().Remove(own));
        // The new criterion takes the place of the one just removed. If "All" went by position, it
        // would remove this one.
        grid.AddFilterItem("ReleaseName", TFilterOperator::Like, "%e%", "%e%");
        Action(form, "actFilterStatusAll")->trigger();
        QCOMPARE(Criteria(form), (QStringList{"3:Artist=%i%", "3:StatusId=1", "3:ReleaseName=%e%"}));
        // Status 1 leaves Miles Davis and Bill Evans; both names contain an "i" and both titles an
        // "e", so 2 rows remain.
        QTRY_COMPARE(form.StatusPanelItems->text(), QString("2 items"));

        // RemoveFilterItem clears the reference, also when it finds nothing.
        own = keyword;
        form.RemoveFilterItem(own);
        QCOMPARE(own, TFilterCriterionId(0));
        QCOMPARE(Criteria(form), (QStringList{"3:Artist=%i%", "3:ReleaseName=%e%"}));
        own = keyword;
        form.RemoveFilterItem(own);
        QCOMPARE(own, TFilterCriterionId(0));
        QCOMPARE(Criteria(form).size(), 2);
    }

    // The submenu lists the current statuses, in the dictionary's order and without empty
    // names, below "All" and the separator; the entries are disabled in the tracks view.
    void statusMenuFollowsTheDictionary()
    {
        DBPath = FStatusCollection;
        TKRVMainForm form;
        ShowAndWait(form);
        // These are the statuses a new database starts with; no entry had to be added for them.
        QCOMPARE(StatusEntries(form), (QStringList{"In collection=1", "Not in collection=2", "Wanted item=3",
                                                   "For sale=4", "Ordering=5"}));

        // This changes the shared file itself, and the change stays for the tests further down:
        // status 2 is gone, 5 has no name and 6 is new. Tests run in the order of their
        // declaration, so one that needs status 2, such as detailsFollowFiltersAndCollections, has
        // to stay above this one.
        FModule->ExecSQL(QStringLiteral("DELETE FROM Statuses WHERE ID = 2; UPDATE Statuses SET Status = '' WHERE ID = 5;"
                                        "INSERT INTO Statuses (ID, Status) VALUES (6, 'Sale & trade')"));
        // The rows were changed by plain SQL, which the window does not notice. The data set is
        // read again first, then the dictionaries, and the menu is built from them last.
        FModule->qStatuses.Refresh();
        FModule->LoadDictionaries();
        form.BuildStatusFilterMenu();
        const QList<QAction *> entries = form.Commands->rpmStatusFilter->actions();
        QCOMPARE(entries.at(0), Action(form, "actFilterStatusAll"));
        QCOMPARE(entries.at(1), form.Commands->sepStatus);
        // Status 2 was deleted and 5 has an empty name, so both are absent. A single "&" in a menu
        // text would mark a mnemonic, so it is doubled there.
        QCOMPARE(StatusEntries(form),
                 (QStringList{"In collection=1", "Wanted item=3", "For sale=4", "Sale && trade=6"}));
        for (QAction *entry : entries.mid(2)) {
            QVERIFY(entry->isCheckable());
            QCOMPARE(entry->actionGroup(), form.Commands->StatusFilterGroup);
        }
        StatusEntry(form, 6)->trigger();
        // The filter shows the name itself, with a single "&"; the doubling is for the menu alone.
        QCOMPARE(form.GridMain->FocusedView()->Filter().Items().front().DisplayText, QString("Sale & trade"));

        // Collects six values: the submenu's own command, "All" and the four statuses. The
        // separator is left out because it cannot be chosen.
        const auto statusCommandsEnabled = [&form] {
            QList<bool> enabled{Action(form, "actStatusFilter")->isEnabled()};
            for (QAction *entry : form.Commands->rpmStatusFilter->actions())
                if (!entry->isSeparator())
                    enabled << entry->isEnabled();
            return enabled;
        };
        QCOMPARE(statusCommandsEnabled(), QList<bool>(6, true));
        Action(form, "actTracksView")->trigger();
        QCOMPARE(statusCommandsEnabled(), QList<bool>(6, false));
        // Entries built while the tracks view is in front have to start out disabled, not only
        // those that were there when the view was switched.
        form.BuildStatusFilterMenu();
        QCOMPARE(statusCommandsEnabled(), QList<bool>(6, false));
        Action(form, "actCardsView")->trigger();
        QCOMPARE(statusCommandsEnabled(), QList<bool>(6, true));
    }

    // The editors' navigation moves through the focused view's shown records, stopping at
    // both ends; the data set's current row follows.
    void navigationCallbacks_data()
    {
        // The record numbers are rows of the data set and not positions on the screen. With status
        // 1 only the rows 0 and 2 are shown, so the navigation has to jump over row 1.
        QTest::addColumn<int>("view");
        QTest::addColumn<int>("status");
        QTest::addColumn<QList<int>>("records");
        QTest::newRow("thumbnails") << int(mvThumbs) << 0 << QList<int>{0, 1, 2, 3};
        QTest::newRow("cards") << int(mvCards) << 0 << QList<int>{0, 1, 2, 3};
        QTest::newRow("shelf") << int(mvShelve) << 0 << QList<int>{0, 1, 2, 3};
        QTest::newRow("album table") << int(mvAlbumTable) << 0 << QList<int>{0, 1, 2, 3};
        QTest::newRow("album table, one status") << int(mvAlbumTable) << 1 << QList<int>{0, 2};
        QTest::newRow("tracks") << int(mvTracks) << 0 << QList<int>{0, 1, 2};
    }
    void navigationCallbacks()
    {
        QFETCH(int, view);
        QFETCH(int, status);
        QFETCH(QList<int>, records);
        DBPath = FStatusCollection;
        CurrentView = view;
        TKRVMainForm form;
        form.BuildStatusFilterMenu();
        // Zero means that the row runs without a filter.
        if (status)
            StatusEntry(form, status)->trigger();
        TGridView *grid = form.GridMain->FocusedView();
        // The number of shown rows is awaited, because the filter and the loading of the view may
        // finish later than the calls above.
        QTRY_COMPARE(grid->RowCount(), int(records.size()));
        TDataSet *dataSet = GetViewDataSet(grid);
        QVERIFY(grid->FocusRecord(records.front()));

        // The callback writes its answer into this variable. It starts as true, so the false
        // expected at the first record must come from the call.
        bool allowed = true;
        form.CanGoPrior(&form, allowed);
        QVERIFY(!allowed);
        // Even when called against the advice of CanGoPrior, the step is refused and the focus
        // stays, as the first entry of visited shows.
        QVERIFY(!form.GoPrior(&form));
        QList<int> visited{grid->FocusedRecord()};
        // Walks forward until CanGoNext refuses. After each step the data set's row has to match
        // the view's: with status 1 both go from 0 to 2.
        for (;;) {
            form.CanGoNext(&form, allowed);
            if (!allowed)
                break;
            QVERIFY(form.GoNext(&form));
            visited << grid->FocusedRecord();
            QCOMPARE(dataSet->RecNo(), grid->FocusedRecord());
        }
        QCOMPARE(visited, records);
        // A step past the end changes nothing, neither in the view nor in the data set.
        QVERIFY(!form.GoNext(&form));
        QCOMPARE(grid->FocusedRecord(), records.back());
        QCOMPARE(dataSet->RecNo(), records.back());
        form.CanGoPrior(&form, allowed);
        QVERIFY(allowed);
        QVERIFY(form.GoPrior(&form));
        // One step back from the end, by shown records: with status 1 that is row 0 and not row 1.
        // Each data row needs at least two records for this.
        QCOMPARE(grid->FocusedRecord(), records.at(records.size() - 2));
    }

    // From the album table to the tracks view, "search by" keeps a field the tracks have and
    // falls back to "Artist" for one they lack; the list holds the tracks' searchable fields.
    void switchViewKeepsSearchBy_data()
    {
        // The rows hold field names, as the captions depend on the language and on the data set.
        // Tracks have no label and no location, so those two fall back to "Artist".
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("expected");
        QTest::newRow("genre") << "GenreId" << "GenreId";
        QTest::newRow("release name") << "ReleaseName" << "ReleaseName";
        QTest::newRow("label") << "Label" << "Artist";
        QTest::newRow("location") << "Location" << "Artist";
    }
    void switchViewKeepsSearchBy()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, expected);
        DBPath = FStatusCollection;
        CurrentView = mvAlbumTable;
        TKRVMainForm form;
        QComboBox *searchBy = form.Commands->edtSearchBy;
        // The box is set by caption, so the field name is translated through the releases' data
        // set here and through the tracks' data set for the result.
        const QString chosenLabel = FModule->qReleasesMain.FieldByName(chosen)->DisplayLabel();
        searchBy->setCurrentText(chosenLabel);
        QCOMPARE(searchBy->currentText(), chosenLabel);

        Action(form, "actTracksView")->trigger();
        TDataSet &tracks = FModule->qTracksAll;
        QCOMPARE(searchBy->currentText(), tracks.FieldByName(expected)->DisplayLabel());
        QStringList labels;
        // The complete list of the fields a track can be searched by; a further searchable field
        // has to be added here.
        for (const char *field : {"Artist", "TrackTitle", "GenreId", "ReleaseName", "ReleaseYear", "MediaTypeId"})
            labels << tracks.FieldByName(QLatin1String(field))->DisplayLabel();
        labels.sort(Qt::CaseInsensitive);
        QStringList shown;
        for (int i = 0; i < searchBy->count(); ++i) {
            shown << searchBy->itemText(i);
            // In the tracks view no entry names a special editor, not even the genre, which has a
            // lookup list among the releases.
            QCOMPARE(searchBy->itemData(i), QVariant());
        }
        QCOMPARE(shown, labels);
    }

    // Closing the collection under the window empties the views; opening it again brings
    // the rows, columns and filters back.
    void collectionClosedAndReopened()
    {
        DBPath = FStatusCollection;
        CurrentView = mvAlbumTable;
        TKRVMainForm form;
        ShowAndWait(form);
        StatusEntry(form, 1)->trigger();
        QTRY_COMPARE(form.StatusPanelItems->text(), QString("2 items"));
        // Counts the visible columns. The cast works only for views shown as a tree, so it is
        // called for the two table views alone.
        const auto shownColumns = [&form](int View) {
            auto *tree = qobject_cast<QTreeView *>(form.GridMain->View(View)->ItemView());
            int shown = 0;
            for (int column = 0; column < tree->model()->columnCount(); ++column)
                shown += tree->isColumnHidden(column) ? 0 : 1;
            return shown;
        };
        // The number is the same before and after the reopening; if the columns were set up anew
        // without their defaults, the second count would differ.
        QCOMPARE(shownColumns(mvAlbumTable), 8);

        FModule->Disconnect();
        QTRY_COMPARE(form.StatusPanelItems->text(), QString("0 items"));
        FModule->OpenDatabase(FStatusCollection);
        // 2 items and not 4: the status criterion stayed in the view while no collection was open
        // and works on the new rows.
        QTRY_COMPARE(form.StatusPanelItems->text(), QString("2 items"));
        QCOMPARE(shownColumns(mvAlbumTable), 8);
        QCOMPARE(Criteria(form), QStringList{"3:StatusId=1"});
        Action(form, "actTracksView")->trigger();
        QTRY_COMPARE(form.StatusPanelItems->text(), QString("3 items"));
        QCOMPARE(shownColumns(mvTracks), 7);
    }

    // Another program holds the collection locked longer than the busy timeout while the
    // user moves between releases: the window says so once and goes on when the lock is gone.
    void lockedCollectionWhileMovingBetweenReleases()
    {
        DBPath = FStatusCollection;
        CurrentView = mvAlbumTable;
        TKRVMainForm form;
        ShowAndWait(form);
        QTRY_COMPARE(form.GridMain->ItemCount(), 4);
        TGridView &albums = *form.GridMain->FocusedView();
        {
            // A second connection to the same file plays the other program. Its exclusive
            // transaction keeps the window's connection from reading until the rollback.
            TSQLiteConnection locker;
            locker.Open(FStatusCollection, TOpenMode::Existing);
            locker.ExecSQL(QStringLiteral("BEGIN EXCLUSIVE"));
            // The result is not checked, because this move is expected to run into the lock; the
            // message is what counts.
            albums.FocusRecord(1);
            QTRY_COMPARE(FMessages.size(), 1);
            // Ends the lock without changing data. The connection itself is closed at the end of
            // the scope.
            locker.ExecSQL(QStringLiteral("ROLLBACK"));
        }
        // Emptied so that the check at the end covers only what came after the lock was gone.
        FMessages.clear();
        QVERIFY(albums.FocusRecord(2));
        QCOMPARE(FModule->qReleaseInfo.FieldByName("ReleaseName")->Value().toString(),
                 QString("Sunday at the Village Vanguard"));
        // Goes back to the release whose move was refused, to show that the failed attempt left
        // nothing behind that blocks it.
        QVERIFY(albums.FocusRecord(1));
        QCOMPARE(FModule->qReleaseInfo.FieldByName("ReleaseName")->Value().toString(), QString("Pastel Blues"));
        QVERIFY(form.FrameDetails->TrackLines().join('|').contains(QStringLiteral("Trouble in Mind")));
        QCOMPARE(FMessages, QStringList());
        QVERIFY(form.isVisible());
    }

    // A move that fails leaves the view, the release and its tracks together: Edit item then
    // edits the release the window shows, and a track removed there is one of its own.
    void failedMoveKeepsTheReleaseWithItsTracks()
    {
        // The test removes a track, so it works on a copy. QFile::copy does not overwrite, hence
        // the remove before it; at this point the fresh module has not opened any file.
        const QString path = FFiles.filePath(QStringLiteral("failed move.db"));
        QFile::remove(path);
        QVERIFY(QFile::copy(FStatusCollection, path));
        DBPath = path;
        CurrentView = mvAlbumTable;
        TKRVMainForm form;
        ShowAndWait(form);
        QTRY_COMPARE(form.GridMain->ItemCount(), 4);
        TGridView &albums = *form.GridMain->FocusedView();
        QVERIFY(albums.FocusRecord(0));
        TDataSet &releases = FModule->qReleasesMain;
        TDataSet &tracks = FModule->qTracksDetail;
        // The ID of the release on show before the failed move; everything further down is
        // measured against it.
        const qint64 shown = releases.FieldByName("ID")->AsLargeInt();
        // Collects the release IDs of the loaded tracks. A set with exactly the shown release
        // proves that there are tracks and that none belongs to another release.
        const auto tracksOf = [&tracks] {
            QSet<qint64> owners;
            for (int row = 0; row < tracks.RowCount(); ++row)
                owners << tracks.RowValue(row, tracks.FieldByName("ReleaseId")->Index()).toLongLong();
            return owners;
        };
        {
            TSQLiteConnection locker;
            locker.Open(path, TOpenMode::Existing);
            locker.ExecSQL(QStringLiteral("BEGIN EXCLUSIVE"));
            // Would move from record 0 to 1, but the details of the next release cannot be read
            // during the lock.
            albums.GoNext();
            QTRY_COMPARE(FMessages.size(), 1);
            locker.ExecSQL(QStringLiteral("ROLLBACK"));
        }
        // The view is put back after the message, so its focus is awaited; the data set has to be
        // on the same record by then.
        QTRY_COMPARE(albums.FocusedRecord(), 0);
        QCOMPARE(releases.RecNo(), 0);
        QCOMPARE(tracksOf(), QSet<qint64>{shown});

        qint64 edited = 0;
        QSet<qint64> editedTracks;
        // Runs while the editor is open, so it sees the data sets as the editor uses them. The
        // cast holds because actEditItem, triggered below, opens this kind of dialog.
        WhenModal([&](QDialog &Dialog) {
            auto &editor = static_cast<TReleaseEditForm &>(Dialog);
            edited = releases.FieldByName("ID")->AsLargeInt();
            editedTracks = tracksOf();
            editor.GridTracksDBTableView->FocusRecord(0);
            // Removing a track asks a question first, so the recorder answers "yes" for this one
            // step and returns to its usual answer before the saving.
            krvtest::RecordMessages(FMessages, mrYes);
            editor.actRemoveTrack->trigger();
            krvtest::RecordMessages(FMessages);
            editor.actSaveAndClose->trigger();
        });
        Action(form, "actEditItem")->trigger();
        QCOMPARE(edited, shown);
        QCOMPARE(editedTracks, QSet<qint64>{shown});
        // Reads the file through a connection of its own, so it checks what was stored and not
        // what the window has in memory.
        TSQLiteConnection reader;
        reader.Open(path, TOpenMode::ReadOnly);
        QCOMPARE(reader.ExecScalar(QStringLiteral("SELECT count(*) FROM Tracks WHERE ReleaseId = %1").arg(shown)).toInt(),
                 1);
        // One of the three tracks is gone and the shown release has one of its two left, so the
        // track of the other release was not touched.
        QCOMPARE(reader.ExecScalar(QStringLiteral("SELECT count(*) FROM Tracks")).toInt(), 2);
    }

    // With the pane on the right the information card is as wide as the pane and its texts
    // wrap inside it.
    void infoCardWrapsInAPaneOnTheRight()
    {
        // A copy, because the long texts would otherwise stay in the collection the other tests
        // use.
        const QString path = FFiles.filePath(QStringLiteral("long names.db"));
        QFile::remove(path);
        QVERIFY(QFile::copy(FCollection, path));
        {
            // Written and closed again before the form opens the file.
            TSQLiteConnection writer;
            writer.Open(path, TOpenMode::Existing);
            writer.ExecSQL(QStringLiteral("UPDATE Releases SET Artist = 'The Modern Jazz Quartet and the Oscar "
                                          "Peterson Trio', Label = 'Verve Records of New York City, a division of "
                                          "a larger company' WHERE ID = 1"));
        }
        DBPath = path;
        InfoPaneLocation = iplRight;
        FrameWidth = 350;
        TKRVMainForm form;
        ShowAndWait(form);
        // The viewport is the visible part without the scroll bar; measured against the whole
        // pane, a label hidden behind the scroll bar would pass.
        QWidget *pane = form.FrameDetails->ScrollBox->viewport();
        QTRY_VERIFY(form.FrameDetails->InfoText(QStringLiteral("Label")).startsWith(QStringLiteral("Verve")));
        // The card may not be wider than the viewport, or it would need sideways scrolling instead
        // of wrapping.
        QTRY_VERIFY(form.FrameDetails->ScrollBox->widget()->width() <= pane->width());
        int shown = 0;
        for (const QLabel *label : form.FrameDetails->GridInfo->findChildren<QLabel *>()) {
            if (label->text().isEmpty())
                continue;
            ++shown;
            // The label's place is brought into the viewport's coordinates first, since its own
            // position is relative to its parent.
            const QRect place(label->mapTo(pane, QPoint()), label->size());
            QVERIFY2(pane->rect().contains(place), qPrintable(label->text()));
            // heightForWidth() gives the height that the wrapped text needs at this width; a lower
            // label would cut off its last lines.
            QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(label->text()));
        }
        // Makes sure that the loop looked at real texts; with no filled labels it would pass
        // without having checked anything.
        QVERIFY(shown > 4);
    }

    // The smaller pieces of the command surface.
    void commandSurface()
    {
        TKRVMainForm form;
        ShowAndWait(form);
        TMainCommands &commands = *form.Commands;
        // A separator's title draws no mnemonic.
        QCOMPARE(commands.sepStatus->text(), QStringLiteral("Status"));

        // The grid's pop-up menu opens with the add command and its drop-down.
        const QAction *first = commands.rpmGrid->actions().value(0);
        QCOMPARE(first->menu(), commands.rpmAddMusic);
        QCOMPARE(first->text(), Action(form, "actAddMain")->text());
        // The add menu shows each item's description on a line of its own.
        QCOMPARE(Action(form, "actAddByBarcode")->statusTip(), Translate(QStringLiteral("cSbtnAddByBarcodeDesc")));
        // Compares an item that has a description with a plain one: it has to be higher by at
        // least one line of text.
        const int described = commands.rpmAddMusic->actionGeometry(Action(form, "actAddByBarcode")).height();
        const int plain = commands.rpmGrid->actionGeometry(Action(form, "actEditItem")).height();
        QVERIFY2(described >= plain + form.fontMetrics().height(), qPrintable(QString::number(described)));

        // Besides the groups, the toolbar list shows and hides the quick access toolbar and
        // both toolbars of the status bar, under their language texts.
        QCOMPARE(form.Ribbon->QuickAccessToolBar()->windowTitle(), Translate(QStringLiteral("cSBarMainMenu")));
        // The list is filled when the menu is about to open. The test never opens it, so it sends
        // the signal itself.
        emit commands.rpmSelectToolbars->aboutToShow();
        const QList<QAction *> entries = commands.rpmSelectToolbars->actions();
        QCOMPARE(entries.value(0)->text(), Translate(QStringLiteral("cSBarActions")));
        // The three toolbars come last, after the ribbon's groups.
        const QList<QAction *> toolbars = entries.mid(entries.size() - 3);
        QStringList titles;
        for (const QAction *entry : toolbars) {
            titles << entry->text();
            QVERIFY(entry->isChecked());
        }
        QCOMPARE(titles, (QStringList{Translate(QStringLiteral("cSBarMainMenu")),
                                      Translate(QStringLiteral("cSBarCurrentViewStatusBar")),
                                      Translate(QStringLiteral("cSBarStatusBar"))}));
        toolbars.at(2)->toggle();
        QVERIFY(!commands.BarStatusBar->isVisible());
        // The second filling has to replace the first: the number of entries stays the same, and
        // the check mark of the status bar's entry follows the toolbar that is now hidden.
        emit commands.rpmSelectToolbars->aboutToShow();
        QCOMPARE(commands.rpmSelectToolbars->actions().size(), entries.size());
        QVERIFY(!commands.rpmSelectToolbars->actions().constLast()->isChecked());

        // Panel 3 stays empty: the descriptions show in their menu, not in the status bar.
        QStatusTipEvent tip(QStringLiteral("Search online by barcode"));
        // Sent directly to the form, as Qt does when the mouse is over a command. A main window
        // would normally show the text in its status bar.
        QCoreApplication::sendEvent(&form, &tip);
        QCOMPARE(form.StatusPanelEmpty->text(), QString());
        QCOMPARE(form.statusBar()->currentMessage(), QString());
    }

    // Without a mouse: F10 puts the focus on the active ribbon tab, Right moves to "View and
    // dictionaries", Tab goes into its commands and on to the first dictionary, Enter opens it,
    // and Escape gives the focus back to the view it was in.
    void keyboardOpensADictionaryThroughTheRibbon()
    {
        DBPath = FCollection;
        TKRVMainForm form;
        QVERIFY(ShowActive(form));
        QTRY_COMPARE(form.GridMain->ItemCount(), 2);
        // Remembered because Escape has to return to exactly this widget at the end.
        QWidget *view = form.GridMain->FocusedView()->ItemView();
        view->setFocus();
        QTRY_VERIFY(view->hasFocus());
        // Sends each key to whichever widget has the focus at that moment, as a real keyboard
        // does; a fixed target would hide a wrong focus.
        const auto press = [](Qt::Key Key) { QTest::keyClick(QApplication::focusWidget(), Key); };
        auto *tabs = form.Ribbon->findChild<QTabBar *>(QStringLiteral("RibbonTabBar"));

        press(Qt::Key_F10);
        QVERIFY(tabs->hasFocus());
        // Limited to the number of tabs, so a tab that cannot be reached fails the next check
        // instead of looping forever.
        for (int step = 0; step < tabs->count() && form.Ribbon->ActiveTab()->objectName() != "rtView"; ++step)
            press(Qt::Key_Right);
        QCOMPARE(form.Ribbon->ActiveTab()->objectName(), QStringLiteral("rtView"));
        QVERIFY(tabs->hasFocus());
        press(Qt::Key_Tab);
        // Gives the name of the command whose button has the focus, or an empty text when the
        // focus is elsewhere. No empty text may occur on the way, so Tab must not leave the
        // commands.
        const auto focusedCommand = [] {
            auto *button = qobject_cast<QToolButton *>(QApplication::focusWidget());
            return button && button->defaultAction() ? button->defaultAction()->objectName() : QString();
        };
        QStringList passed{focusedCommand()};
        // At most 20 stops, so that a missing command ends in a failure which lists the path
        // taken.
        while (passed.size() < 20 && passed.constLast() != "actEditMediaTypes") {
            press(Qt::Key_Tab);
            passed << focusedCommand();
        }
        QVERIFY2(passed.constLast() == "actEditMediaTypes", qPrintable(passed.join(' ')));
        QVERIFY2(!passed.contains(QString()), qPrintable(passed.join(' ')));

        QString shown;
        // Prepared before Enter is pressed, because the key press returns only when the dialog is
        // closed.
        WhenModal([&](QDialog &Dialog) {
            shown = Dialog.windowTitle();
            Dialog.reject();
        });
        press(Qt::Key_Return);
        QCOMPARE(shown, QStringLiteral("Media types - Edit"));
        // What a window manager does when the dialog closes.
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // The focus first returns to the button that opened the dialog; only from there does
        // Escape go back to the view.
        QTRY_COMPARE(focusedCommand(), QStringLiteral("actEditMediaTypes"));
        press(Qt::Key_Escape);
        QTRY_VERIFY(view->hasFocus());
        QVERIFY(FMessages.isEmpty());
    }

    // The ribbon's tabs and commands stay out of the window's Tab order: Tab from either
    // "Search by" box goes on through the quick filter's letters and reaches the view.
    void tabFromSearchByReachesTheView_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("quick filter") << "cbQuickSearchBy";
        QTest::newRow("ribbon") << "edtSearchBy";
    }
    void tabFromSearchByReachesTheView()
    {
        QFETCH(QString, box);
        DBPath = FCollection;
        TKRVMainForm form;
        QVERIFY(ShowActive(form));
        QTRY_COMPARE(form.GridMain->ItemCount(), 2);
        // The quick filter has to be open for both rows: its box is one starting point, and its
        // letters are on the way from the other.
        Action(form, "actQuickFilter")->trigger();
        QWidget *searchBy = form.findChild<QComboBox *>(box);
        QVERIFY(searchBy && searchBy->isVisible());
        searchBy->setFocus();
        QTRY_VERIFY(searchBy->hasFocus());
        const QWidget *view = form.GridMain->FocusedView()->ItemView();
        QStringList passed;
        // Ends when the view has the focus or after 40 steps, in which case the check after the
        // loop shows the path.
        while (passed.size() < 40 && !view->hasFocus()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            passed << QApplication::focusWidget()->objectName();
            // Only the ribbon's tool buttons are forbidden; its input boxes may take the focus, as
            // one of them is a starting point.
            QVERIFY2(!form.Ribbon->isAncestorOf(QApplication::focusWidget()) ||
                         !qobject_cast<QToolButton *>(QApplication::focusWidget()),
                     qPrintable(passed.join(' ')));
        }
        QVERIFY2(view->hasFocus(), qPrintable(passed.join(' ')));
    }

    // Alt pressed and released alone goes to the ribbon and, again, back; Alt with a letter
    // stays a shortcut, and a box keeps what is typed around it.
    void altAloneAndAltWithALetter()
    {
        TKRVMainForm form;
        QVERIFY(ShowActive(form));
        // Declared after the form, so it is destroyed first and takes itself out of the form. The
        // other way round, the form would delete a local variable as its child.
        QAction shortcut(&form);
        shortcut.setShortcut(QKeySequence(Qt::ALT | Qt::Key_K));
        form.addAction(&shortcut);
        QSignalSpy triggered(&shortcut, &QAction::triggered);
        // edtSearch is made of several widgets; the typing goes to the line edit inside it.
        auto *keyword = form.Commands->edtSearch->findChild<QLineEdit *>();
        QVERIFY(keyword);
        keyword->setFocus();
        QTRY_VERIFY(keyword->hasFocus());
        auto *tabs = form.Ribbon->findChild<QTabBar *>(QStringLiteral("RibbonTabBar"));

        QTest::keyClicks(keyword, QStringLiteral("Mi"));
        // Pressed in the middle of a word: the shortcut has to run once while the box neither
        // loses the focus nor takes in a "k".
        QTest::keyClick(keyword, Qt::Key_K, Qt::AltModifier);
        QTest::keyClicks(keyword, QStringLiteral("les"));
        QCOMPARE(triggered.count(), 1);
        QVERIFY(keyword->hasFocus());
        QCOMPARE(keyword->text(), QStringLiteral("Miles"));

        // A press and release with no other key between them, unlike the Alt+K above.
        QTest::keyClick(keyword, Qt::Key_Alt);
        QVERIFY(tabs->hasFocus());
        QTest::keyClick(tabs, Qt::Key_Alt);
        QVERIFY(keyword->hasFocus());
        // Typing goes on after "Miles". If the returning focus selected the text, it would be
        // replaced and only " Davis" would remain.
        QTest::keyClicks(keyword, QStringLiteral(" Davis"));
        QCOMPARE(keyword->text(), QStringLiteral("Miles Davis"));
        QCOMPARE(triggered.count(), 1);
    }

    // The program itself starts on a missing collection and on a real one.
    void programStarts()
    {
        // The program runs as a process of its own, so the globals set in this one do not reach
        // it; the path is handed over through the settings store.
        const QString key = SettingsKeyPath;
        RegistryWriteString(HKEY_CURRENT_USER, key, QStringLiteral("DBPath"), FFiles.filePath("missing.db"));
        krvtest::TProgramRun run = krvtest::RunProgram();
        QVERIFY2(run.ExitCode == 0, qPrintable(run.Errors));
        // The program run reports its message boxes in its error output with this mark. A missing
        // collection has to be reported and still end with exit code 0.
        QVERIFY2(run.Errors.contains(QStringLiteral("korvane message")), qPrintable(run.Errors));

        RegistryWriteString(HKEY_CURRENT_USER, key, QStringLiteral("DBPath"), FCollection);
        run = krvtest::RunProgram();
        QVERIFY2(run.ExitCode == 0, qPrintable(run.Errors));
        QVERIFY2(!run.Errors.contains(QStringLiteral("korvane message")), qPrintable(run.Errors));

        // A damaged settings file: the program starts on the defaults and, once its window is
        // shown, names the file it kept.
        const QString store = RegistryStoreFileName(HKEY_CURRENT_USER);
        // Overwrites the whole store with bytes that are no settings file, so the collection path
        // written above is lost as well.
        krvtest::WriteFileBytes(store, QByteArray(4096, '\x5a'));
        run = krvtest::RunProgram();
        QVERIFY2(run.ExitCode == 0, qPrintable(run.Errors));
        // The damaged file is kept next to the store under its name with a suffix. Exactly one is
        // expected: none would mean that the user's data was dropped.
        const QStringList kept = QDir(QFileInfo(store).path()).entryList({QFileInfo(store).fileName() + ".corrupt-*"});
        QCOMPARE(int(kept.size()), 1);
        // The expected text is built from the same language entry and the full path of the kept
        // file, so the message has to name the file that really exists.
        const QString notice = FormatArgs(Translate(QStringLiteral("cSSettingsStoreMovedAside")),
                                          QFileInfo(store).dir().filePath(kept.first()));
        QVERIFY2(run.Errors.contains(notice), qPrintable(run.Errors));
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the output of moc
// has to be included below it; without that the program would not link.
KRV_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
