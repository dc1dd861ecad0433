#include "ui/widgets/editors/TNullableDateEdit.h"

#include "core/dmImages.h"
#include "core/uDateText.h"
#include "ui/widgets/grid/TGridDisplayText.h"

#include <QAction>
#include <QCalendar>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// The formats typed dates are read in: the locale's short date format with a day and a month
// of one or two digits and a year of four digits or two.
QStringList TypedDateFormats()
{
    static const QRegularExpression twoDigitDay(QStringLiteral("(?<!d)dd(?!d)"));
    static const QRegularExpression twoDigitMonth(QStringLiteral("(?<!M)MM(?!M)"));
    static const QRegularExpression year(QStringLiteral("y+"));
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    format.replace(twoDigitDay, QStringLiteral("d"));
    format.replace(twoDigitMonth, QStringLiteral("M"));
    return {QString(format).replace(year, QStringLiteral("yyyy")), format.replace(year, QStringLiteral("yy"))};
}

// A date typed with a two-digit year, which is rather a recent one. Qt reads such a year into
// the 1900s, where 1900 has no 29 February; the Julian calendar, alike but for leap years, has
// one in every fourth year, so day and month are read there and moved to the near century.
QDate WithNearCentury(const QString &Text, const QString &Format)
{
    const QCalendar julian(QCalendar::System::Julian);
    const QDate read = QLocale().toDate(Text, Format, julian);
    if (!read.isValid())
        return {};
    const QCalendar::YearMonthDay parts = julian.partsFromDate(read);
    return QDate(NearTwoDigitYear(parts.year % 100, QDate::currentDate().year()), parts.month, parts.day);
}

QDate DateOf(const QVariant &Value)
{
    switch (Value.typeId()) {
    case QMetaType::QDate:
        return Value.toDate();
    case QMetaType::QDateTime:
        return Value.toDateTime().date();
    case QMetaType::QString:
        return QDate::fromString(Value.toString().left(10), Qt::ISODate);
    default:
        return {};
    }
}

} // namespace

TNullableDateEdit::TNullableDateEdit(QWidget *Parent)
    : TFormattedEdit(Parent), FCalendarButton(new QAction(TDataModuleImages::ToolbarIcon(QStringLiteral("view-calendar")),
                                                          QString(), this))
{
    LineEdit()->addAction(FCalendarButton, QLineEdit::TrailingPosition);
    connect(FCalendarButton, &QAction::triggered, this, &TNullableDateEdit::ShowCalendar);
}

QString TNullableDateEdit::DisplayText() const
{
    return PlainValueText(Value());
}

void TNullableDateEdit::SetReadOnly(bool ReadOnly)
{
    TFormattedEdit::SetReadOnly(ReadOnly);
    FCalendarButton->setEnabled(!ReadOnly);
}

QVariant TNullableDateEdit::Parse(const QString &Text) const
{
    for (const QString &format : TypedDateFormats()) {
        const QDate date = format.contains(QLatin1String("yyyy")) ? QLocale().toDate(Text, format)
                                                                  : WithNearCentury(Text, format);
        if (date.isValid())
            return date;
    }
    return {};
}

QString TNullableDateEdit::FormatValue(const QVariant &Value) const
{
    return DateDisplayText(Value.toDate());
}

QVariant TNullableDateEdit::Normalize(const QVariant &Value) const
{
    const QDate date = DateOf(Value);
    return date.isValid() ? QVariant(date) : QVariant();
}

bool TNullableDateEdit::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == LineEdit() && Event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(Event);
        if (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier)) {
            ShowCalendar();
            return true;
        }
    }
    return TFormattedEdit::eventFilter(Watched, Event);
}

void TNullableDateEdit::ShowCalendar()
{
    if (LineEdit()->isReadOnly())
        return;
    if (!FCalendar)
        CreateCalendar();
    FCalendar->setSelectedDate(IsEmpty() ? QDate::currentDate() : Value().toDate());
    FPopup->adjustSize();
    FPopup->move(mapToGlobal(QPoint(0, height())));
    FPopup->show();
    FCalendar->setFocus(Qt::PopupFocusReason);
}

void TNullableDateEdit::CreateCalendar()
{
    // a child of the box, so that a grid's in-place editor stays open while it is shown
    FPopup = new QWidget(this, Qt::Popup);
    auto *layout = new QVBoxLayout(FPopup);
    layout->setContentsMargins(0, 0, 0, 0);
    FCalendar = new QCalendarWidget(FPopup);
    layout->addWidget(FCalendar);
    connect(FCalendar, &QCalendarWidget::clicked, this, &TNullableDateEdit::DayPicked);
    connect(FCalendar, &QCalendarWidget::activated, this, &TNullableDateEdit::DayPicked);
}

void TNullableDateEdit::DayPicked(const QDate &Date)
{
    FPopup->hide();
    SetValue(Date);
    LineEdit()->setFocus();
}
