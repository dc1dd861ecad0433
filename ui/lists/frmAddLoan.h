#pragma once
// Lends the releases its caller lists to one friend: one loan row per checked release. The
// rows are written together by OK, all or none; a date box holding a text it cannot read
// keeps it, and OK refuses it.

#include <array>

#include <QDialog>

class QAction;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TValueEditor;

class TAddLoanForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAddLoanForm(QWidget *Owner);

    // Adds one checked entry; callers add every release before showing the dialog.
    void AddRelease(int ID, const QString &Caption);

    QGroupBox *gbMain;
    QLabel *lAlbum;
    QListWidget *clbAlbums;
    QLabel *lLoanTo;
    TValueEditor *cbLoanTo;
    QLabel *lLoanDate;
    TValueEditor *edtLoanDate;
    QLabel *lDueDate;
    TValueEditor *edtDueDate;
    QLabel *lReturnDate;
    TValueEditor *edtReturnDate;
    QLabel *lDesc;
    QPlainTextEdit *memDescription;
    QAction *actOK;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    void ApplyLanguage();
    void actOKUpdate();
    void actOKExecute();

private:
    void FormCreate();
    bool AnyReleaseChecked() const;
    // The loan, due and return date boxes, in their order.
    std::array<TValueEditor *, 3> DateBoxes() const;
    // A date box holds a text it cannot read: says so, naming the box, and leaves the text
    // there to be mended.
    bool RefusesUnreadableDate();
    void PostLoans();
};
