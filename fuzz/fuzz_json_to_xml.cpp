// The conversion of JSON answers to XML: nesting depth, numbers, escapes, invalid UTF-8.

#include "FuzzSupport.h"

#include "lookup/uJSONToXML.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    PrepareFuzzProcess();
    const QString xml = JSONBytesToXML(FuzzBytes(Data, Size));
    FuzzCheck(xml.startsWith(QStringLiteral("<?xml")) && xml.endsWith(QStringLiteral("</Data>")),
              "the conversion gave no Data document");
    return 0;
}
