/*
 * Shows records in a tree widget laid out as a table, whose columns, sorting and grouping follow a
 * list of items. Records reach the tree through the sorting proxy Rows() and, while group columns
 * are set, through FGrouping on top of it; UseModel switches between the two. Actions on the
 * header, its menu and the group-by box change the items' width, order, visibility or levels, and
 * ApplyItems carries the items over to the tree. FApplying marks header changes the code makes
 * itself, so that they are not written back as the user's. Records are addressed by their row in
 * Rows(), and RowOfViewIndex and ViewIndexOfRow translate from and to the tree's indexes.
 */
#include "ui/widgets/grid/TGridTableView.h"

#include "core/dmImages.h"
#include "core/uEditRepository.h"
#include "core/uFileUtils.h"
#include "core/uZRStyles.h"
#include "ui/widgets/grid/TGridDisplayModel.h"
#include "ui/widgets/grid/TGridDisplayText.h"
#include "ui/widgets/grid/TGridGroupByBox.h"
#include "ui/widgets/grid/TGridTexts.h"
#include "ui/widgets/ribbon/TRibbonSkin.h"

#include <functional>
#include <utility>

#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

// The column headers: besides moving and sizing, a header pulled up out of the header bar
// is dragged to the group-by box.
class TTableHeader : public QHeaderView
{
public:
    explicit TTableHeader(TGridTableView &Owner) : QHeaderView(Qt::Horizontal), FOwner(Owner)
    {
        setSectionsMovable(true);
        setSectionsClickable(true);
        setHighlightSections(false);
        setContextMenuPolicy(Qt::CustomContextMenu);
    }

    // A click that only ended a drag to the group-by box sorts nothing.
    bool TakeClickIgnored()
    {
        // Read and cleared in one go, so that the flag covers a single click.
        const bool ignored = FIgnoreClick;
        FIgnoreClick = false;
        return ignored;
    }

protected:
    void mousePressEvent(QMouseEvent *Event) override
    {
        // A press with another button, or beside the last column, leaves FPressed at -1, and
        // mouseMoveEvent then starts no drag.
        FPressPos = Event->position().toPoint();
        FPressed = Event->button() == Qt::LeftButton ? logicalIndexAt(FPressPos) : -1;
        // A flag left over from a drag whose release gave no click would swallow the next real
        // one.
        FIgnoreClick = false;
        QHeaderView::mousePressEvent(Event);
    }

    void mouseMoveEvent(QMouseEvent *Event) override
    {
        // The header still gets the moves outside its area while the button is held. Negative y
        // lies above its top edge, so y = -9 starts the drag and y = -5 does not yet.
        if (FPressed >= 0 && (Event->buttons() & Qt::LeftButton) && Event->position().y() < -8) {
            const int column = FPressed;
            // Cleared before the drag, so that further moves of the same press cannot start a
            // second one.
            FPressed = -1;
            // End the header's own press where it began, so that nothing moves.
            FIgnoreClick = true;
            // The base class can emit sectionClicked from within this release, so FIgnoreClick has
            // to be set before it is sent: HeaderClicked then takes the flag and leaves the
            // sorting alone.
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(FPressPos), Event->globalPosition(),
                                Qt::LeftButton, Qt::NoButton, Event->modifiers());
            QHeaderView::mouseReleaseEvent(&release);
            StartDrag(column);
            return;
        }
        QHeaderView::mouseMoveEvent(Event);
    }

private:
    void StartDrag(int Column)
    {
        // A column that belongs to no item has no name to group by, so it starts no drag.
        const TGridItem *item = FOwner.ItemOfColumn(Column);
        if (!item)
            return;
        auto *mime = new QMimeData;
        mime->setData(QLatin1String(GridColumnMimeType), item->Name.toUtf8());
        // The drag takes over the mime data, and Qt deletes the drag object once the drag is done,
        // so neither is deleted here.
        auto *drag = new QDrag(this);
        drag->setMimeData(mime);
        drag->exec(Qt::MoveAction);
    }

    TGridTableView &FOwner;
    QPoint FPressPos;
    int FPressed = -1;
    bool FIgnoreClick = false;
};

