#pragma once
// One view of the grid over a data source: its items (fields shown as card rows or table
// columns), its own filter and sort order (a proxy over the shared display model), the
// focused record, which the data set's current row follows both ways, the selection, and
// its stored layout. Read-only. Card and table views derive from it.

#include "ui/widgets/grid/TFilterCriteria.h"
#include "ui/widgets/grid/TGridItem.h"
#include "ui/widgets/grid/TGridViewProxy.h"

#include <vector>

#include <QColor>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QWidget>

class QAbstractItemView;
class QMenu;
class QVBoxLayout;
class TDataSet;
class TGridDisplayModel;
class TGridFilterBox;
struct TFilterField;

class TGridView : public QWidget
{
    Q_OBJECT
public:
    TGridView(const QString &Name, TGridDisplayModel &Display, QWidget *Parent = nullptr);
    ~TGridView() override;

    const QString &Name() const { return FName; }
    // The caption of the view's level ("Albums table view"); exports title their files with it.
    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &Caption) { FCaption = Caption; }
    TGridDisplayModel &Display() const { return FDisplay; }
    TDataSet *DataSet() const;

    // --- items, in their order ---
    std::vector<TGridItem> &Items() { return FItems; }
    const std::vector<TGridItem> &Items() const { return FItems; }
    // Adds an item bound to FieldName, named Name() + FieldName.
    TGridItem &AddItem(const QString &FieldName, TGridItemKind Kind = TGridItemKind::Data);
    TGridItem *FindItem(const QString &ItemName);
    // The first item bound to FieldName (exact, case-sensitive); nullptr when none.
    TGridItem *FindItemByFieldName(const QString &FieldName);
    // The caption of an item: its field's label.
    QString ItemCaption(const TGridItem &Item) const;
    // Items shown as pictures: picture rows, and items whose editor item is a picture editor.
    // They are neither sorted, filtered nor exported.
    bool IsPictureItem(const TGridItem &Item) const;
    // Shows the items again after their visibility, order, sizes or sorting changed.
    void ItemsChanged();

    // --- filter and rows ---
    TFilterCriteria &Filter() { return FFilter; }
    TGridViewProxy &Rows() { return FRows; }
    // Rows the view shows after filtering.
    int RowCount() const;

    // --- focus and selection (records are rows of the data set) ---
    // The focused record; -1 when none.
    int FocusedRecord() const;
    bool FocusRecord(int Record);
    bool CanGoNext() const;
    bool CanGoPrior() const;
    // The record shown Step rows from the focused one; -1 when there is none.
    int RecordBeside(int Step) const;
    // Moves the focus to the next (prior) record in the view's order; false when it did not.
    bool GoNext();
    bool GoPrior();
    // The selected records, in the view's order.
    QList<int> SelectedRecords() const;
    // Whether any record is selected, told by the selection's ranges without listing them.
    bool HasSelectedRecords() const;
    // Their keys in the view's data set, taken before anything is written: writing a field the
    // view sorts or filters by, or deleting, moves the records and with them the selection.
    // Rows not yet posted have no key and are left out.
    std::vector<qint64> SelectedKeys() const;
    // Deletes the selected records from the view's data set; a selected row not yet posted is
    // cancelled.
    void DeleteSelectedRecords();
    // The records the focus goes on to when values written to the selected records take them
    // out of the view (its filter hides them): the focused record, then those shown after it,
    // then those before it, nearest first, each way up to the first one not selected.
    std::vector<QPersistentModelIndex> FocusSuccessors() const;
    // When the first of Successors, the focused record, is no longer shown, focuses and
    // selects the first of the others that is, in sight.
    void FocusFirstShown(const std::vector<QPersistentModelIndex> &Successors);
    // Selects every record, those of collapsed groups too.
    void SelectAll();
    void ClearSelection();

    // --- look ---
    void SetNoDataText(const QString &Text);
    const QString &NoDataText() const { return FNoDataText; }
    // The colours of the ribbon's theme, used by the filter box (and by some views).
    virtual void SetRibbonColors(const QColor &Background, const QColor &Text);
    void SetPopupMenu(QMenu *Menu) { FPopupMenu = Menu; }
    void ApplyLanguage();

    // --- layout: visible items, their order, widths, sorting and grouping (no filter) ---
    // Stored under Key + Name().
    void StoreLayout(const QString &Key) const;
    // False, with the design kept, when nothing is stored or the stored text is damaged.
    // Items the stored layout lacks become hidden; stored items the view lacks are ignored.
    bool RestoreLayout(const QString &Key);
    QByteArray LayoutData() const;
    bool SetLayoutData(const QByteArray &Data);

    // Replaces the whole filter by Root and switches it on.
    void ApplyFilter(TFilterNode Root);

    // Opens the filter builder on a copy of the whole filter; OK applies it and switches the
    // filter on, Cancel changes nothing.
    void ShowFilterBuilder();
    // The items the builder offers: all but pictures and those that allow no filtering.
    std::vector<TFilterField> FilterFields() const;

    // Opens the dialog where the user shows, hides and moves the items.
    void Customize();

    // The widget that shows the records (for focusing and tests).
    virtual QAbstractItemView *ItemView() const = 0;

