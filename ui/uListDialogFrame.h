#pragma once
// The frame the list dialogs share: the grid above, Add and Remove (Ins, Del) at the left
// below it and OK and Cancel at the right. The buttons run the actions, Remove follows its
// action's enabled state and Cancel rejects the dialog; each dialog binds its own handlers.

class QAction;
class QDialog;
class QPushButton;
class QWidget;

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
