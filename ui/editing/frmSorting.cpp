/*
 * Edits a list of sort levels, one tree row each with a column and an order, and refuses OK while
 * two rows name the same column. A row shows its column's caption but is identified by an item
 * name stored beside it, since captions may repeat. Cells are edited through a delegate that
 * writes back by SetRowColumn and SetRowOrder, which keep caption and item name in step. The
 * column list from SetColumns feeds both the drop-down and new levels, so it has to be set before
 * either is used. Rows returns the levels from top to bottom.
 */
#include "ui/editing/frmSorting.h"

#include "core/uDialogs.h"
#include "core/uStringUtils.h"
#include "core/uZRStrings.h"

#include <algorithm>

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

enum TSortColumn : int { TLSortColumn = 0, TLSortOrder = 1 };
// Holds the column's item name, on the TLSortColumn cell only.
constexpr int ItemNameRole = Qt::UserRole + 1;
// Dynamic property of the combo box: the index into the column list last picked, or -1.
constexpr const char *ChosenEntry = "ChosenEntry";

// Both columns edit in a drop-down list that also takes typed text.
class TSortLevelDelegate : public QStyledItemDelegate
{
public:
    explicit TSortLevelDelegate(TSortForm *Form) : QStyledItemDelegate(Form), FForm(Form) {}

    // The column entries are added in the order of Columns(), so a combo index is also an index
    // into that list; SetRowColumn relies on this.
    QWidget *createEditor(QWidget *Parent, const QStyleOptionViewItem &, const QModelIndex &Index) const override
    {
        auto *combo = new QComboBox(Parent);
        combo->setEditable(true);
        // Typed text must not become an entry, or Enter would lengthen the list beyond the columns
        // it mirrors.
        combo->setInsertPolicy(QComboBox::NoInsert);
        if (Index.column() == TLSortColumn) {
            for (const TSortForm::TColumnEntry &entry : FForm->Columns())
                combo->addItem(entry.Caption, entry.ItemName);
            // The combo matches typed text to the first entry of that caption (also on
            // Enter), so the entry picked from the list is kept aside.
            connect(combo, &QComboBox::activated, combo, [combo](int Entry) { combo->setProperty(ChosenEntry, Entry); });
        } else {
            combo->addItems(FForm->Orders());
        }
        return combo;
    }

    void setEditorData(QWidget *Editor, const QModelIndex &Index) const override
    {
        auto *combo = static_cast<QComboBox *>(Editor);
        const QString text = Index.data().toString();
        // The item name is tried first because captions can repeat: with "Title" at entries 0 and
        // 3 and the row holding the item of 3, a search by text would find 0.
        int entry = Index.column() == TLSortColumn ? combo->findData(Index.data(ItemNameRole)) : -1;
        if (entry < 0 || combo->itemText(entry) != text)
            entry = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // Selecting an entry replaces the edit text, and -1 clears it, so the row's own text is
        // put in afterwards. That keeps a text matching no entry visible.
        combo->setCurrentIndex(entry);
        combo->setEditText(text);
        // Setting the index from code does not emit activated, so the starting entry is recorded
        // by hand.
        combo->setProperty(ChosenEntry, entry);
    }

    // Goes through the form instead of the model, because a new column text also needs its item
    // name. The recorded entry may be out of date if other text was typed after the pick;
    // SetRowColumn checks that.
    void setModelData(QWidget *Editor, QAbstractItemModel *, const QModelIndex &Index) const override
    {
        const auto *combo = static_cast<QComboBox *>(Editor);
        if (Index.column() == TLSortColumn)
            FForm->SetRowColumn(Index.row(), combo->currentText(), combo->property(ChosenEntry).toInt());
        else
            FForm->SetRowOrder(Index.row(), combo->currentText());
    }

private:
    TSortForm *FForm;
};

QAction *NewAction(QWidget *Owner, const char *Name, const QKeySequence &Keys)
{
    auto *action = new QAction(Owner);
    action->setObjectName(QLatin1String(Name));
    action->setShortcut(Keys);
    // The shortcut works while the focus is in the owner or one of its children, and only because
    // the action is added to the owner below.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    Owner->addAction(action);
    return action;
}

