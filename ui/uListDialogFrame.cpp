/*
 * Names, arranges and connects the widgets and actions that a list dialog hands over. Clicks on
 * Add and Remove go through their actions, so button and shortcut take the same path, while OK is
 * left unconnected here.
 */
#include "ui/uListDialogFrame.h"

#include <QAction>
#include <QBoxLayout>
#include <QDialog>
#include <QIcon>
#include <QPushButton>

void SetUpListDialogFrame(QDialog &Dialog, const TListDialogParts &Parts)
{
    Parts.Grid->setObjectName(QStringLiteral("Grid"));
    Parts.Add->setObjectName(QStringLiteral("actAdd"));
    Parts.Remove->setObjectName(QStringLiteral("actRemove"));
    Parts.AddButton->setObjectName(QStringLiteral("btnAdd"));
    Parts.RemoveButton->setObjectName(QStringLiteral("btnRemove"));
    Parts.OKButton->setObjectName(QStringLiteral("btnOK"));
    Parts.CancelButton->setObjectName(QStringLiteral("btnCancel"));
    Parts.Add->setShortcut(Qt::Key_Insert);
    Parts.Remove->setShortcut(Qt::Key_Delete);
    Parts.Add->setIcon(QIcon::fromTheme(QStringLiteral("list-add")));
    Parts.Remove->setIcon(QIcon::fromTheme(QStringLiteral("list-remove")));
    // A shortcut works only once its action belongs to a widget; the dialog serves here.
    Dialog.addActions({Parts.Add, Parts.Remove});

    Parts.OKButton->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Parts.AddButton);
    buttons->addWidget(Parts.RemoveButton);
    buttons->addStretch(1);
    buttons->addWidget(Parts.OKButton);
    buttons->addWidget(Parts.CancelButton);
    // Constructed on the dialog, this layout becomes its layout and makes the placed widgets its
    // children.
    auto *layout = new QVBoxLayout(&Dialog);
    layout->addWidget(Parts.Grid, 1);
    layout->addLayout(buttons);

    QObject::connect(Parts.AddButton, &QPushButton::clicked, Parts.Add, &QAction::trigger);
    QObject::connect(Parts.RemoveButton, &QPushButton::clicked, Parts.Remove, &QAction::trigger);
    // The lambda copies Parts, since the caller's struct may be gone when the signal comes.
    QObject::connect(Parts.Remove, &QAction::changed, Parts.RemoveButton,
                     [Parts] { Parts.RemoveButton->setEnabled(Parts.Remove->isEnabled()); });
    QObject::connect(Parts.CancelButton, &QPushButton::clicked, &Dialog, &QDialog::reject);
}
