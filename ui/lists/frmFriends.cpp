/*
 * Lists friends as cards or as table rows, two tabs over one display model and one data set.
 * Adding or opening a friend first puts the shared data set into insert or edit state, then shows
 * a modal dialog. Removal asks first, with loan counts read from the database. The constructor
 * builds and connects the views and begins the transaction level near its end; btnOKClick posts
 * and commits, while reject rolls back and rereads the friends.
 */
#include "ui/lists/frmFriends.h"

#include <QAbstractItemView>
#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/db/TTransactionLevel.h"
#include "core/dmMain.h"
#include "core/uDialogs.h"
#include "core/uFormat.h"
#include "core/uStringUtils.h"
#include "core/uZRStrings.h"
#include "ui/lists/frmAddFriend.h"
#include "ui/uHandlerGuard.h"
#include "ui/uDialogFrame.h"
#include "ui/widgets/grid/TGridCardView.h"
#include "ui/widgets/grid/TGridDisplayModel.h"
#include "ui/widgets/grid/TGridTableView.h"

namespace {

TDataSet &Friends()
{
    return DataModuleMain->qFriends;
}

// The delete question: when loans go with the friends, how many, and how many of those
// releases are still out, so that the record of a release not yet back is not lost unseen.
QString RemoveQuestion(const std::vector<qint64> &FriendIds)
{
    // Ids 3 and 8 give "FriendID IN (3,8)". actRemoveExecute rules out an empty selection first,
    // since a list with nothing in it is not standard SQL.
    QStringList ids;
    for (const qint64 id : FriendIds)
        ids << QString::number(id);
    const QString loans = QStringLiteral("SELECT count(*) FROM Loans WHERE FriendID IN (%1)").arg(ids.join(u','));
    const int all = DataModuleMain->ExecScalarInt(loans);
    if (all <= 0)
        return Translate(QStringLiteral("cSConfirmDelete"));
    // The added condition narrows the first query, so out is at most all: five loans with two
    // still out fill the text with 5, then 2.
    const int out = DataModuleMain->ExecScalarInt(loans + QStringLiteral(" AND ReturnDate IS NULL"));
    return Format(Translate(QStringLiteral("cSConfirmDeleteFriendsLoans")), {all, out});
}

void AddHiddenKey(TGridView &View)
{
    TGridItem &item = View.AddItem(QStringLiteral("ID"));
    item.Visible = false;
    item.Customizable = false;
}

// No trigger opens an editor inside a cell: friends are changed through their dialog, which leaves
// the double click free to open it.
void SetUpSelection(TGridView &View)
{
    View.ItemView()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    View.ItemView()->setSelectionBehavior(QAbstractItemView::SelectRows);
    View.ItemView()->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

} // namespace

TFriendsForm::TFriendsForm(QWidget *Owner)
    : QDialog(Owner), Grid(new QTabWidget(this)), GridDBCardView(nullptr), GridDBTableView(nullptr),
      actAdd(new QAction(this)), actRemove(new QAction(this)), btnAdd(new QPushButton(this)),
      btnRemove(new QPushButton(this)), btnOK(new QPushButton(this)), btnCancel(new QPushButton(this)),
      FDisplay(new TGridDisplayModel(&DataModuleMain->dsFriends, this)),
      FTransaction(std::make_unique<TTransactionLevel>(DataModuleMain->ADConnection))
{
    setObjectName(QStringLiteral("FriendsForm"));
    CreateViews();
    SetUpListDialogFrame(*this, {Grid, actAdd, actRemove, btnAdd, btnRemove, btnOK, btnCancel});
    btnAdd->setFixedWidth(108);
    resize(459, 461);
    setMinimumSize(405, 358);

    connect(actAdd, &QAction::triggered, this, Guarded(this, [this] { actAddExecute(); }));
    connect(actRemove, &QAction::triggered, this, Guarded(this, [this] { actRemoveExecute(); }));
    connect(btnOK, &QPushButton::clicked, this, Guarded(this, [this] { btnOKClick(); }));
    connect(Grid, &QTabWidget::currentChanged, this, &TFriendsForm::actRemoveUpdate);
    FormCreate();
}

// Left open (a caller that never showed the window), the level is rolled back.
TFriendsForm::~TFriendsForm() = default;

void TFriendsForm::CreateViews()
{
    GridDBCardView = new TGridCardView(QStringLiteral("GridDBCardView"), *FDisplay, TCardLayout::PictureBeside, Grid);
    AddHiddenKey(*GridDBCardView);
    TGridItem &picture = GridDBCardView->AddItem(QStringLiteral("Picture"), TGridItemKind::Picture);
    picture.LinesHigh = 5;
    picture.Width = 70;
    GridDBCardView->AddItem(QStringLiteral("Name"));
    GridDBCardView->AddItem(QStringLiteral("Description")).LinesHigh = 4;
    GridDBCardView->SetCardWidth(361);
    GridDBCardView->SetIndent(7);

    GridDBTableView = new TGridTableView(QStringLiteral("GridDBTableView"), *FDisplay, Grid);
    AddHiddenKey(*GridDBTableView);
    GridDBTableView->AddItem(QStringLiteral("Name")).Width = 126;
    GridDBTableView->AddItem(QStringLiteral("Description")).Width = 176;
    // Unlike the ID, the picture is not barred from customizing, so it has a width ready for when
    // it is shown.
    TGridItem &hiddenPicture = GridDBTableView->AddItem(QStringLiteral("Picture"), TGridItemKind::Picture);
    hiddenPicture.Width = 65;
    hiddenPicture.Visible = false;
    GridDBTableView->SetRowHeight(18);
    GridDBTableView->SetUserGrouping(false);
    // Grouping is off here (no group-by box, no grouping entries); the header has no menu.
    if (auto *tree = qobject_cast<QTreeView *>(GridDBTableView->ItemView()))
        tree->header()->setContextMenuPolicy(Qt::NoContextMenu);

    for (TGridView *view : {static_cast<TGridView *>(GridDBCardView), static_cast<TGridView *>(GridDBTableView)}) {
        view->ItemsChanged();
        SetUpSelection(*view);
        Grid->addTab(view, QString());
        connect(view, &TGridView::RecordActivated, this, Guarded(this, [this] { GridDBCardViewDblClick(); }));
        // Mouse events of an item view arrive at its viewport, so the filter is installed there
        // and not on the view itself.
        view->ItemView()->viewport()->installEventFilter(this);
        connect(view->ItemView()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &TFriendsForm::actRemoveUpdate);
        connect(view, &TGridView::DataChanged, this, &TFriendsForm::actRemoveUpdate);
    }
}

void TFriendsForm::FormCreate()
{
    ApplyLanguage();
    // The view on show must be settled before actRemoveUpdate asks it for a selection; Begin waits
    // until the window is complete.
    Grid->setCurrentWidget(GridDBCardView);
    FTransaction->Begin();
    actRemoveUpdate();
}

void TFriendsForm::ApplyLanguage()
{
    setWindowTitle(WithoutMnemonics(Translate(QStringLiteral("cSactEditFriends"))));
    Grid->setTabText(Grid->indexOf(GridDBCardView), Translate(QStringLiteral("cSCardView")));
    Grid->setTabText(Grid->indexOf(GridDBTableView), Translate(QStringLiteral("cSTableView")));
    actAdd->setText(Translate(QStringLiteral("cSAdd")));
    actRemove->setText(Translate(QStringLiteral("cSRemove")));
    btnAdd->setText(actAdd->text());
    btnAdd->setIcon(actAdd->icon());
    btnRemove->setText(actRemove->text());
    btnRemove->setIcon(actRemove->icon());
    btnOK->setText(Translate(QStringLiteral("cSbtnOK")));
    btnCancel->setText(Translate(QStringLiteral("cSbtnCancel")));
    const QString noData = Translate(QStringLiteral("cSNoDataToDisplay"));
    GridDBCardView->SetNoDataText(noData);
    GridDBTableView->SetNoDataText(noData);
}

// Null while the tab widget has no current page, which the callers test for. The cast holds
// because CreateViews adds only grid views as pages.
TGridView *TFriendsForm::ActiveView() const
{
    return static_cast<TGridView *>(Grid->currentWidget());
}

// The caller has opened the row before this runs. The dialog's result is not read: a row still
// open afterwards is posted by btnOKClick or cancelled by reject.
void TFriendsForm::ShowFriendDialog()
{
    TAddFriendForm form(this);
    form.exec();
}

void TFriendsForm::actAddExecute()
{
    Friends().Append();
    ShowFriendDialog();
}

// On an empty list the data set's Edit starts a new row, so a double click there adds.
void TFriendsForm::GridDBCardViewDblClick()
{
    Friends().Edit();
    ShowFriendDialog();
}

bool TFriendsForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::MouseButtonDblClick) {
        const auto *click = static_cast<QMouseEvent *>(Event);
        const QAbstractItemView *cells = ActiveView() ? ActiveView()->ItemView() : nullptr;
        // A click on a record arrives as RecordActivated.
        if (cells && Watched == cells->viewport() && click->button() == Qt::LeftButton
            && !cells->indexAt(click->position().toPoint()).isValid()) {
            // Qt calls this filter from its event delivery, which exceptions must not cross, hence
            // the guard. Returning true consumes the event, so the item view does not act on it as
            // well.
            GuardHandler(this, [this] { GridDBCardViewDblClick(); });
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

void TFriendsForm::actRemoveUpdate()
{
    TGridView *view = ActiveView();
    actRemove->setEnabled(view && view->HasSelectedRecords());
}

void TFriendsForm::actRemoveExecute()
{
    TGridView *view = ActiveView();
    // Checked again because the method is public and can be called without going through the
    // action.
    if (!view || !view->HasSelectedRecords())
        return;
    if (MessageDlgZR(this, RemoveQuestion(view->SelectedKeys()), QString(), mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    FFriendsRemoved = true; // set first: a removal failing halfway may have deleted some
    view->DeleteSelectedRecords();
    actRemoveUpdate();
}

void TFriendsForm::btnOKClick()
{
    TDataModuleMain::PostIfEditing(Friends());
    FTransaction->Commit();
    accept();
    // The friends are committed by now, so a refresh that fails no longer keeps the dialog open.
    // Data sets that are not active are skipped, and without a removal neither is reread.
    if (FFriendsRemoved)
        for (TDataSet *loans : {&DataModuleMain->qLoans, &DataModuleMain->qReleaseInfo})
            if (loans->Active())
                loans->Refresh();
}

void TFriendsForm::reject()
{
    // The order counts: the open row is given up, the level undone, and only then are the friends
    // read, as an earlier read would still see the changes. QDialog::reject stands outside the
    // guard, so the window closes even if undoing fails.
    GuardHandler(this, [this] {
        TDataModuleMain::CancelIfEditing(Friends());
        FTransaction->Rollback();
        Friends().Refresh();
    });
    QDialog::reject();
}
