/*
 * Lets the user edit a filter as a tree of AND/OR groups and conditions, and hands it back as a
 * TFilterNode. The constructor turns the given filter into rows with AddNode; the rows then hold
 * the whole state, as data roles in column 0, and Result reads them back with NodeOf. The delegate
 * opens an editor for a cell and commits through SetGroupKind or SetCondition, which keep a row's
 * data and its shown text in step. Values are committed as they change, so OK only has to refuse a
 * text that an open cell cannot read.
 */
#include "ui/widgets/grid/TFilterBuilderDialog.h"

#include "core/db/TField.h"
#include "core/uDialogs.h"
#include "core/uEditRepository.h"
#include "ui/widgets/editors/TRepositoryEditorFactory.h"
#include "ui/widgets/editors/TValueEditor.h"
#include "ui/widgets/grid/TFilterText.h"
#include "ui/widgets/grid/TGridTexts.h"

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// Columns of the tree.
enum TColumn : int { colField, colOperator, colValue, colValue2, ColumnCount };

// What a row holds, in column 0.
enum TRole : int {
    IsGroupRole = Qt::UserRole + 1,
    GroupKindRole,
    IdRole,
    ItemNameRole,
    FieldNameRole,
    OperatorRole,
    ValueRole,
    Value2Role,
    TextRole,
    Text2Role
};

// A null row counts as no group, so callers may pass one.
bool IsGroup(const QTreeWidgetItem *Row)
{
    return Row && Row->data(colField, IsGroupRole).toBool();
}

TFilterOperator OperatorOf(const QTreeWidgetItem *Row)
{
    return TFilterOperator(Row->data(colField, OperatorRole).toInt());
}

// Tells the editors that pick from given values. A field without a repository editor is no choice
// by this test; KindOf looks at its data type as well.
bool IsChoiceEditor(const TEditRepositoryItem *Editor)
{
    if (!Editor)
        return false;
    switch (Editor->Kind) {
    case TEditItemKind::LookupComboBox:
    case TEditItemKind::ImageComboBox:
    case TEditItemKind::ComboBox:
    case TEditItemKind::CheckBox:
        return true;
    default:
        return false;
    }
}

// Chooses the editor of a field that has no repository editor of its own. KindOf relies on it too:
// a data type that gets anything but a Text editor here can be compared by order, booleans
// excepted.
TValueEditorKind PlainEditorKind(int DataType)
{
    switch (DataType) {
    case ftInteger:
    case ftLargeInt:
        return TValueEditorKind::Number;
    case ftFloat:
    case ftSingle:
        return TValueEditorKind::Currency;
    case ftDate:
    case ftDateTime:
        return TValueEditorKind::Date;
    case ftBoolean:
        return TValueEditorKind::CheckBox;
    default:
        return TValueEditorKind::Text;
    }
}

// The reverse of SetCondition: a role added to one must be added to the other, or it is lost at
// the next commit of any cell in the row and in Result.
TFilterCriterion CriterionOfRow(const QTreeWidgetItem *Row)
{
    TFilterCriterion criterion;
    criterion.Id = Row->data(colField, IdRole).toULongLong();
    criterion.ItemName = Row->data(colField, ItemNameRole).toString();
    criterion.FieldName = Row->data(colField, FieldNameRole).toString();
    criterion.Operator = OperatorOf(Row);
    criterion.Value = Row->data(colField, ValueRole);
    criterion.Value2 = Row->data(colField, Value2Role);
    criterion.DisplayText = Row->data(colField, TextRole).toString();
    criterion.DisplayText2 = Row->data(colField, Text2Role).toString();
    return criterion;
}

QString GroupCaption(TFilterGroupKind Kind)
{
    return Kind == TFilterGroupKind::Or ? GridText("cSFilterGroupOr", "Any of these (OR)")
                                        : GridText("cSFilterGroupAnd", "All of these (AND)");
}

// Edits the cells of the builder's rows: the field or group kind, the operator and the values.
class TFilterRowDelegate : public QStyledItemDelegate
{
public:
    // The dialog owns the delegate, as a view does not take ownership of the delegate set on it.
    TFilterRowDelegate(TFilterBuilderDialog &Dialog) : QStyledItemDelegate(&Dialog), FDialog(Dialog) {}

