#include "ui/widgets/ribbon/TRibbonKeyboard.h"

#include "ui/widgets/ribbon/TRibbon.h"
#include "ui/widgets/ribbon/TRibbonGroup.h"
#include "ui/widgets/ribbon/TRibbonTab.h"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>

namespace {

bool IsAltAlone(const QKeyEvent &Event)
{
    return Event.key() == Qt::Key_Alt && (Event.modifiers() & ~(Qt::AltModifier | Qt::KeypadModifier)) == 0;
}

bool IsPlain(const QKeyEvent &Event, Qt::KeyboardModifiers Allowed = Qt::KeypadModifier)
{
    return (Event.modifiers() & ~Allowed) == 0;
}

// Shift+Tab, as platforms send it (Backtab) or as it is pressed.
bool IsBackTab(const QKeyEvent &Event)
{
    return Event.key() == Qt::Key_Backtab || (Event.key() == Qt::Key_Tab && Event.modifiers() == Qt::ShiftModifier);
}

bool IsRunKey(const QKeyEvent &Event)
{
    return IsPlain(Event) && (Event.key() == Qt::Key_Return || Event.key() == Qt::Key_Enter || Event.key() == Qt::Key_Space);
}

bool IsCommandButton(const QWidget *Widget)
{
    const auto *button = qobject_cast<const QToolButton *>(Widget);
    return button && button->defaultAction();
}

// The widgets of Parent that take the focus in the ribbon: command buttons, and boxes that
// take it anyway (their own inner widgets are theirs).
void CollectCommands(QWidget *Parent, QWidget *Group, QList<QWidget *> &Commands)
{
    for (QObject *child : Parent->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget->isWindow() || !widget->isVisibleTo(Group))
            continue;
        if (IsCommandButton(widget) || (widget->focusPolicy() & Qt::TabFocus))
            Commands << widget;
        else
            CollectCommands(widget, Group, Commands);
    }
}

// A group's commands column by column, each column from the top.
QList<QWidget *> CommandsOf(TRibbonGroup *Group)
{
    QList<QWidget *> commands;
    CollectCommands(Group, Group, commands);
    std::stable_sort(commands.begin(), commands.end(), [Group](const QWidget *A, const QWidget *B) {
        const QPoint a = A->mapTo(Group, QPoint());
        const QPoint b = B->mapTo(Group, QPoint());
        return a.x() != b.x() ? a.x() < b.x() : a.y() < b.y();
    });
    commands.removeIf([](const QWidget *Command) { return !Command->isEnabled(); });
    return commands;
}

} // namespace

TRibbonKeyboard::TRibbonKeyboard(TRibbon &Ribbon, QTabBar &Tabs, QToolButton &ApplicationButton)
    : QObject(&Ribbon), FRibbon(Ribbon), FTabs(Tabs), FApplicationButton(ApplicationButton)
{
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *Now) { FocusChanged(Now); });
}

void TRibbonKeyboard::Enter()
{
    if (!FRibbon.isVisible() || FTabs.count() == 0)
        return;
    FReturnFocus = QApplication::focusWidget();
    FActive = true;
    FTabs.setFocus(Qt::ShortcutFocusReason);
    ShowTabFocus();
}

void TRibbonKeyboard::Leave()
{
    FActive = false;
    FRibbon.HidePagePopup();
    // Back as it was: a box coming back by a shortcut or Tab would select all its text.
    if (FReturnFocus)
        FReturnFocus->setFocus(Qt::OtherFocusReason);
    else if (QWidget *focus = QApplication::focusWidget(); focus && InRibbon(focus))
        focus->clearFocus();
    FReturnFocus.clear();
    ShowTabFocus();
}