// The tree under the table: the no-data text, Enter and double clicks, the pop-up menu.
class TTableTree : public QTreeView
{
public:
    // Runs while the owner is still initializing its members (FGrouping comes after FTree), so it
    // may keep the reference but must not call the owner.
    explicit TTableTree(TGridTableView &Owner) : QTreeView(&Owner), FOwner(Owner)
    {
        // Header() casts to TTableHeader without a check and relies on this header staying
        // installed.
        setHeader(new TTableHeader(Owner));
        // DrawGroupRow paints the arrows of the groups itself.
        setRootIsDecorated(false);
        setUniformRowHeights(true);
        setAlternatingRowColors(true);
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The view's proxy sorts, not the tree; the headers still take the clicks that
        // sort (switching the tree's sorting off makes them unclickable).
        setSortingEnabled(false);
        header()->setSectionsClickable(true);
        // mouseReleaseEvent opens and closes the groups; the tree's own double click handling
        // would toggle them once more.
        setExpandsOnDoubleClick(false);
        setAllColumnsShowFocus(true);
        setFrameShape(QFrame::NoFrame);
        // FitColumns scales the columns to the viewport's width instead of letting them scroll.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    TTableHeader *Header() const { return static_cast<TTableHeader *>(header()); }

    // Lays out a new row set before the next paint: laid out in the paint, it would be
    // painted twice.
    void LayOutNow() { executeDelayedItemsLayout(); }

    // Ctrl+A: the records of collapsed groups too.
    void selectAll() override { FOwner.SelectAll(); }

protected:
    // The text goes over the tree's own painting. Only top-level rows are counted, so a table with
    // nothing but collapsed groups is not taken for empty.
    void paintEvent(QPaintEvent *Event) override
    {
        QTreeView::paintEvent(Event);
        if (model() && model()->rowCount() == 0)
            PaintNoDataText(viewport(), FOwner.NoDataText());
    }

    // Group rows skip the tree's row painting altogether, so neither the cell delegates nor the
    // grid lines below apply to them.
    void drawRow(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        if (Index.data(TGroupingProxyModel::IsGroupRole).toBool()) {
            DrawGroupRow(*Painter, Option, Index);
            return;
        }
        QTreeView::drawRow(Painter, Option, Index);
        // Vertical grid lines between the cells of data rows.
        Painter->save();
        Painter->setPen(QColor(0xd0, 0xd0, 0xd0));
        for (int visual = 0; visual < header()->count(); ++visual) {
            const int logical = header()->logicalIndex(visual);
            if (header()->isSectionHidden(logical))
                continue;
            // The line takes the last pixel of its section: a column that starts at 100 and is 80
            // wide has it at 179.
            const int x = columnViewportPosition(logical) + header()->sectionSize(logical) - 1;
            Painter->drawLine(x, Option.rect.top(), x, Option.rect.bottom());
        }
        Painter->restore();
    }

    // A group row across the whole width: its level's indent, an arrow showing whether it is
    // expanded, and its text.
    void DrawGroupRow(QPainter &Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const
    {
        // The number of ancestors is the level: 0 for an outermost group, 1 for a group inside it.
        // With an indentation of 20 their texts start at 4 and 24.
        int level = 0;
        for (QModelIndex parent = Index.parent(); parent.isValid(); parent = parent.parent())
            ++level;
        const bool selected = selectionModel()->isSelected(Index);
        // The option gives the vertical place only. The width is the viewport's, so the row runs
        // across the columns whatever their order and sizes.
        const QRect row(0, Option.rect.top(), viewport()->width(), Option.rect.height());
        Painter.save();
        Painter.fillRect(row, selected ? palette().color(QPalette::Highlight) : QColor(0xEE, 0xEE, 0xEE));
        Painter.setPen(QColor(0xC0, 0xC0, 0xC0));
        Painter.drawLine(row.bottomLeft(), row.bottomRight());
        QFont font = Painter.font();
        font.setBold(true);
        Painter.setFont(font);
        // A colour from the model goes before the palette's text colour, also on a selected row.
        const QVariant color = Index.data(Qt::ForegroundRole);
        Painter.setPen(color.isValid() ? color.value<QColor>() : palette().color(QPalette::Text));
        const QString arrow = FOwner.FAlwaysExpanded ? QString()
                                                     : (isExpanded(Index) ? QStringLiteral("\u25BE ") : QStringLiteral("\u25B8 "));
        Painter.drawText(row.adjusted(4 + level * indentation(), 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         arrow + Index.data(Qt::DisplayRole).toString());
        // A one pixel pen draws the right and bottom edges just outside the rectangle, hence the
        // -1 that keeps the focus frame within the row.
        if (currentIndex() == Index && hasFocus()) {
            Painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
            Painter.drawRect(row.adjusted(0, 0, -1, -1));
        }
        Painter.restore();
    }

    // Enter is taken from the tree only when the option is on and the current index stands for a
    // record; otherwise the tree handles the key as usual.
    void keyPressEvent(QKeyEvent *Event) override
    {
        if (FOwner.FEnterActivates && (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) &&
            FOwner.RowOfViewIndex(currentIndex()) >= 0) {
            emit FOwner.RecordActivated(&FOwner);
            return;
        }
        QTreeView::keyPressEvent(Event);
    }

    // The tree's own choice is passed in as a proposal, and GridSelectionCommand has the last
    // word.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &Index, const QEvent *Event) const override
    {
        return GridSelectionCommand(Event, QTreeView::selectionCommand(Index, Event));
    }

    void mousePressEvent(QMouseEvent *Event) override
    {
        // A click on a group row opens or closes the group (on release): the focus stays.
        if (Event->button() == Qt::LeftButton &&
            indexAt(Event->position().toPoint()).data(TGroupingProxyModel::IsGroupRole).toBool()) {
            // The base class is left out because it would move the current index and the selection
            // to the group row.
            Event->accept();
            return;
        }
        QTreeView::mousePressEvent(Event);
    }

    // Beside the rows the index is invalid, RowOfViewIndex gives -1 and nothing is activated.
    void mouseDoubleClickEvent(QMouseEvent *Event) override
    {
        QTreeView::mouseDoubleClickEvent(Event);
        if (Event->button() == Qt::LeftButton && FOwner.RowOfViewIndex(indexAt(Event->position().toPoint())) >= 0)
            emit FOwner.RecordActivated(&FOwner);
    }

    void mouseReleaseEvent(QMouseEvent *Event) override
    {
        QTreeView::mouseReleaseEvent(Event);
        // Beside the rows this index is invalid and its data reads as false, so neither a group
        // nor a link is found.
        const QModelIndex index = indexAt(Event->position().toPoint());
        if (Event->button() == Qt::LeftButton && index.data(TGroupingProxyModel::IsGroupRole).toBool()) {
            // The tree keeps the expanded state with the index in column 0, while the click may
            // have landed in another column.
            if (!FOwner.FAlwaysExpanded)
                setExpanded(index.siblingAtColumn(0), !isExpanded(index.siblingAtColumn(0)));
            return;
        }
        if (Event->button() == Qt::LeftButton && index.data(TGridDisplayModel::LinkRole).toBool()) {
            // What is opened is the text the cell displays, so a cell of blanks opens nothing.
            const QString link = index.data(Qt::DisplayRole).toString().trimmed();
            if (!link.isEmpty())
                ShellOpen(link);
        }
    }

    void contextMenuEvent(QContextMenuEvent *Event) override { FOwner.ShowPopupMenu(Event->globalPos()); }

    // The base class goes first, as FitColumns reads the viewport's new width.
    void resizeEvent(QResizeEvent *Event) override
    {
        QTreeView::resizeEvent(Event);
        FOwner.FitColumns();
    }

private:
    TGridTableView &FOwner;
};

// Cells of picture columns: the picture fitted into the cell.
class TPictureCellDelegate : public QStyledItemDelegate
{
public:
    explicit TPictureCellDelegate(TGridTableView &Owner) : QStyledItemDelegate(&Owner), FOwner(Owner) {}

    // The standard cell is painted first, so that its background and selection show around the
    // picture.
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        QStyledItemDelegate::paint(Painter, Option, Index);
        const int row = FOwner.RowOfViewIndex(Index);
        if (row < 0)
            return;
        // Pictures are asked for by record, not by shown row: the view index gives a row of
        // Rows(), and mapToSource undoes the order that proxy puts the records in.
        const int record = FOwner.Rows().mapToSource(FOwner.Rows().index(row, 0)).row();
        // One pixel stays free on each side: a cell of 80 by 20 leaves 78 by 18 for the picture.
        const QRect bounds = Option.rect.adjusted(1, 1, -1, -1);
        // With a null picture the cell stays as the base class painted it. PictureReady repaints
        // the viewport, which brings the call here again.
        const QPixmap picture = FOwner.Display().Picture(record, Index.column(), bounds.size());
        if (picture.isNull())
            return;
        // Measured in device-independent pixels: at a pixel ratio of 2, a pixmap of 156 by 36
        // covers 78 by 18 of the cell.
        QRect target(QPoint(), picture.deviceIndependentSize().toSize());
        target.moveCenter(bounds.center());
        Painter->drawPixmap(target, picture);
    }

private:
    TGridTableView &FOwner;
};

namespace {

// What one shown column brings to the sharing of the view's width. Width counts as a proportion,
// not as pixels, and has to be above 0; FitColumns sees to that.
struct TColumnShare
{
    int Width;   // the item's width: the column's share of the view
    int Minimum;
};

// Sizes in the proportions of the shares' widths that together fill Available; a column whose
// part would be below its minimum gets the minimum, and the others share what is left.
std::vector<int> FittedSizes(const std::vector<TColumnShare> &Shares, int Available)
{
    // Columns settled at their minimum. They no longer count in rest and total, which describe the
    // columns still sharing.
    std::vector<bool> atMinimum(Shares.size(), false);
    int rest = Available;
    qint64 total = 0;
    for (const TColumnShare &share : Shares)
        total += share.Width;
    // Settling one column leaves less for the others and may push another below its minimum, so
    // the passes repeat until one changes nothing. If the minimums together exceed Available,
    // every column ends at its minimum and the sizes add up to more than Available.
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t i = 0; i < Shares.size(); ++i) {
            // Compares Width * rest / total with Minimum by cross-multiplying, so that no division
            // rounds the result; the 64 bits keep the products from overflowing.
            if (!atMinimum[i] && qint64(Shares[i].Width) * rest < qint64(Shares[i].Minimum) * total) {
                atMinimum[i] = changed = true;
                rest -= Shares[i].Minimum;
                total -= Shares[i].Width;
            }
        }
    }
    // Widths 100, 300 and 50 with minimums 20, 20 and 60 in 450 pixels: the third would get 50, so
    // it takes 60 and leaves 390 for a total of 400. The first then ends at 97 and the second at
    // 390, which gives sizes 97, 293 and 60, together 450.
    std::vector<int> sizes;
    int used = 0;
    qint64 sum = 0;
    for (size_t i = 0; i < Shares.size(); ++i) {
        if (atMinimum[i]) {
            sizes.push_back(Shares[i].Minimum);
            continue;
        }
        sum += Shares[i].Width;
        // Rounding the running right edge rather than the single size keeps the errors from adding
        // up: at the last sharing column sum equals total, and the edge is exactly rest. total
        // cannot be 0 here, as it still holds this column's own width.
        const int right = int(sum * rest / total);
        sizes.push_back(right - used);
        used = right;
    }
    return sizes;
}

} // namespace