    // Returning null leaves the cell closed. Combo entries carry the stored form (kind, item name
    // or operator number) as their data, which setEditorData searches for and setModelData reads
    // back, so the shown captions can be translated freely.
    QWidget *createEditor(QWidget *Parent, const QStyleOptionViewItem &, const QModelIndex &Index) const override
    {
        const QTreeWidgetItem *row = RowOf(Index);
        if (!row)
            return nullptr;
        if (IsGroup(row)) {
            if (Index.column() != colField)
                return nullptr;
            auto *kinds = new QComboBox(Parent);
            for (TFilterGroupKind kind : {TFilterGroupKind::And, TFilterGroupKind::Or})
                kinds->addItem(GroupCaption(kind), int(kind));
            return kinds;
        }
        const TFilterField *field = FDialog.FieldOf(row);
        switch (Index.column()) {
        case colField: {
            auto *fields = new QComboBox(Parent);
            for (const TFilterField &each : FDialog.Fields())
                fields->addItem(each.Caption, each.ItemName);
            return fields;
        }
        case colOperator: {
            auto *operators = new QComboBox(Parent);
            // A field that is not in the list gets the operators of a text, as in SetCondition;
            // the two must offer the same set, or a picked operator would be replaced on commit.
            for (TFilterOperator each : TFilterBuilderDialog::OperatorsFor(field ? field->Kind : TFilterValueKind::Text))
                operators->addItem(FilterOperatorText(each), int(each));
            return operators;
        }
        default:
            // The column's distance from colOperator is the number of values needed to open it: 1
            // for colValue, 2 for colValue2. An operator with one value opens the first (1 < 1 is
            // false) and keeps the second closed (1 < 2).
            if (!field || FilterOperatorValueCount(OperatorOf(row)) < Index.column() - colOperator)
                return nullptr;
            return ValueEditor(*field, Parent);
        }
    }

    void setEditorData(QWidget *Editor, const QModelIndex &Index) const override
    {
        const QTreeWidgetItem *row = RowOf(Index);
        if (auto *combo = qobject_cast<QComboBox *>(Editor)) {
            const QVariant current = IsGroup(row) ? row->data(colField, GroupKindRole)
                                     : Index.column() == colField ? row->data(colField, ItemNameRole)
                                                                  : row->data(colField, OperatorRole);
            // findData gives -1 for something not among the entries, such as a field that is not
            // offered; the first entry is shown then.
            combo->setCurrentIndex(qMax(0, combo->findData(current)));
        } else if (auto *value = qobject_cast<TValueEditor *>(Editor)) {
            const QVariant stored = row->data(colField, Index.column() == colValue ? ValueRole : Value2Role);
            // The row hands back each committed value; showing it again would move the caret.
            if (value->Value() != stored) {
                const QSignalBlocker quiet(value); // showing the stored value is no change to commit
                value->SetValue(stored);
            }
        }
    }

