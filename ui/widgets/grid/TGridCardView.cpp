/*
 * Shows the records of a display model as equally sized cards in a wrapped, scrolling list.
 * Relayout settles the shown card width, computes one set of part rectangles relative to a card's
 * corner, cuts the row captions and then has the list lay out its cells. Painting, hints and link
 * clicks reuse that one set, moved to the corner of the cell in question, so what is drawn and
 * what is hit agree. Changes of items, sizes or indent therefore go through Relayout. Pictures are
 * asked for while painting, and a repaint follows when one becomes ready.
 */
#include "ui/widgets/grid/TGridCardView.h"

#include "core/uFileUtils.h"
#include "ui/widgets/grid/TGridDisplayModel.h"

#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QToolTip>

namespace {

// Height of the plank at the bottom of each shelf picture: covers stand on it.
constexpr int ShelfPlankHeight = 15;
constexpr int ShelfMinCardWidth = 90;

// Moves all four edges inward: a 100 x 20 rectangle inset by 2 becomes 96 x 16.
QRect Inset(const QRect &Rect, int Pixels)
{
    return Rect.adjusted(Pixels, Pixels, -Pixels, -Pixels);
}

// Text broken into at most MaxLines lines of Width; the last line shown is elided.
QStringList WrappedLines(const QString &Text, const QFont &Font, int Width, int MaxLines)
{
    // MaxLines must be at least 1, because the test for the last line compares the count with
    // MaxLines - 1.
    QStringList lines;
    QTextLayout layout(Text, Font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides where this line ends, so it is set before the line's start and length
        // are read and before the next line is created.
        line.setLineWidth(Width);
        // The last allowed line takes all the text that is left, not just its own wrapped piece,
        // so the ellipsis appears exactly when something is cut off. With MaxLines 2 the first
        // line is wrapped normally and the second is the elided rest.
        if (lines.size() == MaxLines - 1) {
            lines << QFontMetrics(Font).elidedText(Text.mid(line.textStart()), Qt::ElideRight, Width);
            break;
        }
        lines << Text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

} // namespace

// ---------------------------------------------------------------------------------------
// The list under the cards: lays out cells of one size, paints the shelf background and the
// no-data text, and turns Enter, double clicks and the context menu into the view's events.
class TCardListView : public QListView
{
public:
    explicit TCardListView(TGridCardView &Owner) : QListView(&Owner), FOwner(Owner)
    {
        setViewMode(QListView::ListMode);
        setFlow(QListView::LeftToRight);
        setWrapping(true);
        // Qt does not lay the items out again on a resize by itself; resizeEvent does it through
        // the owner, which must first work out the new card width.
        setResizeMode(QListView::Fixed);
        // Holds because the delegate's sizeHint gives CellSize for every index. Cards of differing
        // heights would break the layout.
        setUniformItemSizes(true);
        setSpacing(0);
        setMovement(QListView::Static);
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The tile offset in paintEvent and the scroll step in updateGeometries are both pixel
        // distances.
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        // A bar that is always there keeps the viewport width independent of the number of cards.
        // Relayout derives the automatic card width from that width, so a bar coming and going
        // would change the cards in turn.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFrameShape(QFrame::NoFrame);
        setMouseTracking(true);
    }

    void Relayout() { doItemsLayout(); }

protected:
    void paintEvent(QPaintEvent *Event) override
    {
        const TCardStyle &style = FOwner.Style();
        {
            // The inner block ends this painter before QListView::paintEvent opens its own, as a
            // widget takes only one active painter at a time.
            QPainter painter(viewport());
            // With a tile 200 pixels high and the list scrolled by 450, painting starts 50 pixels
            // down inside the tile.
            const QPixmap &tile = FOwner.FBackgroundTile;
            if (!tile.isNull()) {
                // The tiles move with the cards: one tile row per line of cards.
                painter.drawTiledPixmap(viewport()->rect(), tile, QPoint(0, verticalOffset() % tile.height()));
            } else {
                painter.fillRect(viewport()->rect(), style.Background);
            }
        }
        QListView::paintEvent(Event);
        if (model() && model()->rowCount() == 0)
            PaintNoDataText(viewport(), FOwner.NoDataText());
        // Comes last: only now have the painted cards asked for their pictures, so the cache can
        // tell whether any is still outstanding.
        FOwner.EndPaint();
    }

    void resizeEvent(QResizeEvent *Event) override
    {
        QListView::resizeEvent(Event);
        FOwner.Relayout();
    }

    void keyPressEvent(QKeyEvent *Event) override
    {
        // Enter on a current card is used up here and does not reach QListView. Without a current
        // card it is handled as any other key.
        if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
            emit FOwner.RecordActivated(&FOwner);
            return;
        }
        QListView::keyPressEvent(Event);
    }

    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &Index, const QEvent *Event) const override
    {
        return GridSelectionCommand(Event, QListView::selectionCommand(Index, Event));
    }

