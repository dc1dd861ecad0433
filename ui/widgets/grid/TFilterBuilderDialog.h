#pragma once
// The filter builder: edits a copy of a view's whole filter as a tree of AND and OR groups.
// The user adds conditions and groups, removes them and drags conditions between groups;
// each condition keeps its identity wherever it goes. OK gives the tree back (Result),
// Cancel leaves the caller's filter as it was. A value's cell keeps a text it cannot read, and
// OK refuses it.

#include "ui/widgets/grid/TFilterCriteria.h"

#include <vector>

#include <QDialog>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
struct TEditRepositoryItem;

// What values a field holds, which sets the operators offered for it.
enum class TFilterValueKind : quint8 {
    Text,   // every operator
    Ordered, // numbers, dates and times: comparisons, between, blank, not blank
    Choice  // lookups, combos and Booleans: equal, not equal, blank, not blank
};

// A field the builder offers: a view item that allows filtering.
struct TFilterField
{
    QString ItemName;
    QString FieldName;
    QString Caption;
    TFilterValueKind Kind = TFilterValueKind::Text;
    const TEditRepositoryItem *Editor = nullptr; // the repository item its values show with
    int DataType = 0;                            // the field's TFieldType
    bool Shown = true;                           // the view shows its item
};

class TFilterBuilderDialog : public QDialog
{
    Q_OBJECT
public:
    TFilterBuilderDialog(const TFilterNode &Root, std::vector<TFilterField> Fields, QWidget *Parent = nullptr);

    // The kind of a field shown with Editor (nullptr: none) holding values of DataType.
    static TFilterValueKind KindOf(const TEditRepositoryItem *Editor, int DataType);
    // The operators offered for a kind of field, in the builder's order.
    static std::vector<TFilterOperator> OperatorsFor(TFilterValueKind Kind);

    // OK: closes only while no value's cell holds a text it cannot read; otherwise says which
    // and leaves it there to be mended.
    void accept() override;

    // The edited tree.
    TFilterNode Result() const;
    const std::vector<TFilterField> &Fields() const { return FFields; }
    QTreeWidget *Tree() const { return FTree; }

    // Adds a condition on the first field to the chosen group (the chosen condition's group,
    // or the top group); returns its row.
    QTreeWidgetItem *AddCondition();
    // Adds an And group to the chosen group; returns its row.
    QTreeWidgetItem *AddGroup();
    // Removes the chosen row (never the top group).
    void RemoveChosen();
    // Sets a condition row's field, operator and values.
    void SetCondition(QTreeWidgetItem *Row, const TFilterCriterion &Criterion);
    void SetGroupKind(QTreeWidgetItem *Row, TFilterGroupKind Kind);

    // The field of a row's condition; nullptr when the row names none the builder offers.
    const TFilterField *FieldOf(const QTreeWidgetItem *Row) const;
    // The field of an item; nullptr when the builder offers none.
    const TFilterField *FindField(const QString &ItemName) const;

private:
    void ApplyLanguage();
    // A value's cell holds a text it cannot read: says so, naming the field, and gives it the focus.
    bool RefusesUnreadableValue();
    QTreeWidgetItem *AddNode(QTreeWidgetItem *Parent, const TFilterNode &Node);
    QTreeWidgetItem *ChosenGroup() const;
    void ShowRow(QTreeWidgetItem *Row) const;
    TFilterNode NodeOf(const QTreeWidgetItem *Row) const;
    void UpdateButtons();

    std::vector<TFilterField> FFields;
    QTreeWidget *FTree;
    QTreeWidgetItem *FRoot = nullptr;
    QPushButton *FAddCondition;
    QPushButton *FAddGroup;
    QPushButton *FRemove;
    QPushButton *FOK;
    QPushButton *FCancel;
};