    void setModelData(QWidget *Editor, QAbstractItemModel *, const QModelIndex &Index) const override
    {
        QTreeWidgetItem *row = RowOf(Index);
        // Starts from all that the row holds, so that committing one cell keeps the others.
        TFilterCriterion criterion = CriterionOfRow(row);
        if (auto *combo = qobject_cast<QComboBox *>(Editor)) {
            if (IsGroup(row)) {
                FDialog.SetGroupKind(row, TFilterGroupKind(combo->currentData().toInt()));
                return;
            }
            if (Index.column() == colField) {
                // Picking the same field again keeps the operator and the values.
                if (criterion.ItemName == combo->currentData().toString())
                    return;
                // Another field starts over with its first operator and no value.
                const TFilterCriterionId id = criterion.Id;
                criterion = TFilterCriterion();
                criterion.Id = id;
                criterion.ItemName = combo->currentData().toString();
                const TFilterField *field = FDialog.FindField(criterion.ItemName);
                criterion.Operator = TFilterBuilderDialog::OperatorsFor(field ? field->Kind : TFilterValueKind::Text).front();
            } else {
                // The values stay in the criterion here; SetCondition drops those the new operator
                // does not take.
                criterion.Operator = TFilterOperator(combo->currentData().toInt());
            }
        } else if (auto *value = qobject_cast<TValueEditor *>(Editor)) {
            const bool first = Index.column() == colValue;
            (first ? criterion.Value : criterion.Value2) = value->Value();
            (first ? criterion.DisplayText : criterion.DisplayText2) = value->DisplayText();
        }
        FDialog.SetCondition(row, criterion);
    }

private:
    // A value's editor hands each change to its row at once: OK, clicked while the cell is
    // still open, finds the value typed or picked there.
    TValueEditor *ValueEditor(const TFilterField &Field, QWidget *Parent) const
    {
        TValueEditor *editor = Field.Editor ? CreateRepositoryEditor(*Field.Editor, Parent)
                                            : CreateFieldEditor(PlainEditorKind(Field.DataType), Field.FieldName, Parent,
                                                                TFieldEditorUse::Comparing);
        // The text that cannot be read has to stay in the editor: the tree's closeEditor and
        // RefusesUnreadableValue ask for it there.
        editor->SetKeepsUnreadableText(true);
        // createEditor is const, but commitData is a signal of the non-const delegate.
        auto *self = const_cast<TFilterRowDelegate *>(this);
        connect(editor, &TValueEditor::ValueChanged, self, [self, editor] { emit self->commitData(editor); });
        return editor;
    }

    QTreeWidgetItem *RowOf(const QModelIndex &Index) const
    {
        // All data sits in column 0, so a cell of any column leads to its row through there.
        return FDialog.Tree()->itemFromIndex(Index.siblingAtColumn(colField));
    }

    TFilterBuilderDialog &FDialog;
};

// Keeps a value's cell open while it holds a text it cannot read, for OK to refuse; Enter or Tab
// in it then says why. Escape closes it, taking the text back.
class TFilterTree : public QTreeWidget
{
public:
    TFilterTree(QWidget *Parent, std::function<void()> Refuse) : QTreeWidget(Parent), FRefuse(std::move(Refuse)) {}

protected:
    void closeEditor(QWidget *Editor, QAbstractItemDelegate::EndEditHint Hint) override
    {
        const auto *value = qobject_cast<TValueEditor *>(Editor);
        // Combo boxes, readable values and a cancelled edit close as usual.
        if (!value || value->UnreadableText().isEmpty() || Hint == QAbstractItemDelegate::RevertModelCache) {
            QTreeWidget::closeEditor(Editor, Hint);
            return;
        }
        // The message comes only while the focus is still in the cell. When it has moved
        // elsewhere, the cell just stays open.
        if (Editor->isAncestorOf(QApplication::focusWidget()))
            FRefuse();
    }

private:
    std::function<void()> FRefuse;
};

} // namespace

