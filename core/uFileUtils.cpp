/*
 * Gathers helpers for paths, temporary names, file sizes, whole-file reading and writing, the
 * program's version, and opening a file or web address. Copies and whole writes go through
 * TWorkingFile and count as done only after Commit. ShellOpen turns its target into a URL, then
 * uses the installed handler if there is one, else xdg-open, else Qt's own opener, and reports
 * failures through the message box. The installed handler is the only state kept between calls,
 * and ShellOpenMutex guards it.
 */
#include "core/uFileUtils.h"

#include "core/TWorkingFile.h"
#include "core/uDialogs.h"
#include "core/uFormat.h"
#include "core/uStringUtils.h"
#include "core/uZRStrings.h"

#include <mutex>
#include <optional>
#include <stdexcept>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QUuid>

namespace {

std::mutex ShellOpenMutex;
TShellOpenHandler ShellOpenHandler;

bool PathExists(const QString &Path)
{
    const QFileInfo info(Path);
    // exists() follows links and is false for a link whose target is gone; isSymLink() makes such
    // a link count as an occupied name.
    return info.exists() || info.isSymLink();
}

QString ExtractFileName(const QString &Path)
{
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole text.
    return Path.mid(Path.lastIndexOf('/') + 1);
}

// From the last dot of the file name on, dot included; empty when the name has no dot.
QString ExtractFileExt(const QString &Path)
{
    const QString name = ExtractFileName(Path);
    const qsizetype dot = name.lastIndexOf('.');
    return dot < 0 ? QString() : name.mid(dot);
}

QString NormalizeLineBreaks(QString Text)
{
    // The order matters: pairs are reduced to one "\n" first, or a "\r\n" would end up as two line
    // breaks. Every form then leaves as "\r\n".
    Text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    Text.replace(QChar('\r'), QChar('\n'));
    Text.replace(QChar('\n'), QLatin1String("\r\n"));
    return Text;
}

void ReportNotOpened(const QUrl &Url, QWidget *Owner, const char *Key, std::optional<int> Status = std::nullopt)
{
    const QString target = Url.toDisplayString(QUrl::PreferLocalFile);
    const QString text = Translate(QLatin1String(Key));
    // Status is passed on only when given, for texts that have a second placeholder.
    MessageDlgZR(Owner, Status ? FormatArgs(text, target, *Status) : FormatArgs(text, target), QString(), mtWarning, mbOK);
}

// How xdg-open ended without opening Url, by its documented statuses: 3 is "no program for
// this type"; 4 "the action failed", which may come from the program it started, long after
// that program showed the page, so it is never called "no program".
void ReportXdgOpenEnd(const QUrl &Url, QProcess::ExitStatus Status, int Code)
{
    // The exit code means something only after a normal exit, so a crash is sorted out first.
    if (Status != QProcess::NormalExit)
        ReportNotOpened(Url, nullptr, "cSOpeningAborted");
    else if (Code == 3)
        ReportNotOpened(Url, nullptr, "cSNoProgramToOpen");
    else if (Code == 4)
        ReportNotOpened(Url, nullptr, "cSOpenedProgramFailed");
    else if (Code != 0)
        ReportNotOpened(Url, nullptr, "cSOpeningFailedStatus", Code);
}

// Runs xdg-open on Url and says so when it does not open it; false when there is no xdg-open.
// Qt would start it detached, so that its failure only reached stderr. xdg-open may wait until
// the program it started ends: the process has no parent, so that Korvane ending never kills
// it.
bool StartXdgOpen(const QUrl &Url)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty())
        return false;
    auto *process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    // The process and Url are captured by value because this function has returned long before
    // xdg-open ends.
    QObject::connect(process, &QProcess::finished, process, [process, Url](int Code, QProcess::ExitStatus Status) {
        // Deleted later, not at once, because the process is still emitting this signal.
        process->deleteLater();
        ReportXdgOpenEnd(Url, Status, Code);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, Url](QProcess::ProcessError Error) {
        // A process that fails to start never emits finished, so this case must release it and
        // report by itself. Other errors are left to finished, which avoids a second message and a
        // second release.
        if (Error != QProcess::FailedToStart)
            return; // the end is reported by finished
        process->deleteLater();
        ReportNotOpened(Url, nullptr, "cSOpeningAborted");
    });
    // The target goes as a separate argument without a shell, so blanks and quotes in it need no
    // escaping.
    process->start(program, {Url.isLocalFile() ? Url.toLocalFile() : Url.toString(QUrl::FullyEncoded)});
    // True means only that xdg-open was found; a failed start is reported by the handler above.
    return true;
}