    void mouseDoubleClickEvent(QMouseEvent *Event) override
    {
        // The base class goes first, so its own handling of the click is done before listeners of
        // RecordActivated run. A double click beside the cards activates nothing.
        QListView::mouseDoubleClickEvent(Event);
        if (Event->button() == Qt::LeftButton && indexAt(Event->position().toPoint()).isValid())
            emit FOwner.RecordActivated(&FOwner);
    }

    void contextMenuEvent(QContextMenuEvent *Event) override { FOwner.ShowPopupMenu(Event->globalPos()); }

    void updateGeometries() override
    {
        QListView::updateGeometries();
        // Set after the base call, which puts in a step of its own. One step is three text lines,
        // so it follows the font.
        verticalScrollBar()->setSingleStep(FOwner.LineHeight() * 3);
    }

private:
    TGridCardView &FOwner;
};

// Paints the cards and opens the links clicked on them.
class TCardDelegate : public QStyledItemDelegate
{
public:
    explicit TCardDelegate(TGridCardView &Owner) : QStyledItemDelegate(&Owner), FOwner(Owner) {}

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return FOwner.CellSize(); }

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        // The focus flag marks the current card. PaintCard draws its dotted frame only if the list
        // itself has the focus too.
        FOwner.PaintCard(*Painter, Option.rect, Index, Option.state & QStyle::State_Selected,
                         Option.state & QStyle::State_HasFocus);
    }

    // Cell hints: the whole text of the caption or row under the mouse.
    bool helpEvent(QHelpEvent *Event, QAbstractItemView *View, const QStyleOptionViewItem &Option,
                   const QModelIndex &Index) override
    {
        // The event position and the option's rectangle are both in viewport coordinates, so they
        // can be compared directly.
        const QString text = FOwner.TextAt(Option.rect, Index, Event->pos());
        if (text.isEmpty()) {
            // Takes away the hint of the part the mouse has just left.
            QToolTip::hideText();
            return false;
        }
        QToolTip::showText(Event->globalPos(), text, View);
        return true;
    }

    bool editorEvent(QEvent *Event, QAbstractItemModel *Model, const QStyleOptionViewItem &Option,
                     const QModelIndex &Index) override
    {
        // A link opens on the release of the left button. Returning true marks the event as
        // handled; in the other cases the base delegate gets it.
        if (Event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(Event);
            if (mouse->button() == Qt::LeftButton && FOwner.OpenLinkAt(Option.rect, Index, mouse->position().toPoint()))
                return true;
        }
        return QStyledItemDelegate::editorEvent(Event, Model, Option, Index);
    }

private:
    TGridCardView &FOwner;
};

// ---------------------------------------------------------------------------------------

TGridCardView::TGridCardView(const QString &Name, TGridDisplayModel &Display, TCardLayout Layout, QWidget *Parent)
    : TGridView(Name, Display, Parent), FLayout(Layout), FDelegate(new TCardDelegate(*this))
{
    FList = new TCardListView(*this);
    FList->setItemDelegate(FDelegate);
    // Rows() holds the records in the order shown, so a row number from the list must be mapped
    // back before the display model is asked by row.
    FList->setModel(&Rows());
    // A repaint is enough when a picture arrives, since the card size never depends on the picture
    // itself. The overload picked is the update without arguments.
    connect(&Display.Pictures(), &TPictureCache::PictureReady, FList->viewport(), qOverload<>(&QWidget::update));
    // The labels of the fields change with the language.
    connect(&Display, &QAbstractItemModel::headerDataChanged, this, [this] {
        // Only the texts are cut anew; the caption column keeps the width found by the last
        // Relayout.
        UpdateCaptions();
        FList->viewport()->update();
    });
    AttachItemView(FList);
}