TFilterBuilderDialog::TFilterBuilderDialog(const TFilterNode &Root, std::vector<TFilterField> Fields, QWidget *Parent)
    : QDialog(Parent), FFields(std::move(Fields)), FTree(new TFilterTree(this, [this] { RefusesUnreadableValue(); })),
      FAddCondition(new QPushButton(this)), FAddGroup(new QPushButton(this)), FRemove(new QPushButton(this)),
      FOK(new QPushButton(this)), FCancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("FilterBuilderDialog"));
    resize(640, 360);
    FTree->setObjectName(QStringLiteral("tlFilter"));
    FTree->setColumnCount(ColumnCount);
    FTree->setRootIsDecorated(true);
    FTree->setItemDelegate(new TFilterRowDelegate(*this));
    FTree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                           QAbstractItemView::EditKeyPressed);
    // Conditions move between groups by dragging; each keeps its identity.
    FTree->setDragDropMode(QAbstractItemView::InternalMove);
    FTree->setSelectionMode(QAbstractItemView::SingleSelection);
    // A drop beside the top group would make a second top-level row, which Result, starting from
    // FRoot, would leave out.
    FTree->invisibleRootItem()->setFlags(FTree->invisibleRootItem()->flags() & ~Qt::ItemIsDropEnabled);
    FTree->header()->setSectionResizeMode(QHeaderView::Interactive);
    FTree->header()->resizeSection(colField, 200);
    FTree->header()->resizeSection(colOperator, 130);
    FTree->header()->resizeSection(colValue, 140);

    // A filter that is a single condition is wrapped in an AND group, so that FRoot is a group in
    // either case. ChosenGroup and the adding of rows depend on that: each condition has a group
    // as its parent.
    FRoot = AddNode(nullptr, Root.IsGroup ? Root : TFilterNode::Group(TFilterGroupKind::And, {Root}));
    FTree->expandAll();
    FTree->setCurrentItem(FRoot);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(FAddCondition);
    buttons->addWidget(FAddGroup);
    buttons->addWidget(FRemove);
    buttons->addStretch(1);
    buttons->addWidget(FOK);
    buttons->addWidget(FCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FTree, 1);
    layout->addLayout(buttons);

    FOK->setObjectName(QStringLiteral("btnOK"));
    FOK->setDefault(true);
    // Making the new row current also brings the buttons up to date, through currentItemChanged.
    connect(FAddCondition, &QPushButton::clicked, this, [this] { FTree->setCurrentItem(AddCondition()); });
    connect(FAddGroup, &QPushButton::clicked, this, [this] { FTree->setCurrentItem(AddGroup()); });
    connect(FRemove, &QPushButton::clicked, this, &TFilterBuilderDialog::RemoveChosen);
    // accept is virtual, so this reaches the dialog's own accept and its check of the open cells.
    connect(FOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FTree, &QTreeWidget::currentItemChanged, this, &TFilterBuilderDialog::UpdateButtons);
    ApplyLanguage();
    // The current item was set before the signal was connected, so the first state of the buttons
    // has to be set by hand.
    UpdateButtons();
}

// Sets the texts of the window, the header and the buttons. The rows take theirs in SetGroupKind
// and ShowRow.
void TFilterBuilderDialog::ApplyLanguage()
{
    setWindowTitle(GridText("cSFilterBuilderCaption", "Filter builder"));
    FTree->setHeaderLabels({GridText("cSFilterColumnField", "Field"), GridText("cSFilterColumnOperator", "Operator"),
                            GridText("cSFilterColumnValue", "Value"), GridText("cSFilterColumnValue2", "and")});
    FAddCondition->setText(GridText("cSFilterAddCondition", "Add &condition"));
    FAddGroup->setText(GridText("cSFilterAddGroup", "Add &group"));
    FRemove->setText(GridText("cSFilterRemove", "&Remove"));
    FOK->setText(GridText("cSbtnOK", "&OK"));
    FCancel->setText(GridText("cSbtnCancel", "&Cancel"));
}

void TFilterBuilderDialog::accept()
{
    if (!RefusesUnreadableValue())
        QDialog::accept();
}

// Returns true when an open cell holds a text its editor cannot read, after showing the message
// for the first one found. Both OK and the tree's refusal to close a cell come here.
bool TFilterBuilderDialog::RefusesUnreadableValue()
{
    for (QTreeWidgetItemIterator each(FTree); *each; ++each) {
        for (const int column : {colValue, colValue2}) {
            // A cell that is not open has no widget, and its value has been committed already.
            auto *editor = qobject_cast<TValueEditor *>(FTree->itemWidget(*each, column));
            const QString text = editor ? editor->UnreadableText() : QString();
            if (text.isEmpty())
                continue;
            const TFilterField *field = FieldOf(*each);
            MessageDlgZR(this, TField::InvalidValueText(text, field ? field->Caption : QString()), QString(), mtError, mbOK);
            // Set after the message has closed, so that the user is back in the cell to correct.
            editor->setFocus();
            return true;
        }
    }
    return false;
}

// The order of the tests matters. An integer field with a lookup editor is a Choice, though its
// data type alone would make it Ordered; a boolean has to be caught first, because its plain
// editor is a CheckBox and not Text, which would make it Ordered as well. A TimeEdit makes a field
// Ordered whatever its data type.
TFilterValueKind TFilterBuilderDialog::KindOf(const TEditRepositoryItem *Editor, int DataType)
{
    if (IsChoiceEditor(Editor) || DataType == ftBoolean)
        return TFilterValueKind::Choice;
    if ((Editor && Editor->Kind == TEditItemKind::TimeEdit) || PlainEditorKind(DataType) != TValueEditorKind::Text)
        return TFilterValueKind::Ordered;
    return TFilterValueKind::Text;
}

