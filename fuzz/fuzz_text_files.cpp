// Text files of arbitrary bytes: byte-order marks, encodings, CR and LF.

#include "FuzzSupport.h"

#include "core/uFileUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    PrepareFuzzProcess();
    const QString fileName = WriteFuzzFile(QStringLiteral("text.txt"), FuzzBytes(Data, Size));
    ReadTextFile(fileName);
    ReadTextFile(fileName, QStringConverter::Latin1);
    ClearFuzzFolder();
    return 0;
}
