#include "ui/widgets/editors/TRepositoryItemDelegate.h"

#include "core/db/TDataSet.h"
#include "core/db/TDataSetModel.h"
#include "ui/widgets/editors/TRepositoryEditorFactory.h"
#include "ui/widgets/editors/TValueEditor.h"
#include "ui/widgets/grid/TGridDisplayModel.h"

namespace {

TValueEditorKind KindOfField(const TField *Field)
{
    if (!Field)
        return TValueEditorKind::Text;
    switch (Field->DataType()) {
    case ftInteger: case ftLargeInt:
        return TValueEditorKind::Number;
    case ftDate: case ftDateTime:
        return TValueEditorKind::Date;
    case ftBoolean:
        return TValueEditorKind::CheckBox;
    default:
        return TValueEditorKind::Text;
    }
}

} // namespace

TRepositoryItemDelegate::TRepositoryItemDelegate(TGridDisplayModel &Display, QObject *Parent)
    : QStyledItemDelegate(Parent), FDisplay(Display)
{
}

QWidget *TRepositoryItemDelegate::createEditor(QWidget *Parent, const QStyleOptionViewItem &, const QModelIndex &Index) const
{
    const QString fieldName = Index.data(TDataSetModel::FieldNameRole).toString();
    const int column = FDisplay.ColumnOf(fieldName);
    TValueEditor *editor = nullptr;
    if (const TEditRepositoryItem *item = FDisplay.FieldEditor(column))
        editor = CreateRepositoryEditor(*item, Parent);
    if (!editor) {
        TDataSet *dataSet = FDisplay.DataSet();
        editor = CreateRepositoryEditor(KindOfField(dataSet ? dataSet->FindField(fieldName) : nullptr), Parent);
    }
    editor->setAutoFillBackground(true);
    return editor;
}

void TRepositoryItemDelegate::setEditorData(QWidget *Editor, const QModelIndex &Index) const
{
    if (auto *editor = qobject_cast<TValueEditor *>(Editor))
        editor->SetValue(Index.data(Qt::EditRole));
}

void TRepositoryItemDelegate::setModelData(QWidget *Editor, QAbstractItemModel *Model, const QModelIndex &Index) const
{
    if (auto *editor = qobject_cast<TValueEditor *>(Editor))
        Model->setData(Index, editor->Value(), Qt::EditRole);
}
