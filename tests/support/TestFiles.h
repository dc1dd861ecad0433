#pragma once
// Whole files read and written by tests. A file that cannot be opened or written stops the
// test program: a fixture that silently stays empty would make a check pass or fail for the
// wrong reason.

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>

namespace krvtest {

QByteArray ReadFileBytes(const QString &FileName);
// Creates the folder when missing and replaces the file's contents.
void WriteFileBytes(const QString &FileName, const QByteArray &Bytes);
// The bytes of a fixture under tests/data.
QByteArray TestDataBytes(const QString &RelativePath);
// A picture file's bytes: an RGB32 image of Size filled with Fill, saved in Format.
QByteArray EncodedImage(QSize Size, QColor Fill, const char *Format = "PNG");

} // namespace krvtest
