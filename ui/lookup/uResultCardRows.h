#pragma once
// The rows of the add-music window's result cards: their order and which ones the user has
// hidden. One arrangement serves every tab of the window, so a tab opened later takes it as
// it is, and it is kept with the window's layout in the grid views' stored form. On top of
// it, a card leaves out the rows that have no value.

#include "ui/widgets/grid/TGridItem.h"

#include <QObject>

struct TResultCard;
class QWidget;

class TResultCardRows : public QObject
{
    Q_OBJECT
public:
    explicit TResultCardRows(QObject *Parent = nullptr);

    // Every row in the user's order, shown or hidden.
    const std::vector<TGridItem> &Items() const { return FItems; }
    void SetItems(std::vector<TGridItem> Items);
    // The rows Card shows, in order: the visible ones with a value (the cover always has one).
    std::vector<const TGridItem *> ShownRows(const TResultCard &Card) const;

    static QString Caption(const TGridItem &Row);
    // The row's text on Card; empty for the cover.
    static QString Value(const TGridItem &Row, const TResultCard &Card);

    // The list where the user shows, hides and moves the rows; OK applies it.
    void Customize(QWidget *Parent);

    // The key of the arrangement beside the window's other layout.
    static QString LayoutKey(const QString &WindowObjectName);
    void Store(const QString &Key) const;
    // False, with the arrangement kept, when nothing is stored or the text is damaged.
    bool Restore(const QString &Key);

signals:
    void Changed();

private:
    std::vector<TGridItem> FItems;
};
