// The main window's database commands: a fresh start, new, open, save, save as, optimize.

#include "core/dmImages.h"
#include "core/dmMain.h"
#include "core/uDialogs.h"
#include "core/uFileUtils.h"
#include "core/uFormat.h"
#include "core/uRegistry.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "core/uZRTypes.h"
#include "support/TFileSizeLimit.h"
#include "support/TMessageBoxes.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "ui/mainwindow/frmMain.h"
#include "ui/mainwindow/frmMainCommands.h"
#include "ui/uThemes.h"
#include "ui/widgets/grid/TGridMain.h"
#include "ui/widgets/grid/TGridView.h"
#include "ui/widgets/ribbon/TRibbon.h"

#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>

namespace {

// Looks a command up by the name it is registered under, the same object the ribbon and menus use.
// Callers dereference the result at once, so a name passed here has to exist among the form's
// commands.
QAction *Action(const TKRVMainForm &Form, const char *Name)
{
    return Form.Commands->Action(QLatin1String(Name));
}

// Counts through a second, read-only connection of its own, so the number is what is committed in
// the file and not what FModule sees inside an open transaction; saveCommits depends on that.
// Table goes into the SQL unquoted, so pass plain table names only.
int Rows(const QString &File, const QString &Table)
{
    TSQLiteConnection probe;
    probe.Open(File, TOpenMode::ReadOnly);
    return probe.ExecScalar(QStringLiteral("SELECT COUNT(*) FROM ") + Table).toInt();
}

// Builds a collection file from the program's own new-database script, using a local data module
// apart from FModule. Sql may hold several statements separated by semicolons; when it is empty
// the file stays as the script made it.
void MakeCollection(const QString &File, const QString &Sql = QString())
{
    TDataModuleMain module;
    module.CreateDatabase(File, TDataModuleMain::GetNewDatabaseScript());
    module.OpenDatabase(File);
    if (!Sql.isEmpty())
        module.ExecSQL(Sql);
}

// The first two menu actions are not statuses, so they are skipped; what follows is one entry for
// each status, which freshStartCreatesACollection checks against FStatuses. A test that wants the
// first status entry therefore takes index 2.
QStringList StatusEntries(const TKRVMainForm &Form)
{
    QStringList entries;
    for (QAction *action : Form.Commands->rpmStatusFilter->actions().mid(2))
        entries << action->text();
    return entries;
}

} // namespace

// Drives the main window as a user would, with message boxes and file dialogs replaced by
// handlers. A test queues file names in FChosen, triggers an action, then compares the recorded
// messages and requests, the global DBPath, the module's connection and the files on disk. The
// handlers are installed once and capture this, so they work on the members as they stand at the
// moment of the call. Each test starts from a new folder, a new data module and empty records.
class TestDatabaseFiles : public QObject
{
    Q_OBJECT

    std::unique_ptr<TDataModuleMain> FModule;
    // Holds the files of the running test. Assigning a new one in init removes the previous folder
    // and its contents.
    std::unique_ptr<QTemporaryDir> FDir;
    QStringList FMessages;
    // The answer given to every message box, read when the box appears, so a test may set it just
    // before triggering a command.
    int FAnswer = mrOk;
    QStringList FChosen;                      // answers of the file dialogs, in turn
    // What the commands asked of the file dialogs, in order; an empty list proves that no dialog
    // was opened.
    QList<TFileDialogRequest> FRequests;

    QString Path(const QString &Name) const { return FDir->filePath(Name); }

