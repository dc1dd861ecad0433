#pragma once
// Edits grid cells in place with the shared value editors: a column whose field has an
// editor item in the display model gets that item's editor (an instrument list...), the
// others a plain editor of the field's kind. The value goes to the data set as a typed
// value as soon as it changes; a refused one is reported by the data source model. Escape
// gives the field back its value from before the cell opened.

#include <QStyledItemDelegate>

class TGridDisplayModel;

class TRepositoryItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TRepositoryItemDelegate(TGridDisplayModel &Display, QObject *Parent = nullptr);

    QWidget *createEditor(QWidget *Parent, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;
    void setEditorData(QWidget *Editor, const QModelIndex &Index) const override;
    void setModelData(QWidget *Editor, QAbstractItemModel *Model, const QModelIndex &Index) const override;

private:
    TGridDisplayModel &FDisplay;
};