// ---------------------------------------------------------------------------------------

TGridTableView::TGridTableView(const QString &Name, TGridDisplayModel &Display, QWidget *Parent)
    : TGridView(Name, Display, Parent), FTree(new TTableTree(*this)), FGroupByBox(new TGridGroupByBox(this))
{
    auto *content = new QWidget(this);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FGroupByBox);
    layout->addWidget(FTree, 1);

    // Without the style module the tree and its header keep their default colours.
    const TZRGridTableViewStyleSheet *sheet = dmZRStyles ? &dmZRStyles->ZRGridTableViewStyleSheet : nullptr;
    if (sheet) {
        QPalette palette = FTree->palette();
        palette.setColor(QPalette::Base, sheet->ContentOdd->Color);
        palette.setColor(QPalette::AlternateBase, sheet->ContentEven->Color);
        palette.setColor(QPalette::Highlight, sheet->Selection->Color);
        palette.setColor(QPalette::HighlightedText, Qt::black);
        FTree->setPalette(palette);
        FTree->header()->setStyleSheet(
            QStringLiteral("QHeaderView::section { background-color: %1; border: none; border-right: 1px solid #b0b0b0;"
                           " border-bottom: 1px solid #b0b0b0; padding: 3px; }")
                .arg(sheet->Header->Color.name()));
    }

    // The grouping takes its rows from the sorting proxy, not from the display model, so flat rows
    // are rows of Rows() in both models.
    FGrouping.SetSourceModel(&Rows());
    FPictureDelegate = new TPictureCellDelegate(*this);
    connect(&Display.Pictures(), &TPictureCache::PictureReady, FTree->viewport(), qOverload<>(&QWidget::update));
    // Where groups have to stay open, a closed one is opened again at once, whatever closed it.
    // Otherwise the focus must not stay on a row that is no longer shown.
    connect(FTree, &QTreeView::collapsed, this, [this](const QModelIndex &Index) {
        if (FAlwaysExpanded)
            FTree->expand(Index);
        else
            FocusClosedGroup(Index);
        emit ShownRowsChanged();
    });
    connect(FTree, &QTreeView::expanded, this, &TGridTableView::ShownRowsChanged);
    // Grouped, the grouping's reset tells, once its groups are expanded.
    const auto flatRowsChanged = [this] {
        if (FTree->model() == &Rows())
            emit ShownRowsChanged();
    };
    connect(this, &TGridView::DataChanged, this, flatRowsChanged);
    connect(&Rows(), &QAbstractItemModel::modelReset, this, flatRowsChanged);
    QHeaderView *header = FTree->header();
    // ApplyItems moves sections while it walks through Items(). Taken for a user's move, that
    // would have ColumnsMoved replace the list under the loop.
    connect(header, &QHeaderView::sectionMoved, this, [this] {
        if (!FApplying)
            ColumnsMoved();
    });
    // Sizes set by FitColumns are kept out of the items: written back, the rounded pixels would
    // replace the proportions they were worked out from.
    connect(header, &QHeaderView::sectionResized, this, [this](int Logical, int, int NewSize) {
        if (!FApplying)
            ColumnResized(Logical, NewSize);
    });
    connect(header, &QHeaderView::sectionClicked, this, &TGridTableView::HeaderClicked);
    connect(header, &QHeaderView::customContextMenuRequested, this, &TGridTableView::HeaderMenu);
    connect(FGroupByBox, &TGridGroupByBox::GroupRequested, this, &TGridTableView::GroupBy);
    connect(FGroupByBox, &TGridGroupByBox::UngroupRequested, this, &TGridTableView::Ungroup);
    // The box names items instead of pointing to them; a name that no longer fits an item is
    // ignored.
    connect(FGroupByBox, &TGridGroupByBox::OrderToggled, this, [this](const QString &ItemName) {
        if (TGridItem *item = FindItem(ItemName)) {
            item->SortDescending = !item->SortDescending;
            ItemsChanged();
        }
    });
    connect(&Rows(), &TGridViewProxy::RowSetReplaced, FTree, &TTableTree::LayOutNow);
    // The table starts on the flat rows; ApplyItems brings in FGrouping once an item is grouped.
    FTree->setModel(&Rows());
    AttachItemView(content);
}

