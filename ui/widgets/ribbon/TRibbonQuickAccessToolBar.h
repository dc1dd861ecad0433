#pragma once
// The quick access toolbar: small icon buttons above the tabs for the commands the user
// wants at hand, and a drop-down that lists the commands it offers (each checked while it
// is on the bar) followed by the ribbon's own entries (e.g. minimizing the ribbon).

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class QAction;
class QHBoxLayout;
class QMenu;
class QToolButton;

class TRibbonQuickAccessToolBar : public QWidget
{
    Q_OBJECT
public:
    explicit TRibbonQuickAccessToolBar(QWidget *Parent = nullptr);

    // Appends Action (once) and offers it in the drop-down from then on; Menu, when given,
    // drops down from the button's arrow.
    void AddItem(QAction *Action, QMenu *Menu = nullptr);
    void RemoveItem(QAction *Action);
    bool ContainsItem(QAction *Action) const;
    QList<QAction *> Items() const;
    // Replaces the items by Actions, in their order.
    void SetItems(const QList<QAction *> &Actions);
    QList<QAction *> OfferedItems() const;

    QToolButton *ButtonOf(const QAction *Action) const;
    // Entries at the foot of the drop-down.
    void AddCustomizeAction(QAction *Action);
    void SetCustomizeTitle(const QString &Title);

signals:
    void ItemsChanged();

private:
    void RebuildButtons();
    void FillCustomizeMenu();

    QHBoxLayout *FLayout;
    QToolButton *FCustomizeButton;
    QMenu *FCustomizeMenu;
    QString FCustomizeTitle;
    QList<QPointer<QAction>> FItems;
    QList<QPointer<QAction>> FOffered;
    QList<QPointer<QAction>> FCustomizeActions;
    QHash<const QAction *, QPointer<QMenu>> FMenus;
    QList<QToolButton *> FButtons;
};
