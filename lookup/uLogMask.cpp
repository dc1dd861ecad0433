/*
 * Masks query values by pattern first, then searches the result for each OEMInfo key, wherever it
 * stands.
 */
#include "lookup/uLogMask.h"

#include "core/uTypes.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

const QString Mask = QStringLiteral("***");

QString MaskQueryValues(const QString &Text)
{
    static const QRegularExpression queryValue(QStringLiteral("([?&;][^=&#\\s]*=)[^&#\\s]*"));
    QString masked = Text;
    return masked.replace(queryValue, QStringLiteral("\\1") + Mask);
}

QString MaskKey(QString Text, const QString &Key)
{
    // An empty key would match between all characters and scatter masks through the text.
    if (Key.isEmpty())
        return Text;
    Text.replace(Key, Mask);
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(Key));
    // The hex digits of an escape may be written %2f or %2F, hence the case-insensitive search.
    if (encoded != Key)
        Text.replace(encoded, Mask, Qt::CaseInsensitive);
    return Text;
}

} // namespace

QString MaskSecrets(const QString &UrlOrText)
{
    QString text = MaskQueryValues(UrlOrText);
    for (const QString *key : {&OEMInfo.DISCOGS_API_KEY, &OEMInfo.DISCOGS_API_SECRET_KEY,
                               &OEMInfo.AMAZON_API_KEY, &OEMInfo.AMAZON_API_KEY_PRIVATE})
        text = MaskKey(text, *key);
    return text;
}
