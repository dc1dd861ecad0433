#pragma once
// Every event handler and slot that can fail runs through here. An exception that leaves a Qt
// event handler ends the program (losing the layout and the settings), so the failure is shown
// in the program's message box instead and the window stays usable.

#include <functional>
#include <type_traits>
#include <utility>

class QWidget;

// Runs Handler; shows what it throws (owned by Owner) and returns false then.
bool GuardHandler(QWidget *Owner, const std::function<void()> &Handler);

// A slot for connect() that runs Slot through GuardHandler. Slot may take fewer arguments
// than the signal sends, as with any slot: the constraint lets connect() find how many.
template <typename TSlot>
auto Guarded(QWidget *Owner, TSlot Slot)
{
    return [Owner, Slot = std::move(Slot)](auto &&...Args) -> void
        requires std::is_invocable_v<const TSlot &, decltype(Args)...>
    {
        GuardHandler(Owner, [&] { Slot(std::forward<decltype(Args)>(Args)...); });
    };
}
