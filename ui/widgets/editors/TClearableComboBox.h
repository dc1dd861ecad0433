#pragma once
// The drop-down list inside the list editors: Delete or Backspace chooses no entry (the
// editor's NULL) and reports it as a choice; letters typed choose the first entry that starts
// with them, also while none is chosen; while read-only it takes no input.

#include <QComboBox>

class TClearableComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TClearableComboBox(QWidget *Parent = nullptr);

    void SetReadOnly(bool ReadOnly);
    bool ReadOnly() const { return FReadOnly; }

protected:
    void keyPressEvent(QKeyEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void wheelEvent(QWheelEvent *Event) override;
    void showPopup() override;

private:
    // Chooses the first entry that starts with Typed while none is chosen; false when Typed
    // is no letter to look for.
    bool SearchesFromTheTop(const QString &Typed);

    bool FReadOnly = false;
};