TGridTableView::~TGridTableView() = default;

QAbstractItemView *TGridTableView::ItemView() const
{
    return FTree;
}

// Asks the items, not the tree's model, so it can already be true before ApplyItems has switched
// the tree to FGrouping.
bool TGridTableView::Grouped() const
{
    return std::any_of(Items().begin(), Items().end(), [](const TGridItem &Item) { return Item.GroupIndex >= 0; });
}

// Counts the rows at one level and goes down into the expanded ones. Two groups of 3 and 5 records
// with only the first expanded give 2 + 3 = 5; ungrouped, no row has children and the result is
// the plain row count.
int TGridTableView::ShownRowCount() const
{
    const QAbstractItemModel &model = *FTree->model();
    const std::function<int(const QModelIndex &)> rowsBelow = [&](const QModelIndex &Parent) {
        const int rows = model.rowCount(Parent);
        int total = rows;
        for (int row = 0; row < rows; ++row) {
            const QModelIndex child = model.index(row, 0, Parent);
            if (FTree->isExpanded(child))
                total += rowsBelow(child);
        }
        return total;
    };
    return rowsBelow({});
}

void TGridTableView::SetRowHeight(int Pixels)
{
    Rows().SetRowHeight(Pixels);
    // The tree measures its uniform rows once per layout.
    FTree->doItemsLayout();
}

