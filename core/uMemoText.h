#pragma once
// Memo text as the collection stores it (CR LF between lines) and as text files hold it
// (UTF-8 with a byte-order mark, CR LF after every line). Kept apart from the memo editor so
// that code without widgets (the fuzz targets) reads files the same way.

#include <QByteArray>
#include <QString>
#include <QStringList>

// Text split at CR LF, CR or LF; a final empty line after a final break is not a line.
QStringList SplitMemoLines(QString Text);
// The lines of Bytes read as UTF-8 (a leading byte-order mark skipped), split at CR LF, CR
// or LF, each followed by CR LF, the last included.
QString TextFromFileBytes(const QByteArray &Bytes);
// Lines as UTF-8 file bytes: the byte-order mark, then each line followed by CR LF.
QByteArray FileBytesFromLines(const QStringList &Lines);
// Reads a text file as TextFromFileBytes does; throws EFOpenError with the user's message
// when it cannot be read.
QString LoadTextFile(const QString &FileName);
// Writes the lines through a temporary file, so a failure leaves the old file.
void SaveTextFile(const QString &FileName, const QStringList &Lines);
