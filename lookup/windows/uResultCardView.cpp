/*
 * Shows the search results of one tab as a list of cards. The list items carry just a card id; the
 * delegate looks up the card in the shared tabs each time it measures or paints, so changed card
 * data needs a repaint or layout but no copying. SyncCards brings the items in line with the tab,
 * and the selection handler keeps the ids in the order in which they were picked.
 */
#include "lookup/windows/uResultCardView.h"

#include "core/dmImages.h"
#include "core/uObjs.h"
#include "core/uZRStrings.h"
#include "lookup/search/uAddMusicSearch.h"
#include "lookup/search/uResultTabs.h"

#include <QPainter>

namespace {

constexpr int CardWidth = 300;
constexpr int Margin = 6;
constexpr int IconSize = 16;
constexpr int Thumb = TAddMusicSearch::ThumbnailSize;

// Key is the name of a translated text and is looked up only when painting.
struct TCardRow
{
    const char *Key;
    QString Value;
};

// The rows a card shows; empty ones are left out.
QList<TCardRow> CardRows(const TAlbumRelease &Release)
{
    QList<TCardRow> rows;
    // The order here is the order of the lines on the card.
    const TCardRow all[] = {{"cSReleasesFieldArtist", Release.Artist},
                            {"cSReleasesFieldReleaseName", Release.ReleaseTitle},
                            {"cSReleasesFieldReleaseDate", Release.ReleaseDate},
                            {"cSReleasesFieldLabel", Release.Label},
                            {"cSReleasesFieldMediaTypeId", Release.ReleaseType}};
    for (const TCardRow &row : all)
        if (!row.Value.trimmed().isEmpty())
            rows.append(row);
    return rows;
}

// Finds the picture by the exact provider name. A null image comes back without the image module,
// without a match or with an index outside the list, and the caller then draws no icon.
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

} // namespace

TResultCardDelegate::TResultCardDelegate(const TResultTabs &Tabs, qint64 TabId, QObject *Parent)
    : QStyledItemDelegate(Parent), FTabs(Tabs), FTabId(TabId)
{
}

// Counts one line for the provider plus one for each row from CardRows, which paint uses too, so
// measured and drawn lines agree. With a font height of 15 and five rows that is 6 * 17 = 102 for
// the text; the height is the larger of this and the thumbnail, plus 12 for the margins.
QSize TResultCardDelegate::sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const
{
    const TResultCard *card = FTabs.FindCard(FTabId, Index.data(CardIdRole).toLongLong());
    const int lines = 1 + (card && card->Release ? int(CardRows(*card->Release).size()) : 0);
    const int textHeight = lines * (Option.fontMetrics.height() + 2);
    return {CardWidth, std::max(Thumb, textHeight) + 2 * Margin};
}

void TResultCardDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const
{
    const TResultCard *card = FTabs.FindCard(FTabId, Index.data(CardIdRole).toLongLong());
    // An item can outlive its card until the next SyncCards; it is then left unpainted.
    if (!card)
        return;
    Painter->save();
    const bool selected = Option.state & QStyle::State_Selected;
    const QRect box = Option.rect.adjusted(2, 2, -2, -2);
    Painter->fillRect(box, selected ? Option.palette.highlight() : Option.palette.base());
    Painter->setPen(Option.palette.mid().color());
    Painter->drawRect(box);
    const QRect picture(box.left() + Margin, box.top() + Margin, Thumb, Thumb);
    const QImage &image = card->Thumbnail.isNull() && DataModuleImages ? DataModuleImages->ImageBlankCD : card->Thumbnail;
    Painter->drawImage(picture, image); // stretched, as the card's picture always is

    const int left = picture.right() + Margin;
    const int lineHeight = Option.fontMetrics.height() + 2;
    int top = box.top() + Margin;
    Painter->setPen(selected ? Option.palette.highlightedText().color() : Option.palette.text().color());
    const QImage icon = ProviderIcon(card->DataProvider);
    int textLeft = left;
    if (!icon.isNull()) {
        Painter->drawImage(QRect(left, top, IconSize, IconSize), icon);
        // Only the provider line moves right to make room for the icon; the rows below start at
        // left again.
        textLeft += IconSize + 4;
    }
    QFont bold = Option.font;
    bold.setBold(true);
    Painter->setFont(bold);
    Painter->drawText(QRect(textLeft, top, box.right() - textLeft, lineHeight), Qt::AlignVCenter, card->DataProvider);
    Painter->setFont(Option.font);
    if (card->Release) {
        for (const TCardRow &row : CardRows(*card->Release)) {
            // Moved down before drawing, as the provider name already takes the first line.
            top += lineHeight;
            const QString text = Translate(QLatin1String(row.Key)) + QStringLiteral(": ") + row.Value;
            Painter->drawText(QRect(left, top, box.right() - left - Margin, lineHeight), Qt::AlignVCenter,
                              Option.fontMetrics.elidedText(text, Qt::ElideRight, box.right() - left - Margin));
        }
    }
    Painter->restore();
}

// Tabs is kept by reference here and in the delegate, so it has to outlive the view.
TResultCardView::TResultCardView(const TResultTabs &Tabs, qint64 TabId, QWidget *Parent)
    : QListWidget(Parent), FTabs(Tabs), FTabId(TabId)
{
    setObjectName(QStringLiteral("SearchGridCardView"));
    // setItemDelegate does not take ownership; the view as parent deletes the delegate.
    setItemDelegate(new TResultCardDelegate(Tabs, TabId, this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    // Card heights differ with the number of filled rows, so the view must not reuse one size for
    // all.
    setUniformItemSizes(false);
    setSpacing(2);
    connect(this, &QListWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
}

// Matches items and cards by id. Items that stay are not rebuilt, so they keep their place and
// selection, and new cards go to the end. When the tab is gone, all items are removed.
void TResultCardView::SyncCards()
{
    const TResultTab *tab = FTabs.FindTab(FTabId);
    // Runs backwards because taking an item out shifts the rows behind it. takeItem gives up
    // ownership, hence the delete.
    for (int row = count() - 1; row >= 0; --row)
        if (!tab || !tab->FindCard(item(row)->data(CardIdRole).toLongLong()))
            delete takeItem(row);
    if (!tab)
        return;
    for (const auto &card : tab->Cards) {
        if (ItemOfCard(card->Id))
            continue;
        // Creating the item with the view as parent already adds it to the list.
        auto *item = new QListWidgetItem(this);
        item->setData(CardIdRole, card->Id);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    // A card that stayed may have gained or lost rows, so all sizes are asked for again.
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
    // 0 stands for no current item.
    return currentItem() ? currentItem()->data(CardIdRole).toLongLong() : 0;
}

QList<qint64> TResultCardView::SelectedInOrder() const
{
    return FSelectionOrder;
}

// Updates the picking order from the new selection: ids no longer selected drop out, the others
// keep their place and new ones go to the end. Picking card 3, then 1, then 2 gives 3, 1, 2;
// releasing 1 leaves 3, 2.
void TResultCardView::SelectionChanged()
{
    QList<qint64> selected;
    for (const QListWidgetItem *each : selectedItems())
        selected.append(each->data(CardIdRole).toLongLong());
    FSelectionOrder.removeIf([&selected](qint64 Id) { return !selected.contains(Id); });
    // items selected together (select all, a shift range) keep the view's order
    for (int row = 0; row < count(); ++row) {
        // selectedItems promises no useful order, so the new ids are collected by walking the
        // rows.
        const qint64 id = item(row)->data(CardIdRole).toLongLong();
        if (selected.contains(id) && !FSelectionOrder.contains(id))
            FSelectionOrder.append(id);
    }
}