void TGridTableView::SetGroupSummary(TGroupingProxyModel::TSummaryText Summary)
{
    FGrouping.SetSummaryText(std::move(Summary));
}

void TGridTableView::SetRibbonColors(const QColor &Background, const QColor &Text)
{
    TGridView::SetRibbonColors(Background, Text);
    FGroupByBox->setPalette(MakeSurfacePalette(FGroupByBox->palette(), Background, Text));
}

// Goes from the logical column to its field and from there to the item; the result is null for a
// column without a field name, so callers have to check it.
TGridItem *TGridTableView::ItemOfColumn(int Column)
{
    const QString fieldName = Display().FieldNameAt(Column);
    return fieldName.isEmpty() ? nullptr : FindItemByFieldName(fieldName);
}

// The index's own model decides how it is read, not the one the tree shows now. An invalid index
// gives -1, which callers take as no record.
int TGridTableView::RowOfViewIndex(const QModelIndex &Index) const
{
    if (!Index.isValid())
        return -1;
    return Index.model() == &FGrouping ? FGrouping.FlatRow(Index) : Index.row();
}

QModelIndex TGridTableView::ViewIndexOfRow(int Row) const
{
    if (Row < 0)
        return {};
    // A cell the table shows: the keys select the row under the focused cell, and a hidden
    // column has none.
    const int column = FirstShownColumn();
    if (FTree->model() == &FGrouping)
        return FGrouping.IndexOfFlatRow(Row, column);
    return FTree->model()->index(Row, column);
}

// Walks the columns in the order on screen but returns the logical number, which is what the
// models expect.
int TGridTableView::FirstShownColumn() const
{
    const QHeaderView &header = *FTree->header();
    for (int visual = 0; visual < header.count(); ++visual) {
        const int logical = header.logicalIndex(visual);
        if (!header.isSectionHidden(logical) && header.sectionSize(logical) > 0)
            return logical;
    }
    return 0;
}

void TGridTableView::UseModel(QAbstractItemModel *Model)
{
    // Regrouping by other columns keeps the same model, and the expanding is then left to the
    // FGroupingReset connection.
    if (FTree->model() == Model)
        return;
    // setModel makes a new selection model and leaves the old one to the caller. It is deleted
    // after the switch, as the tree uses it until then.
    QItemSelectionModel *old = FTree->selectionModel();
    FTree->setModel(Model);
    delete old;
    // After the tree's own handling of a reset, which collapses every row.
    disconnect(FGroupingReset);
    // Slots run in the order they were connected, so connecting after setModel puts GroupingReset
    // behind the tree's own. The disconnect above keeps a return to the grouping from connecting
    // it twice.
    if (Model == &FGrouping)
        FGroupingReset = connect(&FGrouping, &QAbstractItemModel::modelReset, this, &TGridTableView::GroupingReset);
    ItemViewModelChanged();
    // Called directly, since ApplyItems sets the group columns before this switch and that reset
    // came before the connection.
    GroupingReset();
}

