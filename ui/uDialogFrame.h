#pragma once
// The frames the small dialogs share: their body above, OK and Cancel at the right below it
// (OK the default button, Cancel rejecting the dialog). A list dialog adds Add and Remove
// (Ins, Del) at the left; the buttons run the actions and Remove follows its action's enabled
// state. Each dialog binds its own OK handler.

class QAction;
class QDialog;
class QPushButton;
class QWidget;

void SetUpDialogFrame(QDialog &Dialog, QWidget *Body, QPushButton *OKButton, QPushButton *CancelButton);

struct TListDialogParts
{
    QWidget *Grid;
    QAction *Add;
    QAction *Remove;
    QPushButton *AddButton;
    QPushButton *RemoveButton;
    QPushButton *OKButton;
    QPushButton *CancelButton;
};

void SetUpListDialogFrame(QDialog &Dialog, const TListDialogParts &Parts);
