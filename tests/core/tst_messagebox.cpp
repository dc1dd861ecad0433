/*
 * Checks how message types and button sets turn into a QMessageBox, and which number MessageDlgZR
 * returns for the button clicked. The mapping tests call the conversion functions directly and
 * open no box. The tests that do open one first start a polling timer through AnswerNextBox,
 * because MessageDlgZR does not return until the modal box is closed. They depend on the handler
 * that initTestCase installs; debugLine takes that handler out for its own run and puts it back at
 * the end, to see what is logged without a box.
 */
#include "core/uDialogs.h"
#include "core/uTypes.h"
#include "core/windows/uDialogsBox.h"
#include "support/TDebugLogCapture.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QScopeGuard>
#include <QTimer>

namespace {

// The values are copied while the box is open, so a test can compare them after MessageDlgZR has
// returned.
struct TSeenBox
{
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;
    QString Title;
    QString Text;
};

// Waits for the modal box, notes what it shows and clicks Button on it.
void AnswerNextBox(QMessageBox::StandardButton Button, TSeenBox &Seen)
{
    // Call this before the blocking call: the timer fires inside the box's own event loop. It has
    // no parent and frees itself once it has met a box, and it holds Seen by reference, so Seen
    // must live until then.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, Button, &Seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // With no modal widget, or one that is not a QMessageBox, the cast gives null and the next
        // tick 10 ms later tries again.
        if (!box)
            return;
        // Stopped before the click so that no later tick can answer a second box. Deletion is
        // deferred because this code runs inside the timer's own signal.
        timer->stop();
        timer->deleteLater();
        // The initialisers follow the order of the members in TSeenBox.
        Seen = {box->icon(), box->standardButtons(), box->windowTitle(), box->text()};
        // A box without the wanted button gives null here; closing it with done(0) keeps the test
        // from hanging in the modal loop.
        if (QAbstractButton *button = box->button(Button))
            button->click();
        else
            box->done(0);
    });
    timer->start();
}

} // namespace

