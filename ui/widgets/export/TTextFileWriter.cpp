/*
 * Gathers text as UTF-8 in a buffer and hands it to the device once a block has filled; what
 * remains after the last full block goes out with Close.
 */
#include "ui/widgets/export/TTextFileWriter.h"

#include <stdexcept>

#include <QIODevice>

namespace {
constexpr qsizetype BlockSize = 1 << 20;
}

TTextFileWriter::TTextFileWriter(QIODevice &Output) : FOutput(Output)
{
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
    // Not measured against the block size: the next QString or Close writes it out.
    FBuffer += Text;
    return *this;
}

void TTextFileWriter::Flush()
{
    // A short write counts as a failure too.
    if (FOutput.write(FBuffer) != FBuffer.size())
        throw std::runtime_error(FOutput.errorString().toStdString());
    FBuffer.clear();
}

void TTextFileWriter::Close()
{
    Flush();
}
