#pragma once
// The keyboard-state panel of a ribbon window's status bar: "CAPS", "NUM" and "SCRL" (greyed
// while off, blank where the display server cannot tell) and "OVR"/"INS" for the insert
// mode that the Insert key flips.

#include <array>
#include <memory>

#include <QWidget>

class QLabel;
class TX11LockKeys;

class TKeyboardStatePanel : public QWidget
{
public:
    explicit TKeyboardStatePanel(QWidget *Parent);
    ~TKeyboardStatePanel() override;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void Refresh();

    std::array<QLabel *, 3> FLockLabels{};
    QLabel *FInsertLabel = nullptr;
    std::unique_ptr<TX11LockKeys> FLockKeys;
    bool FOverwrite = false;
};
