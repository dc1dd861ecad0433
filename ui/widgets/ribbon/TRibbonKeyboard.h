#pragma once
// Keyboard access to a ribbon, as ribbons have it: F10, or Alt pressed and released alone, puts
// the focus on the active tab; Left and Right move between the tabs (and the application
// button); Tab or Down goes into the tab's commands, where Tab, Shift+Tab and the arrows move
// between them, Enter or Space runs the focused one and Alt+Down opens its drop-down; Escape
// (or F10 or Alt alone again) gives the focus back to where it was. The tabs and commands take
// the focus only this way, so they stay out of the window's Tab order.

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QTabBar;
class QToolButton;
class QWidget;
class TRibbon;

class TRibbonKeyboard : public QObject
{
    Q_OBJECT
public:
    TRibbonKeyboard(TRibbon &Ribbon, QTabBar &Tabs, QToolButton &ApplicationButton);

    bool IsActive() const { return FActive; }
    void Enter();
    void Leave();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    bool InRibbon(const QWidget *Widget) const;
    bool ForThisWindow(const QWidget *Receiver) const;
    bool IsOnTabRow(const QWidget *Widget) const;
    bool HandlesKey(const QWidget *Focus, const QKeyEvent &Event) const;
    bool HandleTabRowKey(const QKeyEvent &Event);
    bool HandleCommandKey(QWidget *Focus, const QKeyEvent &Event);
    void MoveOnTabRow(int Step);
    QList<QWidget *> Commands() const;
    void FocusCommand(int Index);
    void FocusChanged(QWidget *Now);
    void ShowTabFocus();

    TRibbon &FRibbon;
    QTabBar &FTabs;
    QToolButton &FApplicationButton;
    QPointer<QWidget> FReturnFocus;
    bool FActive = false;
    bool FAltAlone = false;   // Alt is down and no other key or button was pressed since
};
