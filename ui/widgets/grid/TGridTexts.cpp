#include "ui/widgets/grid/TGridTexts.h"

#include "core/uZRStrings.h"

QString GridText(const char *Key, const char *English)
{
    const QString text = Translate(QString::fromLatin1(Key));
    return text.isEmpty() ? QString::fromUtf8(English) : text;
}
