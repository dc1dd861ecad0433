/*
 * Decides whether the service definitions are due for an update and runs that update in a modal
 * dialog. RunServiceUpdater shows the dialog, whose first show event posts a message, and handling
 * that message starts the updater. From then on the updater drives the dialog through two
 * callbacks, one for progress and one that closes it when the run ends. Cancelling only passes the
 * request to the updater, and the outcome is read from State() once exec() has returned.
 */
#include "ui/lookup/frmServiceUpdater.h"

#include "core/uDebug.h"
#include "core/uDialogs.h"
#include "core/uFileUtils.h"
#include "core/uMessages.h"
#include "core/uZRStrings.h"
#include "lookup/uInfoGrabber.h"
#include "lookup/updater/TServiceUpdater.h"
#include "lookup/updater/uUpdateSettings.h"
#include "ui/mainwindow/frmMain.h"
#include "ui/widgets/ribbon/TRibbonSkin.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

TServiceUpdaterForm::TServiceUpdaterForm(bool CheckVersion, QWidget *Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      FUpdater(new TServiceUpdater(CheckVersion, this))
{
    setWindowTitle(QStringLiteral("Updating..."));
    setFixedSize(338, 68);
    setAutoFillBackground(true);
    setPalette(MakeWhiteSurfacePalette(palette()));

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setTextVisible(false);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setDefault(true);
    lText = new QLabel(QStringLiteral("Getting updates..."), this);
    layout->addWidget(ProgressBar, 0, 0);
    layout->addWidget(btnCancel, 0, 1);
    layout->addWidget(lText, 1, 0, 1, 2);

    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    FUpdater->OnProgress = [this](qint64 BytesDone, qint64 TotalSize) { DownloadProgress(BytesDone, TotalSize); };
    // Accepted says nothing about success: RunServiceUpdater ignores the result of exec() and
    // judges the run by State().
    FUpdater->OnFinished = [this] { done(QDialog::Accepted); };
    FormCreate();
}

TServiceUpdaterForm::~TServiceUpdaterForm() = default;

int TServiceUpdaterForm::State() const
{
    return FUpdater->State();
}

void TServiceUpdaterForm::FormCreate()
{
    // Replaces the literals set in the constructor, except for lText, which keeps its text until
    // the first DownloadProgress call.
    setWindowTitle(Translate(QStringLiteral("cSUpdatesCaption")));
    FGettingUpdatesText = Translate(QStringLiteral("cSGettingUpdates"));
    btnCancel->setText(Translate(QStringLiteral("cSUpdatesCancelButton")));
}

void TServiceUpdaterForm::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    if (FStarted)
        return;
    FStarted = true;
    DebugLog(QStringLiteral("TServiceUpdaterForm.FormShow()"));
    // The run starts from event(), not here, so that exec() can enter its loop first; a done()
    // called before that would have no loop to end.
    PostAppMessage(this, WM_APP_STARTED);
}

bool TServiceUpdaterForm::event(QEvent *Event)
{
    if (Event->type() == AppMessageEventType(WM_APP_STARTED)) {
        WMAppStarted();
        return true;
    }
    return QDialog::event(Event);
}

void TServiceUpdaterForm::WMAppStarted()
{
    QApplication::processEvents();
    FUpdater->Start();
}

void TServiceUpdaterForm::DownloadProgress(qint64 BytesDone, qint64 TotalSize)
{
    QString text = FGettingUpdatesText;
    // A total of 0 still takes this branch and gives a maximum of 1, since a 0 to 0 range would
    // turn the bar into a busy one.
    if (TotalSize >= 0) {
        // The bar counts in KiB so that archives beyond 2 GiB still fit its int range.
        const int maximum = int(qMin<qint64>(TotalSize / 1024 + 1, INT_MAX));
        if (ProgressBar->maximum() != maximum)
            ProgressBar->setMaximum(maximum);
        // For 10000 bytes the maximum is 9 + 1 = 10 and the last value is 9, so the bar ends just
        // short of full.
        ProgressBar->setValue(int(qMin<qint64>(BytesDone / 1024, maximum)));
        text += QStringLiteral(" %1 / %2").arg(FormatFileSize(BytesDone), FormatFileSize(TotalSize));
    } else {
        ProgressBar->setRange(0, 0);  // no length announced: a busy bar
        text += QLatin1Char(' ') + FormatFileSize(BytesDone);
    }
    if (lText->text() != text)
        lText->setText(text);
}

void TServiceUpdaterForm::btnCancelClick()
{
    FUpdater->Cancel();
}

void TServiceUpdaterForm::reject()
{
    // Escape cancels like the button; the dialog closes when the run has ended.
    if (FUpdater->Finished())
        QDialog::reject();
    else
        btnCancelClick();
}

bool IsServiceUpdateDue()
{
    // This only gathers the two inputs, the presence of the definitions file and the current time;
    // the rule itself is in IsUpdateDueAt.
    return IsUpdateDueAt(QFileInfo::exists(InfoGrabberFileName()), QDateTime::currentDateTime());
}

void RunServiceUpdater(bool CheckVersion)
{
    QWidget *owner = KRVMainForm ? static_cast<QWidget *>(KRVMainForm) : QApplication::activeWindow();
    auto form = std::make_unique<TServiceUpdaterForm>(CheckVersion, owner);
    form->setWindowModality(Qt::ApplicationModal);
    form->exec();
    // The state is read through the form's updater, so it has to be fetched before the form is
    // destroyed.
    const int state = form->State();
    form.reset();
    // After the user's own request a refused archive is reported too: silence would read as success.
    if (state == usFailed || (state == usUnpackFailed && !CheckVersion))
        MessageDlgZR(owner, Translate(QStringLiteral("cSErrorFailedToUpdate")), Translate(QStringLiteral("cSDlgTypeError")),
                     mtError, TMsgDlgButtons{mbOK});
}
