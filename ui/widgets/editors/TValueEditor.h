#pragma once
// The base of the shared value editors. An editor holds one value as a QVariant; an invalid
// QVariant is NULL, a state of its own that shows as an empty editor (a check box shows it
// unchecked). Windows read and write values through this interface only, so the same editor
// serves the keyword box, the filter builder, the multi-edit dialog and the record editors.

#include <optional>

#include <QVariant>
#include <QWidget>

class TValueEditor : public QWidget
{
    Q_OBJECT
public:
    explicit TValueEditor(QWidget *Parent = nullptr);
    ~TValueEditor() override;

    // The value typed for storing (int, qlonglong, double, bool, QDate or QString); an
    // invalid QVariant while the editor is empty.
    virtual QVariant Value() const = 0;
    // Shows Value; a NULL value empties the editor. ValueChanged follows when the value
    // differs from the shown one.
    virtual void SetValue(const QVariant &Value) = 0;
    bool IsEmpty() const { return Value().isNull(); }
    void Clear() { SetValue(QVariant()); }
    // The text the editor shows for its value (a dictionary name, a formatted price...);
    // empty while the editor is empty.
    virtual QString DisplayText() const = 0;
    virtual void SetReadOnly(bool ReadOnly) = 0;
    // The typed text the editor cannot read (its value stays the one it had before the
    // typing); empty while the text reads.
    virtual QString UnreadableText() const { return {}; }
    // In a dialog that starts with no value (multi-edit, the loan dialog, the filter builder)
    // there is nothing to show again: a text the box cannot read stays when the box is left,
    // for the dialog's OK to refuse.
    void SetKeepsUnreadableText(bool Keeps) { FKeepsUnreadableText = Keeps; }
    // Shows the editor at once and puts its boxes right after Before in the Tab order. An
    // editor made at run time, after the widgets beside it, would come last and show only at
    // the next turn of the event loop: a Tab typed right after it was made would skip it, and
    // what is typed next would reach the button that follows the box on the screen.
    void JoinTabOrderAfter(QWidget *Before);

signals:
    // The value changed, by the user or by SetValue.
    void ValueChanged();

protected:
    // Lays out Inner as the one child that fills the editor and takes its focus.
    void SetInner(QWidget *Inner);
    // Takes a typed text's value into Value, telling of a change: Typed when it reads, else
    // the value from before the typing began (Value while this is the typing's first change).
    void TakeTyped(const std::optional<QVariant> &Typed, QVariant &Value);
    // Ends the typing now going on: the next change begins another.
    void EndTyping() { FTypingStart.reset(); }
    // Event takes the focus out of the editor (not into a popup of its own, a context menu, nor
    // to another window, a message box, from which it comes back).
    static bool LeavesEditor(const QEvent *Event);
    // Event brings the focus into the editor (not back from a popup or another window).
    static bool EntersEditor(const QEvent *Event);
    // Leaving the box with Readable or not shows the value again.
    bool ShowsValueOnLeaving(bool Readable) const { return Readable || !FKeepsUnreadableText; }

private:
    // The value before the first change of the typing now going on; nothing between typings.
    std::optional<QVariant> FTypingStart;
    bool FKeepsUnreadableText = false;
};
