#include "ui/widgets/editors/TRepositoryItemDelegate.h"

#include "core/db/TDataSet.h"
#include "core/db/TDataSetModel.h"
#include "ui/widgets/editors/TRepositoryEditorFactory.h"
#include "ui/widgets/editors/TValueEditor.h"
#include "ui/widgets/grid/TGridDisplayModel.h"

#include <QSignalBlocker>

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
        editor = CreateFieldEditor(KindOfField(dataSet ? dataSet->FindField(fieldName) : nullptr), fieldName, Parent);
    }
    editor->setAutoFillBackground(true);
    // Each change reaches the row at once: a button that takes the focus (OK, Save...) or
    // none at all (a ribbon command) then finds the value typed in the open cell.
    auto *self = const_cast<TRepositoryItemDelegate *>(this);
    connect(editor, &TValueEditor::ValueChanged, self, [self, editor] { emit self->commitData(editor); });
    // so that Escape takes back what the editor stored
    if (TDataSetModel *source = FDisplay.DataSource())
        source->CellEditorOpened();
    return editor;
}

void TRepositoryItemDelegate::setEditorData(QWidget *Editor, const QModelIndex &Index) const
{
    auto *editor = qobject_cast<TValueEditor *>(Editor);
    const QVariant value = Index.data(Qt::EditRole);
    // The view hands back each committed value; showing it again would move the caret.
    if (!editor || editor->Value() == value)
        return;
    const QSignalBlocker quiet(editor); // showing the stored value is no change to commit
    editor->SetValue(value);
}

void TRepositoryItemDelegate::setModelData(QWidget *Editor, QAbstractItemModel *Model, const QModelIndex &Index) const
{
    auto *editor = qobject_cast<TValueEditor *>(Editor);
    // An unchanged value leaves the row out of editing.
    if (editor && editor->Value() != Index.data(Qt::EditRole))
        Model->setData(Index, editor->Value(), Qt::EditRole);
}
