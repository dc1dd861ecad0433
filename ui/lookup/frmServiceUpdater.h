#pragma once
// The service-definition updater: the due decision at start-up and the modal dialog that
// shows a TServiceUpdater run with its progress and a Cancel button.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class TServiceUpdater;

class TServiceUpdaterForm : public QDialog
{
public:
    TServiceUpdaterForm(bool CheckVersion, QWidget *Parent = nullptr);
    ~TServiceUpdaterForm() override;

    int State() const;
    TServiceUpdater *Updater() const { return FUpdater; }
    QPushButton *btnCancel = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QLabel *lText = nullptr;

protected:
    bool event(QEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    void reject() override;

private:
    void FormCreate();
    void WMAppStarted();
    void DownloadProgress(qint64 BytesDone, qint64 TotalSize);
    void btnCancelClick();

    TServiceUpdater *FUpdater;
    QString FGettingUpdatesText;
    bool FStarted = false;
};

// True when the definitions should be updated at this start.
bool IsServiceUpdateDue();
// Shows the dialog on the main window; CheckVersion asks the server for its version first.
// A failed run shows a message; so does a refused archive when the user asked for the update.
void RunServiceUpdater(bool CheckVersion);
