#include "core/db/TSQLiteConnection.h"
#include "core/uDialogs.h"
#include "support/TNewCollection.h"
#include "support/TestEnvironment.h"
#include "ui/uControlsDisabled.h"
#include "ui/uHandlerGuard.h"

#include <stdexcept>

#include <QAction>
#include <QWidget>
#include <QtTest>

class TestHandlerGuard : public QObject
{
    Q_OBJECT

    QStringList FMessages;
    QList<QWidget *> FOwners;
    int FErrors = 0;   // messages shown as errors

private slots:
    void initTestCase()
    {
        // Answering mrOk at once keeps the run from waiting for a user. The lambda writes to this
        // object's fields, so the object must outlive every message shown.
        SetMessageDlgHandler([this](QWidget *Owner, const QString &Text, const QString &, TMsgDlgType Type,
                                    TMsgDlgButtons) {
            FMessages << Text;
            FOwners << Owner;
            FErrors += Type == mtError ? 1 : 0;
            return int(mrOk);
        });
    }

    // Qt Test calls this before each test function, so message counts start at zero in each.
    void init()
    {
        FMessages.clear();
        FOwners.clear();
        FErrors = 0;
    }

    void failureIsShownAndReported()
    {
        QWidget owner;
        QVERIFY(!GuardHandler(&owner, [] { throw std::runtime_error("database is locked"); }));
        QCOMPARE(FMessages, QStringList{"database is locked"});
        QCOMPARE(FOwners.value(0), &owner);
        QCOMPARE(FErrors, 1);

        bool ran = false;
        QVERIFY(GuardHandler(&owner, [&] { ran = true; }));
        QVERIFY(ran);
        // The count stays at 1 because the successful call adds no message.
        QCOMPARE(FMessages.size(), 1);
    }

    // A guarded slot may take fewer arguments than its signal sends, as any slot may.
    void guardedSlotOfASignal()
    {
        QWidget owner;
        QAction action(&owner);
        // Being checkable, the action flips on each trigger: the first sends true, the second
        // false.
        action.setCheckable(true);
        int plainRuns = 0;
        bool checkedSeen = false;
        // Qt runs slots in connection order, so the throwing one comes first; checkedSeen turning
        // true shows that its exception did not stop the next slot.
        QObject::connect(&action, &QAction::triggered, &owner, Guarded(&owner, [&] {
                             ++plainRuns;
                             throw std::runtime_error("no access");
                         }));
        QObject::connect(&action, &QAction::triggered, &owner, Guarded(&owner, [&](bool Checked) { checkedSeen = Checked; }));
        action.trigger();
        QCOMPARE(plainRuns, 1);
        QVERIFY(checkedSeen);
        QCOMPARE(FMessages, QStringList{"no access"});
        action.trigger();   // the window goes on: the next signal runs both again
        QCOMPARE(plainRuns, 2);
        QVERIFY(!checkedSeen);
    }

    // Views resumed at the end of a scope let the details follow the row reached meanwhile:
    // when another program holds the file, that is shown, not thrown out of the destructor.
    void resumedViewsReportADetailThatCannotFollow()
    {
        krvtest::TNewCollection collection;
        TDataModuleMain &module = collection.Module;
        // Each release has its own track, so moving to the other release requires different detail
        // rows.
        module.ExecSQL(QStringLiteral("INSERT INTO Releases (ReleaseName) VALUES ('One'), ('Two');"
                                      "INSERT INTO Tracks (ReleaseId, TrackNo, TrackTitle) VALUES (1, 1, 'a'), (2, 1, 'b')"));
        module.qReleasesMain.Refresh();
        // A short wait makes the read blocked by the lock fail quickly.
        module.ADConnection.SetBusyTimeout(20);
        QWidget owner;
        TSQLiteConnection locker;
        locker.Open(collection.Path(), TOpenMode::Existing);
        {
            const TControlsDisabled suspended(&owner, {&module.qReleasesMain});
            module.qReleasesMain.Next();
            // Locking after Next leaves the move itself unhindered; the lock is first met when
            // suspended is destroyed at the closing brace.
            locker.ExecSQL(QStringLiteral("BEGIN EXCLUSIVE"));
        }
        // Rolling back inside the scope would free the file before the views resume, and no
        // failure would occur.
        locker.ExecSQL(QStringLiteral("ROLLBACK"));
        QCOMPARE(FMessages.size(), 1);
        QVERIFY2(FMessages.first().contains(QStringLiteral("could not be read")), qPrintable(FMessages.first()));
        QCOMPARE(FOwners.value(0), &owner);
        // Even after the failed read, the view must not stay suspended.
        QVERIFY(!module.qReleasesMain.ControlsDisabled());
    }
};

KRV_TEST_MAIN(TestHandlerGuard)
#include "tst_handlerguard.moc"
