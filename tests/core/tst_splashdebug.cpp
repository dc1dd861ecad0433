/*
 * Drives the splash window and the debug window through the functions that create, feed and free
 * them, then checks geometry, texts and lifetime. Each test starts with DebugMode on and the log
 * sink installed; the cleanup destroys the main window, which takes the debug window with it, and
 * frees the splash. Log lines reach the memo as posted events, so a test that reads them runs
 * processEvents first. DebugMode, DebugForm, SplashForm and the main form are global state shared
 * by the tests, so what one leaves behind would reach the next.
 */
#include "core/uDebug.h"
#include "core/uSplashStatus.h"
#include "core/uTypes.h"
#include "core/windows/frmDebug.h"
#include "core/windows/frmSplash.h"
#include "support/TestEnvironment.h"

#include <memory>

#include <QLabel>
#include <QPlainTextEdit>
#include <QThread>

namespace {

// One past the last pixel column, unlike QRect::right(), which is one less. The version label at x
// 339 with width 78 would give 417, the edge the product and company labels are held to.
int RightEdge(const QWidget *Widget)
{
    return Widget->x() + Widget->width();
}

} // namespace

// The splash window and the debug window offscreen.
class TestSplashDebug : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> FMainForm;

    // FMainForm keeps ownership and the caller gets a plain pointer. A second call in the same
    // test would destroy the earlier window together with its child windows.
    QWidget *NewMainForm()
    {
        FMainForm = std::make_unique<QWidget>();
        FMainForm->setGeometry(40, 30, 700, 400);
        FMainForm->show();
        return FMainForm.get();
    }

