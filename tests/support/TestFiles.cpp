/*
 * Turns files, fixtures and generated pictures into byte arrays, and byte arrays into files.
 * TestDataBytes resolves its path with TestDataPath and then goes through ReadFileBytes, so a
 * missing fixture ends in the same qFatal.
 */
#include "support/TestFiles.h"

#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace krvtest {

QByteArray ReadFileBytes(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s: %s", qPrintable(FileName), qPrintable(file.errorString()));
    return file.readAll();
}

void WriteFileBytes(const QString &FileName, const QByteArray &Bytes)
{
    QDir().mkpath(QFileInfo(FileName).absolutePath());
    QFile file(FileName);
    // The order matters: a failed open skips the write, and flush pushes buffered bytes out now,
    // so a late write error is caught here and not lost in the destructor.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(Bytes) != Bytes.size() || !file.flush())
        qFatal("cannot write %s: %s", qPrintable(FileName), qPrintable(file.errorString()));
}

QByteArray TestDataBytes(const QString &RelativePath)
{
    return ReadFileBytes(TestDataPath(RelativePath));
}

QByteArray EncodedImage(QSize Size, QColor Fill, const char *Format)
{
    QImage image(Size, QImage::Format_RGB32);
    image.fill(Fill);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, Format);
    return bytes;
}

} // namespace krvtest