void TGridTableView::GroupingReset()
{
    if (FTree->model() == &FGrouping) {
        // The groups are opened before the focus is set, so that the focused record's row is on
        // show.
        FTree->expandAll();
        FocusFromDataSet();
    }
    emit ShownRowsChanged();
}

void TGridTableView::FocusClosedGroup(const QModelIndex &Group)
{
    // A focus hidden in the group goes to the group row; one elsewhere stays.
    for (QModelIndex parent = FTree->currentIndex().parent(); parent.isValid(); parent = parent.parent()) {
        if (parent == Group.siblingAtColumn(parent.column())) {
            // Reached for nested groups too: with the focus on a record two levels down, closing
            // the outer group matches at the second parent. A focus on the closed group's own row
            // is not touched, as the search starts at its parent.
            FTree->selectionModel()->setCurrentIndex(Group.siblingAtColumn(FirstShownColumn()),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            return;
        }
    }
}

void TGridTableView::ApplyItems()
{
    // Until this is cleared, the header's move and resize signals do not change the items.
    FApplying = true;
    QHeaderView *header = FTree->header();
    const int columns = Display().columnCount();
    std::vector<bool> shown(size_t(qMax(0, columns)), false);
    int visual = 0;
    for (const TGridItem &item : Items()) {
        const int column = Display().ColumnOf(item.FieldName);
        // Several items may name the same field. The first visible one claims the column, and
        // later ones are passed over.
        if (column < 0 || shown[size_t(column)])
            continue;
        shown[size_t(column)] = item.Visible;
        // Positions are filled from the left, and hidden items take one too, so a column shown
        // again appears in its item's place. With the header at a, b, c and the items c, a, b,
        // moving c to 0 already gives the wanted order.
        header->moveSection(header->visualIndex(column), visual++);
        FTree->setColumnHidden(column, !item.Visible);
    }
    for (int column = 0; column < columns; ++column) {
        // A column that no visible item claimed is hidden, also when it has no item at all.
        if (!shown[size_t(column)])
            FTree->setColumnHidden(column, true);
        // Set for every column on each run: a null delegate returns a column to the tree's default
        // when its editor is no longer an image.
        const TEditRepositoryItem *editor = Display().FieldEditor(column);
        FTree->setItemDelegateForColumn(column, editor && editor->Kind == TEditItemKind::Image ? FPictureDelegate
                                                                                              : nullptr);
    }

    // Logical columns from the outermost group level inwards; a grouped item without a column is
    // left out.
    std::vector<int> groupColumns;
    for (const TGridItem *item : ItemsByLevel(std::as_const(Items()), &TGridItem::GroupIndex)) {
        const int column = Display().ColumnOf(item->FieldName);
        if (column >= 0)
            groupColumns.push_back(column);
    }
    // Grouped anew, the rows take new parents: the selection is held across, as for a new order.
    if (groupColumns != FGrouping.GroupColumns()) {
        Rows().ReplaceRows([&] {
            FGrouping.SetGroupColumns(groupColumns);
            UseModel(groupColumns.empty() ? static_cast<QAbstractItemModel *>(&Rows()) : &FGrouping);
        });
    }
    FApplying = false;

    // FitColumns raises and clears FApplying itself, so it runs after this method is done with the
    // flag.
    FitColumns();
    UpdateGroupByBox();
    UpdateSortIndicator();
}

int TGridTableView::MinimumColumnWidth(int Column) const
{
    constexpr int SmallestColumn = 20;
    // A value shown by its picture alone (the rating's stars) is unreadable when cut.
    const TEditRepositoryItem *editor = Display().FieldEditor(Column);
    const QList<QImage> *pictures =
        ShowsPictureOnly(editor) && DataModuleImages ? DataModuleImages->ImageList(editor->Images) : nullptr;
    if (!pictures || pictures->isEmpty())
        return SmallestColumn;
    // Width and height grow separately to the largest found, so the widest picture fits whichever
    // one a record shows.
    QSize widest;
    for (const QImage &picture : *pictures)
        widest = widest.expandedTo(picture.deviceIndependentSize().toSize());
    QStyleOptionViewItem option;
    option.initFrom(FTree);
    option.features = QStyleOptionViewItem::HasDecoration;
    option.decorationSize = widest;
    // The style adds its own margins around the picture, so the minimum comes out as it will lay
    // out the cell.
    return qMax(SmallestColumn, FTree->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), FTree).width());
}

