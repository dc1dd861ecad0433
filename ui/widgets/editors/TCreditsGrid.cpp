/*
 * Shows two columns of a data set in a table view by way of a display model and an item delegate
 * that the grid owns. Row numbers run straight through: a selected row is handed to the data set
 * as its own row, and the data set's record number picks the row in the view. The current row
 * follows the data source by signal, while editing and deleting start from the data set behind the
 * display model.
 */
#include "ui/widgets/editors/TCreditsGrid.h"

#include "core/db/TDataSet.h"
#include "core/db/TDataSetModel.h"
#include "ui/widgets/editors/TRepositoryItemDelegate.h"
#include "ui/widgets/grid/TGridDisplayModel.h"
#include "ui/widgets/grid/TGridView.h"

#include <QHeaderView>

#include <algorithm>

namespace {

const QString MusicianField = QStringLiteral("Musician");
const QString InstrumentField = QStringLiteral("InstrumentId");

} // namespace

TCreditsGrid::TCreditsGrid(TDataSetModel *Source, QWidget *Parent)
    : QTableView(Parent), FDisplay(std::make_unique<TGridDisplayModel>(Source)),
      FDelegate(std::make_unique<TRepositoryItemDelegate>(*FDisplay))
{
    FDisplay->SetFieldEditor(InstrumentField, QStringLiteral("LookupComboBoxItemInstruments"));
    setModel(FDisplay.get());
    setItemDelegate(FDelegate.get());
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Other fields may stand in the columns after a reset or a header change, so which ones to
    // hide is decided anew.
    connect(FDisplay.get(), &QAbstractItemModel::modelReset, this, [this] { ShowColumns(); });
    connect(FDisplay.get(), &QAbstractItemModel::headerDataChanged, this, [this] { ShowColumns(); });
    // The view moves only when its row differs, so the cell the user stands in is kept if its row
    // is already current. A negative row leaves the view as it is.
    connect(Source, &TDataSetModel::CurrentRowChanged, this, [this](int Row) {
        const int column = FDisplay->ColumnOf(MusicianField);
        if (Row >= 0 && column >= 0 && currentIndex().row() != Row)
            setCurrentIndex(FDisplay->index(Row, column));
    });
    ShowColumns();
}

// The display model and the delegate are members and die before the base class destructor runs, so
// the view lets go of both first.
TCreditsGrid::~TCreditsGrid()
{
    setItemDelegate(nullptr);
    setModel(nullptr);
}

TDataSet *TCreditsGrid::DataSet() const
{
    return FDisplay->DataSet();
}

void TCreditsGrid::SetNoDataText(const QString &Text)
{
    FNoDataText = Text;
    viewport()->update();
}

void TCreditsGrid::paintEvent(QPaintEvent *Event)
{
    QTableView::paintEvent(Event);
    if (model() && model()->rowCount() == 0)
        PaintNoDataText(viewport(), FNoDataText);
}

void TCreditsGrid::ShowColumns()
{
    for (int column = 0; column < FDisplay->columnCount(); ++column) {
        const QString field = FDisplay->FieldNameAt(column);
        setColumnHidden(column, field != MusicianField && field != InstrumentField);
    }
}

QList<int> TCreditsGrid::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows << index.row();
    // The selection model does not promise row order: choosing row 5 and then row 2 must still
    // give 2, 5.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TCreditsGrid::DeleteSelected()
{
    TDataSet &dataSet = *DataSet();
    // An open cell editor is closed without storing its text before the edit is cancelled. The
    // selected rows are read only after that, as the cancel may take away a row that was just
    // being added.
    if (QWidget *editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    dataSet.Cancel();
    std::vector<qint64> keys;
    for (int row : SelectedRows())
        if (const std::optional<qint64> key = dataSet.RowKey(row))
            keys.push_back(*key);
    // Rows that have no key were left out above, so only rows the data set can identify are
    // deleted.
    dataSet.DeleteKeys(keys);
}

void TCreditsGrid::EditCurrentMusician()
{
    const int row = DataSet()->RecNo();
    const int column = FDisplay->ColumnOf(MusicianField);
    if (row < 0 || column < 0)
        return;
    const QModelIndex index = FDisplay->index(row, column);
    setCurrentIndex(index);
    edit(index);
}
