#include "ui/widgets/editors/TMemoEdit.h"

#include <QPlainTextEdit>

namespace {

const QString CrLf = QStringLiteral("\r\n");

} // namespace

TMemoEdit::TMemoEdit(QWidget *Parent) : TValueEditor(Parent), FEdit(new QPlainTextEdit(this))
{
    FEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SetInner(FEdit);
    connect(FEdit, &QPlainTextEdit::textChanged, this, &TValueEditor::ValueChanged);
}

QVariant TMemoEdit::Value() const
{
    const QString text = FEdit->toPlainText();
    return text.isEmpty() ? QVariant() : QVariant(QString(text).replace(QLatin1Char('\n'), CrLf));
}

void TMemoEdit::SetValue(const QVariant &Value)
{
    QString text = Value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(Value.toByteArray()) : Value.toString();
    text.replace(CrLf, QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text != FEdit->toPlainText())
        FEdit->setPlainText(text);
}

QString TMemoEdit::DisplayText() const
{
    return FEdit->toPlainText();
}

void TMemoEdit::SetReadOnly(bool ReadOnly)
{
    FEdit->setReadOnly(ReadOnly);
}

QStringList TMemoEdit::Lines() const
{
    return SplitMemoLines(FEdit->toPlainText());
}
