// The main window's commands that add, edit and remove items, refresh the data and rebuild
// the thumbnails.

#include "ui/mainwindow/frmMain.h"

#include "core/db/TTransactionLevel.h"
#include "core/dmMain.h"
#include "core/uDebug.h"
#include "core/uDialogs.h"
#include "core/uZRStrings.h"
#include "ui/editing/frmEditRelease.h"
#include "ui/editing/frmEditTrack.h"
#include "ui/mainwindow/frmMainCommands.h"
#include "ui/uControlsDisabled.h"
#include "ui/uHandlerGuard.h"
#include "ui/uViewUpdatesSuspended.h"
#include "ui/widgets/grid/TGridMain.h"
#include "ui/widgets/grid/TGridView.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QTimer>

namespace {

// Enabled states can be this many milliseconds out of date, which is why
// actAddReleaseManuallyExecute tests the dataset and the focused record again before it acts.
constexpr int UpdateIntervalMs = 200;
// Releases handled per transaction during the thumbnail rebuild; batches already committed survive
// a failure further on.
constexpr int ThumbnailCommitEvery = 100;

// Dereferences the global on each call, so the data module has to exist before the first command
// or timer tick.
TDataModuleMain &Module()
{
    return *DataModuleMain;
}

} // namespace

void TKRVMainForm::BindEditCommands()
{
    // Name must be in the action table: Action() gives nullptr for an unknown one and the next
    // line would dereference it. The inner lambda takes and drops the checked flag that triggered
    // sends, since the handlers have no parameters.
    const auto bind = [this](const char *Name, void (TKRVMainForm::*Handler)()) {
        QAction *action = Commands->Action(QLatin1String(Name));
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, Guarded(this, [this, Handler](auto &&...) { (this->*Handler)(); }));
    };
    bind("actAddReleaseManually", &TKRVMainForm::actAddReleaseManuallyExecute);
    bind("actEditItem", &TKRVMainForm::actEditItemExecute);
    bind("actRemoveSelected", &TKRVMainForm::actRemoveSelectedExecute);
    bind("actRefresh", &TKRVMainForm::actRefreshExecute);
    bind("actRegenerateThumbnails", &TKRVMainForm::actRegenerateThumbnailsExecute);
    // The availability of these commands is polled, not driven by signals. The timer is a child of
    // the window and stops with it. actRefresh and actRegenerateThumbnails have no update method
    // here and stay enabled as bind left them.
    auto *updates = new QTimer(this);
    connect(updates, &QTimer::timeout, this, [this] {
        actEditItemUpdate();
        actAddReleaseManuallyUpdate();
        actAddMusicUpdate();
        actRemoveSelectedUpdate();
    });
    updates->start(UpdateIntervalMs);
}

void TKRVMainForm::actAddReleaseManuallyUpdate()
{
    // a new track needs a release: the focused track's, so an empty tracks view offers none
    TGridView *view = GridMain->FocusedView();
    // FocusedRecord is asked only of the tracks view, because for another view the left side of ||
    // already decides. Row 0 is a valid focus, hence >= 0.
    Commands->Action(QStringLiteral("actAddReleaseManually"))
        ->setEnabled(Module().Connected() && (view != GridMain->View(mvTracks) || view->FocusedRecord() >= 0));
}

void TKRVMainForm::actAddReleaseManuallyExecute()
{
    TGridView *view = GridMain->FocusedView();
    TDataSet *dataSet = GetViewDataSet(view);
    if (!dataSet)
        return;
    if (view == GridMain->View(mvTracks)) {
        if (view->FocusedRecord() < 0)
            return;
        // Read before Append, because afterwards the fields belong to the new row. With a track of
        // release 12 focused, 12 is kept here and written into the new track.
        const QVariant releaseId = dataSet->FieldByName(QStringLiteral("ReleaseId"))->Value();
        dataSet->Append();
        dataSet->FieldByName(QStringLiteral("ReleaseId"))->SetValue(releaseId);
    } else {
        dataSet->Append();
    }
    // The appended row is still unposted at this point; the editor opens on it and decides whether
    // it is kept.
    actEditItemExecute();
}

