/*
 * Shows a list of actions as small buttons and offers a wider list in a drop-down menu. Changes to
 * the items go to FItems, after which RebuildButtons makes the buttons anew and ItemsChanged is
 * emitted. The menu is refilled each time it is about to show, and toggling an offered entry comes
 * back through AddItem or RemoveItem. Actions are held by guarded pointers, so one deleted
 * elsewhere drops out when the lists are next read.
 */
#include "ui/widgets/ribbon/TRibbonQuickAccessToolBar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

namespace {

constexpr int IconSize = 16;

// The stored lists keep the null entries of deleted actions, so they are read through this filter
// and their raw size can exceed the number returned.
QList<QAction *> Alive(const QList<QPointer<QAction>> &Actions)
{
    QList<QAction *> alive;
    for (const QPointer<QAction> &action : Actions)
        if (action)
            alive << action.data();
    return alive;
}

} // namespace

TRibbonQuickAccessToolBar::TRibbonQuickAccessToolBar(QWidget *Parent)
    : QWidget(Parent), FLayout(new QHBoxLayout(this)), FCustomizeButton(new QToolButton(this)),
      FCustomizeMenu(new QMenu(this))
{
    setObjectName(QStringLiteral("RibbonQuickAccess"));
    FLayout->setContentsMargins(2, 1, 2, 1);
    FLayout->setSpacing(1);
    FCustomizeButton->setObjectName(QStringLiteral("RibbonQuickAccessCustomize"));
    FCustomizeButton->setAutoRaise(true);
    FCustomizeButton->setFocusPolicy(Qt::NoFocus);
    FCustomizeButton->setText(QString(QChar(0x25BE))); // small down-pointing triangle
    FCustomizeButton->setPopupMode(QToolButton::InstantPopup);
    FCustomizeButton->setMenu(FCustomizeMenu);
    FLayout->addWidget(FCustomizeButton);
    connect(FCustomizeMenu, &QMenu::aboutToShow, this, &TRibbonQuickAccessToolBar::FillCustomizeMenu);
}

void TRibbonQuickAccessToolBar::AddItem(QAction *Action, QMenu *Menu)
{
    if (!Action)
        return;
    if (Menu)
        FMenus.insert(Action, Menu);
    // Removing an item leaves this list alone, so the command stays in the drop-down, unchecked,
    // and can be put back.
    if (!OfferedItems().contains(Action))
        FOffered << Action;
    if (ContainsItem(Action))
        return;
    FItems << Action;
    RebuildButtons();
    emit ItemsChanged();
}

void TRibbonQuickAccessToolBar::RemoveItem(QAction *Action)
{
    if (FItems.removeAll(Action) == 0)
        return;
    RebuildButtons();
    emit ItemsChanged();
}

bool TRibbonQuickAccessToolBar::ContainsItem(QAction *Action) const
{
    return Action && Items().contains(Action);
}

QList<QAction *> TRibbonQuickAccessToolBar::Items() const
{
    return Alive(FItems);
}

void TRibbonQuickAccessToolBar::SetItems(const QList<QAction *> &Actions)
{
    // Clearing first lets ContainsItem catch duplicates within Actions: A, B, A leaves A, B.
    FItems.clear();
    for (QAction *action : Actions) {
        if (!action || ContainsItem(action))
            continue;
        FItems << action;
        if (!OfferedItems().contains(action))
            FOffered << action;
    }
    RebuildButtons();
    emit ItemsChanged();
}

QList<QAction *> TRibbonQuickAccessToolBar::OfferedItems() const
{
    return Alive(FOffered);
}

QToolButton *TRibbonQuickAccessToolBar::ButtonOf(const QAction *Action) const
{
    for (QToolButton *button : FButtons)
        if (button->defaultAction() == Action)
            return button;
    return nullptr;
}

void TRibbonQuickAccessToolBar::AddCustomizeAction(QAction *Action)
{
    FCustomizeActions << Action;
}

void TRibbonQuickAccessToolBar::SetCustomizeTitle(const QString &Title)
{
    FCustomizeTitle = Title;
    FCustomizeButton->setToolTip(Title);
}

void TRibbonQuickAccessToolBar::RebuildButtons()
{
    // The customize button is not in FButtons and so survives the rebuild.
    qDeleteAll(FButtons);
    FButtons.clear();
    for (QAction *action : Items()) {
        auto *button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setIconSize(QSize(IconSize, IconSize));
        button->setDefaultAction(action);
        button->setToolButtonStyle(action->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
        if (QMenu *menu = FMenus.value(action)) {
            button->setMenu(menu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        // The count of buttons made so far is the index just before the customize button, which
        // therefore stays last.
        FLayout->insertWidget(FButtons.size(), button);
        FButtons << button;
    }
}

void TRibbonQuickAccessToolBar::FillCustomizeMenu()
{
    FCustomizeMenu->clear();
    if (!FCustomizeTitle.isEmpty())
        FCustomizeMenu->addSection(FCustomizeTitle);
    for (QAction *offered : OfferedItems()) {
        // The menu gets an entry of its own rather than the offered action, so that choosing it
        // changes the bar instead of running the command.
        QAction *entry = FCustomizeMenu->addAction(offered->icon(), offered->iconText());
        entry->setCheckable(true);
        // The check mark is set before the connection is made; otherwise filling the menu would
        // itself call AddItem.
        entry->setChecked(ContainsItem(offered));
        connect(entry, &QAction::toggled, this, [this, Offered = QPointer<QAction>(offered)](bool On) {
            if (!Offered)
                return;
            if (On)
                AddItem(Offered);
            else
                RemoveItem(Offered);
        });
    }
    const QList<QAction *> extra = Alive(FCustomizeActions);
    if (!extra.isEmpty())
        FCustomizeMenu->addSeparator();
    FCustomizeMenu->addActions(extra);
}
