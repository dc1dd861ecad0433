#pragma once
// Delphi-style text formatting: "%s", "%d", "%u", "%x", "%f", "%n", "%e", "%g", "%p" with
// optional "-", width and ".precision" ("%.2d" pads with zeros, "%.2f" has two decimals),
// "%%" for a percent sign. The decimal separator is always ".". A placeholder without a
// matching argument is left out; surplus arguments are ignored.

#include <QString>
#include <QVariant>
#include <QVariantList>

QString Format(const QString &Fmt, const QVariantList &Args);

template <typename... TArgs>
QString FormatArgs(const QString &Fmt, const TArgs &...Args)
{
    return Format(Fmt, QVariantList{QVariant::fromValue(Args)...});
}
