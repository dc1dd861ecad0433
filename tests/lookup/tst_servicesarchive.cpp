// Installing a downloaded definitions archive: hostile or broken archives are refused with
// the user's folder untouched and nothing written elsewhere; a good one replaces the folder
// whole, also when the installing process is killed in the middle.

#include "lookup/updater/uServicesArchive.h"
#include "support/TZipBuilder.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace krvtest;

namespace {

// Packs zip files in a temporary folder, hands them to InstallServicesArchive and compares the
// folder tree before and after. An empty string from that call means success, other text is the
// error. init() puts an "old" folder back before each test and row, so a refusal shows as no
// change and a success as a complete exchange. The kill test starts this same program again with
// --swap-loop, and main() then takes a separate way that runs no tests.
QByteArray ReadAll(const QString &FileName)
{
    QFile file(FileName);
    // A file that cannot be read gives a text of its own, so it is not mistaken for an empty file
    // in a comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void WriteFile(const QString &FileName, const QByteArray &Data)
{
    QDir().mkpath(QFileInfo(FileName).absolutePath());
    QFile file(FileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(Data);
}

// Every file of Folder (relative path -> content), folders left out.
QMap<QString, QByteArray> FolderContents(const QString &Folder)
{
    // A QMap is sorted by path, so two folders compare equal whatever order the file system lists
    // them in.
    QMap<QString, QByteArray> contents;
    // Hidden files are included, so a temporary file with a leading dot would show as a
    // difference.
    QDirIterator it(Folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        contents.insert(QDir(Folder).relativeFilePath(path), ReadAll(path));
    }
    return contents;
}

// A definitions folder whose every file carries Marker: a mixed folder shows at once.
QList<TZipEntry> MarkedFolder(const QByteArray &Marker, int Files)
{
    // The marker goes into an XML comment because the definitions must stay valid to be installed.
    // The name ending in a slash is a folder entry.
    QList<TZipEntry> entries{{"infograbber.xml", ValidDefinitions + "<!--" + Marker + "-->\n"}, {"sheets/"}};
    for (int i = 0; i < Files; ++i)
        entries.append({"sheets/sheet" + QByteArray::number(i) + ".xsl", Marker.repeated(4096)});
    return entries;
}

// The child process of the kill test: installs the two archives in turn until killed.
int RunSwapLoop(const QString &Target, const QString &ZipA, const QString &ZipB)
{
    // endl also flushes. Without that the line could stay in the buffer and the parent would wait
    // for it in vain.
    QTextStream(stdout) << "ready" << Qt::endl;
    // There is no way out but a kill or an error. An error returns 1, which the parent tells from
    // a kill by the exit status.
    for (int i = 0;; ++i)
        if (!InstallServicesArchive(i % 2 ? ZipB : ZipA, Target).isEmpty())
            return 1;
}

} // namespace

// Needed before addColumn and QFETCH can carry a list of entries, and placed outside the unnamed
// namespace because the macro specializes a Qt template.
Q_DECLARE_METATYPE(QList<krvtest::TZipEntry>)

class TestServicesArchive : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    QString FTarget;

    // Returns an empty name when the archive could not be written; callers have to check for it.
    QString Zip(const QString &Name, const QList<TZipEntry> &Entries)
    {
        const QString fileName = FDir.filePath(Name);
        if (!WriteZip(fileName, Entries))
            return {};
        return fileName;
    }

private slots:
    void init()
    {
        QVERIFY(FDir.isValid());
        FTarget = FDir.filePath(QStringLiteral("data/korvane/InfoGrabber"));
        // Removes all of data, with whatever an earlier test left beside the target. The zip files
        // lie outside it, so they do not disturb the comparisons of data.
        QDir(FDir.filePath(QStringLiteral("data"))).removeRecursively();
        WriteFile(FTarget + QStringLiteral("/infograbber.xml"), ValidDefinitions + "<!--old-->");
        WriteFile(FTarget + QStringLiteral("/old.xsl"), "old");
    }

    void refusedArchiveLeavesEverythingAsItWas_data()
    {
        QTest::addColumn<QList<TZipEntry>>("entries");
        QTest::addColumn<bool>("smallLimits");
        const TZipEntry definitions{"infograbber.xml", ValidDefinitions};
        QTest::newRow("parent path") << QList<TZipEntry>{definitions, {"../x", "escaped"}} << false;
        // Begins inside the folder: "a" goes down one level, the first ".." comes back, and the
        // second climbs above the target.
        QTest::newRow("nested parent path") << QList<TZipEntry>{definitions, {"a/../../x", "escaped"}} << false;
        QTest::newRow("absolute path") << QList<TZipEntry>{definitions, {"/tmp/x", "escaped"}} << false;
        QTest::newRow("backslash") << QList<TZipEntry>{definitions, {"..\\x", "escaped"}} << false;
        // The mode makes the entry a symbolic link, with the content as the path it points to. The
        // rows below do the same for other file types that are neither file nor folder.
        QTest::newRow("link") << QList<TZipEntry>{definitions, {"x", "/etc/passwd", S_IFLNK | 0777}} << false;
        QTest::newRow("device") << QList<TZipEntry>{definitions, {"x", "", S_IFCHR | 0666}} << false;
        QTest::newRow("block device") << QList<TZipEntry>{definitions, {"x", "", S_IFBLK | 0660}} << false;
        QTest::newRow("pipe") << QList<TZipEntry>{definitions, {"x", "", S_IFIFO | 0644}} << false;
        QTest::newRow("socket") << QList<TZipEntry>{definitions, {"x", "", S_IFSOCK | 0755}} << false;
        QTest::newRow("encrypted") << QList<TZipEntry>{definitions, {"x", "hidden", 0, true}} << false;
        QTest::newRow("oversized entry") << QList<TZipEntry>{definitions, {"x", QByteArray(5000, 'x')}} << true;
        // Each entry of 3000 bytes is below 4096, but together they make at least 6000, so only
        // the limit on the sum can refuse them.
        QTest::newRow("too much in all")
            << QList<TZipEntry>{definitions, {"x", QByteArray(3000, 'x')}, {"y", QByteArray(3000, 'y')}} << true;
        // With the definitions these are five entries, one more than the four allowed.
        QTest::newRow("too many entries")
            << QList<TZipEntry>{definitions, {"a", "a"}, {"b", "b"}, {"c", "c"}, {"d", "d"}} << true;
        QTest::newRow("broken definitions") << QList<TZipEntry>{{"infograbber.xml", "<InfoGrabber"}} << false;
        QTest::newRow("no definitions") << QList<TZipEntry>{{"sheet.xsl", "<x/>"}} << false;
        QTest::newRow("empty archive") << QList<TZipEntry>{} << false;
    }

    void refusedArchiveLeavesEverythingAsItWas()
    {
        QFETCH(QList<TZipEntry>, entries);
        QFETCH(bool, smallLimits);
        const QString zip = Zip(QStringLiteral("bad.zip"), entries);
        // Only this row may go without an archive, since encryption depends on how libzip was
        // built. For other rows a missing file is a failure, except for the empty list.
        if (zip.isEmpty() && QByteArray(QTest::currentDataTag()) == "encrypted")
            QSKIP("this libzip cannot encrypt");
        QVERIFY(!zip.isEmpty() || entries.isEmpty());
        TArchiveLimits limits;
        if (smallLimits)
            limits = {4, 4096, 4096};
        const auto before = FolderContents(FDir.filePath(QStringLiteral("data")));

        // For the empty list Zip may give no name, so the path is passed directly; whatever is or
        // is not there must lead to an error.
        const QString error = InstallServicesArchive(entries.isEmpty() ? FDir.filePath("bad.zip") : zip, FTarget, limits);

        QVERIFY(!error.isEmpty());
        QCOMPARE(FolderContents(FDir.filePath(QStringLiteral("data"))), before);
        // FolderContents leaves folders out, so an empty working folder left beside the target
        // would be noticed only here.
        QCOMPARE(QDir(FTarget + QStringLiteral("/..")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("InfoGrabber")});
        // Another program may own a file of that name, so only the content from the archive counts
        // as a failure.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/x")) || ReadAll(QStringLiteral("/tmp/x")) != "escaped");
    }

    void notAnArchiveIsRefused()
    {
        const QString fileName = FDir.filePath(QStringLiteral("page.zip"));
        WriteFile(fileName, "<html>Service unavailable</html>");
        // The check on its own must refuse the page as well, not just the installation.
        QVERIFY(!CheckServicesArchive(fileName).isEmpty());
        QVERIFY(!InstallServicesArchive(fileName, FTarget).isEmpty());
        QCOMPARE(ReadAll(FTarget + QStringLiteral("/old.xsl")), QByteArray("old"));
    }

    void goodArchiveReplacesTheFolderWhole_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<quint32>("fileMode");
        QTest::newRow("replacing") << true << quint32(0);
        QTest::newRow("first install") << false << quint32(0);
        QTest::newRow("regular file bits") << true << quint32(S_IFREG | 0644);
        // Without any file type bits the entry has to pass as a regular file, as it does with mode
        // 0.
        QTest::newRow("permission bits only") << true << quint32(0644);
    }