void TKRVMainForm::actEditItemUpdate()
{
    TGridView *view = GridMain->FocusedView();
    Commands->Action(QStringLiteral("actEditItem"))->setEnabled(view && view->FocusedRecord() >= 0);
}

void TKRVMainForm::actEditItemExecute()
{
    // Both editors get the same four callbacks, which hand over to the window's own navigation.
    // They capture only the window, and the editors are locals of this method, so the callbacks
    // can't outlive it.
    const auto canGoNext = [this](QObject *Sender, bool &Allowed) { CanGoNext(Sender, Allowed); };
    const auto canGoPrior = [this](QObject *Sender, bool &Allowed) { CanGoPrior(Sender, Allowed); };
    const auto goNext = [this](QObject *Sender) { GoNext(Sender); };
    const auto goPrior = [this](QObject *Sender) { GoPrior(Sender); };
    if (GridMain->FocusedView() == GridMain->View(mvTracks)) {
        TEditTrackForm editor(this);
        editor.BindDataSource(&Module().dsTracksAll);
        editor.OnCanGoNext = canGoNext;
        editor.OnCanGoPrior = canGoPrior;
        editor.OnGoNext = goNext;
        editor.OnGoPrior = goPrior;
        const bool saved = editor.exec() == QDialog::Accepted;
        // Runs after either result and ahead of the refresh, so the query is not re-read with a
        // row still being edited. Only the tracks query is refreshed, and only after acceptance;
        // the release branch below does the full refresh whatever the dialog returned.
        TDataModuleMain::CancelIfEditing(Module().qTracksAll); // a new track left unposted
        if (saved)
            Module().qTracksAll.Refresh();
        return;
    }
    {
        // The enclosing braces destroy the editor before actRefreshExecute re-reads the datasets.
        TReleaseEditForm editor(this);
        editor.OnCanGoNext = canGoNext;
        editor.OnCanGoPrior = canGoPrior;
        editor.OnGoNext = goNext;
        editor.OnGoPrior = goPrior;
        editor.exec();
    }
    actRefreshExecute();
}

void TKRVMainForm::actRemoveSelectedUpdate()
{
    TGridView *view = GridMain->FocusedView();
    Commands->Action(QStringLiteral("actRemoveSelected"))->setEnabled(view && view->HasSelectedRecords());
}

void TKRVMainForm::actRemoveSelectedExecute()
{
    if (MessageDlgZR(this, Translate(QStringLiteral("cSConfirmDelete")), QString(), mtConfirmation, mbYesNo) != mrYes)
        return;
    TGridView *view = GridMain->FocusedView();
    TDataSet *dataSet = GetViewDataSet(view);
    {
        // all or nothing: a refused delete leaves every selected record
        TTransactionLevel level(Module().ADConnection);
        // Stands outside the try block, so a Begin that throws is not followed by a Rollback.
        level.Begin();
        try {
            view->DeleteSelectedRecords();
            level.Commit();
        } catch (...) {
            // The rollback comes first, so that the refresh reads the restored rows back into the
            // view. The rethrow passes the error to the guard around the handler and skips the
            // refreshes below.
            level.Rollback();
            dataSet->Refresh();
            throw;
        }
    }
    Module().qTracksAll.Refresh();
    Module().qLoans.Refresh();
    Module().ThumbnailChanged(0);
}