    // A window over a collection of two releases, at Name.
    std::unique_ptr<TKRVMainForm> WindowOver(const QString &Name)
    {
        // The two releases have statuses 1 and 3, and 2 is the count that later tests expect to
        // find untouched.
        MakeCollection(Path(Name), QStringLiteral("INSERT INTO Releases (Artist, ReleaseName, StatusId) VALUES"
                                                  " ('Miles Davis', 'Kind of Blue', 1), ('Nina Simone', 'Pastel Blues', 3)"));
        // DBPath has to be set before the form is made, because the form opens that collection
        // while it is being constructed. FModule must exist by then too, which init sees to.
        DBPath = Path(Name);
        return std::make_unique<TKRVMainForm>();
    }

private slots:
    void initTestCase()
    {
        InstallIconTheme();
        InitializeGlobals();
        // The lambda returns the current FAnswer instead of a copy taken here, so later changes to
        // the member take effect.
        krvtest::RecordMessages(FMessages, [this] { return FAnswer; });
        SetFileDialogHandler([this](QWidget *, const TFileDialogRequest &Request) {
            FRequests << Request;
            // With nothing queued the dialog returns an empty name, which the commands treat as
            // cancelled. One queued name thus serves the first dialog, and any later ones are
            // cancelled.
            return FChosen.isEmpty() ? QString() : FChosen.takeFirst();
        });
        // Does nothing on purpose, so that a test run never starts another program.
        SetShellOpenHandler([](const QUrl &) {});
    }

    void init()
    {
        FDir = std::make_unique<QTemporaryDir>();
        // DBPath is global and outlives a test. Left set, it would point into the folder just
        // removed, and a test that wants a window without a collection would not get one.
        DBPath.clear();
        FModule = std::make_unique<TDataModuleMain>();
        FMessages.clear();
        FChosen.clear();
        FRequests.clear();
        FAnswer = mrOk;
    }

    // Drops the module while its folder still exists; init replaces the folder only afterwards.
    // The forms are local to the tests, so they are already gone here.
    void cleanup() { FModule.reset(); }
    void cleanupTestCase() { FinalizeGlobals(); }

    // With no collection, New and Open work and the commands that need one say so; New
    // creates a collection that opens, and a restart opens it again.
    void freshStartCreatesACollection()
    {
        const QString created = Path(QStringLiteral("first.db"));
        {
            TKRVMainForm form;
            QVERIFY(!FModule->Connected());
            // Save stays enabled without a collection, while the export command checked below is
            // disabled.
            for (const char *name : {"actNewDatabase", "actOpenDatabase", "actSaveDatabase"})
                QVERIFY2(Action(form, name)->isEnabled(), name);
            QVERIFY(!Action(form, "actExportToExcel")->isEnabled());
            for (const char *name : {"actSaveDatabaseAs", "actVacuumDB"}) {
                // Cleared for each command, so the comparison proves that this one command gave
                // exactly one message.
                FMessages.clear();
                Action(form, name)->trigger();
                QCOMPARE(FMessages, QStringList{Translate("cSDBNotConnected")});
            }
            // Both commands must notice the missing connection before they ask for a file name.
            QVERIFY(FRequests.isEmpty());

            FChosen << created;
            Action(form, "actNewDatabase")->trigger();
            const TFileDialogRequest request = FRequests.constLast();
            QCOMPARE(request.Kind, TFileDialogKind::Save);
            QCOMPARE(request.Filters, (QStringList{"Database File (*.db)", "All files (*)"}));
            QCOMPARE(request.DefaultSuffix, QStringLiteral("db"));
            QVERIFY(FModule->Connected());
            QCOMPARE(DBPath, created);
            QCOMPARE(form.Ribbon->DocumentName(), QStringLiteral("first.db"));
            QCOMPARE(StatusEntries(form).size(), FModule->FStatuses->Count());
        }
        // The inner block has ended the first form before its module is released. A new module and
        // a new form then stand in for a restart, with DBPath still holding the created file.
        FModule.reset();
        FModule = std::make_unique<TDataModuleMain>();
        TKRVMainForm restarted;
        QVERIFY(FModule->Connected());
        QCOMPARE(FModule->ADConnection.FileName(), created);
    }

