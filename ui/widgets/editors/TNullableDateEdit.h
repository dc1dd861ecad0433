#pragma once
// A date editor that can also be empty (NULL). The user types a date in the locale's short
// date format, with a day and a month of one or two digits and a year of four digits or two
// (at most 20 years ahead), or picks a day in the calendar (the button in the box, Alt+Down
// or F4). The calendar opens at the date, or at today when the box is empty, and sets nothing
// until a day is picked. Emptying the text empties the value.

#include "ui/widgets/editors/TFormattedEdit.h"

class QCalendarWidget;

class TNullableDateEdit : public TFormattedEdit
{
    Q_OBJECT
public:
    explicit TNullableDateEdit(QWidget *Parent = nullptr);

    // The date as the grids show it.
    QString DisplayText() const override;
    void SetReadOnly(bool ReadOnly) override;

    // Opens the calendar below the box; nothing while the box is read-only.
    void ShowCalendar();
    // The calendar; null until it was first opened.
    QCalendarWidget *Calendar() const { return FCalendar; }

protected:
    QVariant Parse(const QString &Text) const override;
    QString FormatValue(const QVariant &Value) const override;
    // Takes a QDate, a QDateTime (its date) or a text "yyyy-MM-dd"; anything else is NULL.
    QVariant Normalize(const QVariant &Value) const override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void CreateCalendar();
    void DayPicked(const QDate &Date);

    QAction *FCalendarButton;
    QWidget *FPopup = nullptr;
    QCalendarWidget *FCalendar = nullptr;
};