TGridCardView::~TGridCardView() = default;

QAbstractItemView *TGridCardView::ItemView() const
{
    return FList;
}

void TGridCardView::SetCardWidth(int Width)
{
    // Together with the indent's lower limit of 0 this keeps the divisor in Relayout's column
    // count above zero.
    FCardWidth = qMax(20, Width);
    Relayout();
}

void TGridCardView::SetAutoWidth(bool Value)
{
    FAutoWidth = Value;
    Relayout();
}

void TGridCardView::SetIndent(int Pixels)
{
    FIndent = qMax(0, Pixels);
    Relayout();
}

void TGridCardView::SetStyle(const TCardStyle &Style)
{
    FStyle = Style;
    // Converted once here and not at each paint. A null image leaves a null pixmap, which makes
    // paintEvent fill the plain background colour.
    FBackgroundTile = FStyle.BackgroundTile.isNull() ? QPixmap() : QPixmap::fromImage(FStyle.BackgroundTile);
    Relayout();
}

void TGridCardView::SetRibbonColors(const QColor &Background, const QColor &Text)
{
    TGridView::SetRibbonColors(Background, Text);
    if (FLayout == TCardLayout::Shelf)
        return; // the shelf keeps its own selection colours
    FStyle.SelectionColor = Background;
    FStyle.SelectionTextColor = Text;
    // Colours do not affect any rectangle, so no new layout is needed.
    FList->viewport()->update();
}

void TGridCardView::ApplyItems()
{
    // The parts keep pointers to the view's items and must be rebuilt before anything paints or
    // hit-tests with the old ones.
    Relayout();
}

void TGridCardView::changeEvent(QEvent *Event)
{
    TGridView::changeEvent(Event);
    if (Event->type() == QEvent::FontChange) {
        // The elided captions were measured in the former font.
        UpdateCaptions();
        FList->viewport()->update();
    }
}

int TGridCardView::LineHeight() const
{
    return fontMetrics().height();
}

QSize TGridCardView::CellSize() const
{
    // With a background tile a cell is exactly as high as the tile, which puts each line of cards
    // on one repeat of the shelf picture. Without one, room for the plank is added below the card.
    if (FLayout == TCardLayout::Shelf) {
        const int height = FStyle.BackgroundTile.isNull() ? FCardHeight + ShelfPlankHeight : FStyle.BackgroundTile.height();
        return {FShownCardWidth + FIndent, height};
    }
    // The indent is counted once per direction because CardOrigin places it to the left and above.
    // Card width 191 and indent 7 make a cell 198 wide.
    return {FShownCardWidth + FIndent, FCardHeight + FIndent};
}

const std::vector<TCardPart> &TGridCardView::Parts() const
{
    return FParts;
}

void TGridCardView::Relayout()
{
    // FList stays null until the list's constructor has returned, and a call before that has
    // nothing to lay out.
    if (!FList)
        return;
    FShownCardWidth = FCardWidth;
    if (FAutoWidth) {
        // One indent is held back for the gap to the right of the last column. A viewport of 820
        // with indent 7 leaves 813; cards of 191 need 198 each, so 4 columns fit. Each gets 813 /
        // 4 = 203, less the indent 196 pixels of card. A viewport too narrow for one card still
        // gives one column at the set width.
        const int available = FList->viewport()->width() - FIndent;
        const int columns = qMax(1, available / (FCardWidth + FIndent));
        FShownCardWidth = qMax(FCardWidth, available / columns - FIndent);
    }
    // The order matters: captions are cut to the rectangles computed here, and the list asks for
    // the cell size, which needs the new card width and height.
    ComputeParts();
    UpdateCaptions();
    FList->Relayout();
    FList->viewport()->update();
}