signals:
    void FocusedRecordChanged(TGridView *View, int PreviousRecord, int NewRecord);
    // Rows were added, removed, filtered or reordered.
    void DataChanged(TGridView *View);
    // Double click on a record, or Enter.
    void RecordActivated(TGridView *View);

protected:
    // Whether the view builds its rows again on each removal the data set tells of.
    virtual bool RebuildsOnEachRemoval() const { return false; }
    // Shows Items() in the item view.
    virtual void ApplyItems() = 0;
    // Row of Rows() of a view index, and back; -1 / invalid when none.
    virtual int RowOfViewIndex(const QModelIndex &Index) const;
    virtual QModelIndex ViewIndexOfRow(int Row) const;
    // Called once the subclass has created its item view.
    void AttachItemView(QWidget *Content);
    void ShowPopupMenu(const QPoint &GlobalPos);
    void ItemViewModelChanged();
    void showEvent(QShowEvent *Event) override;
    // Focuses the data set's current record, in sight (after the rows were rebuilt).
    void FocusFromDataSet();
    // Scrolls the focused record into sight, its groups expanded.
    void ScrollToFocus();

private:
    void OnCurrentChanged(const QModelIndex &Current);
    void FollowDataSet(int Record);
    void UpdateFilterBox();
    bool GoBy(int Step);
    // Reads the rest of the data set (sorting needs every row).
    void ReadAllRows();
    int FocusedRow() const;
    int RecordOfRow(int Row) const;
    // The selected rows of Rows(), in order.
    std::vector<int> SelectedRows() const;
    QList<int> RecordsOfRows(const std::vector<int> &Rows) const;
    // The row focused once Rows are gone: the focused row, or the next one shown that stays,
    // else the one before it; -1 when none stays.
    int RowShownAfterRemoving(const std::vector<int> &Rows) const;
    std::vector<qint64> KeysOf(const QList<int> &Records) const;
    // The record the view last reported focused; -1 when none.
    int LastRecord() const;
    // Puts the focus and the selection back on the data set's record.
    void RefocusDataSetRecord();
    // Focuses and selects the record on Row of Rows(); false when the view has no such row.
    bool FocusRow(int Row);
    // Around a change of the rows' order or set (a filter, a sort, a grouping): the selection is
    // held as records and the item view's emptied, then the held records still shown are
    // selected again, while the focused one stays shown.
    void HoldSelection();
    void RestoreSelection();

    QString FName;
    QString FCaption;
    TGridDisplayModel &FDisplay;
    std::vector<TGridItem> FItems;
    TFilterCriteria FFilter;
    TGridViewProxy FRows;
    QVBoxLayout *FLayout;
    TGridFilterBox *FFilterBox;
    QString FNoDataText;
    QMenu *FPopupMenu = nullptr;
    // Kept on its record while rows before it come and go.
    QPersistentModelIndex FLastRecord;
    bool FFollowing = false;
    QMetaObject::Connection FCurrentConnection;
    // The selected records and the focused one while the rows change; -1: none held.
    QList<int> FHeldSelection;
    int FHeldFocus = -1;
};

// The selection a key or click makes in a view's item view, Default being the item view's own:
// Ctrl+Home and Ctrl+End select the record they reach, as Home and End do; Ctrl with the other
// movement keys moves the focus alone, for Ctrl+Space to pick several.
QItemSelectionModel::SelectionFlags GridSelectionCommand(const QEvent *Event,
                                                         QItemSelectionModel::SelectionFlags Default);

// Paints Text centred in a view's empty viewport (the no-data text).
void PaintNoDataText(QWidget *Viewport, const QString &Text);
