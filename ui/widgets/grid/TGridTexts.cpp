/*
 * Hands the lookup and English fallback to TranslateOr.
 */
#include "ui/widgets/grid/TGridTexts.h"

#include "core/uZRStrings.h"

QString GridText(const char *Key, const char *English)
{
    // Non-ASCII characters in English must be UTF-8 encoded.
    return TranslateOr(QString::fromLatin1(Key), QString::fromUtf8(English));
}
