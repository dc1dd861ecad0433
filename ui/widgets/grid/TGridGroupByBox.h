#pragma once
// The box above a table view that shows how it is grouped: one button per grouping column
// in group order, its order shown by the arrow a column header shows for it (a click turns
// the order, the cross removes it), or a hint while nothing is grouped. Column headers
// dropped on it group by their column. The arrows are drawn in the box's colours, and again
// whenever those change (a new theme).

#include <QFrame>

class QHBoxLayout;
class QLabel;

inline constexpr const char *GridColumnMimeType = "application/x-korvane-grid-item";

class TGridGroupByBox : public QFrame
{
    Q_OBJECT
public:
    explicit TGridGroupByBox(QWidget *Parent = nullptr);

    struct TEntry
    {
        QString ItemName;
        QString Caption;
        bool Descending = false;
    };
    void SetEntries(const QList<TEntry> &Entries);
    void ApplyLanguage();

signals:
    void GroupRequested(const QString &ItemName);
    void UngroupRequested(const QString &ItemName);
    void OrderToggled(const QString &ItemName);

protected:
    void dragEnterEvent(QDragEnterEvent *Event) override;
    void dropEvent(QDropEvent *Event) override;
    void changeEvent(QEvent *Event) override;

private:
    void DrawOrderArrows();

    QHBoxLayout *FLayout;
    QLabel *FHint;
    QList<QWidget *> FButtons;
    QList<std::pair<class QToolButton *, bool>> FOrderButtons;   // with their descending order
};
