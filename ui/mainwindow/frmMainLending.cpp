// Lending and the collection's side windows opened from the main window.
#include "ui/mainwindow/frmMain.h"

#include <QAction>
#include <QSet>

#include "core/db/TDataSet.h"
#include "core/dmMain.h"
#include "ui/lists/frmAddLoan.h"
#include "ui/lists/frmDictionaries.h"
#include "ui/lists/frmFriends.h"
#include "ui/lists/frmLoanManager.h"
#include "ui/lists/frmStats.h"
#include "ui/mainwindow/frmMainCommands.h"
#include "ui/uHandlerGuard.h"
#include "ui/uViewUpdatesSuspended.h"
#include "ui/widgets/grid/TGridMain.h"
#include "ui/widgets/grid/TGridView.h"

namespace {

// One release on its way to the loan form. The ID is what tells releases apart; the caption is
// only shown and may be equal for two of them.
struct TLentRelease
{
    qint64 ID = 0;
    QString Caption;
};

// A field the data set lacks gives an empty text instead of an error, so a caption can still be
// put together from the parts that are there.
QString RowText(const TDataSet &DataSet, int Record, const QString &FieldName)
{
    const TField *field = DataSet.FindField(FieldName);
    return field ? DataSet.RowValue(Record, field->Index()).toString() : QString();
}

// The releases behind the selected records of View, each once: a selected track stands for
// its release.
QList<TLentRelease> SelectedReleases(const TGridView &View)
{
    const TDataSet *dataSet = View.DataSet();
    QList<TLentRelease> releases;
    if (!dataSet)
        return releases;
    // This field decides how every record is read: with it, the rows are taken as tracks that name
    // their release; without it, the row's own key is the release's ID.
    const TField *releaseOfTrack = dataSet->FindField(QStringLiteral("ReleaseId"));
    QSet<qint64> seen;
    for (const int record : View.SelectedRecords()) {
        TLentRelease release;
        if (releaseOfTrack) {
            bool ok = false;
            // A value that does not convert to a number clears ok, and the record is skipped;
            // otherwise it would join the list as release 0.
            release.ID = dataSet->RowValue(record, releaseOfTrack->Index()).toLongLong(&ok);
            if (!ok)
                continue;
            release.Caption = RowText(*dataSet, record, QStringLiteral("ReleaseArtist")) + QStringLiteral(" - ")
                              + RowText(*dataSet, record, QStringLiteral("ReleaseName"));
        } else {
            const std::optional<qint64> key = dataSet->RowKey(record);
            if (!key)
                continue;
            release.ID = *key;
            release.Caption = RowText(*dataSet, record, QStringLiteral("Release"));
        }
        // The list keeps the order of the selection and the set answers the lookup. Tracks with
        // the ReleaseId values 7, 7 and 9 give two entries, 7 and 9, and 7 keeps the caption of
        // its first track.
        if (!seen.contains(release.ID)) {
            seen.insert(release.ID);
            releases.append(release);
        }
    }
    return releases;
}

} // namespace

void TKRVMainForm::BindLendingCommands()
{
    // Handler is captured by value because the connection runs it long after bind has returned. An
    // action is enabled only once its handler is connected.
    const auto bind = [this](const char *Name, void (TKRVMainForm::*Handler)()) {
        QAction *action = Commands->Action(QLatin1String(Name));
        connect(action, &QAction::triggered, this, Guarded(this, [this, Handler] { (this->*Handler)(); }));
        action->setEnabled(true);
    };
    bind("actLoanSelected", &TKRVMainForm::actLoanSelectedExecute);
    bind("actLoanManager", &TKRVMainForm::actLoanManagerExecute);
    bind("actEditFriends", &TKRVMainForm::actEditFriendsExecute);
    bind("actShowStats", &TKRVMainForm::actShowStatsExecute);
    const std::pair<const char *, TDictionaryLevel> dictionaries[] = {
        {"actEditMediaTypes", dlMediaTypes}, {"actEditStatuses", dlStatuses},     {"actEditGenres", dlGenres},
        {"actEditConditions", dlConditions}, {"actEditChannels", dlChannels}, {"actEditInstruments", dlInstruments}};
    for (const auto &[name, level] : dictionaries) {
        QAction *action = Commands->Action(QLatin1String(name));
        // level is copied into the lambda under its own name, since the loop's binding is gone by
        // the time the action is triggered.
        connect(action, &QAction::triggered, this,
                Guarded(this, [this, level = level] { EditDictionaries(level, true); }));
        action->setEnabled(true);
    }
    // The caption button passes false for Single, so the form starts at the media types without
    // being held to them.
    connect(Commands->BarDictionariesCaptionButtons0, &QAction::triggered, this,
            Guarded(this, [this] { EditDictionaries(dlMediaTypes, false); }));
    Commands->BarDictionariesCaptionButtons0->setEnabled(true);
}

// The statuses feed the status filter menu: it is built again once they may have changed.
void TKRVMainForm::EditDictionaries(int Level, bool Single)
{
    bool accepted = false;
    {
        // The inner block ends the form and the suspension before the menu is rebuilt. Being
        // declared last, the suspension goes first, so the view updates again while the form still
        // exists.
        TDictionaryForm form(this);
        form.SetActiveLevel(TDictionaryLevel(Level));
        form.SetSingleDictionary(Single);
        TViewUpdatesSuspended suspended(GridMain->FocusedView());
        accepted = form.exec() == QDialog::Accepted;
    }
    // A form not held to one dictionary may have changed the statuses whatever Level it started
    // on, so accepting it always rebuilds. Accepting only the genres, for example, leaves the menu
    // alone.
    if (accepted && (!Single || Level == dlStatuses))
        BuildStatusFilterMenu();
}

void TKRVMainForm::actLoanSelectedExecute()
{
    TGridView *view = GridMain->FocusedView();
    TAddLoanForm form(this);
    // Without a focused view the form still opens, just with no releases filled in.
    if (view) {
        for (const TLentRelease &release : SelectedReleases(*view))
            form.AddRelease(int(release.ID), release.Caption);
    }
    TViewUpdatesSuspended suspended(view);
    // The suspension lasts to the end of the method, so the release's info is read again while the
    // view is still held.
    if (form.exec() == QDialog::Accepted)
        ReadLoanOfTheShownRelease();
}

void TKRVMainForm::actLoanManagerExecute()
{
    TLoanManagerForm form(this);
    TViewUpdatesSuspended suspended(GridMain->FocusedView());
    if (form.exec() == QDialog::Accepted)
        ReadLoanOfTheShownRelease();
}

// Both loan commands end here after an accepted dialog; a cancelled one skips the read.
void TKRVMainForm::ReadLoanOfTheShownRelease()
{
    // the pane's "loaned to" comes with the release's info
    DataModuleMain->qReleaseInfo.Refresh();
}

void TKRVMainForm::actEditFriendsExecute()
{
    TFriendsForm form(this);
    TViewUpdatesSuspended suspended(GridMain->FocusedView());
    // The result is not looked at: nothing in the window is read again after this form, however it
    // closes.
    form.exec();
}

void TKRVMainForm::actShowStatsExecute()
{
    TStatsForm form(this);
    TViewUpdatesSuspended suspended(GridMain->FocusedView());
    form.exec();
}