bool TRibbonKeyboard::eventFilter(QObject *Watched, QEvent *Event)
{
    const QEvent::Type type = Event->type();
    if (type == QEvent::MouseButtonPress) {
        FAltAlone = false;
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    const auto &key = static_cast<const QKeyEvent &>(*Event);
    // A key that a shortcut takes never comes as a key press: its override does.
    if (type != QEvent::KeyRelease && key.key() != Qt::Key_Alt)
        FAltAlone = false;
    // Key events come to the window first and then to the widget with the focus (and on to its
    // parents while nobody takes them): only the first widget to get one counts.
    auto *receiver = qobject_cast<QWidget *>(Watched);
    const QWidget *focus = QApplication::focusWidget();
    if (!receiver || (focus ? receiver != focus : !receiver->isWindow()) || !ForThisWindow(receiver))
        return false;
    if (type == QEvent::ShortcutOverride) {
        // The ribbon's keys go before the window's shortcuts (Escape, Enter) while it has the focus.
        if (!FActive || !InRibbon(receiver) || !HandlesKey(receiver, key))
            return false;
        Event->accept();
        return true;
    }
    if (type == QEvent::KeyRelease) {
        if (key.key() != Qt::Key_Alt || !FAltAlone)
            return false;
        FAltAlone = false;
        FActive ? Leave() : Enter();
        return true;
    }
    if (key.key() == Qt::Key_Alt && !key.isAutoRepeat())
        FAltAlone = IsAltAlone(key);
    if (key.key() == Qt::Key_F10 && IsPlain(key)) {
        FActive ? Leave() : Enter();
        return true;
    }
    if (!FActive || !InRibbon(receiver) || !HandlesKey(receiver, key))
        return false;
    return IsOnTabRow(receiver) ? HandleTabRowKey(key) : HandleCommandKey(receiver, key);
}

bool TRibbonKeyboard::InRibbon(const QWidget *Widget) const
{
    // The pop-up page of a minimized ribbon is a window of its own below the ribbon.
    for (; Widget; Widget = Widget->parentWidget())
        if (Widget == &FRibbon)
            return true;
    return false;
}

bool TRibbonKeyboard::ForThisWindow(const QWidget *Receiver) const
{
    // An open menu or list takes its keys itself.
    if (QWidget *popup = QApplication::activePopupWidget(); popup && !InRibbon(popup))
        return false;
    return Receiver->window() == FRibbon.window() || InRibbon(Receiver);
}

bool TRibbonKeyboard::IsOnTabRow(const QWidget *Widget) const
{
    return Widget == &FTabs || Widget == &FApplicationButton;
}

bool TRibbonKeyboard::HandlesKey(const QWidget *Focus, const QKeyEvent &Event) const
{
    const int key = Event.key();
    if (key == Qt::Key_Escape || IsBackTab(Event) || (key == Qt::Key_Tab && IsPlain(Event)))
        return true;
    // Boxes in the ribbon keep their arrows and Enter.
    if (!IsOnTabRow(Focus) && !IsCommandButton(Focus))
        return false;
    if (key == Qt::Key_Down && Event.modifiers() == Qt::AltModifier)
        return true;
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    return (arrow && IsPlain(Event)) || IsRunKey(Event);
}

bool TRibbonKeyboard::HandleTabRowKey(const QKeyEvent &Event)
{
    const bool onApplicationButton = FApplicationButton.hasFocus();
    if (IsBackTab(Event)) {
        if (!onApplicationButton)
            FocusCommand(-1);
        return true;
    }
    switch (Event.key()) {
    case Qt::Key_Escape:
        Leave();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        MoveOnTabRow(Event.key() == Qt::Key_Left ? -1 : 1);
        return true;
    case Qt::Key_Up:
        return true;
    default: // Tab, Down, Enter, Space
        if (onApplicationButton)
            FApplicationButton.showMenu();
        else
            FocusCommand(0);
        return true;
    }
}

bool TRibbonKeyboard::HandleCommandKey(QWidget *Focus, const QKeyEvent &Event)
{
    if (Event.key() == Qt::Key_Escape) {
        Leave();
        return true;
    }
    auto *button = IsCommandButton(Focus) ? static_cast<QToolButton *>(Focus) : nullptr;
    if (button && IsRunKey(Event)) {
        button->click();
        return true;
    }
    if (button && Event.key() == Qt::Key_Down && Event.modifiers() == Qt::AltModifier) {
        if (button->menu())
            button->showMenu();
        return true;
    }
    const QList<QWidget *> commands = Commands();
    const int index = commands.indexOf(Focus);
    const bool back = IsBackTab(Event) || Event.key() == Qt::Key_Left || Event.key() == Qt::Key_Up;
    if (back && index <= 0) {
        FTabs.setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    FocusCommand(back ? index - 1 : index + 1);
    return true;
}

void TRibbonKeyboard::MoveOnTabRow(int Step)
{
    // The places on the row: the application button when it shows, then the tabs that show.
    QList<int> places;
    if (FApplicationButton.isVisibleTo(&FRibbon))
        places << -1;
    for (int tab = 0; tab < FTabs.count(); ++tab)
        if (FTabs.isTabVisible(tab))
            places << tab;
    const int here = places.indexOf(FApplicationButton.hasFocus() ? -1 : FTabs.currentIndex());
    const int there = places.value((here + Step + places.size()) % places.size(), -1);
    if (there < 0) {
        FApplicationButton.setFocus(Qt::ShortcutFocusReason);
        return;
    }
    FTabs.setCurrentIndex(there);
    FTabs.setFocus(Qt::ShortcutFocusReason);
}

QList<QWidget *> TRibbonKeyboard::Commands() const
{
    QList<QWidget *> commands;
    if (TRibbonTab *tab = FRibbon.ActiveTab())
        for (TRibbonGroup *group : tab->Groups())
            if (group->isVisibleTo(tab))
                commands << CommandsOf(group);
    return commands;
}

void TRibbonKeyboard::FocusCommand(int Index)
{
    // A minimized ribbon shows the tab's commands in its pop-up page.
    FRibbon.ShowPagePopup();
    const QList<QWidget *> commands = Commands();
    if (commands.isEmpty())
        return;
    commands[(Index + commands.size()) % commands.size()]->setFocus(Qt::TabFocusReason);
}

void TRibbonKeyboard::FocusChanged(QWidget *Now)
{
    // A click elsewhere in the window ends the keyboard access; a dialog that a command opened
    // does not.
    if (FActive && Now && Now->window() == FRibbon.window() && !InRibbon(Now)) {
        FActive = false;
        FReturnFocus.clear();
    }
    ShowTabFocus();
}

void TRibbonKeyboard::ShowTabFocus()
{
    const bool shown = FTabs.hasFocus();
    if (FTabs.property("keyFocus").toBool() == shown)
        return;
    FTabs.setProperty("keyFocus", shown);
    FTabs.style()->unpolish(&FTabs);
    FTabs.style()->polish(&FTabs);
}