// Shares the viewport's width among the shown columns. The items' widths are proportions: 100 and
// 300 become 200 and 600 in a view 800 wide, and the items keep 100 and 300.
void TGridTableView::FitColumns()
{
    std::vector<int> columns;
    std::vector<TColumnShare> shares;
    for (const TGridItem &item : Items()) {
        const int column = Display().ColumnOf(item.FieldName);
        if (!item.Visible || column < 0 || FTree->isColumnHidden(column))
            continue;
        columns.push_back(column);
        // An item without a width counts as 100, which also keeps the total in FittedSizes above
        // 0.
        shares.push_back({item.Width > 0 ? item.Width : 100, MinimumColumnWidth(column)});
    }
    const int available = FTree->viewport()->width();
    // Before the view has a size there is nothing to share out; resizeEvent calls again once it
    // has one.
    if (shares.empty() || available <= 0)
        return;
    const std::vector<int> sizes = FittedSizes(shares, available);
    FApplying = true;
    for (size_t i = 0; i < columns.size(); ++i)
        FTree->header()->resizeSection(columns[i], sizes[i]);
    FApplying = false;
}

void TGridTableView::ColumnResized(int LogicalIndex, int NewSize)
{
    // Hiding a column sizes it to 0 first: only a shown column is held to its minimum.
    const int minimum = MinimumColumnWidth(LogicalIndex);
    if (NewSize > 0 && NewSize < minimum) {
        // This emits sectionResized again, and that inner call stores the width. With a minimum of
        // 80, a drag to 60 sets the section to 80 and the item gets 80, so the outer call has
        // nothing left to do.
        FTree->header()->resizeSection(LogicalIndex, minimum);
        return;
    }
    if (TGridItem *item = ItemOfColumn(LogicalIndex))
        item->Width = NewSize;
}

// Rebuilds the item list, so pointers into Items() taken before no longer hold. The header counts
// hidden sections as well, so items of hidden columns move with them.
void TGridTableView::ColumnsMoved()
{
    // The items take the order of their columns; items without a column keep their place
    // at the end.
    QHeaderView *header = FTree->header();
    std::vector<TGridItem> ordered;
    // Keeps an item from being taken twice where several share a field: a column takes the first
    // one still free, and the rest go to the end.
    std::vector<bool> taken(Items().size(), false);
    for (int visual = 0; visual < header->count(); ++visual) {
        const QString fieldName = Display().FieldNameAt(header->logicalIndex(visual));
        for (size_t i = 0; i < Items().size(); ++i) {
            if (!taken[i] && Items()[i].FieldName == fieldName) {
                ordered.push_back(Items()[i]);
                taken[i] = true;
                break;
            }
        }
    }
    for (size_t i = 0; i < Items().size(); ++i) {
        if (!taken[i])
            ordered.push_back(Items()[i]);
    }
    Items() = std::move(ordered);
}

// Closes the gaps left when an item loses its level: 0, 2, 5 become 0, 1, 2. UpdateSortIndicator
// relies on it, as it looks for level 0.
void TGridTableView::Renumber()
{
    // Sort and group levels count from 0 without gaps.
    for (int TGridItem::*member : {&TGridItem::SortIndex, &TGridItem::GroupIndex}) {
        const std::vector<TGridItem *> levels = ItemsByLevel(Items(), member);
        for (size_t i = 0; i < levels.size(); ++i)
            levels[i]->*member = int(i);
    }
}

void TGridTableView::GroupBy(const QString &ItemName)
{
    TGridItem *item = FindItem(ItemName);
    if (!item || item->GroupIndex >= 0)
        return;
    // The new group goes innermost: after levels 0 and 1 it gets 2, and with no groups -1 + 1
    // gives 0.
    int next = 0;
    for (const TGridItem &other : Items())
        next = qMax(next, other.GroupIndex + 1);
    item->GroupIndex = next;
    // A grouped item sorts by its group level, so it gives up its place among the sort levels.
    item->SortIndex = -1;
    Renumber();
    ItemsChanged();
}

void TGridTableView::Ungroup(const QString &ItemName)
{
    TGridItem *item = FindItem(ItemName);
    if (!item || item->GroupIndex < 0)
        return;
    // The item does not return to the sort level it had before GroupBy; it ends up neither grouped
    // nor sorted.
    item->GroupIndex = -1;
    Renumber();
    ItemsChanged();
}

// Unlike SortBy without Add, this leaves the other items sorted. A SortIndex of -1 takes the item
// out of the sorting, and its grouping is not touched.
void TGridTableView::SetItemSorting(const QString &ItemName, int SortIndex, bool Descending)
{
    TGridItem *item = FindItem(ItemName);
    if (!item)
        return;
    item->SortIndex = SortIndex;
    item->SortDescending = Descending;
    Renumber();
    ItemsChanged();
}

