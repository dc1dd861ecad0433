/*
 * Shows the cards of one result tab as a wrapping list of icons that a delegate paints. The items
 * carry only card ids, and the delegate looks each card up in the shared tabs whenever it
 * measures, paints or shows a hint, so card data is not copied into the list. All three paths
 * place rows through PlaceRows, which keeps heights, painting and hit areas in agreement.
 * SyncCards must run after cards are added to or removed from the tab, while a change of the row
 * arrangement reaches the view by signal.
 */
#include "ui/lookup/uResultCardView.h"

#include "core/dmImages.h"
#include "core/uZRStyles.h"
#include "lookup/search/uAddMusicSearch.h"
#include "lookup/search/uResultTabs.h"
#include "ui/lookup/uResultCardRows.h"
#include "ui/widgets/grid/TGridView.h"

#include "core/uZRStrings.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {

constexpr int CardWidth = 349;  // the card's frame included
constexpr int CardIndent = 7;   // between two cards
constexpr int Frame = 2;        // between the item's rectangle and the card's frame
constexpr int Margin = 6;
constexpr int IconSize = 16;
constexpr int Thumb = TAddMusicSearch::ThumbnailSize;

// Finds the icon by comparing the provider's name with the combo items' values. The result is a
// null image when the images are not loaded, the name is unknown or the index is out of range, and
// callers then reserve no room for an icon.
QImage ProviderIcon(const QString &Name)
{
    if (!DataModuleImages)
        return {};
    const auto &items = DataModuleImages->ImageComboBoxDataProviders;
    for (const TImageComboItem &item : items)
        if (item.Value.toString() == Name && item.ImageIndex >= 0 &&
            item.ImageIndex < DataModuleImages->ilDataProviders.size())
            return DataModuleImages->ilDataProviders.at(item.ImageIndex);
    return {};
}

// Measuring, painting and hint lookup all take the line height from here; a different value in one
// of them would shift its rows against the others.
int LineHeight(const QStyleOptionViewItem &Option)
{
    return Option.fontMetrics.height() + 2;
}

} // namespace

// Row points into the items of TResultCardRows, so a placed row is meant for immediate use and
// must not be kept across a change of the arrangement.
struct TResultCardDelegate::TPlacedRow
{
    const TGridItem *Row;
    QRect Rect;
};

struct TResultCardDelegate::TCardLayout
{
    std::vector<TPlacedRow> Rows;
    int Height = 0; // from the frame's top to its bottom
};

// Tabs and Rows are held by reference and must outlive the delegate.
TResultCardDelegate::TResultCardDelegate(const TResultTabs &Tabs, qint64 TabId, const TResultCardRows &Rows,
                                         QObject *Parent)
    : QStyledItemDelegate(Parent), FTabs(Tabs), FTabId(TabId), FRows(Rows)
{
}

// The rows run down the card; the picture takes its place at the left and the rows after it
// run beside it, so the design order (picture first) puts every text beside the picture.
TResultCardDelegate::TCardLayout TResultCardDelegate::PlaceRows(const TResultCard &Card, const QRect &Box,
                                                                 int LineHeight) const
{
    // With Box.top() at 0, 16-pixel lines and six text rows, top ends at 6 + 6 * 16 = 102. The
    // bottom is the larger of 102 and the picture's end at 6 + Thumb, and the height adds another
    // 6 for the lower margin.
    TCardLayout layout;
    int top = Box.top() + Margin;
    int left = Box.left() + Margin;
    int pictureBottom = top;
    for (const TGridItem *row : FRows.ShownRows(Card)) {
        if (row->Kind == TGridItemKind::Picture) {
            const QRect picture(Box.left() + Margin, top, Thumb, Thumb);
            layout.Rows.push_back({row, picture});
            // Only left moves, not top, so the next row starts level with the picture. Rows placed
            // before the picture keep the full width, and rows that run on below it stay indented.
            left = picture.right() + Margin;
            // QRect::bottom() is the last pixel inside the rectangle, so one more gives the first
            // free line.
            pictureBottom = std::max(pictureBottom, picture.bottom() + 1);
            continue;
        }
        layout.Rows.push_back({row, QRect(left, top, Box.right() - Margin - left, LineHeight)});
        top += LineHeight;
    }
    // a card without rows keeps one empty line, so that it can still be seen and selected
    const int bottom = layout.Rows.empty() ? top + LineHeight : std::max(top, pictureBottom);
    layout.Height = bottom - Box.top() + Margin;
    return layout;
}

QSize TResultCardDelegate::sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const
{
    const TResultCard *card = FTabs.FindCard(FTabId, Index.data(CardIdRole).toLongLong());
    // The box needs only its top here, because rows are one line each and the height does not
    // depend on the width. An item whose card is gone shrinks to its frame margins.
    const int height = card ? PlaceRows(*card, QRect(0, 0, CardWidth - 2 * Frame, 0), LineHeight(Option)).Height : 0;
    return {CardWidth + 2 * Frame, height + 2 * Frame};
}

void TResultCardDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const
{
    // The card can already be gone from the tab while its item waits for SyncCards, so a failed
    // lookup is a normal case.
    const TResultCard *card = FTabs.FindCard(FTabId, Index.data(CardIdRole).toLongLong());
    if (!card)
        return;
    Painter->save();
    const bool selected = Option.state & QStyle::State_Selected;
    const QRect box = Option.rect.adjusted(Frame, Frame, -Frame, -Frame);
    Painter->fillRect(box, selected ? Option.palette.highlight() : Option.palette.base());
    Painter->setPen(Option.palette.mid().color());
    // The outline's right and bottom edges fall one pixel outside box, within the margin that
    // Frame leaves.
    Painter->drawRect(box);
    Painter->setPen(selected ? Option.palette.highlightedText().color() : Option.palette.text().color());
    // Counts data rows only, so the picture and caption do not upset the alternation. A selected
    // card skips the stripes, which would cover its highlight.
    int textRow = 0;
    for (const TPlacedRow &placed : PlaceRows(*card, box, LineHeight(Option)).Rows) {
        if (placed.Row->Kind == TGridItemKind::Data && !selected)
            FillTextRow(*Painter, placed.Rect, textRow++);
        PaintRow(*Painter, Option, *card, placed);
    }
    Painter->restore();
}

