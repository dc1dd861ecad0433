// The product configuration (reg.enc beside the executable) read from a file of arbitrary
// bytes.

#include "FuzzSupport.h"

#include "core/uOEM.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    PrepareFuzzProcess();
    const QString fileName = WriteFuzzFile(QStringLiteral("reg.enc"), FuzzBytes(Data, Size));
    TOEMInfo info;
    try {
        ReadOEMInfo(fileName, info);
    } catch (const std::runtime_error &) {
    }
    ClearFuzzFolder();
    return 0;
}
