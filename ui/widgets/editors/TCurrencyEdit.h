#pragma once
// A price: two decimals with thousands separators, a negative amount in brackets
// ("1,234.50", "(12.00)"); the locale gives the separators. While the box has the focus it
// shows no thousands separators. Typed amounts may carry them (in their places), a minus sign
// or brackets; an amount too large to be kept exactly to the cent is not read.

#include "ui/widgets/editors/TFormattedEdit.h"

class TCurrencyEdit : public TFormattedEdit
{
    Q_OBJECT
public:
    explicit TCurrencyEdit(QWidget *Parent = nullptr);

protected:
    QVariant Parse(const QString &Text) const override;
    QString FormatValue(const QVariant &Value) const override;
    QString FormatForTyping(const QVariant &Value) const override;
};
