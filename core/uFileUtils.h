#pragma once
// Paths, files, folders, the program's version text, temporary names and opening documents.
// Paths use "/" and folders end with "/". Apart from ShellOpen, no routine keeps state and
// all may run on any thread.

#include <functional>
#include <optional>
#include <type_traits>

#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <QUrl>

class QWidget;

QString IncludeTrailingSlash(const QString &Path);
// Folder of the running executable.
QString GetAppPath();
QString GetLangFolder();
// Creates Folder (one level; a missing parent makes it fail silently); Folder with a slash.
QString ForceFolder(const QString &Folder);
// The system's temporary folder (TMPDIR honoured).
QString GetTempFolder();
// A name in Folder (the temporary folder when empty) that no file has yet: Prefix, eight
// upper-case hexadecimal digits and Suffix. The file is not created.
QString MakeTempFileName(const QString &Suffix, const QString &Folder, const QString &Prefix = QString());
// The file name with every occurrence of its extension removed ("x.c.c" gives "x").
QString ExtractFileBaseName(const QString &Path);
// "1023 bytes", "1.5 Kb", "1024.0 Kb", "2.0 Mb"... with the user's decimal separator.
QString FormatFileSize(qint64 Size);
// 0 when the file does not exist.
qint64 GetFileSize64(const QString &FileName);
bool DeleteFileIfExists(const QString &FileName);
// Copies Source over Target through a working file that replaces it only once the whole copy
// reached the disk; false (Target untouched) when Target is read-only or the copy fails, with
// the reason in ErrorText when given.
bool CopyFileChecked(const QString &Source, const QString &Target, QString *ErrorText = nullptr);
// Writes Bytes as the whole of Target through a working file that replaces it only once all of
// it reached the disk; false (Target untouched) when that fails, with the cause in ErrorText.
bool WriteFileWhole(const QString &Target, const QByteArray &Bytes, QString *ErrorText = nullptr);
// Creates or truncates the file; throws std::runtime_error when that fails.
void CreateEmptyFile(const QString &FileName);
// Names of the files in Folder (hidden ones too, no folders); empty when it cannot be listed.
QStringList ListFiles(const QString &Folder);
// The whole file with its lines joined by CR LF, trimmed of blanks and control characters.
// A byte-order mark decides the encoding; else Encoding; else UTF-8. Invalid bytes are
// replaced, never an error. Empty when the file does not exist or cannot be read.
QString ReadTextFile(const QString &FileName, std::optional<QStringConverter::Encoding> Encoding = std::nullopt);

struct TFileVersion
{
    quint16 Major = 0;
    quint16 Minor = 0;
    quint16 Release = 0;
    quint16 Build = 0;
};
// The version compiled into the program, for the program's own executable: "a.b.c.d".
// Any other file has no version: empty text and Version untouched.
QString GetFileVersionInfoText(const QString &FileName, TFileVersion &Version);
QString GetFileVersionText(const QString &FileName);

// Opens an http(s) address or an existing local file or folder with the user's program for
// it (through xdg-open); anything else opens nothing. When it is not opened, a message box
// says why (no xdg-open, no program for this type, the program that opened it failed, or
// xdg-open's status): over Owner at once, or without an owner once xdg-open has ended. Only
// from the GUI thread.
void ShellOpen(const QString &Target, QWidget *Owner = nullptr);
// Replaces what opening does (tests): the handler answers whether a program took the address.
// An empty handler restores the real opening.
using TShellOpenHandler = std::function<bool(const QUrl &Url)>;
void SetShellOpenHandler(TShellOpenHandler Handler);
// A handler that answers nothing always succeeds.
template <typename THandler>
    requires std::is_void_v<std::invoke_result_t<THandler, const QUrl &>>
void SetShellOpenHandler(THandler Handler)
{
    SetShellOpenHandler(TShellOpenHandler([Handler = std::move(Handler)](const QUrl &Url) {
        Handler(Url);
        return true;
    }));
}