bool TResultCardDelegate::helpEvent(QHelpEvent *Event, QAbstractItemView *View, const QStyleOptionViewItem &Option,
                                    const QModelIndex &Index)
{
    const TResultCard *card = FTabs.FindCard(FTabId, Index.data(CardIdRole).toLongLong());
    if (!card || Event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(Event, View, Option, Index);
    // Must be the same box as in paint, so that the mouse position is tested against the rows as
    // they were drawn.
    const QRect box = Option.rect.adjusted(Frame, Frame, -Frame, -Frame);
    QString hint;
    for (const TPlacedRow &placed : PlaceRows(*card, box, LineHeight(Option)).Rows)
        if (placed.Rect.contains(Event->pos()))
            hint = CellHint(Option, *card, placed);
    // Hiding is explicit so that a hint from a neighbouring row does not linger over one that has
    // none.
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(Event->globalPos(), hint, View);
    return true;
}

// The width tests mirror PaintRow: the caption is measured in bold and gives up 16 + 4 = 20 pixels
// to an icon, so a 200-pixel row leaves 180 for the name. If PaintRow changes its fonts or
// offsets, this has to follow, or hints will no longer match the shortened texts.
QString TResultCardDelegate::CellHint(const QStyleOptionViewItem &Option, const TResultCard &Card,
                                      const TPlacedRow &Placed) const
{
    switch (Placed.Row->Kind) {
    case TGridItemKind::Picture:
        return Card.Thumbnail.isNull() ? Translate(QStringLiteral("cSHintNoImage")) : QString();
    case TGridItemKind::Caption: {
        QFont bold = Option.font;
        bold.setBold(true);
        const int room = Placed.Rect.width() - (ProviderIcon(Card.DataProvider).isNull() ? 0 : IconSize + 4);
        return QFontMetrics(bold).horizontalAdvance(Card.DataProvider) > room ? Card.DataProvider : QString();
    }
    case TGridItemKind::Data: {
        const QString text = TResultCardRows::Caption(*Placed.Row) + QStringLiteral(": ") +
                             TResultCardRows::Value(*Placed.Row, Card);
        return Option.fontMetrics.horizontalAdvance(text) > Placed.Rect.width() ? text : QString();
    }
    }
    return {};
}

// Text rows alternate the even and odd content styles, the first shown one on the even style.
void TResultCardDelegate::FillTextRow(QPainter &Painter, const QRect &Rect, int TextRow)
{
    // Without the styles the row keeps the card's base colour.
    if (!dmZRStyles)
        return;
    const TZRStyle &style = TextRow % 2 == 0 ? dmZRStyles->cxStyleEven : dmZRStyles->cxStyleOdd;
    Painter.fillRect(Rect, style.Color);
}

void TResultCardDelegate::PaintRow(QPainter &Painter, const QStyleOptionViewItem &Option, const TResultCard &Card,
                                   const TPlacedRow &Placed) const
{
    QRect rect = Placed.Rect;
    switch (Placed.Row->Kind) {
    case TGridItemKind::Picture: {
        // The blank disc stands in only when the images are loaded; otherwise the null thumbnail
        // is passed on and nothing is drawn.
        const QImage &image = Card.Thumbnail.isNull() && DataModuleImages ? DataModuleImages->ImageBlankCD : Card.Thumbnail;
        Painter.drawImage(rect, image); // stretched, as the card's picture always is
        break;
    }
    case TGridItemKind::Caption: {
        if (const QImage icon = ProviderIcon(Card.DataProvider); !icon.isNull()) {
            Painter.drawImage(QRect(rect.left(), rect.top(), IconSize, IconSize), icon);
            rect.setLeft(rect.left() + IconSize + 4);
        }
        QFont bold = Option.font;
        bold.setBold(true);
        Painter.setFont(bold);
        Painter.drawText(rect, Qt::AlignVCenter, QFontMetrics(bold).elidedText(Card.DataProvider, Qt::ElideRight, rect.width()));
        // Data rows are shortened with the metrics of Option.font, so the bold font must not stay
        // on the painter.
        Painter.setFont(Option.font);
        break;
    }
    case TGridItemKind::Data: {
        const QString text = TResultCardRows::Caption(*Placed.Row) + QStringLiteral(": ") +
                             TResultCardRows::Value(*Placed.Row, Card);
        Painter.drawText(rect, Qt::AlignVCenter, Option.fontMetrics.elidedText(text, Qt::ElideRight, rect.width()));
        break;
    }
    }
}

TResultCardView::TResultCardView(const TResultTabs &Tabs, qint64 TabId, const TResultCardRows &Rows, QWidget *Parent)
    : QListWidget(Parent), FTabs(Tabs), FTabId(TabId)
{
    setObjectName(QStringLiteral("SearchGridCardView"));
    // The view does not take ownership of a delegate set this way; passing this as parent is what
    // frees it.
    setItemDelegate(new TResultCardDelegate(Tabs, TabId, Rows, this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    // Cards differ in height with the rows they show, so the size of one item cannot stand for the
    // rest.
    setUniformItemSizes(false);
    // That is 7 - 2 * 2 = 3 pixels, and the 2-pixel frames on either side bring the gap back to 7.
    setSpacing(CardIndent - 2 * Frame); // the items' frames make up the rest of the indent
    connect(this, &QListWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
    connect(&Rows, &TResultCardRows::Changed, this, [this] {
        doItemsLayout(); // the cards' heights follow their rows
        viewport()->update();
    });
}

void TResultCardView::SyncCards()
{
    const TResultTab *tab = FTabs.FindTab(FTabId);
    // Runs backwards because taking an item out shifts those after it. When the tab itself is
    // gone, this removes every item.
    for (int row = count() - 1; row >= 0; --row)
        if (!tab || !tab->FindCard(item(row)->data(CardIdRole).toLongLong()))
            delete takeItem(row);
    if (!tab)
        return;
    // Cards that already have an item keep it, along with its place and selection; new ones are
    // appended in the tab's order.
    for (const auto &card : tab->Cards) {
        if (ItemOfCard(card->Id))
            continue;
        auto *item = new QListWidgetItem(this);
        item->setData(CardIdRole, card->Id);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    // Done even if no item came or went, so cards whose values have changed are measured again.
    doItemsLayout();
    viewport()->update();
}

QListWidgetItem *TResultCardView::ItemOfCard(qint64 CardId) const
{
    for (int row = 0; row < count(); ++row)
        if (item(row)->data(CardIdRole).toLongLong() == CardId)
            return item(row);
    return nullptr;
}

qint64 TResultCardView::CurrentCardId() const
{
    // 0 stands for no current item. The current card need not be among the selected ones.
    return currentItem() ? currentItem()->data(CardIdRole).toLongLong() : 0;
}

QList<qint64> TResultCardView::SelectedInOrder() const
{
    return FSelectionOrder;
}

// Updates the remembered order instead of rebuilding it. If the order was 5, 2 and the selection
// is now 2, 7 and 9, then 5 is dropped, 2 keeps its place, and 7 and 9 follow in view order. A
// card that is deselected and selected again moves to the end.
void TResultCardView::SelectionChanged()
{
    QList<qint64> selected;
    for (const QListWidgetItem *each : selectedItems())
        selected.append(each->data(CardIdRole).toLongLong());
    FSelectionOrder.removeIf([&selected](qint64 Id) { return !selected.contains(Id); });
    // items selected together (select all, a shift range) keep the view's order
    for (int row = 0; row < count(); ++row) {
        const qint64 id = item(row)->data(CardIdRole).toLongLong();
        if (selected.contains(id) && !FSelectionOrder.contains(id))
            FSelectionOrder.append(id);
    }
}

void TResultCardView::SetNoDataText(const QString &Text)
{
    FNoDataText = Text;
    viewport()->update();
}

void TResultCardView::paintEvent(QPaintEvent *Event)
{
    QListWidget::paintEvent(Event);
    if (count() == 0)
        PaintNoDataText(viewport(), FNoDataText);
}
