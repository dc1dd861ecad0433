// The decoding of compressed answer bodies as they arrive in pieces. The first byte picks
// the Content-Encoding (bits 0-1) and how often the body is sent one after the other
// (bits 2-3: gzip members may follow each other); the second byte how many cut points follow
// (0-7, two bytes each, little endian); the rest is the body, sent in the pieces the cuts make.
// Decoding in pieces must give what decoding the whole body at once gives, and the output may
// never outgrow the limit on expansion.

#include "FuzzSupport.h"

#include "lookup/download/uBodyInflater.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr std::array<const char *, 4> Encodings = {"gzip", "deflate", "x-gzip", "identity"};
constexpr std::array<int, 4> Repeats = {1, 2, 3, 8};
// Past this much output a body may not have grown more than ExpansionLimit times; a check may
// overshoot by one output block.
constexpr qint64 ExpansionFloor = 10 * 1024 * 1024;
constexpr qint64 ExpansionLimit = 40;
constexpr qint64 OutputBlock = 16 * 1024;

struct TDecoded
{
    bool Ok = true;
    bool Complete = false;
    QByteArray Output;
};

std::vector<QByteArray> CutInPieces(const QByteArray &Body, const std::vector<qsizetype> &Cuts)
{
    std::vector<QByteArray> pieces;
    qsizetype start = 0;
    for (const qsizetype cut : Cuts) {
        pieces.push_back(Body.mid(start, cut - start));
        start = cut;
    }
    pieces.push_back(Body.mid(start));
    return pieces;
}

TDecoded Decode(const QByteArray &Encoding, const std::vector<QByteArray> &Pieces, int Repeat)
{
    TBodyInflater inflater(Encoding);
    TDecoded decoded;
    qint64 encoded = 0;
    for (int round = 0; round < Repeat && decoded.Ok; ++round) {
        for (const QByteArray &piece : Pieces) {
            encoded += piece.size();
            decoded.Ok = inflater.Decode(piece, decoded.Output);
            FuzzCheck(decoded.Output.size() <= std::max(ExpansionFloor, ExpansionLimit * encoded) + OutputBlock,
                      "decoded body outgrew the expansion limit");
            if (!decoded.Ok)
                break;
        }
    }
    decoded.Complete = inflater.IsComplete();
    return decoded;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    PrepareFuzzProcess();
    if (Size < 2)
        return 0;
    const QByteArray encoding(Encodings[Data[0] & 3]);
    const int repeat = Repeats[(Data[0] >> 2) & 3];
    const size_t cutCount = Data[1] % 8;
    if (Size < 2 + 2 * cutCount)
        return 0;
    const QByteArray body = FuzzBytes(Data + 2 + 2 * cutCount, Size - 2 - 2 * cutCount);
    std::vector<qsizetype> cuts;
    for (size_t i = 0; i < cutCount; ++i)
        cuts.push_back((Data[2 + 2 * i] | Data[3 + 2 * i] << 8) % (body.size() + 1));
    std::sort(cuts.begin(), cuts.end());

    const TDecoded inPieces = Decode(encoding, CutInPieces(body, cuts), repeat);
    QByteArray whole;
    for (int round = 0; round < repeat; ++round)
        whole += body;
    const TDecoded atOnce = Decode(encoding, {whole}, 1);
    // Past the floor the limit counts the bytes taken so far, so the pieces may be refused
    // earlier than the whole body.
    if (atOnce.Output.size() <= ExpansionFloor) {
        FuzzCheck(inPieces.Ok == atOnce.Ok, "pieces and whole body decoded with different success");
        FuzzCheck(!atOnce.Ok || inPieces.Output == atOnce.Output, "pieces and whole body decoded differently");
        FuzzCheck(!atOnce.Ok || inPieces.Complete == atOnce.Complete, "pieces and whole body end differently");
    }
    return 0;
}
