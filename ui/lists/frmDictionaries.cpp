/*
 * Edits seven small name tables in a tabbed dialog, one grid per tab over one data set of the data
 * module. A constant table of per-tab facts drives construction, and tab index, enum value and
 * array slot are the same number. The constructor builds the views, wires the actions and begins
 * the transaction level near its end; from then on edits go into the shared data sets until
 * btnOKClick posts and commits or reject cancels and rolls back. The destructor ends the level
 * before it reads the tables again.
 */
#include "ui/lists/frmDictionaries.h"

#include <QAbstractItemView>
#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

#include "core/db/TTransactionLevel.h"
#include "core/dmMain.h"
#include "core/uStringUtils.h"
#include "core/uZRStrings.h"
#include "ui/uHandlerGuard.h"
#include "ui/uDialogFrame.h"
#include "ui/widgets/editors/TRepositoryItemDelegate.h"
#include "ui/widgets/grid/TGridDisplayModel.h"
#include "ui/widgets/grid/TGridTableView.h"

namespace {

struct TDictionaryLevelInfo
{
    const char *View;
    const char *CaptionKey;
    const char *NameField;
    TDataSetModel TDataModuleMain::*Source;
    // Only these views sort by a click on the header and let the column be sized.
    bool UserSortable;
};

// In tab order; posting, cancelling and refreshing go in PostOrder.
const TDictionaryLevelInfo Levels[DictionaryLevelCount] = {
    {"GridDBTableViewMediaTypes", "cSactEditMediaTypes", "MediaTypeName", &TDataModuleMain::dsMediaTypes, false},
    {"GridDBTableViewStatuses", "cSactEditStatuses", "Status", &TDataModuleMain::dsStatuses, false},
    {"GridDBTableViewGenres", "cSactEditGenres", "Genre", &TDataModuleMain::dsGenres, false},
    {"GridDBTableViewLocations", "cSReleasesFieldLocation", "Location", &TDataModuleMain::dsLocations, false},
    {"GridDBTableViewConditions", "cSactEditConditions", "Condition", &TDataModuleMain::dsConditions, false},
    {"GridDBTableViewChannels", "cSactEditChannels", "Chanells", &TDataModuleMain::dsChannels, true},
    {"GridDBTableViewInstruments", "cSactEditInstruments", "Instrument", &TDataModuleMain::dsInstruments, true},
};

// Holds each level once, with conditions ahead of genres and locations, unlike the tabs. A level
// added to the enum must be added here by hand too: otherwise OK would not post it, reject would
// not cancel it and ReloadDictionaries would not refresh it.
constexpr TDictionaryLevel PostOrder[] = {dlMediaTypes, dlStatuses, dlConditions, dlGenres,
                                          dlLocations,  dlChannels, dlInstruments};

TDataSet &LevelDataSet(TDictionaryLevel Level)
{
    return *(DataModuleMain->*Levels[Level].Source).DataSet();
}

// Cells of rows the user added (IsCustom) drawn bold.
class TDictionaryCellDelegate : public TRepositoryItemDelegate
{
public:
    TDictionaryCellDelegate(TGridDisplayModel &Display, QObject *Parent)
        : TRepositoryItemDelegate(Display, Parent), FCustomColumn(Display.ColumnOf(QStringLiteral("IsCustom")))
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *Option, const QModelIndex &Index) const override
    {
        // The base class fills the option first, so bold is added to the font it settled on.
        // IsCustom is read from the painted cell's own row whatever the column; a null value
        // counts as 0 and stays plain.
        TRepositoryItemDelegate::initStyleOption(Option, Index);
        const QVariant custom = Index.sibling(Index.row(), FCustomColumn).data(TDataSetModel::RawValueRole);
        if (FCustomColumn >= 0 && custom.toInt() != 0)
            Option->font.setBold(true);
    }

private:
    int FCustomColumn;
};

} // namespace

