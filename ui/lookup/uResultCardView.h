#pragma once
// One result tab of the add-music window: a list of cards painted by TResultCardDelegate.
// Each item holds the ids of its tab and card; the cards themselves live in TResultTabs.
// The rows of a card follow the window's TResultCardRows, and so does the card's height.
// The view remembers the order in which cards were selected, since releases are handed
// over in that order.

#include <QListWidget>
#include <QStyledItemDelegate>

#include <vector>

class TResultCardRows;
class TResultTabs;
struct TResultCard;

enum TResultCardRole { CardIdRole = Qt::UserRole + 1 };

class TResultCardDelegate : public QStyledItemDelegate
{
public:
    TResultCardDelegate(const TResultTabs &Tabs, qint64 TabId, const TResultCardRows &Rows, QObject *Parent);
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;
    // A blank cover says that there is no picture; a text cut short shows whole.
    bool helpEvent(QHelpEvent *Event, QAbstractItemView *View, const QStyleOptionViewItem &Option,
                   const QModelIndex &Index) override;

private:
    struct TPlacedRow;
    struct TCardLayout;
    // Where the rows Card shows go inside the card's frame Box, and the height they need.
    TCardLayout PlaceRows(const TResultCard &Card, const QRect &Box, int LineHeight) const;
    QString CellHint(const QStyleOptionViewItem &Option, const TResultCard &Card, const TPlacedRow &Placed) const;
    static void FillTextRow(QPainter &Painter, const QRect &Rect, int TextRow);
    void PaintRow(QPainter &Painter, const QStyleOptionViewItem &Option, const TResultCard &Card,
                  const TPlacedRow &Placed) const;

    const TResultTabs &FTabs;
    qint64 FTabId;
    const TResultCardRows &FRows;
};

class TResultCardView : public QListWidget
{
    Q_OBJECT
public:
    TResultCardView(const TResultTabs &Tabs, qint64 TabId, const TResultCardRows &Rows, QWidget *Parent);

    qint64 TabId() const { return FTabId; }
    // Items for the tab's cards that have none yet; items of cards that are gone removed.
    void SyncCards();
    QListWidgetItem *ItemOfCard(qint64 CardId) const;
    qint64 CurrentCardId() const;
    // The selected cards, first selected first.
    QList<qint64> SelectedInOrder() const;
    // Shown while the tab has no cards.
    void SetNoDataText(const QString &Text);
    const QString &NoDataText() const { return FNoDataText; }

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    void SelectionChanged();

    const TResultTabs &FTabs;
    qint64 FTabId;
    QList<qint64> FSelectionOrder;
    QString FNoDataText;
};
