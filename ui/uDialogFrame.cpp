/*
 * Gives dialogs a common frame: the body on top taking all spare height, and below it a button row
 * with OK and Cancel at the right. Both public functions end in the same layout helper; the list
 * variant first prepares its add and remove actions and afterwards ties its two buttons to them.
 * The caller creates the widgets and connects OK itself, as only Cancel is wired here.
 */
#include "ui/uDialogFrame.h"

#include <QAction>
#include <QBoxLayout>
#include <QDialog>
#include <QIcon>
#include <QList>
#include <QPushButton>

namespace {

void LayOut(QDialog &Dialog, QWidget *Body, const QList<QPushButton *> &LeftButtons, QPushButton *OKButton,
            QPushButton *CancelButton)
{
    OKButton->setObjectName(QStringLiteral("btnOK"));
    CancelButton->setObjectName(QStringLiteral("btnCancel"));
    OKButton->setDefault(true);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : LeftButtons)
        buttons->addWidget(button);
    // The stretch takes the spare width, keeping LeftButtons at the left edge and the other two at
    // the right.
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto *layout = new QVBoxLayout(&Dialog);
    layout->addWidget(Body, 1);
    layout->addLayout(buttons);
    QObject::connect(CancelButton, &QPushButton::clicked, &Dialog, &QDialog::reject);
}

} // namespace

void SetUpDialogFrame(QDialog &Dialog, QWidget *Body, QPushButton *OKButton, QPushButton *CancelButton)
{
    LayOut(Dialog, Body, {}, OKButton, CancelButton);
}

void SetUpListDialogFrame(QDialog &Dialog, const TListDialogParts &Parts)
{
    Parts.Grid->setObjectName(QStringLiteral("Grid"));
    Parts.Add->setObjectName(QStringLiteral("actAdd"));
    Parts.Remove->setObjectName(QStringLiteral("actRemove"));
    Parts.AddButton->setObjectName(QStringLiteral("btnAdd"));
    Parts.RemoveButton->setObjectName(QStringLiteral("btnRemove"));
    Parts.Add->setShortcut(Qt::Key_Insert);
    Parts.Remove->setShortcut(Qt::Key_Delete);
    Parts.Add->setIcon(QIcon::fromTheme(QStringLiteral("list-add")));
    Parts.Remove->setIcon(QIcon::fromTheme(QStringLiteral("list-remove")));
    // The shortcuts work only once the actions belong to a widget, here the dialog.
    Dialog.addActions({Parts.Add, Parts.Remove});

    LayOut(Dialog, Parts.Grid, {Parts.AddButton, Parts.RemoveButton}, Parts.OKButton, Parts.CancelButton);

    QObject::connect(Parts.AddButton, &QPushButton::clicked, Parts.Add, &QAction::trigger);
    QObject::connect(Parts.RemoveButton, &QPushButton::clicked, Parts.Remove, &QAction::trigger);
    // Parts is copied because the lambda outlives this call, and the button as context ends the
    // connection with it.
    QObject::connect(Parts.Remove, &QAction::changed, Parts.RemoveButton,
                     [Parts] { Parts.RemoveButton->setEnabled(Parts.Remove->isEnabled()); });
}