// MessageDlgZR's boxes as QMessageBox shows them, answered through the box's own buttons.
class TestMessageBox : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        InstallMessageBoxHandler();
    }

    void buttonSets_data()
    {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("offered");
        QTest::newRow("yes no") << int(mbYesNo) << int(QMessageBox::Yes | QMessageBox::No);
        QTest::newRow("ok") << int(mbOK) << int(QMessageBox::Ok);
        QTest::newRow("ok cancel") << int(mbOKCancel) << int(QMessageBox::Ok | QMessageBox::Cancel);
        QTest::newRow("yes no cancel") << int(mbYesNoCancel)
                                       << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QTest::newRow("retry cancel") << int(mbRetryCancel) << int(QMessageBox::Retry | QMessageBox::Cancel);
        QTest::newRow("abort retry ignore") << int(mbAbortRetryIgnore)
                                            << int(QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore);
        // A combination outside the known sets becomes a lone OK button, even when it contains
        // buttons that could be shown: Yes alone gives OK, not Yes.
        QTest::newRow("yes no ok") << int(mbYes | mbNo | mbOK) << int(QMessageBox::Ok);
        QTest::newRow("yes alone") << int(mbYes) << int(QMessageBox::Ok);
        QTest::newRow("none") << 0 << int(QMessageBox::Ok);
        QTest::newRow("further kind") << 0x80 << int(QMessageBox::Ok);
        // One extra bit makes the whole set unknown; it is not stripped to leave OK and Cancel.
        QTest::newRow("ok cancel and further") << int(mbOKCancel | 0x100) << int(QMessageBox::Ok);
    }
    void buttonSets()
    {
        QFETCH(int, requested);
        QFETCH(int, offered);
        QCOMPARE(int(MessageBoxButtons(EffectiveButtons(TMsgDlgButtons(requested)))), offered);
    }

    void icons_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("icon");
        QTest::newRow("warning") << 0 << int(QMessageBox::Warning);
        QTest::newRow("error") << 1 << int(QMessageBox::Critical);
        QTest::newRow("information") << 2 << int(QMessageBox::Information);
        QTest::newRow("confirmation") << 3 << int(QMessageBox::Question);
        QTest::newRow("custom") << 4 << int(QMessageBox::NoIcon);
        // A type beyond the named ones gets no icon, just like the custom type.
        QTest::newRow("other") << 200 << int(QMessageBox::NoIcon);
    }
    void icons()
    {
        QFETCH(int, type);
        QFETCH(int, icon);
        QCOMPARE(int(MessageBoxIcon(TMsgDlgType(type))), icon);
    }

    void answers_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("click");
        QTest::addColumn<int>("result");
        // The results run from 1 to 7 in the order OK, Cancel, Abort, Retry, Ignore, Yes, No.
        QTest::newRow("question yes") << int(mtConfirmation) << int(mbYesNo) << int(QMessageBox::Yes) << 6;
        QTest::newRow("question no") << int(mtConfirmation) << int(mbYesNo) << int(QMessageBox::No) << 7;
        QTest::newRow("ok") << int(mtInformation) << int(mbOK) << int(QMessageBox::Ok) << 1;
        QTest::newRow("cancel") << int(mtWarning) << int(mbOKCancel) << int(QMessageBox::Cancel) << 2;
        QTest::newRow("abort") << int(mtError) << int(mbAbortRetryIgnore) << int(QMessageBox::Abort) << 3;
        QTest::newRow("retry") << int(mtError) << int(mbRetryCancel) << int(QMessageBox::Retry) << 4;
        QTest::newRow("ignore") << int(mtError) << int(mbAbortRetryIgnore) << int(QMessageBox::Ignore) << 5;
        QTest::newRow("yes no cancel: cancel") << int(mtConfirmation) << int(mbYesNoCancel)
                                               << int(QMessageBox::Cancel) << 2;
        // Yes, No and OK together show just OK, so OK is the button to click and the result is 1.
        QTest::newRow("unknown set: ok") << int(mtConfirmation) << int(mbYes | mbNo | mbOK) << int(QMessageBox::Ok)
                                         << 1;
    }
    void answers()
    {
        QFETCH(int, type);
        QFETCH(int, requested);
        QFETCH(int, click);
        QFETCH(int, result);
        TSeenBox seen;
        AnswerNextBox(QMessageBox::StandardButton(click), seen);
        QCOMPARE(MessageDlgZR(nullptr, "The text", "The caption", TMsgDlgType(type), TMsgDlgButtons(requested)), result);
        QCOMPARE(int(seen.Icon), int(MessageBoxIcon(TMsgDlgType(type))));
        QCOMPARE(seen.Buttons, MessageBoxButtons(EffectiveButtons(TMsgDlgButtons(requested))));
        QCOMPARE(seen.Title, "The caption");
        QCOMPARE(seen.Text, "The text");
    }

    void boxClosedWithoutAnAnswerGivesZero()
    {
        TSeenBox seen;
        // No button matches NoButton, so the helper closes the box with done(0) and the result is
        // 0, which none of the real buttons gives.
        AnswerNextBox(QMessageBox::NoButton, seen);
        QCOMPARE(MessageDlgZR(nullptr, "Text", "", mtWarning, mbYesNo), 0);
        QCOMPARE(seen.Title, QString());
    }

    void debugLine()
    {
        // The setter hands back the handler it replaces. The guard restores it even when a failing
        // QCOMPARE leaves the function early, so other tests still get their boxes.
        const TMessageDlgHandler shown = SetMessageDlgHandler(nullptr);
        const auto restoreHandler = qScopeGuard([shown] { SetMessageDlgHandler(shown); });
        krvtest::TDebugLogCapture log;

        DebugMode = false;
        // Without a handler the result is 0, and with DebugMode off nothing is logged either.
        QCOMPARE(MessageDlgZR(nullptr, "Quiet", "Box", mtWarning, mbOK), 0);
        QVERIFY(log.Lines().isEmpty());

        DebugMode = true;
        QCOMPARE(MessageDlgZR(nullptr, "Delete \"it\"?", "Confirm", mtConfirmation, mbYesNo), 0);

        const QStringList lines = log.Lines();
        QCOMPARE(lines.size(), 1);
        // The text between the brackets is left open; just the opening bracket and everything from
        // the closing one are compared. Quotes inside the message appear in the log unescaped.
        QVERIFY2(lines[0].startsWith('['), qPrintable(lines[0]));
        QVERIFY2(lines[0].endsWith("] MessageDlgZR(\"Delete \"it\"?\", \"Confirm\")"), qPrintable(lines[0]));
    }
};

KRV_TEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
