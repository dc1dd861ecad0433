// A language file of arbitrary bytes loaded from the language folder.

#include "FuzzSupport.h"

#include "core/uZRStrings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    PrepareFuzzProcess();
    WriteFuzzFile(QStringLiteral("Fuzz.xml"), FuzzBytes(Data, Size));
    TXMLLanguage language(FuzzFolder());
    if (language.LoadLanguage(QStringLiteral("Fuzz")))
        language.Translate(QStringLiteral("cSClose"));
    ClearFuzzFolder();
    return 0;
}