private slots:
    void init()
    {
        DebugMode = true;
        InstallDebugLogSink();
    }

    // The check comes last, so a failed one skips none of the resets.
    void cleanup()
    {
        // Cleared before the widget is destroyed, so the application never holds a pointer to a
        // deleted main form.
        SetApplicationMainForm(nullptr);
        FMainForm.reset();
        DebugMode = false;
        SetDebugLogSink(nullptr);
        FreeSplashForm();
        QCOMPARE(DebugForm, nullptr); // freed with its owner
    }

    void splashLayout()
    {
        // Set before the splash is created, because its labels are expected to show these two
        // values.
        OEMInfo.Product = "Korvane Deluxe";
        OEMInfo.Company = "Korvane Software";
        TSplashForm *splash = ShowSplashForm();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        QCOMPARE(splash->size(), QSize(425, 223));
        QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);

        QCOMPARE(splash->lText->text(), "Program is loading...");
        QCOMPARE(splash->lText->pos(), QPoint(8, 203));
        QCOMPARE(splash->lVersion->geometry(), QRect(339, 158, 78, 17));
        QCOMPARE(splash->lVersion->text(), "v " KRV_VERSION_TEXT);
        QCOMPARE(splash->lProd->text(), "Korvane Deluxe");
        // The label's width depends on its text and font, so the right edge is checked instead of
        // x: 417 is the window width 425 less a margin of 8.
        QCOMPARE(RightEdge(splash->lProd), 417);
        QCOMPARE(splash->lProd->y(), 121);
        QCOMPARE(splash->lProd->font().pixelSize(), 25);
        QCOMPARE(splash->lProd->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        QCOMPARE(splash->lCompany->text(), "Korvane Software");
        QCOMPARE(RightEdge(splash->lCompany), 417);
        QCOMPARE(splash->lCompany->y(), 8);
        QCOMPARE(splash->lCompany->font().pixelSize(), 15);
        QCOMPARE(splash->SplashImage->pos(), QPoint(-2, -2));
        // From (-2, -2), 429 by 227 reaches 427 and 225, so the image covers the 425 by 223 window
        // and goes 2 pixels past it on every side.
        QVERIFY(splash->SplashImage->width() >= 429 && splash->SplashImage->height() >= 227);
    }

    void splashStatusOnlyWhileVisible()
    {
        TSplashForm *splash = ShowSplashForm();
        SplashStatus("Loading images...");
        QCOMPARE(splash->lText->text(), "Loading images...");
        // A hidden splash still exists but takes no new text, so the label keeps the last one it
        // got while visible.
        splash->hide();
        SplashStatus("Hidden");
        QCOMPARE(splash->lText->text(), "Loading images...");
        FreeSplashForm();
        QCOMPARE(SplashForm, nullptr);
        SplashStatus("After the splash is gone"); // nothing, and no crash
    }

    void debugWindowSitsUnderTheMainWindow()
    {
        QWidget *mainForm = NewMainForm();
        TDebugForm *form = CreateDebugForm(mainForm);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(form->windowTitle(), "Debug Window");
        QCOMPARE(form->height(), 194);
        // The frame rectangle is compared, not the client area, so the two windows line up by
        // their outer borders. The 194 above is the client height.
        const QRect main = mainForm->frameGeometry();
        QCOMPARE(form->frameGeometry().left(), main.left());
        QCOMPARE(form->frameGeometry().width(), main.width());
        QCOMPARE(form->frameGeometry().top(), main.top() + main.height());

        mainForm->setGeometry(100, 50, 500, 300);
        // The main window has moved and shrunk to 500 wide; the debug window must follow in
        // position and width while its height stays 194.
        RepositionDebugWindow();
        QCOMPARE(form->frameGeometry().left(), mainForm->frameGeometry().left());
        QCOMPARE(form->frameGeometry().width(), mainForm->frameGeometry().width());
        // QRect::bottom() is top + height - 1, so bottom() + 1 is the same row as the top + height
        // used above: the first one below the main window.
        QCOMPARE(form->frameGeometry().top(), mainForm->frameGeometry().bottom() + 1);
        QCOMPARE(form->height(), 194);
        QCOMPARE(CreateDebugForm(mainForm), form); // one window per run
    }

    // The keypad flag is ignored, but Shift or Alt beside Ctrl makes it another shortcut and the
    // text stays.
    void ctrlLEmptiesTheMemo_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("emptied");
        QTest::newRow("ctrl") << int(Qt::ControlModifier) << true;
        QTest::newRow("ctrl keypad") << int(Qt::ControlModifier | Qt::KeypadModifier) << true;
        QTest::newRow("ctrl shift") << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
        QTest::newRow("ctrl alt") << int(Qt::ControlModifier | Qt::AltModifier) << false;
        QTest::newRow("none") << int(Qt::NoModifier) << false;
    }
    void ctrlLEmptiesTheMemo()
    {
        QFETCH(int, modifiers);
        QFETCH(bool, emptied);
        TDebugForm *form = CreateDebugForm(NewMainForm());
        form->memDebug->setPlainText("a line");
        // Only a release is sent, with no press before it, so the memo has to be emptied by the
        // key release.
        QTest::keyRelease(form->memDebug, Qt::Key_L, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(form->memDebug->toPlainText().isEmpty(), emptied);
    }

    // Each half leaves out one of the two conditions: first DebugMode is on without a main form,
    // then there is a main form with DebugMode off. Events are processed both times, so a window
    // or line that came late would still be noticed.
    void noLinesWithoutAMainWindowOrDebugMode()
    {
        DebugLog("before the main window");
        QCoreApplication::processEvents();
        QCOMPARE(DebugForm, nullptr);

        SetApplicationMainForm(NewMainForm());
        DebugMode = false;
        DebugLog("without debug mode");
        QCoreApplication::processEvents();
        QCOMPARE(DebugForm, nullptr);
    }

    void linesArriveInOrderFromAnyThread()
    {
        SetApplicationMainForm(NewMainForm());
        DebugLog("first");
        // The first line creates and shows the window at once, while its text waits for the event
        // loop.
        QVERIFY(DebugForm);
        QVERIFY(DebugForm->isVisible());
        QCOMPARE(DebugForm->parentWidget(), FMainForm.get());
        QVERIFY2(DebugForm->memDebug->toPlainText().isEmpty(), "lines come as posted messages");

        std::unique_ptr<QThread> worker(QThread::create([] {
            for (int i = 0; i < 20; ++i)
                DebugLogFmt("worker %d", i);
        }));
        worker->start();
        // Waiting does not run this thread's event loop, so the worker's 20 lines queue up behind
        // "first" and ahead of "last". That makes 1 + 20 + 1 = 22 lines after one processEvents.
        QVERIFY(worker->wait(5000));
        DebugLog("last");
        QCoreApplication::processEvents();

        const QStringList lines = DebugForm->memDebug->toPlainText().split('\n');
        QCOMPARE(lines.size(), 22);
        QVERIFY2(QRegularExpression("^\\[.+\\] first$").match(lines.first()).hasMatch(), qPrintable(lines.first()));
        // Index 0 holds "first", so worker line i sits at i + 1: "worker 19" is at 20 and "last"
        // at 21.
        for (int i = 0; i < 20; ++i)
            QVERIFY(lines[i + 1].endsWith(QStringLiteral("] worker %1").arg(i)));
        QVERIFY(lines.last().endsWith("] last"));
    }

    // Under common locales the line keeps the seconds and the date.
    void debugLineHasSeconds_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::newRow("C") << "C" << "2026" << "10:15:07";
        QTest::newRow("en_US") << "en_US" << "12/17/2026" << "10:15:07 AM";
        QTest::newRow("de_DE") << "de_DE" << "17.12.2026" << "10:15:07";
        QTest::newRow("en_GB") << "en_GB" << "17/12/2026" << "10:15:07";
    }
    void debugLineHasSeconds()
    {
        QFETCH(QString, locale);
        QFETCH(QString, date);
        QFETCH(QString, time);
        // A default-constructed QLocale takes the current default, which makes this the value to
        // restore.
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        const QString line = DebugLogLine(QDateTime(QDate(2026, 12, 17), QTime(10, 15, 7)), "text");
        // Restored before the checks, because a failed check returns from the function and would
        // leave the changed locale to the following tests.
        QLocale::setDefault(before);
        QVERIFY2(line.startsWith('[') && line.endsWith("] text"), qPrintable(line));
        QVERIFY2(line.contains(date), qPrintable(line));
        QVERIFY2(line.contains(time), qPrintable(line));
    }

    void closedWindowStaysClosed()
    {
        SetApplicationMainForm(NewMainForm());
        DebugLog("one");
        // Closing must only hide the window, not delete it: later lines still go into its memo,
        // but they do not show it again.
        DebugForm->close();
        DebugLog("two");
        QCoreApplication::processEvents();
        QVERIFY(!DebugForm->isVisible());
        QVERIFY(DebugForm->memDebug->toPlainText().endsWith("] two"));
    }
};

KRV_TEST_MAIN(TestSplashDebug)
#include "tst_splashdebug.moc"
