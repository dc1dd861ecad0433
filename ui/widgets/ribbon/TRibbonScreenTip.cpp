/*
 * Composes a tooltip's rich text by escaping each part that has content, wrapping it in its own
 * markup and joining the results in one element.
 */
#include "ui/widgets/ribbon/TRibbonScreenTip.h"

#include <QStringList>

namespace {

QString Paragraph(const QString &Text)
{
    // Escaping has to come first, or the line breaks inserted below would be escaped too and show
    // as text.
    QString html = Text.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
    return html;
}

} // namespace

QString ComposeScreenTip(const TRibbonScreenTip &Tip, const QString &StandardFooter)
{
    QStringList parts;
    if (!Tip.Header.isEmpty())
        parts << QStringLiteral("<b>%1</b>").arg(Paragraph(Tip.Header));
    if (!Tip.Text.isEmpty())
        parts << QStringLiteral("<p style=\"margin-left:8px\">%1</p>").arg(Paragraph(Tip.Text));
    if (Tip.ShowStandardFooter && !StandardFooter.isEmpty())
        parts << QStringLiteral("<hr/><i>%1</i>").arg(Paragraph(StandardFooter));
    if (parts.isEmpty())
        return {};
    return QStringLiteral("<qt>%1</qt>").arg(parts.join(QString()));
}
