// Text files read into a memo (lyrics, comments): any bytes, with or without a byte-order
// mark, CR, LF and CR LF mixed. The text holds whole lines only, each ended by CR LF, and
// writing its lines back as a file reads the same text again.

#include "FuzzSupport.h"

#include "core/uMemoText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    PrepareFuzzProcess();
    const QString text = TextFromFileBytes(FuzzBytes(Data, Size));
    FuzzCheck(text.isEmpty() || text.endsWith(QStringLiteral("\r\n")), "last line not ended by CR LF");
    FuzzCheck(!QString(text).remove(QStringLiteral("\r\n")).contains(QLatin1Char('\r'))
                  && !QString(text).remove(QStringLiteral("\r\n")).contains(QLatin1Char('\n')),
              "a break other than CR LF left in the text");
    FuzzCheck(TextFromFileBytes(FileBytesFromLines(SplitMemoLines(text))) == text, "lines changed by saving them");
    return 0;
}