// The first operator is the default for a newly picked field and the replacement for one that does
// not fit, so the list must not be empty and its order counts. A text is offered all operators.
std::vector<TFilterOperator> TFilterBuilderDialog::OperatorsFor(TFilterValueKind Kind)
{
    using enum TFilterOperator;
    switch (Kind) {
    case TFilterValueKind::Ordered:
        return {Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, Between, NotBetween, Blank, NotBlank};
    case TFilterValueKind::Choice:
        return {Equal, NotEqual, Blank, NotBlank};
    case TFilterValueKind::Text:
        break;
    }
    return {std::begin(AllFilterOperators), std::end(AllFilterOperators)};
}

// The result points into FFields and is valid only while that list is unchanged. Null means the
// filter names a field the dialog was not given; callers treat such a field as text.
const TFilterField *TFilterBuilderDialog::FindField(const QString &ItemName) const
{
    for (const TFilterField &field : FFields) {
        if (field.ItemName == ItemName)
            return &field;
    }
    return nullptr;
}

const TFilterField *TFilterBuilderDialog::FieldOf(const QTreeWidgetItem *Row) const
{
    return Row && !IsGroup(Row) ? FindField(Row->data(colField, ItemNameRole).toString()) : nullptr;
}

// Adds the row, and for a group its children in order, below Parent, or at the top of the tree
// when Parent is null. The group role has to be set first, because SetCondition reaches IsGroup
// through FieldOf.
QTreeWidgetItem *TFilterBuilderDialog::AddNode(QTreeWidgetItem *Parent, const TFilterNode &Node)
{
    auto *row = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(FTree);
    row->setData(colField, IsGroupRole, Node.IsGroup);
    if (Node.IsGroup) {
        // Groups take conditions dropped on them; the top group stays where it is.
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDropEnabled |
                      (Parent ? Qt::ItemIsDragEnabled : Qt::NoItemFlags));
        SetGroupKind(row, Node.GroupKind);
        for (const TFilterNode &child : Node.Children)
            AddNode(row, child);
    } else {
        // Without the drop flag nothing can be dropped into a condition, which keeps conditions
        // the leaves of the tree.
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
        SetCondition(row, Node.Criterion);
    }
    return row;
}

void TFilterBuilderDialog::SetGroupKind(QTreeWidgetItem *Row, TFilterGroupKind Kind)
{
    Row->setData(colField, GroupKindRole, int(Kind));
    Row->setText(colField, GroupCaption(Kind));
}

// Conditions are written here alone, both when the tree is built and after each edit, so what a
// row holds fits together: the operator suits the field, and there are no more values than the
// operator takes.
void TFilterBuilderDialog::SetCondition(QTreeWidgetItem *Row, const TFilterCriterion &Criterion)
{
    Row->setData(colField, IdRole, Criterion.Id);
    // Must come before FieldOf, which finds the field by this role.
    Row->setData(colField, ItemNameRole, Criterion.ItemName);
    const TFilterField *field = FieldOf(Row);
    const std::vector<TFilterOperator> offered = OperatorsFor(field ? field->Kind : TFilterValueKind::Text);
    TFilterOperator op = Criterion.Operator;
    // A Less on a Choice field, for example, is not among the offered operators and becomes Equal,
    // the first of them.
    if (std::find(offered.begin(), offered.end(), op) == offered.end())
        op = offered.front();
    // A field that is not in the list keeps the name it came with, so its condition is still shown
    // and returned by Result.
    Row->setData(colField, FieldNameRole, field ? field->FieldName : Criterion.FieldName);
    Row->setData(colField, OperatorRole, int(op));
    // With one value, Value2 and its text are emptied; with none, both pairs are. Going from
    // Between to Blank and back therefore does not bring the old values back.
    const int values = FilterOperatorValueCount(op);
    Row->setData(colField, ValueRole, values >= 1 ? Criterion.Value : QVariant());
    Row->setData(colField, TextRole, values >= 1 ? Criterion.DisplayText : QString());
    Row->setData(colField, Value2Role, values >= 2 ? Criterion.Value2 : QVariant());
    Row->setData(colField, Text2Role, values >= 2 ? Criterion.DisplayText2 : QString());
    ShowRow(Row);
}

