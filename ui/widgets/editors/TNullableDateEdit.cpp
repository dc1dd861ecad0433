#include "ui/widgets/editors/TNullableDateEdit.h"

#include "ui/widgets/grid/TGridDisplayText.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

namespace {

// The date edit holds NULL as its lowest date, shown as a blank special text. That day
// lies before any date of a music collection.
const QDate NullDate(1752, 9, 14);

// The locale's short date with the full year, so typed years never change century.
QString EditDateFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

class TNullDateEdit : public QDateEdit
{
public:
    explicit TNullDateEdit(QWidget *Parent) : QDateEdit(Parent)
    {
        setCalendarPopup(true);
        setMinimumDate(NullDate);
        setSpecialValueText(QStringLiteral(" "));
        setDisplayFormat(EditDateFormat());
        setDate(NullDate);
    }

protected:
    void keyPressEvent(QKeyEvent *Event) override
    {
        const bool clearing = Event->key() == Qt::Key_Delete || Event->key() == Qt::Key_Backspace;
        if (clearing && !isReadOnly() && lineEdit()->selectedText() == lineEdit()->text()) {
            setDate(NullDate);
            return;
        }
        QDateEdit::keyPressEvent(Event);
    }
};

QDate DateOf(const QVariant &Value)
{
    if (Value.isNull())
        return {};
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

TNullableDateEdit::TNullableDateEdit(QWidget *Parent) : TValueEditor(Parent), FEdit(new TNullDateEdit(this))
{
    SetInner(FEdit);
    connect(FEdit, &QDateEdit::dateChanged, this, &TValueEditor::ValueChanged);
}

QVariant TNullableDateEdit::Value() const
{
    const QDate date = FEdit->date();
    return date == NullDate ? QVariant() : QVariant(date);
}

void TNullableDateEdit::SetValue(const QVariant &Value)
{
    const QDate date = DateOf(Value);
    FEdit->setDate(date.isValid() && date > NullDate ? date : NullDate);
}

QString TNullableDateEdit::DisplayText() const
{
    return PlainValueText(Value());
}

void TNullableDateEdit::SetReadOnly(bool ReadOnly)
{
    FEdit->setReadOnly(ReadOnly);
}
