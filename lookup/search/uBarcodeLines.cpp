/*
 * Trims before looking for duplicates, so lines differing only in outer blanks count as equal:
 * "1", "2", " 1" gives "2", "1".
 */
#include "lookup/search/uBarcodeLines.h"

#include "core/uStringUtils.h"

QStringList CleanBarcodeLines(const QStringList &Lines)
{
    QStringList trimmed;
    for (const QString &line : Lines)
        if (const QString text = TrimBlanks(line); !text.isEmpty())
            trimmed.append(text);
    QStringList result;
    for (qsizetype index = 0; index < trimmed.size(); ++index)
        if (trimmed.indexOf(trimmed[index], index + 1) < 0)
            result.append(trimmed[index]);
    return result;
}
