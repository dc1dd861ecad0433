#pragma once
// The friends list as cards or as a table. Everything done while it is open is one
// transaction level of its own: OK commits it, Cancel (also Esc and the close box) rolls it
// back, nested inside whatever level its caller has open.

#include <memory>

#include <QDialog>

class QAction;
class QPushButton;
class QTabWidget;
class TGridCardView;
class TGridDisplayModel;
class TGridTableView;
class TGridView;
class TTransactionLevel;

class TFriendsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TFriendsForm(QWidget *Owner);
    ~TFriendsForm() override;

    QTabWidget *Grid;
    TGridCardView *GridDBCardView;
    TGridTableView *GridDBTableView;
    QAction *actAdd;
    QAction *actRemove;
    QPushButton *btnAdd;
    QPushButton *btnRemove;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    void ApplyLanguage();
    void actAddExecute();
    void actRemoveExecute();
    void actRemoveUpdate();
    void GridDBCardViewDblClick();
    void btnOKClick();
    void reject() override;

    // The view on show.
    TGridView *ActiveView() const;

protected:
    // A double click beside the records (an empty list's blank area) edits too.
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void FormCreate();
    void CreateViews();
    void ShowFriendDialog();

    TGridDisplayModel *FDisplay;
    std::unique_ptr<TTransactionLevel> FTransaction;
    // Their loans went with them (the database cascades): the loan lists must be read again.
    bool FFriendsRemoved = false;
};
