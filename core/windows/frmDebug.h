#pragma once
// The debug window: the lines of DebugLog while the program runs with "-debug". It sits
// directly below the main window, which owns it.

#include <QWidget>

class QPlainTextEdit;

class TDebugForm : public QWidget
{
    Q_OBJECT
public:
    explicit TDebugForm(QWidget *MainForm);
    ~TDebugForm() override;

    // Left edge and width of the main window, top at the main window's bottom edge; the
    // height stays.
    void PlaceUnderMainForm();

    QPlainTextEdit *memDebug;

protected:
    bool event(QEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
    void WMDebugLine(QEvent *Event);
};

// The one debug window, or null.
extern TDebugForm *DebugForm;

// The application's main window, once its creation has finished (null before). Debug
// lines are dropped until there is one.
void SetApplicationMainForm(QWidget *MainForm);
QWidget *ApplicationMainForm();

// Creates and shows DebugForm owned by MainForm when it does not exist yet.
TDebugForm *CreateDebugForm(QWidget *MainForm);
// PlaceUnderMainForm on DebugForm when it exists (the main window calls it when it moves
// or is resized).
void RepositionDebugWindow();
// Makes DebugLog deliver its lines to DebugForm, creating it with the main window as owner
// on the first line. Lines may come from any thread.
void InstallDebugLogSink();