int TGridCardView::ItemHeight(const TGridItem &Item) const
{
    // With a line height of 16, a picture of 6 lines takes 100 pixels, a two-line caption 38 and a
    // data row 20. A multi-line caption reserves both lines even for a short text, as all cards
    // share one height.
    const int line = LineHeight();
    switch (Item.Kind) {
    case TGridItemKind::Picture:
        return Item.LinesHigh * line + 4;
    case TGridItemKind::Caption:
        return (Item.MultiLine ? 2 : 1) * line + 6;
    default:
        return qMax(line + 4, 18);
    }
}

void TGridCardView::ComputeParts()
{
    FParts.clear();
    const int width = FShownCardWidth;
    // Without a valid border colour no border is painted, so the parts leave no room for it
    // either.
    const int border = FStyle.BorderColor.isValid() ? FStyle.BorderWidth : 0;
    std::vector<const TGridItem *> captions, pictures, rows;
    // Sorts the items by kind and keeps their order within each kind. An item whose field has no
    // column at present, as with a closed data set, gets no part at all.
    for (const TGridItem &item : Items()) {
        if (!item.Visible || Display().ColumnOf(item.FieldName) < 0)
            continue;
        if (item.Kind == TGridItemKind::Caption)
            captions.push_back(&item);
        else if (item.Kind == TGridItemKind::Picture)
            pictures.push_back(&item);
        else
            rows.push_back(&item);
    }

    const QFontMetrics metrics = fontMetrics();
    // The widest row caption sets one width for all rows, which lines their values up.
    int captionWidth = 0;
    for (const TGridItem *item : rows)
        captionWidth = qMax(captionWidth, metrics.horizontalAdvance(ItemCaption(*item) + u':') + 4);

    // The returned reference points into FParts and is good only until the next part is added.
    const auto addPart = [this](const TGridItem *Item, const QRect &Rect) -> TCardPart & {
        TCardPart part;
        part.Item = Item;
        part.Column = Display().ColumnOf(Item->FieldName);
        part.Rect = Rect;
        part.ValueRect = Inset(Rect, 2);
        FParts.push_back(part);
        return FParts.back();
    };
    const auto addRow = [&](const TGridItem *Item, int Left, int Top, int RowWidth) {
        // A long caption gets at most half the row. For a row of 187 pixels and a caption width of
        // 60, the caption starts at 4, the value at 68 with a width of 115, and 4 pixels stay free
        // on the right.
        const int rowCaptionWidth = qMin(captionWidth, RowWidth / 2);
        TCardPart &part = addPart(Item, QRect(Left, Top, RowWidth, ItemHeight(*Item)));
        part.CaptionRect = QRect(Left + 4, Top, rowCaptionWidth, part.Rect.height());
        part.ValueRect = QRect(Left + 8 + rowCaptionWidth, Top, RowWidth - rowCaptionWidth - 12, part.Rect.height());
    };

    if (FLayout == TCardLayout::Stacked) {
        int top = border;
        // Walks the items again and not the three lists, because this layout keeps pictures,
        // captions and rows in their mixed order.
        for (const TGridItem &item : Items()) {
            if (!item.Visible || Display().ColumnOf(item.FieldName) < 0)
                continue;
            if (item.Kind == TGridItemKind::Data)
                addRow(&item, border, top, width - 2 * border);
            else
                addPart(&item, QRect(border, top, width - 2 * border, ItemHeight(item)));
            top += ItemHeight(item);
        }
        FCardHeight = top + border;
        return;
    }

    if (FLayout == TCardLayout::PictureBeside) {
        int top = border;
        for (const TGridItem *item : captions) {
            addPart(item, QRect(border, top, width - 2 * border, ItemHeight(*item)));
            top += ItemHeight(*item);
        }
        int pictureLeft = border + 4, pictureBottom = top;
        for (const TGridItem *item : pictures) {
            // An item without a width of its own gets 100 pixels. Several pictures stand side by
            // side with gaps of 4.
            const int pictureWidth = item->Width > 0 ? item->Width : 100;
            addPart(item, QRect(pictureLeft, top + 4, pictureWidth, ItemHeight(*item)));
            pictureLeft += pictureWidth + 4;
            pictureBottom = qMax(pictureBottom, top + 4 + ItemHeight(*item));
        }
        int rowTop = top + 4;
        for (const TGridItem *item : rows) {
            // The rows take what the pictures leave: a card of 191 with border 2 and one picture
            // of 100 has its rows start at 110 and 79 pixels wide. Without pictures they start at
            // the left edge plus 4.
            addRow(item, pictureLeft, rowTop, width - border - pictureLeft);
            rowTop += ItemHeight(*item);
        }
        // Whichever column reaches further down, pictures or rows, sets the height.
        FCardHeight = qMax(pictureBottom, rowTop) + 4 + border;
        return;
    }

    // Shelf: captions and rows on top, the covers below, standing on the shelf.
    const int lineSpace = 4;
    // No border enters the sums here, since PaintCard draws neither ground nor frame for shelf
    // cards.
    int top = lineSpace;
    for (const TGridItem *item : captions) {
        addPart(item, QRect(0, top, width, ItemHeight(*item)));
        top += ItemHeight(*item) + 2;
    }
    for (const TGridItem *item : rows) {
        addRow(item, 0, top, width);
        top += ItemHeight(*item);
    }
    int pictureHeight = 0;
    for (const TGridItem *item : pictures)
        pictureHeight = qMax(pictureHeight, ItemHeight(*item));
    // The picture area is stretched or shrunk so that the card ends at the top of the plank. With
    // a tile of 200 and texts down to 40, it gets 200 - 15 - 40 = 145 pixels. The floor of 16
    // keeps some picture when the texts nearly fill the tile.
    if (!FStyle.BackgroundTile.isNull())
        pictureHeight = qMax(16, FStyle.BackgroundTile.height() - ShelfPlankHeight - top);
    for (const TGridItem *item : pictures) {
        TCardPart &part = addPart(item, QRect(0, top, width, pictureHeight));
        // Drops the usual inset of 2 so that the cover's frame reaches the bottom edge and stands
        // on the plank.
        part.ValueRect = part.Rect;
    }
    FCardHeight = top + pictureHeight;
}

