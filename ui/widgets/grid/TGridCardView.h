#pragma once
// A card view: one card per record, laid out left to right and wrapped, scrolling down. The
// card shows the view's visible items in their order: pictures, the caption row and data
// rows with their captions. Three layouts:
//   Stacked       every item under the one before (thumbnail view);
//   PictureBeside the caption on top, the picture on the left and the rows beside it (cards
//                 view);
//   Shelf         covers standing on the shelves of a tiled background picture, each under
//                 its caption (shelf view).
// Pictures are asked from the display model at the size they are shown, only for the cards
// painted.

#include "ui/widgets/grid/TGridView.h"

#include <QImage>
#include <QPixmap>

class QListView;
class TCardListView;
class TCardDelegate;

enum class TCardLayout : quint8 { Stacked, PictureBeside, Shelf };

struct TCardStyle
{
    QColor Background = Qt::white;     // the view behind the cards
    QColor CardColor = Qt::white;
    QColor BorderColor;                // invalid: no border
    int BorderWidth = 2;
    QColor CaptionColor;               // caption row background; invalid: none
    QColor CaptionTextColor = Qt::black;
    QColor TextColor = Qt::black;
    QColor RowCaptionColor = Qt::darkGray;
    QColor SelectionColor;             // selected card background (or caption, shelf)
    QColor SelectionTextColor = Qt::black;
    bool BoldContent = false;
    QImage BackgroundTile;             // Shelf: the shelf picture, tiled
};

// One item of a card with its place inside the card.
struct TCardPart
{
    const TGridItem *Item = nullptr;
    int Column = -1;   // column of the display model
    QRect Rect;        // the whole row
    QRect CaptionRect; // data rows: the row caption
    QRect ValueRect;   // data rows: the value; pictures: the picture bounds
    QString Caption;   // data rows: the row caption as painted (elided to CaptionRect)
};

class TGridCardView : public TGridView
{
    Q_OBJECT
public:
    TGridCardView(const QString &Name, TGridDisplayModel &Display, TCardLayout Layout, QWidget *Parent = nullptr);
    ~TGridCardView() override;

    QAbstractItemView *ItemView() const override;
    TCardLayout Layout() const { return FLayout; }

    // Card width in pixels; with automatic width the cards widen to fill each line.
    void SetCardWidth(int Width);
    void SetAutoWidth(bool Value);
    // Space between cards.
    void SetIndent(int Pixels);
    void SetStyle(const TCardStyle &Style);
    const TCardStyle &Style() const { return FStyle; }
    void SetRibbonColors(const QColor &Background, const QColor &Text) override;

    // The size of one card cell (card and its indent) and the parts of a card at the origin.
    QSize CellSize() const;
    const std::vector<TCardPart> &Parts() const;
    int LineHeight() const;

    // True when the last paint showed the picture of every card it painted (none was still
    // being decoded).
    bool LastPaintComplete() const { return FLastPaintComplete; }

signals:
    // Sent after the cards were painted.
    void Painted();

protected:
    void ApplyItems() override;
    void changeEvent(QEvent *Event) override;

private:
    friend class TCardListView;
    friend class TCardDelegate;

    void Relayout();
    void ComputeParts();
    // The row captions of the parts in the current labels and font.
    void UpdateCaptions();
    int ItemHeight(const TGridItem &Item) const;
    void PaintCard(QPainter &Painter, const QRect &Cell, const QModelIndex &Index, bool Selected, bool Current);
    void PaintPart(QPainter &Painter, const TCardPart &Part, const QPoint &Origin, int Row, bool Selected);
    QPoint CardOrigin(const QRect &Cell) const;
    const TCardPart *PartAt(const QRect &Cell, const QPoint &Pos) const;
    bool OpenLinkAt(const QRect &Cell, const QModelIndex &Index, const QPoint &Pos);
    QString TextAt(const QRect &Cell, const QModelIndex &Index, const QPoint &Pos);
    void EndPaint();

    TCardLayout FLayout;
    TCardListView *FList = nullptr;
    TCardDelegate *FDelegate;
    TCardStyle FStyle;
    QPixmap FBackgroundTile; // FStyle.BackgroundTile, ready to paint
    int FCardWidth = 191;
    bool FAutoWidth = false;
    int FIndent = 7;
    int FShownCardWidth = 191;
    std::vector<TCardPart> FParts;
    int FCardHeight = 0;
    bool FLastPaintComplete = false;
};
