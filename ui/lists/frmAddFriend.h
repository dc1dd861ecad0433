#pragma once
// Edits the one friend row that the friends dialog appended or put in edit state. OK keeps
// the row only with a name; Cancel, Esc and the close box all discard it, so a row without a
// name is never stored from here.

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class TBindingGroup;
class TMemoEdit;
class TPictureEdit;
class TValueEditor;

class TAddFriendForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAddFriendForm(QWidget *Owner);

    QGroupBox *gbMain;
    QLabel *lFriend;
    TValueEditor *edtName;
    QLabel *lDesc;
    TMemoEdit *memDesc;
    TPictureEdit *imgPic;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    void ApplyLanguage();
    void btnOKClick();
    void reject() override;

private:
    void FormCreate();

    TBindingGroup *FBindings;
};
