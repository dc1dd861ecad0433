/*
 * Turns typed lengths into fractions of a day and back. One pattern serves both the validator,
 * which limits what can be typed, and Parse, which then checks the ranges the pattern leaves open.
 */
#include "ui/widgets/editors/TTrackLengthEdit.h"

#include <cmath>

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

const QRegularExpression LengthPattern(QStringLiteral("(?:(\\d{1,6}):)?(\\d{1,2}):(\\d{1,2})"));

} // namespace

TTrackLengthEdit::TTrackLengthEdit(QWidget *Parent) : TFormattedEdit(Parent)
{
    LineEdit()->setValidator(new QRegularExpressionValidator(LengthPattern, LineEdit()));
    LineEdit()->setPlaceholderText(QStringLiteral("h:mm:ss"));
}

QVariant TTrackLengthEdit::Parse(const QString &Text) const
{
    // The pattern has no anchors of its own: the option ties the match to the start and the length
    // check to the end, so "3:45x" is refused.
    const QRegularExpressionMatch match = LengthPattern.match(Text, 0, QRegularExpression::NormalMatch,
                                                              QRegularExpression::AnchorAtOffsetMatchOption);
    if (!match.hasMatch() || match.capturedLength() != Text.size())
        return {};
    const int minutes = match.captured(2).toInt();
    const int seconds = match.captured(3).toInt();
    // Minutes may pass 59 only without hours: "75:30" is 4530 seconds and shows as "1:15:30",
    // while "1:75:30" is refused.
    if (seconds > 59 || (match.hasCaptured(1) && minutes > 59))
        return {};
    // A missing hours group reads as 0, so "3:45" gives 225 seconds. The sum is 64-bit because six
    // digits of hours overflow an int.
    const qint64 total = match.captured(1).toLongLong() * 3600 + minutes * 60 + seconds;
    return double(total) / 86400.0;
}

QString TTrackLengthEdit::FormatValue(const QVariant &Value) const
{
    // Milliseconds first, then whole seconds, as the grids show lengths.
    const qint64 seconds = std::llround(std::fabs(Value.toDouble()) * 86400000.0) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