QUrl ShellOpenUrl(const QString &Target)
{
    const QUrl url(Target, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A web address needs http or https and a host. Anything else must be an existing file or
    // folder, so other schemes end as an empty URL.
    if (url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty())
        return url;
    if (!Target.isEmpty() && QFileInfo::exists(Target))
        return QUrl::fromLocalFile(QFileInfo(Target).absoluteFilePath());
    return {};
}

bool IsOwnExecutable(const QString &FileName)
{
    if (!QCoreApplication::instance() || FileName.isEmpty())
        return false;
    // Canonical paths resolve links, so the program is recognised through a link too. They are
    // empty for a missing file, hence the check that stops two empty paths from matching.
    const QString own = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    return !own.isEmpty() && QFileInfo(FileName).canonicalFilePath() == own;
}

TFileVersion CompiledVersion()
{
    const QStringList parts = QStringLiteral(KRV_VERSION_TEXT).split('.');
    // Missing parts count as 0: "1.2" becomes 1.2.0.0.
    const auto part = [&parts](int Index) { return Index < parts.size() ? parts[Index].toUShort() : quint16(0); };
    return TFileVersion{part(0), part(1), part(2), part(3)};
}

} // namespace

QString IncludeTrailingSlash(const QString &Path)
{
    return Path.endsWith('/') ? Path : Path + '/';
}

QString GetAppPath()
{
    // Qt knows the program's folder only once the application object exists; before that the link
    // in /proc gives it.
    if (QCoreApplication::instance())
        return IncludeTrailingSlash(QCoreApplication::applicationDirPath());
    return IncludeTrailingSlash(QFileInfo(QFileInfo("/proc/self/exe").symLinkTarget()).absolutePath());
}

QString GetLangFolder()
{
    return GetAppPath() + "Lang/";
}

QString ForceFolder(const QString &Folder)
{
    if (!QFileInfo::exists(Folder))
        QDir().mkdir(Folder);
    return IncludeTrailingSlash(Folder);
}

QString GetTempFolder()
{
    return IncludeTrailingSlash(QDir::tempPath());
}

QString MakeTempFileName(const QString &Suffix, const QString &Folder, const QString &Prefix)
{
    QString folder = Folder.isEmpty() ? GetTempFolder() : Folder;
    if (!QFileInfo::exists(folder))
        folder = ForceFolder(folder);
    folder = IncludeTrailingSlash(folder);
    QString candidate;
    // Tries eight upper-case hexadecimal digits of a new UUID until the name is free. Only the
    // name is returned; no file is created.
    do
        candidate = folder + Prefix + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper() + Suffix;
    while (PathExists(candidate));
    return candidate;
}

QString ExtractFileBaseName(const QString &Path)
{
    QString name = ExtractFileName(Path);
    const QString ext = ExtractFileExt(Path);
    if (!ext.isEmpty())
        name.remove(ext, Qt::CaseSensitive);
    return name;
}

QString FormatFileSize(qint64 Size)
{
    constexpr qint64 KB = 1024;
    constexpr qint64 MB = 1024 * KB;
    constexpr qint64 GB = 1024 * MB;
    constexpr qint64 TB = 1024 * GB;
    // The unit is chosen by the exact size, before rounding: 1023 gives "1023 bytes", 1536 gives
    // 1.5 Kb and 1048575 still gives 1024.0 Kb. The decimal sign follows the locale.
    if (Size < KB)
        return QString::number(Size) + " bytes";
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const auto format = [&locale, Size](qint64 Unit, const char *Name) {
        return locale.toString(double(Size) / double(Unit), 'f', 1) + ' ' + Name;
    };
    if (Size < MB)
        return format(KB, "Kb");
    if (Size < GB)
        return format(MB, "Mb");
    if (Size < TB)
        return format(GB, "Gb");
    return format(TB, "Tb");
}

qint64 GetFileSize64(const QString &FileName)
{
    const QFileInfo info(FileName);
    // A folder or a missing file gives 0, the same as an empty file.
    return info.isFile() ? info.size() : 0;
}

bool DeleteFileIfExists(const QString &FileName)
{
    const QFileInfo info(FileName);
    // A link to a folder counts as a folder and stays, while a link whose target is gone is
    // removed.
    if (info.isDir() || !PathExists(FileName))
        return false;
    return QFile::remove(FileName);
}

