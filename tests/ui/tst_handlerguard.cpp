#include "core/uDialogs.h"
#include "support/TestEnvironment.h"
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
        SetMessageDlgHandler([this](QWidget *Owner, const QString &Text, const QString &, TMsgDlgType Type,
                                    TMsgDlgButtons) {
            FMessages << Text;
            FOwners << Owner;
            FErrors += Type == mtError ? 1 : 0;
            return int(mrOk);
        });
    }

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
        QCOMPARE(FMessages.size(), 1);
    }

    // A guarded slot may take fewer arguments than its signal sends, as any slot may.
    void guardedSlotOfASignal()
    {
        QWidget owner;
        QAction action(&owner);
        action.setCheckable(true);
        int plainRuns = 0;
        bool checkedSeen = false;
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
};

KRV_TEST_MAIN(TestHandlerGuard)
#include "tst_handlerguard.moc"
