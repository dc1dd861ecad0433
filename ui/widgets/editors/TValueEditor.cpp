#include "ui/widgets/editors/TValueEditor.h"

#include <QFocusEvent>
#include <QVBoxLayout>

TValueEditor::TValueEditor(QWidget *Parent) : QWidget(Parent)
{
}

void TValueEditor::SetInner(QWidget *Inner)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Inner);
    setFocusProxy(Inner);
    setSizePolicy(Inner->sizePolicy());
}

QVariant TValueEditor::TypingValue(const std::optional<QVariant> &Typed, const QVariant &Current)
{
    if (!FTypingStart)
        FTypingStart = Current;
    // a text that stops reading takes back what its readable start had set
    return Typed.value_or(*FTypingStart);
}

bool TValueEditor::LeavesEditor(const QEvent *Event)
{
    if (Event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(Event)->reason();
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}