void TKRVMainForm::actRefreshExecute()
{
    QElapsedTimer ticks;
    ticks.start();
    {
        // Held only while the queries are re-read; the scope ends before the dictionaries and the
        // status menu are rebuilt.
        const TControlsDisabled suspended(this, {&Module().qReleasesMain, &Module().qTracksAll});
        for (TDataSet *each : {&Module().qMediaTypes, &Module().qStatuses, &Module().qConditions, &Module().qGenres,
                               &Module().qLocations, &Module().qChannels, &Module().qInstruments, &Module().qFriends,
                               &Module().qLoans, &Module().qReleasesMain, &Module().qOtherPictures,
                               &Module().qLargeImages, &Module().qTracksDetail, &Module().qTracksAll,
                               &Module().qMusiciansPerRelease, &Module().qMusiciansPerTrack, &Module().qReleaseInfo})
            each->Refresh();
    }
    // the names of the dictionaries may have changed too
    Module().LoadDictionaries();
    BuildStatusFilterMenu();
    // a release saved for the first time has its ID only now
    ScheduleDetailsFollowTheView();
    // The ticks in this message are milliseconds, the unit of QElapsedTimer.
    DebugLogFmt(QStringLiteral("Refresh took: %d ticks"), int(ticks.elapsed()));
}

void TKRVMainForm::actRegenerateThumbnailsExecute()
{
    if (MessageDlgZR(this, Translate(QStringLiteral("cSConfirmRegenerateThumbs")), QString(), mtWarning, mbYesNo) != mrYes)
        return;
    TDataSet &releases = Module().qReleasesMain;
    TDataSet &pictures = Module().qLargeImages;
    // the loop walks every release; the command ends on the one it started from
    const std::optional<qint64> startedOn = releases.RowKey(releases.RecNo());
    // Has to be set before the loop posts anything; cleanup resets it on both the normal and the
    // failing path.
    Module().FBulkUpdate = true;
    StatusProgressBar->setRange(0, releases.RecordCount());
    StatusProgressBar->setValue(0);
    StatusPanelProgress->show();
    // the loop lets the window paint, but no command may run meanwhile
    const auto processPaints = [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    // Timers still fire inside this call, because only user input is held back.
    processPaints();
    // Called once on either way out, after the locals of the try block are destroyed. The flag is
    // cleared first, so ThumbnailChanged already runs outside the bulk update.
    const auto cleanup = [&] {
        Module().FBulkUpdate = false;
        StatusPanelProgress->hide();
        Module().ThumbnailChanged(0);
    };
    try {
        // The grids paint once, at the end, not after each thumbnail.
        const TViewUpdatesSuspended paintsHeld(GridMain);
        // Locals go in reverse order: the transaction level, then this one, then paintsHeld. The
        // controls are therefore reconnected while painting is still held.
        const TControlsDisabled suspended(this, {&releases, &pictures});
        TTransactionLevel level(Module().ADConnection);
        level.Begin();
        const int count = releases.RecordCount();
        for (int row = 0; row < count && releases.GotoRow(row); ++row) {
            // The parameter must be set before the query runs, or it would fetch the previous
            // release's pictures. The first pass may find the query closed and opens it; later
            // ones refresh it.
            pictures.SetParamValue(QStringLiteral("ReleaseId"), releases.FieldByName(QStringLiteral("ID"))->Value());
            pictures.Active() ? pictures.Refresh() : pictures.Open();
            if (!pictures.IsEmpty()) {
                // posted unchanged: the after-post handler makes the thumbnail again
                pictures.First();
                pictures.Edit();
                pictures.FieldByName(QStringLiteral("Picture"))->SetValue(pictures.FieldByName(QStringLiteral("Picture"))->Value());
                pictures.Post();
            }
            // Releases without a picture count too, so the bar reaches the maximum taken from
            // RecordCount.
            StatusProgressBar->setValue(row + 1);
            // row starts at 0, so commits fall after rows 99, 199 and so on. With 250 releases
            // that makes two commits here, and the one after the loop takes the last 50.
            if ((row + 1) % ThumbnailCommitEvery == 0) {
                level.Commit();
                level.Begin();
            }
            processPaints();
        }
        level.Commit();
        // The starting release is found again by key and after the refresh, since a row number
        // could point to another release by then.
        releases.Refresh();
        if (startedOn)
            releases.LocateKey(*startedOn);
    } catch (...) {
        cleanup();
        throw;
    }
    cleanup();
    // the pane's queries were left on the last release the loop posted
    DetailsFollowTheView(true);
}
