#include "support/TestFiles.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(Bytes) != Bytes.size() || !file.flush())
        qFatal("cannot write %s: %s", qPrintable(FileName), qPrintable(file.errorString()));
}

QByteArray TestDataBytes(const QString &RelativePath)
{
    return ReadFileBytes(TestDataPath(RelativePath));
}

} // namespace krvtest