void TGridCardView::UpdateCaptions()
{
    // In the font of the card's content, as painted.
    QFont content = font();
    content.setBold(FStyle.BoldContent);
    const QFontMetrics metrics(content, FList->viewport());
    // Relies on the caption rectangles set by ComputeParts. The result is stored in the part, as
    // it is the same for every card and need not be measured at each paint.
    for (TCardPart &part : FParts) {
        if (part.Item->Kind == TGridItemKind::Data)
            part.Caption = metrics.elidedText(ItemCaption(*part.Item) + u':', Qt::ElideRight, part.CaptionRect.width());
    }
}

void TGridCardView::PaintCard(QPainter &Painter, const QRect &Cell, const QModelIndex &Index, bool Selected,
                              bool Current)
{
    const QPoint origin = CardOrigin(Cell);
    const QRect card(origin, QSize(FShownCardWidth, FCardHeight));
    // The same painter goes on to the next card, so pen, brush and font changes must not leak out.
    Painter.save();
    if (FLayout != TCardLayout::Shelf) {
        Painter.fillRect(card, Selected && FStyle.SelectionColor.isValid() ? FStyle.SelectionColor : FStyle.CardColor);
        // The same condition decides in ComputeParts whether the parts leave room for a border.
        if (FStyle.BorderColor.isValid() && FStyle.BorderWidth > 0) {
            QPen pen(FStyle.BorderColor, FStyle.BorderWidth);
            pen.setJoinStyle(Qt::MiterJoin);
            Painter.setPen(pen);
            Painter.setBrush(Qt::NoBrush);
            const int half = FStyle.BorderWidth / 2;
            Painter.drawRect(card.adjusted(half, half, -half - (FStyle.BorderWidth % 2 ? 0 : 1),
                                           -half - (FStyle.BorderWidth % 2 ? 0 : 1)));
        }
    }
    for (const TCardPart &part : FParts)
        PaintPart(Painter, part, origin, Index.row(), Selected);
    // The dotted frame lies just inside the border. It is made one pixel smaller because drawRect
    // with a thin pen reaches one pixel beyond the rectangle's width and height.
    if (Current && FList->hasFocus()) {
        Painter.setPen(QPen(FStyle.TextColor, 1, Qt::DotLine));
        Painter.setBrush(Qt::NoBrush);
        Painter.drawRect(Inset(card, FStyle.BorderWidth + 1).adjusted(0, 0, -1, -1));
    }
    Painter.restore();
}