    // Open switches collections; the status menu and the window's criteria follow the new
    // file. A file that is no collection keeps the open one.
    void openFollowsTheNewFile()
    {
        auto form = WindowOver(QStringLiteral("a.db"));
        form->show();
        // Index 2 is the first status entry; clicking it puts one criterion into the grid's
        // filter, which the switch to another file must remove.
        form->StatusFilterItemClick(form->Commands->rpmStatusFilter->actions().at(2));
        QCOMPARE(form->GridMain->FocusedView()->Filter().Items().size(), size_t(1));

        const QString other = Path(QStringLiteral("b.db"));
        // Leaves statuses 1 and 2 and renames the first, so a menu still showing the old file's
        // entries would fail both on the name and on the count of 2.
        MakeCollection(other, QStringLiteral("DELETE FROM Statuses WHERE ID > 2; UPDATE Statuses SET Status = 'Mine' WHERE ID = 1"));
        FChosen << other;
        Action(*form, "actOpenDatabase")->trigger();
        QCOMPARE(FRequests.constLast().Kind, TFileDialogKind::Open);
        QCOMPARE(DBPath, other);
        QCOMPARE(form->Ribbon->DocumentName(), QStringLiteral("b.db"));
        QVERIFY(StatusEntries(*form).contains(QStringLiteral("Mine")));
        QCOMPARE(StatusEntries(*form).size(), 2);
        // The criterion named a status of the file just left, so it is dropped, and the menu's
        // check mark has to go back to the entry for all statuses along with it.
        QVERIFY(form->GridMain->FocusedView()->Filter().Items().empty());
        QVERIFY(Action(*form, "actFilterStatusAll")->isChecked());

        const QString text = Path(QStringLiteral("notes.txt"));
        krvtest::WriteFileBytes(text, "not a collection\n");
        // Sets a criterion again, so that the failed open below has something it could wrongly
        // clear.
        form->StatusFilterItemClick(form->Commands->rpmStatusFilter->actions().at(2));
        FChosen << text;
        Action(*form, "actOpenDatabase")->trigger();
        QCOMPARE(FMessages, QStringList{FormatArgs(Translate("cSInvalidDBFileOtherStaysOpen"), text)});
        QCOMPARE(form->GridMain->FocusedView()->Filter().Items().size(), size_t(1)); // still the open file's
        QCOMPARE(DBPath, other);
        QCOMPARE(FModule->ADConnection.FileName(), other);
        QCOMPARE(form->Ribbon->DocumentName(), QStringLiteral("b.db"));
    }

    // New onto another existing file, and onto the open one, gives an empty collection there.
    void newOverwritesAnExistingFile_data()
    {
        QTest::addColumn<bool>("ontoOpenFile");
        QTest::newRow("another file") << false;
        QTest::newRow("the open file") << true;
    }
    void newOverwritesAnExistingFile()
    {
        QFETCH(bool, ontoOpenFile);
        auto form = WindowOver(QStringLiteral("a.db"));
        // Either target holds releases beforehand, two in a.db or one in old.db. The count of 0
        // below therefore shows that the content was replaced, not that the existing file was
        // merely opened.
        const QString target = ontoOpenFile ? DBPath : Path(QStringLiteral("old.db"));
        if (!ontoOpenFile)
            MakeCollection(target, QStringLiteral("INSERT INTO Releases (Artist, ReleaseName) VALUES ('x', 'y')"));
        FChosen << target;
        Action(*form, "actNewDatabase")->trigger();
        QVERIFY(FMessages.isEmpty());
        QVERIFY(FModule->Connected());
        QCOMPARE(DBPath, target);
        QCOMPARE(Rows(target, QStringLiteral("Releases")), 0);
        // The file alone is not enough: the module's own release list must also have been
        // reloaded, above all when the target is the file that was open.
        QCOMPARE(FModule->qReleasesMain.RecordCount(), 0);
    }

    // A failure of New is shown and leaves the open collection as it was.
    void newIntoAFolderThatCannotBeWritten()
    {
        auto form = WindowOver(QStringLiteral("a.db"));
        const QString open = DBPath;
        // A path below an ordinary file cannot be created by any user, so this fails even when the
        // tests run with rights that ignore folder permissions.
        krvtest::WriteFileBytes(Path(QStringLiteral("plain")), "x");
        FChosen << Path(QStringLiteral("plain/new.db"));
        Action(*form, "actNewDatabase")->trigger();
        QCOMPARE(FMessages.size(), 1);
        QVERIFY(FModule->Connected());
        QCOMPARE(DBPath, open);
    }

