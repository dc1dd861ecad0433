#pragma once
// A table model over a data set: one row per fetched row, one column per field (header:
// the display label). Views fetch further rows through canFetchMore/fetchMore; posting,
// deleting and refreshing reach the views as inserted, removed and changed rows.
//
// Editing through setData moves the data set to the row, puts it into edit state and
// assigns the field; the row is posted when the data set moves on (or by the editor).
// An in-place editor that stores each change at once tells CellEditorOpened; revert() (the
// view's answer to Escape) then takes back what it stored.
// Errors of the data set are not thrown through Qt's event loop: setData returns false and
// ErrorOccurred carries the message.

#include <QAbstractTableModel>

#include <optional>

class TDataSet;
class TField;

class TDataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Extra roles: the field's name, and the raw value (bytes of a blob, without text
    // conversion) for delegates that decode pictures.
    enum TRole : int { FieldNameRole = Qt::UserRole + 1, RawValueRole };

    explicit TDataSetModel(TDataSet *DataSet, QObject *Parent = nullptr);

    TDataSet *DataSet() const { return FDataSet; }
    TField *FieldAt(int Column) const;
    int ColumnOf(const QString &FieldName) const;

    int rowCount(const QModelIndex &Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &Index, int Role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &Index, const QVariant &Value, int Role = Qt::EditRole) override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &Index) const override;
    bool canFetchMore(const QModelIndex &Parent) const override;
    void fetchMore(const QModelIndex &Parent) override;
    // An in-place editor opened: revert() gives the field it changes the value it had before,
    // and cancels the row's edit when the row was not being edited before.
    void CellEditorOpened();
    void revert() override;

signals:
    // The data set's current row moved (views move their focus to follow).
    void CurrentRowChanged(int Row);
    void ErrorOccurred(const QString &Message);

private:
    // A cell as it was before the open in-place editor first changed it.
    struct TCellBefore
    {
        int Row;
        int Column;
        QVariant Value;
        bool RowWasBrowsing;
    };
    void Connect();
    void KeepCellBefore(int Row, int Column);

    TDataSet *FDataSet;
    bool FCellEditorOpen = false;
    std::optional<TCellBefore> FCellBefore;
};
