/*
 * Prepares the process of a fuzz target and manages the temporary folder for its input files.
 * PrepareFuzzProcess builds the application object and checks the folder, which the file helpers
 * reach through Folder(). FuzzCheck turns a failed condition into an abort.
 */
#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

void DropMessage(QtMsgType, const QMessageLogContext &, const QString &)
{
}

// Created on first use and shared from then on. The static object deletes the folder at a normal
// exit; an abort leaves it on disk.
QTemporaryDir &Folder()
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/korvane-fuzz-XXXXXX"));
    return folder;
}

} // namespace

void PrepareFuzzProcess(TFuzzApplication Kind)
{
    // Kept to the end of the process: libFuzzer leaves through exit(), and Qt's own globals
    // may be gone by the time a static application object would be destroyed.
    static QCoreApplication *application = nullptr;
    if (application)
        return;
    // Static because the application object keeps referring to argc and argv after this call.
    static int argc = 1;
    static char name[] = "korvane-fuzz";
    static char *argv[] = {name, nullptr};
    qInstallMessageHandler(DropMessage);
    if (Kind == TFuzzApplication::Gui) {
        // Has to precede the QGuiApplication, which picks its platform plugin while it is built;
        // "offscreen" needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application = new QGuiApplication(argc, argv);
    } else {
        application = new QCoreApplication(argc, argv);
    }
    FuzzCheck(Folder().isValid(), "no temporary folder");
}

QByteArray FuzzBytes(const uint8_t *Data, size_t Size)
{
    return QByteArray(reinterpret_cast<const char *>(Data), qsizetype(Size));
}

QString FuzzFolder()
{
    return Folder().path() + QLatin1Char('/');
}

QString WriteFuzzFile(const QString &Name, const QByteArray &Bytes)
{
    const QString fileName = FuzzFolder() + Name;
    QFile file(fileName);
    FuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(Bytes) == Bytes.size(),
              "cannot write the input file");
    return fileName;
}

void ClearFuzzFolder()
{
    QDir folder(FuzzFolder());
    const QStringList entries = FuzzFolderEntries();
    for (const QString &entry : entries) {
        // Folders need removeRecursively, as QDir::remove deletes only files.
        QDir sub(folder.filePath(entry));
        if (sub.exists())
            sub.removeRecursively();
        else
            folder.remove(entry);
    }
}

QStringList FuzzFolderEntries()
{
    return QDir(FuzzFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

void FuzzCheck(bool Condition, const char *What)
{
    if (Condition)
        return;
    // Written straight to stderr, since DropMessage swallows Qt's own messages.
    std::fprintf(stderr, "fuzz check failed: %s\n", What);
    std::abort();
}