bool CopyFileChecked(const QString &Source, const QString &Target, QString *ErrorText)
{
    // Returns false so that each failure can set the reason and leave in one statement; ErrorText
    // may be null.
    const auto fail = [ErrorText](const QString &Reason) {
        if (ErrorText)
            *ErrorText = Reason;
        return false;
    };
    QFile source(Source);
    if (!QFileInfo(Source).isFile())
        return fail(QStringLiteral("The file to copy does not exist."));
    if (!source.open(QIODevice::ReadOnly))
        return fail(source.errorString());
    const QFileInfo target(Target);
    // Read-only by its permission bits too, which the super-user could otherwise write through.
    if (target.exists() && !target.isFile())
        return fail(QStringLiteral("The target is not a file."));
    if (target.exists() && (!target.isWritable() || !(target.permissions() & QFile::WriteOwner)))
        return fail(QStringLiteral("The target is read-only."));
    try {
        TWorkingFile output(Target);
        // Copies in pieces of 1048576 bytes, so memory use does not grow with the file.
        constexpr qint64 ChunkSize = 1 << 20;
        while (!source.atEnd()) {
            const QByteArray chunk = source.read(ChunkSize);
            // An empty piece alone is no failure; only the error state tells a read error from the
            // end of the file.
            if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
                return fail(source.errorString());
            if (output.File().write(chunk) != chunk.size())
                return fail(output.File().errorString());
        }
        // Reached only when every piece was written in full; each failure above returns before it.
        output.Commit();
    } catch (const std::runtime_error &Error) {
        return fail(QString::fromUtf8(Error.what()));
    }
    return QFileInfo::exists(Target) || fail(QStringLiteral("The copy is missing after it was written."));
}

bool WriteFileWhole(const QString &Target, const QByteArray &Bytes, QString *ErrorText)
{
    try {
        TWorkingFile output(Target);
        // A short write is thrown so that it takes the same path to ErrorText as the exceptions
        // caught below.
        if (output.File().write(Bytes) != Bytes.size())
            throw std::runtime_error(output.File().errorString().toStdString());
        output.Commit();
        return true;
    } catch (const std::runtime_error &Error) {
        if (ErrorText)
            *ErrorText = QString::fromUtf8(Error.what());
        return false;
    }
}

void CreateEmptyFile(const QString &FileName)
{
    QFile file(FileName);
    // Truncate empties a file that already exists; failure is thrown, not returned.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(QStringLiteral("Cannot create file \"%1\": %2").arg(FileName, file.errorString()).toStdString());
}

QStringList ListFiles(const QString &Folder)
{
    // Gives bare names without the folder, hidden files included, in no particular order.
    return QDir(Folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
}

QString ReadTextFile(const QString &FileName, std::optional<QStringConverter::Encoding> Encoding)
{
    QFile file(FileName);
    // A file that cannot be opened gives the same empty text as an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // A byte order mark in the data wins over the caller's Encoding, and UTF-8 is used when
    // neither is there.
    const QStringConverter::Encoding encoding =
        QStringConverter::encodingForData(bytes).value_or(Encoding.value_or(QStringConverter::Utf8));
    // Stateless: an unfinished sequence at the end becomes U+FFFD like one in the middle.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return TrimBlanks(NormalizeLineBreaks(text));
}

QString GetFileVersionInfoText(const QString &FileName, TFileVersion &Version)
{
    // Only the running program's version is known, from the build; for another file Version is
    // left untouched.
    if (!IsOwnExecutable(FileName))
        return {};
    Version = CompiledVersion();
    return FormatArgs("%d.%d.%d.%d", int(Version.Major), int(Version.Minor), int(Version.Release), int(Version.Build));
}

QString GetFileVersionText(const QString &FileName)
{
    TFileVersion version;
    return GetFileVersionInfoText(FileName, version);
}

void ShellOpen(const QString &Target, QWidget *Owner)
{
    const QUrl url = ShellOpenUrl(Target);
    // A target that is neither a web address nor an existing path is ignored without a message.
    if (url.isEmpty())
        return;
    TShellOpenHandler handler;
    {
        const std::lock_guard lock(ShellOpenMutex);
        // The handler is copied under the lock and called after it is released, so it may take its
        // time or even replace itself without a deadlock.
        handler = ShellOpenHandler;
    }
    // An installed handler replaces the system openers entirely. Without one, Qt's opener is tried
    // only when xdg-open is not found, and the message below appears only when that fails too.
    if (handler) {
        if (!handler(url))
            ReportNotOpened(url, Owner, "cSNoProgramToOpen");
    } else if (!StartXdgOpen(url) && !QDesktopServices::openUrl(url)) {
        ReportNotOpened(url, Owner, "cSNoXdgOpen");
    }
}

void SetShellOpenHandler(TShellOpenHandler Handler)
{
    const std::lock_guard lock(ShellOpenMutex);
    ShellOpenHandler = std::move(Handler);
}
