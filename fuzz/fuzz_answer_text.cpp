// The text decoding and line splitting of downloaded answers. The first byte picks the code
// page, the first line is the answer's Content-Type value, the rest is the body.

#include "FuzzSupport.h"

#include "lookup/download/uAnswerText.h"

#include <array>

namespace {

constexpr std::array<int, 8> CodePages = {-1, 1252, 65001, 1251, 932, 1200, 28591, 0};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    PrepareFuzzProcess();
    if (Size == 0)
        return 0;
    const int codePage = CodePages[Data[0] % CodePages.size()];
    const QByteArray rest = FuzzBytes(Data + 1, Size - 1);
    const qsizetype lineEnd = rest.indexOf('\n');
    const QString contentType = QString::fromUtf8(lineEnd < 0 ? rest : rest.left(lineEnd));
    const QByteArray body = lineEnd < 0 ? QByteArray() : rest.mid(lineEnd + 1);

    const QString text = DecodeAnswerText(body, codePage, CharsetOfContentType(contentType));
    const QStringList lines = SplitTextLines(text);
    FuzzCheck(SplitTextLines(JoinTextLines(lines)) == lines, "lines changed by joining and splitting");
    return 0;
}