QToolButton *ActionButton(QAction *Action, const char *Name, QWidget *Parent)
{
    auto *button = new QToolButton(Parent);
    button->setObjectName(QLatin1String(Name));
    // The button takes its text and enabled state from the action, so UpdateActions and
    // ApplyLanguage need not touch the buttons.
    button->setDefaultAction(Action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

TSortForm::TSortForm(QWidget *Owner)
    : QDialog(Owner), TLSort(new QTreeWidget(this)), actAddLevel(NewAction(this, "actAddLevel", Qt::Key_Insert)),
      actDeleteLevel(NewAction(this, "actDeleteLevel", Qt::Key_Delete)), actUp(NewAction(this, "actUp", {})),
      actDown(NewAction(this, "actDown", {})), btnOK(new QPushButton(this)), btnCancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("SortForm"));
    TLSort->setObjectName(QStringLiteral("TLSort"));
    TLSort->setColumnCount(2);
    TLSort->setRootIsDecorated(false);
    TLSort->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TLSort->setSortingEnabled(false);
    TLSort->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                            QAbstractItemView::EditKeyPressed);
    TLSort->setItemDelegate(new TSortLevelDelegate(this));
    TLSort->header()->setSectionsMovable(false);
    TLSort->header()->setSectionResizeMode(TLSortColumn, QHeaderView::Stretch);
    // With the last section stretching as well, the order column would not keep its 110 pixels;
    // the first column takes the remaining width.
    TLSort->header()->setStretchLastSection(false);
    TLSort->header()->resizeSection(TLSortOrder, 110);

    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    actUp->setText(QStringLiteral("&Up"));
    actDown->setText(QStringLiteral("&Down"));

    auto *levelButtons = new QVBoxLayout;
    levelButtons->addWidget(ActionButton(actAddLevel, "btnAddLevel", this));
    levelButtons->addWidget(ActionButton(actDeleteLevel, "btnRemoveLevel", this));
    levelButtons->addSpacing(12);
    levelButtons->addWidget(ActionButton(actUp, "btnUp", this));
    levelButtons->addWidget(ActionButton(actDown, "btnDown", this));
    levelButtons->addStretch(1);
    auto *dialogButtons = new QHBoxLayout;
    dialogButtons->addStretch(1);
    dialogButtons->addWidget(btnOK);
    dialogButtons->addWidget(btnCancel);
    auto *body = new QHBoxLayout;
    body->addWidget(TLSort, 1);
    body->addLayout(levelButtons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(dialogButtons);
    setFixedSize(440, 280);

    connect(actAddLevel, &QAction::triggered, this, &TSortForm::actAddLevelExecute);
    connect(actDeleteLevel, &QAction::triggered, this, &TSortForm::actDeleteLevelExecute);
    connect(actUp, &QAction::triggered, this, &TSortForm::actUpExecute);
    connect(actDown, &QAction::triggered, this, &TSortForm::actDownExecute);
    connect(btnOK, &QPushButton::clicked, this, &TSortForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Selection and current item can change independently: Delete depends on the first, Up and
    // Down on the second, so both signals are needed.
    connect(TLSort, &QTreeWidget::itemSelectionChanged, this, &TSortForm::UpdateActions);
    connect(TLSort, &QTreeWidget::currentItemChanged, this, &TSortForm::UpdateActions);
    FormCreate();
}

TSortForm::~TSortForm()
{
    // An editor still open would hand its text back when the closing window takes its
    // focus away, after the column list is gone.
    delete TLSort->itemDelegate();
}

void TSortForm::FormCreate()
{
    ApplyLanguage();
    UpdateActions();
}

void TSortForm::ApplyLanguage()
{
    // A window title would show a mnemonic's ampersand as a plain character.
    setWindowTitle(WithoutMnemonics(Translate(QStringLiteral("cSactSort"))));
    btnOK->setText(Translate(QStringLiteral("cSbtnOK")));
    btnCancel->setText(Translate(QStringLiteral("cSbtnCancel")));
    actAddLevel->setText(Translate(QStringLiteral("cSAddLevel")));
    actDeleteLevel->setText(Translate(QStringLiteral("cSDeleteLevel")));
    TLSort->setHeaderLabels({Translate(QStringLiteral("cSColumn")), Translate(QStringLiteral("cSOrder"))});
    // The two orders must differ even in a language that lacks them, or no row could sort
    // descending.
    FOrders = {TranslateOr(QStringLiteral("cSAsc"), QStringLiteral("Ascending")),
               TranslateOr(QStringLiteral("cSDesc"), QStringLiteral("Descending"))};
}

// Rows already in the tree are left as they are, even if their item is not in the new list.
void TSortForm::SetColumns(const std::vector<TColumnEntry> &Columns)
{
    FColumns = Columns;
}

// Appends the row with its texts as given; they are not checked against the columns or the orders.
void TSortForm::AddRow(const TSortRow &Row)
{
    auto *item = new QTreeWidgetItem(TLSort, {Row.ColumnText, Row.OrderText});
    item->setData(TLSortColumn, ItemNameRole, Row.ItemName);
    // Tree items are not editable by default, so without this flag the delegate would never open.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    UpdateActions();
}

// The texts may be anything typed, and ItemName is empty for a column text that matches no
// caption.
std::vector<TSortForm::TSortRow> TSortForm::Rows() const
{
    std::vector<TSortRow> rows;
    for (int i = 0; i < TLSort->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = TLSort->topLevelItem(i);
        rows.push_back({item->text(TLSortColumn), item->data(TLSortColumn, ItemNameRole).toString(),
                        item->text(TLSortOrder)});
    }
    return rows;
}

void TSortForm::SetRowColumn(int Row, const QString &Text, int Entry)
{
    QTreeWidgetItem *item = TLSort->topLevelItem(Row);
    if (!item)
        return;
    // The picked entry counts only while its caption is still the text. If entry 3, "Title", was
    // picked and "Year" typed over it, the first column captioned "Year" is used; a text matching
    // no caption gives an empty item name.
    const bool chosen = Entry >= 0 && Entry < int(FColumns.size()) && FColumns[size_t(Entry)].Caption == Text;
    const auto typed = std::find_if(FColumns.begin(), FColumns.end(),
                                     [&Text](const TColumnEntry &Column) { return Column.Caption == Text; });
    const QString itemName = chosen ? FColumns[size_t(Entry)].ItemName
                                    : typed != FColumns.end() ? typed->ItemName : QString();
    item->setText(TLSortColumn, Text);
    item->setData(TLSortColumn, ItemNameRole, itemName);
}

void TSortForm::SetRowOrder(int Row, const QString &Text)
{
    // A row index that no longer exists gives nullptr and is ignored.
    if (QTreeWidgetItem *item = TLSort->topLevelItem(Row))
        item->setText(TLSortOrder, Text);
}

void TSortForm::actAddLevelExecute()
{
    TSortRow row;
    // Without columns the new level starts with an empty column text. Otherwise it takes the first
    // column even if another row has it; the clash is reported on OK.
    if (!FColumns.empty())
        row = {FColumns.front().Caption, FColumns.front().ItemName, QString()};
    row.OrderText = FOrders.value(0);
    AddRow(row);
    // Making the new row current lets Up and Down act on it at once.
    TLSort->setCurrentItem(TLSort->topLevelItem(TLSort->topLevelItemCount() - 1));
}

void TSortForm::actDeleteLevelExecute()
{
    // Deleting an item also takes it out of the tree; selectedItems returns a separate list, so
    // the loop is not disturbed.
    qDeleteAll(TLSort->selectedItems());
    // Removing rows above the current one changes its index without a change of current item, so
    // the signals alone would not refresh Up and Down.
    UpdateActions();
}

void TSortForm::actUpExecute()
{
    const int row = TLSort->indexOfTopLevelItem(TLSort->currentItem());
    // Excludes the top row as well as -1, the index when there is no current item.
    if (row > 0)
        MoveRow(row, row - 1);
}

void TSortForm::actDownExecute()
{
    const int row = TLSort->indexOfTopLevelItem(TLSort->currentItem());
    if (row >= 0 && row + 1 < TLSort->topLevelItemCount())
        MoveRow(row, row + 1);
}

// Both indexes must be valid rows. To is the final position, counted after the row is taken out:
// moving 0 to 1 in A, B, C leaves B, C, and inserting at 1 gives B, A, C.
void TSortForm::MoveRow(int From, int To)
{
    QTreeWidgetItem *item = TLSort->takeTopLevelItem(From);
    TLSort->insertTopLevelItem(To, item);
    // Taking the item out moves the current item elsewhere; restoring it lets repeated clicks keep
    // moving the same row.
    TLSort->setCurrentItem(item);
    UpdateActions();
}

void TSortForm::btnOKClick()
{
    // Rows are the same column when they name the same item; rows that name no item
    // compare by their text.
    QStringList seen;
    for (const TSortRow &row : Rows()) {
        // The leading line break keeps a typed text apart from an equal item name: the text "Year"
        // becomes a line break plus "Year" and does not match the item "Year". Two rows with empty
        // texts do count as duplicates.
        const QString column = row.ItemName.isEmpty() ? u'\n' + row.ColumnText : row.ItemName;
        if (seen.contains(column)) {
            MessageDlgZR(this, Translate(QStringLiteral("cSDuplicateColumns")), QString(), mtWarning, mbOK);
            return;
        }
        seen << column;
    }
    // An empty list passes too, since there is nothing to compare.
    accept();
}

void TSortForm::UpdateActions()
{
    const int count = TLSort->topLevelItemCount();
    const int current = TLSort->indexOfTopLevelItem(TLSort->currentItem());
    actDeleteLevel->setEnabled(!TLSort->selectedItems().isEmpty());
    actUp->setEnabled(current > 0);
    // With three rows and the last one current, 2 + 1 is not below 3, so Down is off and Up is on;
    // with no current item, -1 turns both off.
    actDown->setEnabled(current >= 0 && current + 1 < count);
}
