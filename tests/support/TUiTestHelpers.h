#pragma once
// Helpers of the window tests: answering the next modal dialog, selecting records of a
// grid view by a field's values and counting a widget's paints. Header-only, since the windows live above the core that the
// support library links.

#include <functional>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QtTest>

#include "core/db/TDataSet.h"
#include "support/TWhenModal.h"
#include "ui/widgets/grid/TGridView.h"

namespace {

// Selects the records of View whose NameField is one of Names.
inline void SelectRecords(TGridView &View, const QString &NameField, const QStringList &Names)
{
    TDataSet &dataSet = *View.DataSet();
    dataSet.FetchAll();
    const int field = dataSet.FieldByName(NameField)->Index();
    QList<QPersistentModelIndex> indexes;
    for (int record = 0; record < dataSet.RowCount(); ++record) {
        if (Names.contains(dataSet.RowValue(record, field).toString())) {
            QVERIFY(View.FocusRecord(record));
            indexes << View.ItemView()->currentIndex();
        }
    }
    QCOMPARE(indexes.size(), Names.size());
    View.ClearSelection();
    for (const QPersistentModelIndex &index : indexes)
        View.ItemView()->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(View.SelectedRecords().size(), Names.size());
}

// Counts the paints of a widget while it lives.
class TPaintCounter : public QObject
{
public:
    explicit TPaintCounter(QWidget &Widget) { Widget.installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint)
            ++Count;
        return false;
    }
};

} // namespace
