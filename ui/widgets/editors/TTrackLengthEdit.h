#pragma once
// A track length, stored as a fraction of a day (seconds / 86400) and shown as "h:mm:ss";
// hours go on past 24. Typed "m:ss" and "h:mm:ss" are read as well.

#include "ui/widgets/editors/TFormattedEdit.h"

class TTrackLengthEdit : public TFormattedEdit
{
    Q_OBJECT
public:
    explicit TTrackLengthEdit(QWidget *Parent = nullptr);

protected:
    QVariant Parse(const QString &Text) const override;
    QString FormatValue(const QVariant &Value) const override;
};
