// The about box: the product's names, version and notices are filled, and its links open
// only web addresses.

#include "core/uFileUtils.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "ui/dialogs/frmAbout.h"
#include "support/TestEnvironment.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

// FOpened takes the place of the desktop: the handler set in initTestCase appends each URL the
// form asks to open. init empties it before every test function and data row, so one row's links
// cannot count for the next.
class TestAbout : public QObject
{
    Q_OBJECT

    QStringList FOpened;

private slots:
    void initTestCase()
    {
        QVERIFY(LoadLanguage(QStringLiteral("English")));
        SetShellOpenHandler([this](const QUrl &Url) { FOpened.append(Url.toString()); });
        OEMInfo.Company = QStringLiteral("Maker Ltd");
        OEMInfo.Product = QStringLiteral("Korvane");
    }

    void init() { FOpened.clear(); }

    void namesVersionAndNoticesAreFilled()
    {
        // OEMInfo was filled in initTestCase, before the form exists; the labels are read straight
        // after construction, with no show or refresh in between.
        TAboutForm form;
        QCOMPARE(form.lCompany->text(), QStringLiteral("Maker Ltd"));
        QCOMPARE(form.lProductName->text(), QStringLiteral("Korvane"));
        QCOMPARE(form.lVersion->text(),
                 QStringLiteral("v ") + GetFileVersionText(QCoreApplication::applicationFilePath()));
        QCOMPARE(form.windowTitle(), Translate(QStringLiteral("cSAbout")));
        const QStringList memo = form.memThanksTo->toPlainText().split(QLatin1Char('\n'));
        QVERIFY(memo.first().contains(QString::number(QDate::currentDate().year())));
        QVERIFY(memo.first().contains(QStringLiteral("Maker Ltd")));
        QCOMPARE(memo.at(1), QString());
        QCOMPARE(memo.at(2), Translate(QStringLiteral("cSThanksTo")));
        QCOMPARE(memo.at(3), QString());
        QVERIFY(memo.contains(QStringLiteral("https://libzip.org")));
    }

    void linkOpensOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://maker.example/" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("local file") << "file:///etc/passwd" << false;
        QTest::newRow("program") << "/usr/bin/xterm" << false;
    }

    void linkOpensOnlyWebAddresses()
    {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        OEMInfo.HomepageLink = link;
        OEMInfo.SupportLink = link;
        TAboutForm form;
        QCOMPARE(form.lVisitHomepage->toolTip(), link);
        // The signal carries only "#", so the address has to come from OEMInfo. A form that opened
        // the signal's argument would record "#" and fail the https row.
        emit form.lVisitHomepage->linkActivated(QStringLiteral("#"));
        emit form.lTechSupport->linkActivated(QStringLiteral("#"));
        // Both labels share one link, so the https row expects it twice, and the other three rows
        // expect an empty list.
        QCOMPARE(FOpened, opens ? QStringList({link, link}) : QStringList());
    }
};

KRV_TEST_MAIN(TestAbout)

#include "tst_about.moc"
