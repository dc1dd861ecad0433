/*
 * Runs the file, text and version helpers on real files in the temporary folder and compares their
 * results with fixed expectations. Qt Test calls the private slots one after another, and a slot
 * with a matching _data function once per row of that table. The slots share one temporary folder
 * and leave files behind, so each works under names of its own and writes the content it depends
 * on first. The default locale and the shell-open handler are process-wide: the slots that change
 * them set them again before they end.
 */
#include "core/TWorkingFile.h"
#include "core/uFileUtils.h"
#include "core/uStringUtils.h"
#include "core/uZRStrings.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

namespace {

// Plain concatenation is enough because GetTempFolder ends in a slash, which folders() checks.
QString TempPath(const QString &Name)
{
    return GetTempFolder() + Name;
}

} // namespace

// The macro specialises a Qt template, so it has to stand at global scope, outside the anonymous
// namespace. It is for the encoding column of readTextFile, whose empty optional means that the
// caller names no encoding.
Q_DECLARE_METATYPE(std::optional<QStringConverter::Encoding>)

class TestFileUtils : public QObject
{
    Q_OBJECT
private slots:
    void includeTrailingSlash_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("has one") << "/x/" << "/x/";
        QTest::newRow("missing") << "/x" << "/x/";
        // A relative path stays relative: only the slash is added.
        QTest::newRow("relative") << "x" << "x/";
    }
    void includeTrailingSlash()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(IncludeTrailingSlash(path), expected);
    }

    // ForceFolder returns the path with a trailing slash whether or not the folder could be made,
    // so its result alone does not tell that the folder exists.
    void folders()
    {
        QCOMPARE(GetAppPath(), QCoreApplication::applicationDirPath() + "/");
        QCOMPARE(GetLangFolder(), GetAppPath() + "Lang/");
        // Holds for a TMPDIR that is set and has no trailing slash of its own, since one is
        // appended here.
        QCOMPARE(GetTempFolder(), qEnvironmentVariable("TMPDIR") + "/");

        QCOMPARE(ForceFolder(TempPath("one")), TempPath("one/"));
        QVERIFY(QFileInfo(TempPath("one")).isDir());
        QCOMPARE(ForceFolder(TempPath("one/")), TempPath("one/"));
        // Only the last level is created: with "missing" absent, "missing/two" is not made and
        // neither is its parent, yet the path still comes back.
        QCOMPARE(ForceFolder(TempPath("missing/two")), TempPath("missing/two/"));
        QVERIFY(!QFileInfo::exists(TempPath("missing")));
    }

    // A name is made of an optional prefix, eight upper-case hexadecimal digits and the given
    // ending. An empty folder argument stands for the temporary folder.
    void tempFileNames()
    {
        const QString name = MakeTempFileName(".tmp", "");
        QCOMPARE(QFileInfo(name).path() + "/", GetTempFolder());
        QVERIFY2(QRegularExpression("^[0-9A-F]{8}\\.tmp$").match(QFileInfo(name).fileName()).hasMatch(), qPrintable(name));
        // Only a name is handed out; creating the file is left to the caller.
        QVERIFY(!QFileInfo::exists(name));

        const QString hidden = MakeTempFileName(".list.pdf.part", "", ".");
        QVERIFY2(QRegularExpression("^\\.[0-9A-F]{8}\\.list\\.pdf\\.part$").match(QFileInfo(hidden).fileName()).hasMatch(),
                 qPrintable(hidden));

        // A folder given without a slash gets one, and it is created if it is not there, so the
        // returned name can be written to at once.
        const QString inNewFolder = MakeTempFileName(".jpg", TempPath("pictures"));
        QVERIFY(inNewFolder.startsWith(TempPath("pictures/")));
        QVERIFY(QFileInfo(TempPath("pictures")).isDir());
    }

    void extractFileBaseName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("language file") << "/opt/k/Lang/English.xml" << "English";
        QTest::newRow("two dots") << "a.b.txt" << "a.b";
        // The last extension is removed wherever it occurs in the name, not just at the end:
        // taking ".c" out of "x.c.c" leaves "x", and taking ".txt" out of "a.txtb.txt" leaves
        // "ab". Case counts, so ".TXT" survives.
        QTest::newRow("extension twice") << "x.c.c" << "x";
        QTest::newRow("extension inside") << "a.txtb.txt" << "ab";
        QTest::newRow("case sensitive") << "a.TXT.txt" << "a.TXT";
        // The dot belongs to the folder, so it must not be taken for the start of an extension.
        QTest::newRow("no extension") << "/dir.d/README" << "README";
    }
    void extractFileBaseName()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(ExtractFileBaseName(path), expected);
    }

    void formatFileSize_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("expected");
        constexpr qint64 KB = 1024;
        QTest::newRow("zero") << qint64(0) << "0 bytes";
        // Negative sizes are not scaled, however large their magnitude.
        QTest::newRow("negative") << qint64(-5000) << "-5000 bytes";
        QTest::newRow("below KB") << qint64(1023) << "1023 bytes";
        QTest::newRow("one KB") << KB << "1.0 Kb";
        QTest::newRow("one and a half KB") << qint64(1536) << "1.5 Kb";
        // 1280 / 1024 is exactly 1.25, which tells rounding half up (1.3) from rounding half to
        // even (1.2).
        QTest::newRow("half rounds up") << qint64(1280) << "1.3 Kb";
        // The unit is chosen from the size before rounding: 1048575 is one byte short of a
        // megabyte, so it stays in Kb although 1023.999 is then shown as 1024.0.
        QTest::newRow("stays in KB") << qint64(1048575) << "1024.0 Kb";
        QTest::newRow("one MB") << KB * KB << "1.0 Mb";
        // Multiplied before it is halved, as the integer division 5 / 2 would lose the half.
        QTest::newRow("GB") << qint64(5) * KB * KB * KB / 2 << "2.5 Gb";
        QTest::newRow("TB") << qint64(3) * KB * KB * KB * KB << "3.0 Tb";
        // Tb is the largest unit, so bigger sizes just get a larger number.
        QTest::newRow("PB as TB") << KB * KB * KB * KB * KB << "1024.0 Tb";
    }
    void formatFileSize()
    {
        QFETCH(qint64, size);
        QFETCH(QString, expected);
        // The decimal separator follows the default locale. Swapping the point for a comma covers
        // the German texts because no thousands separator is expected, not even in "1024.0" or
        // "-5000".
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(FormatFileSize(size), expected);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(FormatFileSize(size), QString(expected).replace('.', ','));
        QLocale::setDefault(QLocale::c());
    }

    // A missing file has size 0 and cannot be deleted or copied; these cases come first, while
    // source.bin does not exist yet. Failure is reported by the return value.
    void fileOperations()
    {
        const QString source = TempPath("source.bin");
        const QString target = TempPath("target.bin");
        QCOMPARE(GetFileSize64(source), qint64(0));
        QVERIFY(!DeleteFileIfExists(source));
        QVERIFY(!CopyFileChecked(source, target));
        QVERIFY(!QFileInfo::exists(target));

        krvtest::WriteFileBytes(source, QByteArray(3000, 's'));
        QCOMPARE(GetFileSize64(source), qint64(3000));
        // A folder counts as size 0 here, and DeleteFileIfExists refuses it below.
        QCOMPARE(GetFileSize64(GetTempFolder()), qint64(0));
        krvtest::WriteFileBytes(target, "old target, longer than nothing");
        QVERIFY(CopyFileChecked(source, target));
        QCOMPARE(krvtest::ReadFileBytes(target), QByteArray(3000, 's'));

        // A target without write permission makes the copy fail, and its old content must survive
        // the attempt.
        krvtest::WriteFileBytes(target, "read-only");
        QFile::setPermissions(target, QFile::ReadOwner);
        QVERIFY(!CopyFileChecked(source, target));
        QCOMPARE(krvtest::ReadFileBytes(target), QByteArray("read-only"));

        QVERIFY(DeleteFileIfExists(source));
        QVERIFY(!QFileInfo::exists(source));
        QVERIFY(!DeleteFileIfExists(GetTempFolder()));
    }

    // A file is written under a hidden name beside its target, which it replaces only when
    // committed; not committed, it goes and the target stays.
    void workingFiles()
    {
        const QString target = TempPath("work/list.pdf");
        krvtest::WriteFileBytes(target, "old");
        // Readable by others but not by the group is an unusual mix, chosen so that the checks
        // after the commit can tell kept permissions from default ones.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        {
            // The inner block ends the object's life before the folder is looked at: its
            // destructor is what removes the uncommitted file.
            TWorkingFile working(target);
            const QFileInfo name(working.File().FileName());
            QCOMPARE(name.path(), TempPath("work"));
            QVERIFY2(name.fileName().startsWith('.') && name.fileName().endsWith(".list.pdf.part"), qPrintable(name.fileName()));
            QCOMPARE(working.File().write("new", 3), qint64(3));
        }
        // QDir::Hidden is needed because the working file's name starts with a dot; without it a
        // leftover would go unnoticed.
        QCOMPARE(QDir(TempPath("work")).entryList(QDir::Files | QDir::Hidden), QStringList{"list.pdf"});
        QCOMPARE(krvtest::ReadFileBytes(target), QByteArray("old"));
        {
            TWorkingFile working(target);
            QCOMPARE(working.File().write("new", 3), qint64(3));
            working.Commit();
        }
        QCOMPARE(QDir(TempPath("work")).entryList(QDir::Files | QDir::Hidden), QStringList{"list.pdf"});
        QCOMPARE(krvtest::ReadFileBytes(target), QByteArray("new"));
        // The replaced file's permissions, not the default ones (which let the group read).
        QVERIFY(QFile::permissions(target).testFlag(QFile::ReadOther));
        QVERIFY(!QFile::permissions(target).testFlag(QFile::ReadGroup));

        // Committing through a symbolic link must replace the file it points to. Replacing the
        // link itself would leave list.pdf with its old content and turn link.pdf into a separate
        // file.
        const QString link = TempPath("work/link.pdf");
        QVERIFY(QFile::link(target, link));
        {
            TWorkingFile working(link);
            QCOMPARE(working.File().write("linked", 6), qint64(6));
            working.Commit();
        }
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(krvtest::ReadFileBytes(target), QByteArray("linked"));
    }

    // Why a write failed, as the user reads it: never "Unknown error".
    void writeFailureTexts_data()
    {
        QTest::addColumn<int>("error");
        // Names the text expected from the loaded language; empty means there is no text of its
        // own and the system's message is expected, with a full stop added.
        QTest::addColumn<QString>("key");
        QTest::newRow("no space") << ENOSPC << "cSWriteDiskFull";
        QTest::newRow("quota") << EDQUOT << "cSWriteDiskFull";
        QTest::newRow("too large") << EFBIG << "cSWriteFileTooLarge";
        QTest::newRow("access") << EACCES << "cSWriteAccessDenied";
        QTest::newRow("not permitted") << EPERM << "cSWriteAccessDenied";
        QTest::newRow("read-only") << EROFS << "cSWriteReadOnlyDisk";
        QTest::newRow("input/output") << EIO << "";
    }
    void writeFailureTexts()
    {
        QFETCH(int, error);
        QFETCH(QString, key);
        // Loaded first, so that WriteFailureText and Translate draw on the same language.
        QVERIFY(LoadLanguage(QStringLiteral("English")));
        const QString text = WriteFailureText(error);
        if (!key.isEmpty())
            QCOMPARE(text, Translate(key));
        else
            QCOMPARE(text, QString::fromLocal8Bit(std::strerror(error)) + '.');
        QVERIFY(!text.isEmpty() && !text.contains("Unknown error"));
    }

    // An existing file is cut to zero length. A missing parent folder is not created but ends in
    // an exception.
    void createEmptyFile()
    {
        const QString name = TempPath("empty.txt");
        krvtest::WriteFileBytes(name, "content");
        CreateEmptyFile(name);
        QCOMPARE(QFileInfo(name).size(), qint64(0));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, CreateEmptyFile(TempPath("no/such/folder.txt")));
    }

    void listFiles()
    {
        const QString folder = ForceFolder(TempPath("list"));
        krvtest::WriteFileBytes(folder + "b.txt", "b");
        krvtest::WriteFileBytes(folder + ".hidden", "h");
        QDir().mkdir(folder + "sub");
        QStringList names = ListFiles(folder);
        // Sorted because the test relies on no particular order from ListFiles. Hidden files are
        // listed, subfolders are not, and a missing folder gives an empty list.
        names.sort();
        QCOMPARE(names, QStringList({".hidden", "b.txt"}));
        QCOMPARE(ListFiles(TempPath("nowhere/")), QStringList());
    }

    // The text is decoded, its line ends become CRLF, and control characters and spaces are
    // trimmed from both ends. Thus "a\nb\n" gives "a\r\nb", the last line end being trimmed away.
    void readTextFile_data()
    {
        using Encoding = std::optional<QStringConverter::Encoding>;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Encoding>("encoding");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blank lines only") << QByteArray("\n \r\n\t\n") << Encoding() << "";
        QTest::newRow("LF lines") << QByteArray("a\nb\n") << Encoding() << "a\r\nb";
        QTest::newRow("CR and CRLF lines") << QByteArray("a\rb\r\nc") << Encoding() << "a\r\nb\r\nc";
        QTest::newRow("trims controls") << QByteArray("\x01\t x y \x1f\n\n") << Encoding() << "x y";
        // The trimming stops at a no-break space, so it is narrower than Unicode's idea of white
        // space.
        QTest::newRow("keeps no-break space") << QByteArray("\xc2\xa0x") << Encoding() << QString(QChar(0xA0)) + "x";
        // The literal is split because a hexadecimal escape takes in every hex digit after it:
        // "\x9fe" would be read as one escape. The "b" in the next row needs the same.
        QTest::newRow("UTF-8 default") << QByteArray("Gr\xc3\xbc\xc3\x9f""e") << Encoding() << "Grüße";
        QTest::newRow("invalid UTF-8 mapped") << QByteArray("a\xff""b") << Encoding() << "a\uFFFDb";
        QTest::newRow("unfinished UTF-8 at the end") << QByteArray("caf\xe9") << Encoding() << "caf\uFFFD";
        // The length is given because the bytes contain zeros, at which a plain C string would
        // end. Of the five, two are the byte order mark, two make "h", and the single one left
        // becomes U+FFFD.
        QTest::newRow("unfinished UTF-16 at the end") << QByteArray("\xff\xfe""h\0i", 5) << Encoding() << "h\uFFFD";
        QTest::newRow("given Latin-1") << QByteArray("caf\xe9") << Encoding(QStringConverter::Latin1) << "café";
        // A byte order mark overrides the encoding passed in and does not become part of the text.
        QTest::newRow("UTF-8 BOM decides") << QByteArray("\xef\xbb\xbf""caf\xc3\xa9") << Encoding(QStringConverter::Latin1) << "café";
        QTest::newRow("UTF-16LE BOM") << QByteArray("\xff\xfe""h\0i\0\n\0", 8) << Encoding() << "hi";
        QTest::newRow("UTF-16BE BOM") << QByteArray("\xfe\xff\0h\0i", 6) << Encoding(QStringConverter::Latin1) << "hi";
    }
    void readTextFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<QStringConverter::Encoding>, encoding);
        QFETCH(QString, expected);
        const QString name = TempPath("text.txt");
        krvtest::WriteFileBytes(name, bytes);
        QCOMPARE(ReadTextFile(name, encoding), expected);
    }

    // QCOMPARE holds a null and an empty QString equal, so this does not tell a missing file from
    // an empty one.
    void readMissingTextFile() { QCOMPARE(ReadTextFile(TempPath("missing.txt")), QString()); }

    void versionInfo()
    {
        // Filled with nines so that a failed call can be seen to leave the caller's value alone.
        TFileVersion version{9, 9, 9, 9};
        QCOMPARE(GetFileVersionInfoText(TempPath("other.exe"), version), QString());
        QCOMPARE(version.Major, quint16(9));
        QCOMPARE(GetFileVersionInfoText(QCoreApplication::applicationFilePath(), version), QString(KRV_VERSION_TEXT));
        const QStringList parts = QString(KRV_VERSION_TEXT).split('.');
        // Checked before parts[3] is used: a failing QCOMPARE leaves the function, so the index
        // stays in range.
        QCOMPARE(parts.size(), 4);
        QCOMPARE(version.Major, parts[0].toUShort());
        QCOMPARE(version.Build, parts[3].toUShort());
        QCOMPARE(GetFileVersionText(QCoreApplication::applicationFilePath()), QString(KRV_VERSION_TEXT));
    }

    // Web addresses need a host, and a local file is opened only when given as a plain path to
    // something that exists. The same kind of file written as a file: URL is turned down, as are
    // other schemes.
    void shellOpen_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("opened"); // empty: nothing opened
        const QString existing = GetTempFolder() + "doc.txt";
        QTest::newRow("https") << "https://example.com/a?b=c" << "https://example.com/a?b=c";
        // QUrl turns the scheme into lower case, so the URL handed on differs from the text given.
        QTest::newRow("upper-case http") << "HTTP://example.com/" << "http://example.com/";
        QTest::newRow("local file") << existing << QUrl::fromLocalFile(existing).toString();
        QTest::newRow("missing file") << GetTempFolder() + "none.txt" << "";
        QTest::newRow("file URL") << "file:///etc/passwd" << "";
        QTest::newRow("other scheme") << "javascript:alert(1)" << "";
        QTest::newRow("ftp") << "ftp://example.com/x" << "";
        QTest::newRow("no host") << "http://" << "";
        QTest::newRow("empty") << "" << "";
    }
    void shellOpen()
    {
        QFETCH(QString, target);
        QFETCH(QString, opened);
        krvtest::WriteFileBytes(GetTempFolder() + "doc.txt", "x");
        QStringList urls;
        SetShellOpenHandler([&urls](const QUrl &Url) { urls.append(Url.toString()); });
        ShellOpen(target);
        // Taken out before the comparison, which may return early: the handler refers to the local
        // list and must not outlive it.
        SetShellOpenHandler({});
        QCOMPARE(urls, opened.isEmpty() ? QStringList() : QStringList{opened});
    }

    void secondsToMinSec_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0 << "0:00";
        QTest::newRow("nine") << 9 << "0:09";
        QTest::newRow("65") << 65 << "1:05";
        QTest::newRow("600") << 600 << "10:00";
        QTest::newRow("3599") << 3599 << "59:59";
        // Minutes do not roll over into hours: 7260 / 60 gives 121 with no seconds left. Seconds
        // are padded to two digits, minutes are not.
        QTest::newRow("7260") << 7260 << "121:00";
    }
    void secondsToMinSec()
    {
        QFETCH(int, seconds);
        QFETCH(QString, expected);
        QCOMPARE(SecondsToMinSec(seconds), expected);
    }

    // A text from data shown in a caption that marks mnemonics, and a caption shown where
    // none is drawn.
    void mnemonics_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::addColumn<QString>("withoutMarks");
        QTest::newRow("plain") << "Blue" << "Blue" << "Blue";
        // A single ampersand counts as a mark even before a space. Removing it leaves the two
        // spaces around it, which is why text from data has to be escaped first.
        QTest::newRow("one ampersand") << "Simon & Garfunkel" << "Simon && Garfunkel" << "Simon  Garfunkel";
        QTest::newRow("mark") << "&Loan manager" << "&&Loan manager" << "Loan manager";
        QTest::newRow("doubled") << "R&&B" << "R&&&&B" << "R&B";
        // With no character after it, the last ampersand marks nothing and is kept.
        QTest::newRow("trailing") << "AT&" << "AT&&" << "AT&";
    }
    void mnemonics()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QFETCH(QString, withoutMarks);
        QCOMPARE(EscapeMnemonics(text), escaped);
        QCOMPARE(WithoutMnemonics(text), withoutMarks);
        // Escaping and then removing marks must give back the text: "R&&B" becomes "R&&&&B", and
        // each pair then shrinks to one ampersand.
        QCOMPARE(WithoutMnemonics(EscapeMnemonics(text)), text);
    }

    // The two choices of VarIIF may differ in type, as the result is a QVariant. Blank text
    // becomes a null variant, while other text keeps its outer spaces.
    void variants()
    {
        QCOMPARE(VarIIF(true, 1, "b"), QVariant(1));
        QCOMPARE(VarIIF(false, 1, "b"), QVariant("b"));
        QVERIFY(StrToVarNullIfBlank(" \t\r\n").isNull());
        QVERIFY(StrToVarNullIfBlank("").isNull());
        QCOMPARE(StrToVarNullIfBlank(" x "), QVariant(" x "));
    }
};

KRV_TEST_MAIN(TestFileUtils)
#include "tst_fileutils.moc"
