#include "ui/widgets/export/TTextFileWriter.h"

#include <stdexcept>

namespace {
constexpr qsizetype BlockSize = 1 << 20;
}

TTextFileWriter::TTextFileWriter(const QString &FileName) : FFile(FileName)
{
    if (!FFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        Fail();
    FBuffer.reserve(BlockSize + BlockSize / 4);
}

TTextFileWriter &TTextFileWriter::operator<<(const QString &Text)
{
    FBuffer += Text.toUtf8();
    if (FBuffer.size() >= BlockSize)
        Flush();
    return *this;
}

TTextFileWriter &TTextFileWriter::operator<<(const char *Text)
{
    FBuffer += Text;
    return *this;
}

void TTextFileWriter::Flush()
{
    if (FFile.write(FBuffer) != FBuffer.size())
        Fail();
    FBuffer.clear();
}

void TTextFileWriter::Close()
{
    Flush();
    if (!FFile.flush())
        Fail();
    FFile.close();
    if (FFile.error() != QFileDevice::NoError)
        Fail();
}

void TTextFileWriter::Fail() const
{
    throw std::runtime_error(FFile.errorString().toStdString());
}