    void saveCommits()
    {
        auto form = WindowOver(QStringLiteral("a.db"));
        FModule->StartTransaction();
        FModule->ExecSQL(QStringLiteral("INSERT INTO Releases (Artist, ReleaseName) VALUES ('Chet Baker', 'Chet')"));
        // The insert is still uncommitted, so the separate connection of Rows reads 2; after Save
        // it reads 3.
        QCOMPARE(Rows(DBPath, QStringLiteral("Releases")), 2);
        Action(*form, "actSaveDatabase")->trigger();
        QCOMPARE(Rows(DBPath, QStringLiteral("Releases")), 3);
    }

    void saveAsOpensTheCopy()
    {
        auto form = WindowOver(QStringLiteral("a.db"));
        const QString copy = Path(QStringLiteral("copy.db"));
        FChosen << copy;
        Action(*form, "actSaveDatabaseAs")->trigger();
        QVERIFY(FMessages.isEmpty());
        QCOMPARE(DBPath, copy);
        QCOMPARE(FModule->ADConnection.FileName(), copy);
        QCOMPARE(form->Ribbon->DocumentName(), QStringLiteral("copy.db"));
        QCOMPARE(Rows(copy, QStringLiteral("Releases")), 2);
        QCOMPARE(Rows(copy, QStringLiteral("Statuses")), Rows(Path(QStringLiteral("a.db")), QStringLiteral("Statuses")));
    }

