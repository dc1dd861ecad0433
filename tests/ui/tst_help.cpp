#include "core/uFileUtils.h"
#include "core/uTypes.h"
#include "support/TestEnvironment.h"
#include "ui/uThemes.h"

#include <QFileInfo>
#include <QRegularExpression>

class TestHelp : public QObject
{
    Q_OBJECT
private:
    QList<QUrl> FOpened;

    QString HelpFolder() const { return GetAppPath() + QStringLiteral("Help/"); }

private slots:
    void init()
    {
        FOpened.clear();
        SetShellOpenHandler([this](const QUrl &Url) { FOpened << Url; });
    }
    void cleanup() { SetShellOpenHandler({}); }

    // Every page of the help, each topic's and the index, is there with a title, and every
    // link between the pages leads to a page that exists.
    void pagesExistAndLinksResolve()
    {
        QStringList pages{QFileInfo(GetHelpFilePath()).fileName()};
        for (const char *topic : HelpTopics)
            pages << QLatin1String(topic) + QStringLiteral(".htm");
        const QRegularExpression link(QStringLiteral("href=\"([^\"#:]+)\""));
        for (const QString &page : pages) {
            const QString text = ReadTextFile(HelpFolder() + page);
            QVERIFY2(text.contains(QStringLiteral("<title>")), qPrintable(page));
            for (const QRegularExpressionMatch &match : link.globalMatch(text))
                QVERIFY2(QFileInfo::exists(HelpFolder() + match.captured(1)),
                         qPrintable(page + QStringLiteral(" links to ") + match.captured(1)));
        }
    }

    void topicOpensItsPage_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("page");
        for (const char *topic : HelpTopics)
            QTest::newRow(topic) << QString::fromLatin1(topic) << QString::fromLatin1(topic) + QStringLiteral(".htm");
        QTest::newRow("empty topic: the index") << QString() << QFileInfo(GetHelpFilePath()).fileName();
    }
    void topicOpensItsPage()
    {
        QFETCH(QString, topic);
        QFETCH(QString, page);
        ShowHelpTopic(nullptr, GetHelpFilePath(), topic);
        QCOMPARE(FOpened, QList<QUrl>{QUrl::fromLocalFile(HelpFolder() + page)});
    }

    // A topic without a page opens nothing rather than something else.
    void missingTopicOpensNothing()
    {
        ShowHelpTopic(nullptr, GetHelpFilePath(), QStringLiteral("no-such-topic"));
        QVERIFY(FOpened.isEmpty());
    }
};

KRV_TEST_MAIN(TestHelp)
#include "tst_help.moc"