void TGridCardView::PaintPart(QPainter &Painter, const TCardPart &Part, const QPoint &Origin, int Row, bool Selected)
{
    const QRect rect = Part.Rect.translated(Origin);
    // The list's index supplies only the row; each part reads its own column of that record.
    const QModelIndex index = Rows().index(Row, Part.Column);
    const bool shelf = FLayout == TCardLayout::Shelf;
    const QColor textColor = Selected && !shelf && FStyle.SelectionColor.isValid() ? FStyle.SelectionTextColor
                                                                                   : FStyle.TextColor;
    QFont content = font();
    content.setBold(FStyle.BoldContent);

    switch (Part.Item->Kind) {
    case TGridItemKind::Picture: {
        const QRect bounds = Part.ValueRect.translated(Origin);
        const int frame = shelf ? 2 : 0;
        // The size asked for is the one shown, less the frame, so the picture can be drawn without
        // scaling.
        const QSize pictureBounds = Inset(bounds, frame).size();
        // Row counts in the sorted and filtered order, while the display model looks pictures up
        // by its own rows.
        const int sourceRow = Rows().mapToSource(index).row();
        const QPixmap picture = Display().Picture(sourceRow, Part.Column, pictureBounds);
        // Nothing to show now: the place stays empty, and PictureReady brings a repaint when a
        // picture has come.
        if (picture.isNull())
            return;
        // On a screen with scale factor 2, a pixmap of 200 pixels fills only 100 units of the
        // card; its raw size would place it wrongly.
        QRect target(QPoint(), picture.deviceIndependentSize().toSize());
        if (shelf)
            target.moveBottomLeft(QPoint(bounds.center().x() - target.width() / 2, bounds.bottom() - frame));
        else
            target.moveCenter(bounds.center());
        // Filled before the picture is drawn over it, this leaves an edge of 2 pixels in view. Its
        // colour is what marks a selected cover.
        if (shelf)
            Painter.fillRect(target.adjusted(-frame, -frame, frame, frame),
                             Selected ? FStyle.SelectionColor : FStyle.BorderColor);
        Painter.drawPixmap(target, picture);
        return;
    }
    case TGridItemKind::Caption: {
        QFont captionFont = font();
        captionFont.setBold(true);
        Painter.setFont(captionFont);
        // A selected card's caption row is in the selection colours as a whole: the
        // selection's text colour on the caption's own background is unreadable in the
        // dark themes.
        const bool selectedLook = Selected && FStyle.SelectionColor.isValid();
        const QColor background = selectedLook ? FStyle.SelectionColor : FStyle.CaptionColor;
        if (background.isValid())
            Painter.fillRect(rect, background);
        Painter.setPen(selectedLook ? FStyle.SelectionTextColor : FStyle.CaptionTextColor);
        const QRect textRect = rect.adjusted(4, 2, -4, -2);
        const QString text = index.data(Qt::DisplayRole).toString();
        if (Part.Item->MultiLine) {
            const QFontMetrics metrics(captionFont);
            // The line count follows from the real rectangle and the bold font, and stays at least
            // 1 if that font is higher than the space left.
            const QStringList lines =
                WrappedLines(text, captionFont, textRect.width(), qMax(1, textRect.height() / metrics.height()));
            Painter.drawText(textRect, Qt::AlignCenter, lines.join(u'\n'));
        } else {
            Painter.drawText(textRect, Qt::AlignCenter,
                             QFontMetrics(captionFont).elidedText(text, Qt::ElideRight, textRect.width()));
        }
        return;
    }
    case TGridItemKind::Data: {
        Painter.setFont(content);
        Painter.setPen(Selected && !shelf && FStyle.SelectionColor.isValid() ? FStyle.SelectionTextColor
                                                                             : FStyle.RowCaptionColor);
        Painter.drawText(Part.CaptionRect.translated(Origin), Qt::AlignLeft | Qt::AlignVCenter, Part.Caption);
        QRect valueRect = Part.ValueRect.translated(Origin);
        const QVariant decoration = index.data(Qt::DecorationRole);
        if (decoration.canConvert<QImage>()) {
            const QImage image = decoration.value<QImage>();
            if (!image.isNull()) {
                // The icon is drawn in its own size, centred in height. One of 16 pixels at
                // position 68 ends at 83, and the text then starts at 87.
                const QRect imageRect(valueRect.left(), valueRect.center().y() - image.height() / 2, image.width(),
                                      image.height());
                Painter.drawImage(imageRect, image);
                valueRect.setLeft(imageRect.right() + 4);
            }
        }
        QString text = index.data(Qt::DisplayRole).toString();
        const QVariant check = index.data(Qt::CheckStateRole);
        // The display model gives flags an empty text and a check state, so the box character
        // takes the text's place.
        if (check.isValid())
            text = check.toInt() == Qt::Checked ? QStringLiteral("\u2611") : QStringLiteral("\u2610");
        QColor valueColor = textColor;
        if (index.data(TGridDisplayModel::LinkRole).toBool()) {
            QFont linkFont = content;
            linkFont.setUnderline(true);
            // Set before the text is measured below: the painter's metrics follow its current
            // font, and the elision must match what is drawn.
            Painter.setFont(linkFont);
            if (!Selected)
                valueColor = Qt::blue;
        }
        Painter.setPen(valueColor);
        Painter.drawText(valueRect, Qt::AlignLeft | Qt::AlignVCenter,
                         Painter.fontMetrics().elidedText(text, Qt::ElideRight, valueRect.width()));
        return;
    }
    }
}

