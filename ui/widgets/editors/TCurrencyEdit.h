#pragma once
// A price: two decimals with thousands separators, a negative amount in brackets
// ("1,234.50", "(12.00)"); the locale gives the separators. Typed amounts may carry
// separators, a minus sign or brackets.

#include "ui/widgets/editors/TFormattedEdit.h"

class TCurrencyEdit : public TFormattedEdit
{
    Q_OBJECT
public:
    explicit TCurrencyEdit(QWidget *Parent = nullptr);

protected:
    QVariant Parse(const QString &Text) const override;
    QString FormatValue(const QVariant &Value) const override;
};