// Shows the stored display texts and not the raw values; a field that is not in the list appears
// under its field name.
void TFilterBuilderDialog::ShowRow(QTreeWidgetItem *Row) const
{
    const TFilterField *field = FieldOf(Row);
    Row->setText(colField, field ? field->Caption : Row->data(colField, FieldNameRole).toString());
    Row->setText(colOperator, FilterOperatorText(OperatorOf(Row)));
    Row->setText(colValue, Row->data(colField, TextRole).toString());
    Row->setText(colValue2, Row->data(colField, Text2Role).toString());
}

// The group that takes a new row: the current one, the group around the current condition, or the
// top group when nothing is current. The result is not null, as a condition has a parent.
QTreeWidgetItem *TFilterBuilderDialog::ChosenGroup() const
{
    QTreeWidgetItem *chosen = FTree->currentItem();
    if (!chosen)
        return FRoot;
    return IsGroup(chosen) ? chosen : chosen->parent();
}

// A new condition starts on the first field the view shows (the first of all when it shows none).
QTreeWidgetItem *TFilterBuilderDialog::AddCondition()
{
    TFilterCriterion criterion;
    const auto shown = std::find_if(FFields.cbegin(), FFields.cend(), [](const TFilterField &Field) { return Field.Shown; });
    // With fields but none shown, cbegin() is used; with no fields at all it equals cend(), and
    // the condition stays without a field. UpdateButtons disables the button in that case.
    if (const auto first = shown != FFields.cend() ? shown : FFields.cbegin(); first != FFields.cend()) {
        criterion.ItemName = first->ItemName;
        criterion.FieldName = first->FieldName;
    }
    // The operator is left at the criterion's default; SetCondition replaces it if the field does
    // not offer it.
    QTreeWidgetItem *row = AddNode(ChosenGroup(), TFilterNode::Leaf(criterion));
    // The group may be collapsed, which would hide the new row.
    row->parent()->setExpanded(true);
    return row;
}

QTreeWidgetItem *TFilterBuilderDialog::AddGroup()
{
    QTreeWidgetItem *row = AddNode(ChosenGroup(), TFilterNode::Group(TFilterGroupKind::And));
    row->parent()->setExpanded(true);
    return row;
}

// Deleting a tree item takes it out of the tree together with its children, so a group goes with
// all its conditions. The top group is kept, since FRoot must stay valid for ChosenGroup and
// Result.
void TFilterBuilderDialog::RemoveChosen()
{
    QTreeWidgetItem *chosen = FTree->currentItem();
    if (chosen && chosen != FRoot)
        delete chosen;
    UpdateButtons();
}

// Runs on each change of the current row. Removing needs a row other than the top group, adding a
// condition needs at least one field; a group can be added at any time.
void TFilterBuilderDialog::UpdateButtons()
{
    QTreeWidgetItem *chosen = FTree->currentItem();
    FRemove->setEnabled(chosen && chosen != FRoot);
    FAddCondition->setEnabled(!FFields.empty());
}

// Reads a row and all below it in the order of the tree, so rows moved by dragging come back in
// their new place. A group without children is returned as an empty group.
TFilterNode TFilterBuilderDialog::NodeOf(const QTreeWidgetItem *Row) const
{
    if (IsGroup(Row)) {
        TFilterNode group = TFilterNode::Group(TFilterGroupKind(Row->data(colField, GroupKindRole).toInt()));
        for (int i = 0; i < Row->childCount(); ++i)
            group.Children.push_back(NodeOf(Row->child(i)));
        return group;
    }
    return TFilterNode::Leaf(CriterionOfRow(Row));
}

// Reads only what the rows hold. Value editors commit each change at once, so a cell that is still
// open counts with its last committed value.
TFilterNode TFilterBuilderDialog::Result() const
{
    return NodeOf(FRoot);
}