QPoint TGridCardView::CardOrigin(const QRect &Cell) const
{
    // Has to agree with CellSize. A shelf card splits the indent between left and right, 3 and 4
    // for an indent of 7, and has none above; the other layouts put the whole indent to the left
    // and above.
    return FLayout == TCardLayout::Shelf ? Cell.topLeft() + QPoint(FIndent / 2, 0)
                                         : Cell.topLeft() + QPoint(FIndent, FIndent);
}

const TCardPart *TGridCardView::PartAt(const QRect &Cell, const QPoint &Pos) const
{
    const QPoint origin = CardOrigin(Cell);
    // Tests the rectangles where PaintPart draws them. The gaps between cards and parts give null,
    // and the pointer returned holds only until the parts are computed again.
    for (const TCardPart &part : FParts) {
        if (part.Rect.translated(origin).contains(Pos))
            return &part;
    }
    return nullptr;
}

bool TGridCardView::OpenLinkAt(const QRect &Cell, const QModelIndex &Index, const QPoint &Pos)
{
    const TCardPart *part = PartAt(Cell, Pos);
    // Only the value reacts to a click, not the row's caption beside it.
    if (!part || part->Item->Kind != TGridItemKind::Data || !part->ValueRect.translated(CardOrigin(Cell)).contains(Pos))
        return false;
    const QModelIndex index = Rows().index(Index.row(), part->Column);
    const QString link = index.data(Qt::DisplayRole).toString().trimmed();
    // Without a link the click is not used up and goes on to the base delegate.
    if (!index.data(TGridDisplayModel::LinkRole).toBool() || link.isEmpty())
        return false;
    ShellOpen(link);
    return true;
}

QString TGridCardView::TextAt(const QRect &Cell, const QModelIndex &Index, const QPoint &Pos)
{
    const TCardPart *part = PartAt(Cell, Pos);
    if (!part || part->Item->Kind == TGridItemKind::Picture)
        return {};
    // The whole text, as opposed to the elided one painted. A data row answers with its value
    // wherever the mouse is in it, its caption included.
    return Rows().index(Index.row(), part->Column).data(Qt::DisplayRole).toString();
}

void TGridCardView::EndPaint()
{
    // Stored before the signal, so that a listener can already ask LastPaintComplete.
    FLastPaintComplete = !Display().Pictures().Busy();
    emit Painted();
}
