/*
 * Looks up database messages by key with an English fallback and puts a field's label into one.
 */
#include "core/db/uDBTexts.h"

#include "core/uZRStrings.h"

QString DBText(const char *Key, const char *English)
{
    return TranslateOr(QString::fromLatin1(Key), QString::fromUtf8(English));
}

QString FieldRequiredText(const QString &Label)
{
    return DBText("cSDBFieldRequired", "The field \"%s\" must have a value.").replace(QLatin1String("%s"), Label);
}
