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
#include <tuple>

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
    // When the page or the document is not opened, a box says so, naming it and why: from the
    // main window's and an editor's Help, and after an export that opens what it wrote. With an
    // opener that fails, with no xdg-open (nor a browser) on PATH, with an xdg-open that finds
    // no program (status 3), whose program fails after it ran (status 4, once the viewer has
    // ended) or that ends with another status; one that opens gets the file and nothing is said.
    void failedOpeningIsShown_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<int>("status"); // the stand-in xdg-open's
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("names"); // a word of the message: the cause
        const std::tuple<const char *, int, const char *, const char *> openers[] = {
            {"opener fails", 0, "cSNoProgramToOpen", "no program for this type"},
            {"no xdg-open", 0, "cSNoXdgOpen", "install xdg-utils"},
            {"xdg-open finds no program", 3, "cSNoProgramToOpen", "no program for this type"},
            {"viewer fails after it ran", 4, "cSOpenedProgramFailed", "reported a failure"},
            {"xdg-open status 1", 1, "cSOpeningFailedStatus", "status 1"},
            {"xdg-open opens", 0, "", ""}};
        for (const auto &[opener, status, message, names] : openers)
            for (const char *command : {"main window help", "editor help", "pdf open afterwards", "html export"})
                QTest::addRow("%s, %s", command, opener) << QString::fromLatin1(command) << QString::fromLatin1(opener)
                                                         << status << QString::fromLatin1(message) << QString::fromLatin1(names);
    }
    void failedOpeningIsShown()
    {
        QFETCH(QString, command);
        QFETCH(QString, opener);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QString, names);
        QTemporaryDir files;
        // PATH holds only this folder, with a stand-in xdg-open that notes its argument and
        // ends with the status of the row: a program it started ends a while later.
        QTemporaryDir bin;
        const QString argumentFile = files.filePath(QStringLiteral("xdg-open-argument"));
        if (opener.startsWith(QLatin1String("xdg-open")) || opener.startsWith(QLatin1String("viewer"))) {
            QFile script(bin.filePath(QStringLiteral("xdg-open")));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n%2exit %3\n")
                             .arg(argumentFile, status == 4 ? QStringLiteral("sleep 0.3\n") : QString())
                             .arg(status)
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
        if (QFileInfo::exists(bin.filePath(QStringLiteral("xdg-open"))))
            QTRY_COMPARE(ReadTextFile(argumentFile), opened);
        if (message.isEmpty()) {
            QTest::qWait(200); // time for the end of xdg-open to be told
            QCOMPARE(messages, QStringList());
            return;
        }
        const QString text = Translate(message);
        const bool namesStatus = message == QLatin1String("cSOpeningFailedStatus");
        QTRY_COMPARE(messages, QStringList{namesStatus ? FormatArgs(text, opened, status) : FormatArgs(text, opened)});
        QVERIFY2(messages.first().contains(names), qPrintable(messages.first()));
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