    void goodArchiveReplacesTheFolderWhole()
    {
        QFETCH(bool, targetExists);
        QFETCH(quint32, fileMode);
        if (!targetExists)
            QDir(FTarget).removeRecursively();
        QList<TZipEntry> entries = MarkedFolder("new", 3);
        // The folder entry keeps mode 0, because regular file bits would contradict its trailing
        // slash.
        for (TZipEntry &entry : entries)
            if (!entry.Name.endsWith('/'))
                entry.UnixMode = fileMode;
        const QString zip = Zip(QStringLiteral("good.zip"), entries);

        QCOMPARE(InstallServicesArchive(zip, FTarget), QString());

        const auto contents = FolderContents(FTarget);
        // The keys come sorted, so the list has to be in that order too. The missing old.xsl shows
        // that the folder was replaced, not merged.
        QCOMPARE(contents.keys(), (QStringList{"infograbber.xml", "sheets/sheet0.xsl", "sheets/sheet1.xsl",
                                               "sheets/sheet2.xsl"}));
        QCOMPARE(contents.value("sheets/sheet2.xsl"), QByteArray("new").repeated(4096));
        QCOMPARE(QDir(FTarget + QStringLiteral("/..")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("InfoGrabber")});
    }

    void killedDuringTheSwapLeavesOldOrNew()
    {
        const QString zipA = Zip(QStringLiteral("a.zip"), MarkedFolder("A", 40));
        const QString zipB = Zip(QStringLiteral("b.zip"), MarkedFolder("B", 40));
        // Puts a complete marked folder in place first, so even a child killed before its first
        // exchange leaves a valid state.
        QCOMPARE(InstallServicesArchive(zipA, FTarget), QString());
        // A fixed seed gives the same series of delays in each run; where the kill lands still
        // depends on the machine.
        QRandomGenerator random(20261217);
        // The target is not reset between rounds: each child starts from what the last kill left,
        // so such remains must not stop an install.
        for (int round = 0; round < 12; ++round) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {"--swap-loop", FTarget, zipA, zipB});
            QVERIFY(child.waitForReadyRead(10000));
            // Waits 20 to 119 ms after "ready", to hit different points of the loop. SIGKILL
            // cannot be caught, so the child gets no chance to tidy up.
            QThread::msleep(random.bounded(20, 120));
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished(10000));
            // A child that had stopped on an install error would show a normal exit here, so this
            // also proves that it was still installing.
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);

            const auto contents = FolderContents(FTarget);
            // 40 sheets and infograbber.xml. A folder caught half filled would have fewer.
            QCOMPARE(contents.size(), 41);
            // Either archive may be the one in place. The first sheet decides which, and the other
            // files must then carry the same marker.
            const QByteArray marker = contents.value("sheets/sheet0.xsl").left(1);
            QVERIFY(marker == "A" || marker == "B");
            for (auto it = contents.cbegin(); it != contents.cend(); ++it)
                if (it.key() != "infograbber.xml")
                    QCOMPARE(it.value(), marker.repeated(4096));
            QVERIFY(contents.value("infograbber.xml").contains("<!--" + marker + "-->"));
        }
        // The next install clears what the killed runs left beside the folder.
        QCOMPARE(InstallServicesArchive(zipB, FTarget), QString());
        QCOMPARE(QDir(FTarget + QStringLiteral("/..")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("InfoGrabber")});
    }
};

// Written out instead of using the macro of the other tests, because the child mode has to be
// recognized before anything is set up for testing.
int main(int argc, char **argv)
{
    // Five arguments: the program, the switch, the target and the two archives, in the order the
    // kill test passes them.
    if (argc == 5 && QByteArray(argv[1]) == "--swap-loop") {
        QCoreApplication app(argc, argv);
        return RunSwapLoop(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                           QString::fromLocal8Bit(argv[4]));
    }
    // Created before the application object and, being a local, destroyed after it. The child
    // above does without it and works only on the paths it was given.
    krvtest::TTestEnvironment environment;
    QCoreApplication app(argc, argv);
    TestServicesArchive tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_servicesarchive.moc"
