#pragma once
// The application menu, opened by the application button at the left of the tabs: large
// items with their shortcuts, sub-menus for items with a drop-down, and a row of buttons at
// its foot (e.g. options and exit).

#include <QMenu>

class QHBoxLayout;
class QWidgetAction;

class TRibbonApplicationMenu : public QMenu
{
    Q_OBJECT
public:
    explicit TRibbonApplicationMenu(QWidget *Parent = nullptr);

    void AddItem(QAction *Action);
    // An item that opens Menu, shown with the menu's title and icon.
    void AddSubMenu(QMenu *Menu);
    void AddItemSeparator();
    void AddFooterButton(QAction *Action);

    // The actions of the items (a sub-menu's: its menu action), not of the foot, in order.
    QList<QAction *> Items() const;
    QList<QAction *> FooterActions() const;

private:
    QAction *FFooterSeparator;
    QWidgetAction *FFooter;
    QHBoxLayout *FFooterLayout;
    QList<QAction *> FItems;
    QList<QAction *> FFooterActions;
};
