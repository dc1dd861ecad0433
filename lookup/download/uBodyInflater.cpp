#include "lookup/download/uBodyInflater.h"

#include <utility>

#include <zlib.h>

namespace {

// Past this much output a body may not have grown more than BombRatio times: a few hundred
// bytes of gzip can otherwise fill the memory or the disk.
constexpr qint64 BombFloor = 10 * 1024 * 1024;
constexpr qint64 BombRatio = 40;
constexpr int OutputBlock = 16 * 1024;

// The two bytes of a zlib header: deflate method, and a check making the pair a multiple of 31.
bool IsZlibHeader(uchar First, uchar Second)
{
    return (First & 0x0F) == Z_DEFLATED && (First >> 4) <= 7 && (First * 256 + Second) % 31 == 0;
}

} // namespace

struct TBodyInflater::TStream
{
    z_stream Z{};
    ~TStream() { inflateEnd(&Z); }
};

TBodyInflater::TBodyInflater(const QByteArray &Encoding)
{
    const QByteArray name = Encoding.trimmed().toLower();
    if (name.isEmpty() || name == "identity")
        FMode = TMode::Plain;
    else if (name == "gzip" || name == "x-gzip")
        FMode = TMode::Gzip;
    else if (name == "deflate")
        FMode = TMode::Deflate;
    else
        FMode = TMode::Failed;
}

TBodyInflater::~TBodyInflater() = default;

bool TBodyInflater::Decode(const QByteArray &Data, QByteArray &Output)
{
    if (FMode == TMode::Failed)
        return false;
    if (FMode == TMode::Plain) {
        Output += Data;
        return true;
    }
    FEncodedBytes += Data.size();
    if (FStream)
        return Inflate(Data, Output);
    FPending += Data;
    // "deflate" is a zlib stream by the standard, raw deflate data by some servers: the first
    // two bytes tell them apart.
    if (FMode == TMode::Deflate && FPending.size() < 2)
        return true;
    if (!StartStream())
        return Refuse();
    const QByteArray start = std::exchange(FPending, QByteArray());
    return Inflate(start, Output);
}

bool TBodyInflater::IsComplete() const
{
    return FMode == TMode::Plain || FEncodedBytes == 0 || FEnded;
}

bool TBodyInflater::StartStream()
{
    int windowBits = MAX_WBITS + 16;  // gzip
    if (FMode == TMode::Deflate)
        windowBits = IsZlibHeader(uchar(FPending[0]), uchar(FPending[1])) ? MAX_WBITS : -MAX_WBITS;
    auto stream = std::make_unique<TStream>();
    if (inflateInit2(&stream->Z, windowBits) != Z_OK)
        return false;
    FStream = std::move(stream);
    return true;
}

bool TBodyInflater::Inflate(const QByteArray &Data, QByteArray &Output)
{
    z_stream &z = FStream->Z;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Data.constData()));
    z.avail_in = uInt(Data.size());
    char block[OutputBlock];
    while (z.avail_in > 0 || !FEnded) {
        if (FEnded) {
            // Another gzip member may follow; whatever follows deflate data is not part of it.
            if (FMode == TMode::Deflate)
                return true;
            if (inflateReset(&z) != Z_OK)
                return Refuse();
            FEnded = false;
        }
        z.next_out = reinterpret_cast<Bytef *>(block);
        z.avail_out = OutputBlock;
        const int result = inflate(&z, Z_NO_FLUSH);
        const qint64 produced = OutputBlock - z.avail_out;
        Output.append(block, produced);
        FDecodedBytes += produced;
        if (FDecodedBytes > BombFloor && FDecodedBytes > BombRatio * FEncodedBytes)
            return Refuse();  // refused like a damaged body
        if (result == Z_STREAM_END) {
            FEnded = true;
            continue;
        }
        if (result == Z_BUF_ERROR || (result == Z_OK && z.avail_in == 0 && z.avail_out != 0))
            return true;  // everything taken; more input needed
        if (result != Z_OK)
            return Refuse();
    }
    return true;
}

bool TBodyInflater::Refuse()
{
    FMode = TMode::Failed;
    return false;
}