TDictionaryForm::TDictionaryForm(QWidget *Owner)
    : QDialog(Owner), Grid(new QTabWidget(this)), actAdd(new QAction(this)), actRemove(new QAction(this)),
      btnAdd(new QPushButton(this)), btnRemove(new QPushButton(this)), btnOK(new QPushButton(this)),
      btnCancel(new QPushButton(this)), FTransaction(std::make_unique<TTransactionLevel>(DataModuleMain->ADConnection))
{
    setObjectName(QStringLiteral("DictionaryForm"));
    // Adding the tabs in enum order makes each tab's index equal its level, which SetActiveLevel,
    // ActiveView, ApplyLanguage and actAddExecute count on.
    for (int level = 0; level < DictionaryLevelCount; ++level)
        CreateView(TDictionaryLevel(level));
    // All seven tabs stay in sight: the dialog widens to them rather than scrolling them.
    Grid->tabBar()->setUsesScrollButtons(false);
    Grid->setElideMode(Qt::ElideNone);
    SetUpListDialogFrame(*this, {Grid, actAdd, actRemove, btnAdd, btnRemove, btnOK, btnCancel});
    btnAdd->setFixedWidth(112);
    btnRemove->setFixedWidth(112);
    resize(502, 344);
    setMinimumSize(450, 342);

    connect(actAdd, &QAction::triggered, this, Guarded(this, [this] { actAddExecute(); }));
    connect(actRemove, &QAction::triggered, this, Guarded(this, [this] { actRemoveExecute(); }));
    connect(btnOK, &QPushButton::clicked, this, Guarded(this, [this] { btnOKClick(); }));
    // Connected after the tabs were added, so the signal for the first tab becoming current goes
    // unheard; FormCreate sets the title and the Remove state for it.
    connect(Grid, &QTabWidget::currentChanged, this, [this] {
        GridActiveTabChanged();
        actRemoveUpdate();
    });
    FormCreate();
}

// Runs after OK and Cancel alike: the data sets show what is stored, the lookups follow.
TDictionaryForm::~TDictionaryForm()
{
    // The level is ended by hand because the member itself would be destroyed only after this
    // body, when the reload had already run inside it. The guard gets the parent widget, as this
    // dialog is on its way out.
    GuardHandler(parentWidget(), [this] {
        FTransaction.reset();
        ReloadDictionaries();
    });
}

void TDictionaryForm::ReloadDictionaries()
{
    for (const TDictionaryLevel level : PostOrder)
        LevelDataSet(level).Refresh();
    DataModuleMain->LoadDictionaries();
}

void TDictionaryForm::CreateView(TDictionaryLevel Level)
{
    const TDictionaryLevelInfo &info = Levels[Level];
    FDisplays[Level] = new TGridDisplayModel(&(DataModuleMain->*info.Source), this);
    auto *view = new TGridTableView(QLatin1String(info.View), *FDisplays[Level], Grid);
    Views[Level] = view;
    view->AddItem(QLatin1String(info.NameField));
    TGridItem &custom = view->AddItem(QStringLiteral("IsCustom"));
    custom.Visible = false;
    custom.Customizable = false;
    view->ItemsChanged();
    view->SetUserGrouping(false);
    QAbstractItemView &cells = *view->ItemView();
    cells.setSelectionMode(QAbstractItemView::ExtendedSelection);
    cells.setSelectionBehavior(QAbstractItemView::SelectRows);
    cells.setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    cells.setItemDelegate(new TDictionaryCellDelegate(*FDisplays[Level], view));
    if (auto *tree = qobject_cast<QTreeView *>(&cells)) {
        tree->header()->setSectionsClickable(info.UserSortable);
        // A stretched section takes the free width and cannot be dragged, so five of the
        // dictionaries fill the grid with their name column, while channels and instruments get
        // Interactive sections.
        tree->header()->setSectionResizeMode(info.UserSortable ? QHeaderView::Interactive : QHeaderView::Stretch);
        tree->header()->setStretchLastSection(true);
        tree->header()->setSectionsMovable(false);
        // Its menu would offer grouping, hiding the one name column and the group-by box.
        tree->header()->setContextMenuPolicy(Qt::NoContextMenu);
    }
    Grid->addTab(view, QString());
    connect(cells.selectionModel(), &QItemSelectionModel::selectionChanged, this, &TDictionaryForm::actRemoveUpdate);
    connect(view, &TGridView::DataChanged, this, &TDictionaryForm::actRemoveUpdate);
}

