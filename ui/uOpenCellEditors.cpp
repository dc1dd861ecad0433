/*
 * Searches a window for item views and has each delegate write the current cell's open editor to
 * the model, skipping views without one.
 */
#include "ui/uOpenCellEditors.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>

void CommitOpenCellEditors(const QWidget &Window)
{
    for (QAbstractItemView *view : Window.findChildren<QAbstractItemView *>()) {
        const QModelIndex cell = view->currentIndex();
        // editors open on the current cell only
        if (QWidget *editor = cell.isValid() ? view->indexWidget(cell) : nullptr)
            view->itemDelegateForIndex(cell)->setModelData(editor, view->model(), cell);
    }
}
