#include "core/dmImages.h"
#include "core/dmMain.h"
#include "core/uFileUtils.h"
#include "core/uFormat.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "support/TMessageBoxes.h"
#include "support/TestEnvironment.h"
#include "ui/editing/frmEditRelease.h"
#include "ui/mainwindow/frmMain.h"
#include "ui/mainwindow/frmMainCommands.h"
#include "ui/uThemes.h"
#include "ui/widgets/export/TPdfOptionsDialog.h"

#include <memory>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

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

    void initTestCase()
    {
        InstallIconTheme();
        InitializeGlobals();
    }
    void cleanupTestCase() { FinalizeGlobals(); }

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
    // When no program takes the page or the document, a box says so, naming it: from the main
    // window's and an editor's Help, and after an export that opens what it wrote. With an
    // opener that fails, with no xdg-open (nor a browser) on PATH, and with an xdg-open that
    // finds no program; one that opens gets the file and nothing is said.
    void failedOpeningIsShown_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("opener");
        for (const char *opener : {"opener fails", "no xdg-open", "xdg-open fails", "xdg-open opens"})
            for (const char *command : {"main window help", "editor help", "pdf open afterwards", "html export"})
                QTest::addRow("%s, %s", command, opener) << QString::fromLatin1(command) << QString::fromLatin1(opener);
    }
    void failedOpeningIsShown()
    {
        QFETCH(QString, command);
        QFETCH(QString, opener);
        QTemporaryDir files;
        // PATH holds only this folder, with a stand-in xdg-open that notes its argument and
        // ends as xdg-open does when it finds no program (3), or opens (0).
        QTemporaryDir bin;
        const QString argumentFile = files.filePath(QStringLiteral("xdg-open-argument"));
        if (opener.startsWith(QLatin1String("xdg-open"))) {
            QFile script(bin.filePath(QStringLiteral("xdg-open")));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n")
                             .arg(argumentFile, opener == "xdg-open fails" ? "3" : "0")
                             .toLocal8Bit());
            script.close();
            script.setPermissions(script.permissions() | QFile::ExeOwner);
        }
        const QByteArray path = qgetenv("PATH");
        const QByteArray browser = qgetenv("BROWSER");
        const auto restore = qScopeGuard([&] {
            qputenv("PATH", path);
            qputenv("BROWSER", browser);
        });
        qputenv("PATH", bin.path().toLocal8Bit());
        qunsetenv("BROWSER");
        qunsetenv("DEFAULT_BROWSER");
        const bool seam = opener == "opener fails";
        SetShellOpenHandler(!seam ? TShellOpenHandler() : TShellOpenHandler([this](const QUrl &Url) {
            FOpened << Url;
            return false;
        }));
        QStringList messages;
        krvtest::RecordMessages(messages);
        const auto unset = qScopeGuard([] { SetMessageDlgHandler({}); });
        const QString exported = files.filePath(QStringLiteral("albums.") + (command.startsWith("pdf") ? "pdf" : "html"));
        SetFileDialogHandler([&exported](QWidget *, const TFileDialogRequest &) { return exported; });
        SetPdfOptionsHandler([](QWidget *, TPdfOptions &Options) {
            Options.OpenAfterwards = true;
            return true;
        });

        DBPath = files.filePath(QStringLiteral("c.db"));
        {
            TDataModuleMain module;
            module.CreateDatabase(DBPath, TDataModuleMain::GetNewDatabaseScript());
            module.OpenDatabase(DBPath);
            module.ExecSQL(QStringLiteral("INSERT INTO Releases (Artist, ReleaseName) VALUES ('Miles Davis', 'Kind of Blue')"));
        }
        TDataModuleMain module;
        TKRVMainForm form;
        QString opened;
        if (command == "main window help") {
            form.Commands->Action(QStringLiteral("actHelp"))->trigger();
            opened = HelpFolder() + HelpTopicUserInterfaceOverview + QStringLiteral(".htm");
        } else if (command == "editor help") {
            TReleaseEditForm editor(&form);
            editor.actHelp->trigger();
            opened = HelpFolder() + HelpTopicEditingExistingAlbums + QStringLiteral(".htm");
        } else {
            form.Commands->Action(command.startsWith("pdf") ? QStringLiteral("actExportToPDF") : QStringLiteral("actExportToHTML"))->trigger();
            QVERIFY(QFileInfo::exists(exported));
            opened = exported;
        }
        if (opener.startsWith(QLatin1String("xdg-open")))
            QTRY_COMPARE(ReadTextFile(argumentFile), opened);
        if (opener == "xdg-open opens") {
            QTest::qWait(200); // time for the end of xdg-open to be told
            QCOMPARE(messages, QStringList());
            return;
        }
        QTRY_COMPARE(messages, QStringList{FormatArgs(Translate(QStringLiteral("cSNoProgramToOpen")), opened)});
        QVERIFY(messages.first().contains(QStringLiteral("xdg-open")));
        if (seam)
            QCOMPARE(FOpened, QList<QUrl>{QUrl::fromLocalFile(opened)});
    }

    // An opened page says nothing.
    void openedPageShowsNoMessage()
    {
        QStringList messages;
        krvtest::RecordMessages(messages);
        ShowHelpTopic(nullptr, GetHelpFilePath(), QLatin1String(HelpTopicLoanManager));
        SetMessageDlgHandler({});
        QCOMPARE(FOpened.size(), 1);
        QVERIFY(messages.isEmpty());
    }
};

KRV_TEST_MAIN(TestHelp)
#include "tst_help.moc"