void TGridTableView::SortBy(const QString &ItemName, bool Add)
{
    TGridItem *item = FindItem(ItemName);
    if (!item)
        return;
    // A grouped item turns its order as well but gets no sort level. Without Add the other items
    // lose their sort levels and keep their groups, and Renumber brings a remaining level 2 down
    // to 0.
    if (item->SortIndex >= 0 || item->GroupIndex >= 0) {
        item->SortDescending = !item->SortDescending;
        if (!Add) {
            for (TGridItem &other : Items()) {
                if (&other != item)
                    other.SortIndex = -1;
            }
        }
    } else {
        // With Add the item goes behind the last level: after 0 and 1 it gets 2. Without Add the
        // others are cleared and next stays 0.
        int next = 0;
        for (TGridItem &other : Items()) {
            if (!Add)
                other.SortIndex = -1;
            else
                next = qMax(next, other.SortIndex + 1);
        }
        item->SortIndex = next;
        item->SortDescending = false;
    }
    Renumber();
    ItemsChanged();
}

// Takes the grouping away too. SortDescending stays as it was, so an item grouped again later
// starts in its last direction.
void TGridTableView::ClearSorting()
{
    for (TGridItem &item : Items()) {
        item.SortIndex = -1;
        item.GroupIndex = -1;
    }
    ItemsChanged();
}

void TGridTableView::HeaderClicked(int LogicalIndex)
{
    // Asked before anything else, so that the flag is used up even when the column has no item.
    if (FTree->Header()->TakeClickIgnored())
        return;
    TGridItem *item = ItemOfColumn(LogicalIndex);
    if (!item)
        return;
    // The signal does not carry the modifier keys, so they are read from the application. Ctrl is
    // tested first and wins when Shift is held as well.
    const Qt::KeyboardModifiers modifiers = QApplication::keyboardModifiers();
    if (modifiers & Qt::ControlModifier) {
        item->SortIndex = -1;
        Renumber();
        ItemsChanged();
        return;
    }
    SortBy(item->Name, modifiers & Qt::ShiftModifier);
}

void TGridTableView::SetUserGrouping(bool Allowed)
{
    FUserGrouping = Allowed;
    FGroupByBox->setVisible(Allowed);
}

void TGridTableView::HeaderMenu(const QPoint &Pos)
{
    QHeaderView *header = FTree->header();
    TGridItem *item = ItemOfColumn(header->logicalIndexAt(Pos));
    QMenu menu(this);
    if (item) {
        // The actions keep the name and look the item up again when they run, since a pointer
        // would not survive the list being replaced.
        const QString name = item->Name;
        menu.addAction(GridText("cSGridSortAscending", "Sort ascending"), this,
                       [this, name] { SetItemSorting(name, 0, false); });
        menu.addAction(GridText("cSGridSortDescending", "Sort descending"), this,
                       [this, name] { SetItemSorting(name, 0, true); });
        // Clears the sorting of the whole view and its grouping, not just this column's.
        menu.addAction(GridText("cSGridClearSorting", "Clear sorting"), this, [this] { ClearSorting(); });
        menu.addSeparator();
        if (FUserGrouping && item->GroupIndex >= 0)
            menu.addAction(GridText("cSGridUngroup", "Ungroup"), this, [this, name] { Ungroup(name); });
        else if (FUserGrouping)
            menu.addAction(GridText("cSGridGroupByColumn", "Group by this column"), this, [this, name] { GroupBy(name); });
        menu.addAction(GridText("cSGridHideColumn", "Hide this column"), this, [this, name] {
            if (TGridItem *hidden = FindItem(name)) {
                hidden->Visible = false;
                ItemsChanged();
            }
        });
    }
    if (FUserGrouping) {
        QAction *box = menu.addAction(GridText("cSGridShowGroupByBox", "Group-by box"), this,
                                      [this] { FGroupByBox->setVisible(!FGroupByBox->isVisible()); });
        box->setCheckable(true);
        box->setChecked(FGroupByBox->isVisible());
    }
    menu.addAction(GridText("cSGridCustomizeColumns", "Customize columns..."), this, [this] { Customize(); });
    menu.exec(header->mapToGlobal(Pos));
}

void TGridTableView::UpdateGroupByBox()
{
    QList<TGridGroupByBox::TEntry> entries;
    for (const TGridItem *item : ItemsByLevel(std::as_const(Items()), &TGridItem::GroupIndex))
        entries.append({item->Name, ItemCaption(*item), item->SortDescending});
    FGroupByBox->SetEntries(entries);
}

// The header can mark one column only, so it marks the first sort level. Grouped items have no
// sort level and show their direction in the group-by box instead.
void TGridTableView::UpdateSortIndicator()
{
    const TGridItem *first = nullptr;
    for (const TGridItem &item : Items()) {
        if (item.SortIndex == 0)
            first = &item;
    }
    QHeaderView *header = FTree->header();
    // The mark is display only: the tree's own sorting is off, so setting it sorts nothing.
    header->setSortIndicatorShown(first != nullptr);
    if (first)
        header->setSortIndicator(Display().ColumnOf(first->FieldName),
                                 first->SortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}