    // The collection opened by New, Open or Save as is in the settings store at once, read
    // there as the next start reads it: after a crash that start opens it, not the one open
    // at the last clean exit. A file that does not open leaves the setting as it was.
    void openedCollectionIsRememberedAtOnce_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("remembered");
        QTest::newRow("new") << "actNewDatabase" << "new.db" << "new.db";
        QTest::newRow("open") << "actOpenDatabase" << "b.db" << "b.db";
        QTest::newRow("save as") << "actSaveDatabaseAs" << "copy.db" << "copy.db";
        // The only row where the open fails: notes.txt is chosen, and a.db has to remain the
        // remembered file.
        QTest::newRow("no collection") << "actOpenDatabase" << "notes.txt" << "a.db";
    }

    void openedCollectionIsRememberedAtOnce()
    {
        QFETCH(QString, command);
        QFETCH(QString, chosen);
        QFETCH(QString, remembered);
        auto form = WindowOver(QStringLiteral("a.db"));
        // WindowOver sets only the variable. Writing the setting here gives the failing row a
        // known value to find unchanged, whatever earlier rows stored.
        RegistryWriteString(HKEY_CURRENT_USER, SettingsKeyPath, QStringLiteral("DBPath"), DBPath); // as at start
        MakeCollection(Path(QStringLiteral("b.db")));
        krvtest::WriteFileBytes(Path(QStringLiteral("notes.txt")), "not a collection\n");
        FChosen << Path(chosen);
        Action(*form, qPrintable(command))->trigger();
        // Reads the settings store and not DBPath, since only the store survives a crash. The form
        // is still alive here, so nothing written at its closing can help the test pass.
        QCOMPARE(RegistryReadString(HKEY_CURRENT_USER, SettingsKeyPath, QStringLiteral("DBPath"), QString()),
                 Path(remembered));
    }

    // The database dialogs start in the default folder and offer collection files; the save
    // dialog starts with the name last chosen in it. Cancelling changes nothing.
    void databaseDialogsSetUp()
    {
        RegistryWriteString(HKEY_CURRENT_USER, SettingsKeyPath, QStringLiteral("DefaultDBFolder"), FDir->path());
        auto form = WindowOver(QStringLiteral("a.db"));
        // Only one answer is queued: Save as takes b.db, then New and Open get an empty name and
        // count as cancelled.
        FChosen << Path(QStringLiteral("b.db"));
        Action(*form, "actSaveDatabaseAs")->trigger();
        Action(*form, "actNewDatabase")->trigger();
        Action(*form, "actOpenDatabase")->trigger();
        // Removed before the checks, because a failed check returns from the function at once and
        // would leave the value to the tests that follow.
        RegistryDeleteValue(HKEY_CURRENT_USER, SettingsKeyPath, QStringLiteral("DefaultDBFolder"));
        QCOMPARE(FRequests.size(), 3);
        // Request 1 is the one from New. It starts with b.db, the name chosen just before in Save
        // as, so the two commands share the remembered name.
        QCOMPARE(FRequests[1].FileName, Path(QStringLiteral("b.db")));
        QCOMPARE(FRequests[2].Kind, TFileDialogKind::Open);
        for (const TFileDialogRequest &request : std::as_const(FRequests)) {
            QCOMPARE(request.Folder, FDir->path());
            QCOMPARE(request.Filters, (QStringList{"Database File (*.db)", "All files (*)"}));
            QCOMPARE(request.DefaultSuffix, QStringLiteral("db"));
        }
        QCOMPARE(DBPath, Path(QStringLiteral("b.db")));
        QVERIFY(FMessages.isEmpty());
    }

    // The collection's own file, under any name, is not copied onto itself.
    void saveAsOntoItselfDoesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("same path") << "a.db";
        QTest::newRow("through a link") << "link.db";
        QTest::newRow("dir/../name") << "sub/../a.db";
    }
    void saveAsOntoItselfDoesNothing()
    {
        QFETCH(QString, name);
        auto form = WindowOver(QStringLiteral("a.db"));
        // The folder must exist, or the file system could not resolve sub/../a.db.
        QDir(FDir->path()).mkdir(QStringLiteral("sub"));
        QVERIFY(QFile::link(DBPath, Path(QStringLiteral("link.db"))));
        const QString open = DBPath;
        // Taken before the command; an unchanged time afterwards shows that the file was not even
        // rewritten with equal content.
        const QDateTime modified = QFileInfo(open).lastModified();
        FChosen << Path(name);
        Action(*form, "actSaveDatabaseAs")->trigger();
        QVERIFY(FMessages.isEmpty());
        QCOMPARE(DBPath, open);
        // A save that writes a working file and renames it over the target would turn the link
        // into an ordinary file.
        QVERIFY(QFileInfo(Path(QStringLiteral("link.db"))).isSymLink());
        QCOMPARE(QFileInfo(open).lastModified(), modified);
        QCOMPARE(Rows(open, QStringLiteral("Releases")), 2);
    }

    // A name differing only in letter case is another file here.
    void saveAsToOtherLetterCaseCopies()
    {
        auto form = WindowOver(QStringLiteral("a.db"));
        // Relies on a file system that tells a.db and A.db apart; where it does not, both names
        // mean the open file.
        FChosen << Path(QStringLiteral("A.db"));
        Action(*form, "actSaveDatabaseAs")->trigger();
        QCOMPARE(DBPath, Path(QStringLiteral("A.db")));
        QCOMPARE(Rows(DBPath, QStringLiteral("Releases")), 2);
    }

    // A copy that fails names the target and the reason, and changes nothing.
    void saveAsFailureChangesNothing()
    {
        auto form = WindowOver(QStringLiteral("a.db"));
        const QString open = DBPath;
        krvtest::WriteFileBytes(Path(QStringLiteral("plain")), "x");
        const QString target = Path(QStringLiteral("plain/copy.db"));
        FChosen << target;
        Action(*form, "actSaveDatabaseAs")->trigger();
        QCOMPARE(FMessages.size(), 1);
        QVERIFY2(FMessages.first().contains(target), qPrintable(FMessages.first()));
        QCOMPARE(DBPath, open);
        QCOMPARE(FModule->ADConnection.FileName(), open);
        // Hidden files are counted too, so a working file left behind would raise the count above
        // 2.
        QCOMPARE(QDir(FDir->path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // a.db and plain
    }

    // A disk that fills up during the copy: the file of that name keeps what it held, no
    // working file is left beside it, the message names the cause, and the collection that was
    // open stays open.
    void saveAsOnAFullDiskKeepsTheOldFile()
    {
        auto form = WindowOver(QStringLiteral("a.db"));
        const QString open = DBPath;
        const QString target = Path(QStringLiteral("copy.db"));
        krvtest::WriteFileBytes(target, "keep");
        FChosen << target;
        {
            // Half the size of the source lets the copy begin but not finish: for a file of 80 KB,
            // writing stops at 40 KB. The limit ends with this block, so it does not affect the
            // checks below. It shows up as a file grown too large, hence the cause expected in the
            // message.
            const krvtest::TFileSizeLimit disk(rlim_t(QFileInfo(open).size() / 2));
            Action(*form, "actSaveDatabaseAs")->trigger();
        }
        QCOMPARE(FMessages,
                 QStringList{FormatArgs(Translate(QStringLiteral("cSSaveAsFailed")), target, Translate(QStringLiteral("cSWriteFileTooLarge")))});
        QCOMPARE(krvtest::ReadFileBytes(target), QByteArray("keep"));
        QCOMPARE(DBPath, open);
        QCOMPARE(FModule->ADConnection.FileName(), open);
        QCOMPARE(QDir(FDir->path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.db", "copy.db"}));
    }

    void optimizeAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(mrYes);
        QTest::newRow("no") << int(mrNo);
    }
    void optimizeAsksFirst()
    {
        QFETCH(int, answer);
        auto form = WindowOver(QStringLiteral("a.db"));
        // Each hex text has 200,000 characters. The first statement adds two rows with one, making
        // four rows; the second copies all four, so four rows then carry about 800,000 characters
        // in total.
        FModule->ExecSQL(QStringLiteral("INSERT INTO Releases (Artist, ReleaseName, Comments) SELECT Artist, ReleaseName, hex(zeroblob(100000)) FROM Releases;"
                                        "INSERT INTO Releases (Artist, ReleaseName, Comments) SELECT Artist, ReleaseName, Comments FROM Releases;"));
        // Deleting rows leaves their pages in the file as free space, so the file stays large
        // until it is optimized.
        FModule->ExecSQL(QStringLiteral("DELETE FROM Releases WHERE Comments IS NOT NULL"));
        const qint64 before = QFileInfo(DBPath).size();
        FAnswer = answer;
        Action(*form, "actVacuumDB")->trigger();
        QCOMPARE(FMessages, QStringList{Translate("cSConfirmOptimization")});
        // After yes the freed pages are gone, and the two short releases need far less than half
        // the size. After no the file must keep its exact size.
        if (answer == mrYes)
            QVERIFY(QFileInfo(DBPath).size() < before / 2);
        else
            QCOMPARE(QFileInfo(DBPath).size(), before);
    }

    // The texts of these commands and of the export and print commands, in the program's
    // English file and in the test language.
    void textsInBothLanguages_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("English") << QString();
        QTest::newRow("Test") << krvtest::TestDataPath(QStringLiteral("lang/"));
    }
    void textsInBothLanguages()
    {
        QFETCH(QString, folder);
        TXMLLanguage language(folder);
        // The empty folder stands for the English row; the other row loads the language named Test
        // from the test data.
        QVERIFY(language.LoadLanguage(folder.isEmpty() ? QStringLiteral("English") : QStringLiteral("Test")));
        // The key doubles as the failure text, so a missing entry is named. The check stops at the
        // first one missing.
        for (const char *key : {"cSDBNotConnected", "cSInvalidDBFile", "cSInvalidDBFileOtherStaysOpen",
                                "cSConfirmOptimization", "cSSaveAsFailed",
                                "cSConfirmOverwriteExport", "cSExportFailed", "cSExportFolderMissing",
                                "cSExportNotAFile", "cSPdfNotWritten", "cSPrinterUnusable", "cSNoPrinter", "cSPdfOptionsCaption", "cSPdfOptionsTitle",
                                "cSPdfOptionsOpenAfterwards", "cSWriteDiskFull", "cSWriteFileTooLarge",
                                "cSWriteAccessDenied", "cSWriteReadOnlyDisk"})
            QVERIFY2(!language.Translate(QLatin1String(key)).isEmpty(), key);
    }
};

// The class with Q_OBJECT is defined in a source file, so the generated moc code has to be
// included below it.
KRV_TEST_MAIN(TestDatabaseFiles)
#include "tst_dbfiles.moc"
