#include "ui/widgets/editors/TValueEditor.h"

#include <QFocusEvent>
#include <QVBoxLayout>

TValueEditor::TValueEditor(QWidget *Parent) : QWidget(Parent)
{
}

// QWidget's destructor, which runs after this one, takes the focus from the inner widget and
// deletes it: its focus-out and signals would reach handlers of the derived editor, already
// destroyed by then (a pure virtual call, or a dead cell editor handing its value to a row).
TValueEditor::~TValueEditor()
{
    for (QObject *each : findChildren<QObject *>()) {
        each->disconnect(this);
        each->removeEventFilter(this);
    }
}

void TValueEditor::JoinTabOrderAfter(QWidget *Before)
{
    show();
    // the boxes inside take the focus, not the editor: Qt orders only widgets that take it
    QList<QWidget *> boxes;
    QWidget *each = this;
    do {
        if ((each == this || isAncestorOf(each)) && (each->focusPolicy() & Qt::TabFocus))
            boxes << each;
        each = each->nextInFocusChain();
    } while (each != this);
    for (QWidget *box : boxes) {
        setTabOrder(Before, box);
        Before = box;
    }
}

void TValueEditor::SetInner(QWidget *Inner)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Inner);
    setFocusProxy(Inner);
    setSizePolicy(Inner->sizePolicy());
}

void TValueEditor::TakeTyped(const std::optional<QVariant> &Typed, QVariant &Value)
{
    if (!FTypingStart)
        FTypingStart = Value;
    // a text that stops reading takes back what its readable start had set
    QVariant typed = Typed.value_or(*FTypingStart);
    if (typed == Value)
        return;
    Value = std::move(typed);
    emit ValueChanged();
}

namespace {

// The focus moves between the editor and the rest of its window, not to or from a popup or
// another window.
bool CrossesEditor(const QEvent *Event, QEvent::Type Type)
{
    if (Event->type() != Type)
        return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(Event)->reason();
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

} // namespace

bool TValueEditor::LeavesEditor(const QEvent *Event)
{
    return CrossesEditor(Event, QEvent::FocusOut);
}

bool TValueEditor::EntersEditor(const QEvent *Event)
{
    return CrossesEditor(Event, QEvent::FocusIn);
}