void TDictionaryForm::FormCreate()
{
    // The title is made from the active tab's text, so the captions must be set first.
    ApplyLanguage();
    GridActiveTabChanged();
    FTransaction->Begin();
    actRemoveUpdate();
}

void TDictionaryForm::ApplyLanguage()
{
    btnOK->setText(Translate(QStringLiteral("cSbtnOK")));
    btnCancel->setText(Translate(QStringLiteral("cSbtnCancel")));
    actAdd->setText(Translate(QStringLiteral("cSAdd")));
    actRemove->setText(Translate(QStringLiteral("cSRemove")));
    btnAdd->setText(actAdd->text());
    btnAdd->setIcon(actAdd->icon());
    btnRemove->setText(actRemove->text());
    btnRemove->setIcon(actRemove->icon());
    for (int level = 0; level < DictionaryLevelCount; ++level)
        Grid->setTabText(level, Translate(QLatin1String(Levels[level].CaptionKey)));
    const QString noData = Translate(QStringLiteral("cSNoDataToDisplay"));
    for (TGridTableView *view : Views)
        view->SetNoDataText(noData);
}

void TDictionaryForm::GridActiveTabChanged()
{
    setWindowTitle(WithoutMnemonics(Grid->tabText(Grid->currentIndex())) + QStringLiteral(" - ") +
                   Translate(QStringLiteral("cSEdit")));
}

void TDictionaryForm::SetActiveLevel(TDictionaryLevel Level)
{
    Grid->setCurrentIndex(Level);
}

void TDictionaryForm::SetSingleDictionary(bool Single)
{
    Grid->tabBar()->setVisible(!Single);
    // Hidden tabs leave the other views in place, and OK still posts them. With tabs the width
    // only grows: from 502 it stays at 502 if the layout needs 480, and becomes 610 if it needs
    // 610.
    if (!Single)
        resize(std::max(width(), layout()->totalMinimumSize().width()), height());
}

TGridTableView *TDictionaryForm::ActiveView() const
{
    // Grid reports -1 when it has no page; that is clamped to 0, so callers can dereference the
    // result without a test once CreateView has filled the array.
    return Views[size_t(std::max(0, Grid->currentIndex()))];
}

void TDictionaryForm::actAddExecute()
{
    TGridTableView &view = *ActiveView();
    TDataSet &dataSet = *view.DataSet();
    // Append makes the new row the current one, and the editor is opened in that row's name column
    // whichever column was current. With no valid current index the row stays open but no editor
    // appears.
    dataSet.Append();
    QAbstractItemView &cells = *view.ItemView();
    cells.setFocus();
    const QModelIndex current = cells.currentIndex();
    const int nameColumn = FDisplays[Grid->currentIndex()]->ColumnOf(QLatin1String(Levels[Grid->currentIndex()].NameField));
    if (current.isValid())
        cells.edit(current.sibling(current.row(), nameColumn));
}

void TDictionaryForm::actRemoveUpdate()
{
    actRemove->setEnabled(ActiveView()->HasSelectedRecords());
}

void TDictionaryForm::actRemoveExecute()
{
    ActiveView()->DeleteSelectedRecords();
    actRemoveUpdate();
}

// A post the database refuses (a genre without a name) leaves here with its message; the
// dialog stays open and nothing is committed.
void TDictionaryForm::btnOKClick()
{
    // All seven are posted, as a row may still be in edit on a tab not in view. Posting must
    // precede Commit, or what sits in an edit buffer would miss it.
    for (const TDictionaryLevel level : PostOrder)
        TDataModuleMain::PostIfEditing(LevelDataSet(level));
    FTransaction->Commit();
    accept();
}

void TDictionaryForm::reject()
{
    // QDialog::reject stands outside the guard, so the dialog closes even if undoing fails. Edits
    // are cancelled before the rollback, and rereading is left to the destructor.
    GuardHandler(this, [this] {
        for (const TDictionaryLevel level : PostOrder)
            TDataModuleMain::CancelIfEditing(LevelDataSet(level));
        FTransaction->Rollback();
    });
    QDialog::reject();
}
