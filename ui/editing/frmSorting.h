#pragma once
// The sort dialog: one row per sort level, each naming a column of the focused view and
// an order. Column entries carry their item's identity, so columns that share a caption
// (the tracks view has two "Artist" columns) stay apart; a typed column text takes the
// first entry with that caption.

#include <vector>

#include <QDialog>
#include <QString>
#include <QStringList>

class QAction;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TSortForm : public QDialog
{
    Q_OBJECT
public:
    // A column the user may sort by: its caption and the identity of its item.
    struct TColumnEntry
    {
        QString Caption;
        QString ItemName;
    };
    // A row of TLSort: the column text with the item it names (empty: no item has that
    // caption) and the order text.
    struct TSortRow
    {
        QString ColumnText;
        QString ItemName;
        QString OrderText;
    };

    explicit TSortForm(QWidget *Owner);
    ~TSortForm() override;

    void ApplyLanguage();
    // The column list of TLSortColumn, in the order given.
    void SetColumns(const std::vector<TColumnEntry> &Columns);
    const std::vector<TColumnEntry> &Columns() const { return FColumns; }
    // The order entries: "cSAsc" then "cSDesc".
    const QStringList &Orders() const { return FOrders; }
    QString AscendingText() const { return FOrders.value(0); }

    void AddRow(const TSortRow &Row);
    std::vector<TSortRow> Rows() const;
    // Sets a row's column text as typed or chosen: the chosen entry (Entry >= 0) when its
    // caption is the text, else the first entry with that caption, else no item.
    void SetRowColumn(int Row, const QString &Text, int Entry = -1);
    void SetRowOrder(int Row, const QString &Text);

    QTreeWidget *TLSort;
    QAction *actAddLevel;
    QAction *actDeleteLevel;
    QAction *actUp;
    QAction *actDown;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    void actAddLevelExecute();
    void actDeleteLevelExecute();
    void actUpExecute();
    void actDownExecute();
    // Refuses two rows that name the same column; closes with OK otherwise.
    void btnOKClick();

private:
    void FormCreate();
    void UpdateActions();
    void MoveRow(int From, int To);

    std::vector<TColumnEntry> FColumns;
    QStringList FOrders;
};
