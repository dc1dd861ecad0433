// The main window's commands that add music found online: the add-music window, then each
// chosen release stored.

#include "ui/mainwindow/frmMain.h"

#include "core/dmMain.h"
#include "core/uDialogs.h"
#include "core/uObjs.h"
#include "core/uZRStrings.h"
#include "ui/lookup/frmAddMusic.h"
#include "ui/mainwindow/frmMainCommands.h"
#include "ui/uControlsDisabled.h"
#include "ui/uHandlerGuard.h"
#include "ui/widgets/ribbon/TRibbon.h"
#include "ui/widgets/ribbon/TRibbonTab.h"

#include <QAction>
#include <QApplication>
#include <QProgressBar>
#include <QScopeGuard>

namespace {

// Keeps plain text, not the release, because AddMusic() frees each release before the message is
// built.
struct TNotStored
{
    QString Artist;
    QString ReleaseTitle;
    QString ErrorText;
};

// Hides the tabs from last to first, then brings back the wanted one and the options tab. An index
// past the end makes value() return null, and then only the options tab is shown again.
void ShowOnlyTab(TRibbon &Ribbon, int TabIndex)
{
    const QList<TRibbonTab *> tabs = Ribbon.Tabs();
    for (auto tab = tabs.rbegin(); tab != tabs.rend(); ++tab)
        Ribbon.SetTabVisible(*tab, false);
    if (TRibbonTab *shown = tabs.value(TabIndex)) {
        Ribbon.SetTabVisible(shown, true);
        Ribbon.SetActiveTab(shown);
    }
    Ribbon.SetTabVisible(Ribbon.FindTab(QStringLiteral("rtOptions")), true);
}

// The three-argument arg() fills its places in one pass, so a "%1" inside an artist name stays as
// written.
QString NotStoredText(const std::vector<TNotStored> &Releases)
{
    QStringList lines{Translate(QStringLiteral("cSReleasesNotStored"))};
    for (const TNotStored &each : Releases)
        lines.append(QStringLiteral("%1 - %2: %3").arg(each.Artist, each.ReleaseTitle, each.ErrorText));
    return lines.join(QLatin1Char('\n'));
}

// The online add commands and the ribbon tab each opens the add-music window on (-1: all).
const std::pair<const char *, int> AddMusicCommands[] = {
    {"actAddMain", -1}, {"actAddMusic", 0}, {"actAddByBarcode", 1}, {"actAddByCDROM", 2}};

} // namespace

// Each handler holds its own copy of the tab index, so actAddByBarcode opens the window with 1.
void TKRVMainForm::BindAddMusicCommands()
{
    for (const auto &[name, tab] : AddMusicCommands)
        connect(Commands->Action(QLatin1String(name)), &QAction::triggered, this,
                Guarded(this, [this, tab](auto &&...) { AddMusic(tab); }));
}

void TKRVMainForm::actAddMusicUpdate()
{
    // what is found online has nowhere to go without a collection
    const bool connected = DataModuleMain->Connected();
    for (const auto &[name, tab] : AddMusicCommands)
        Commands->Action(QLatin1String(name))->setEnabled(connected);
}

void TKRVMainForm::AddMusic(int TabIndex)
{
    TDataModuleMain &module = *DataModuleMain;
    TAddMusicForm form(this);
    if (TabIndex >= 0)
        ShowOnlyTab(*form.Ribbon, TabIndex);
    form.exec();
    QApplication::processEvents();

    // Ownership moves here whatever exec() returned; an empty list means nothing is stored or
    // refreshed.
    std::vector<std::unique_ptr<TAlbumRelease>> releases = std::move(form.FSelectedReleases);
    std::vector<TNotStored> notStored;
    {
        // The block ends this suspension before the Refresh() calls below. The progress panel,
        // guarded later, is hidden first.
        const TControlsDisabled suspended(this, {&module.qReleasesMain, &module.qReleaseInfo, &module.qTracksDetail,
                                          &module.qTracksAll, &module.qLargeImages});
        // The cast comes before the subtraction so that an empty list gives max(0, -1) = 0; three
        // releases give 0 to 2, the last i.
        StatusProgressBar->setRange(0, std::max(0, int(releases.size()) - 1));
        StatusProgressBar->setValue(0);
        StatusPanelProgress->show();
        const auto hidePanel = qScopeGuard([this] { StatusPanelProgress->hide(); });
        for (std::size_t i = 0; i < releases.size(); ++i) {
            const TDataModuleMain::TAddReleaseResult result = module.AddAlbumRelease(*releases[i]);
            if (!result.Stored)
                notStored.push_back({releases[i]->Artist, releases[i]->ReleaseTitle, result.ErrorText});
            // Frees the release early but keeps the vector's length, so the empty() test below
            // still tells whether anything was chosen.
            releases[i].reset();
            StatusProgressBar->setValue(int(i));
            // Lets the progress repaint while holding back clicks and keys, so no other command
            // starts in mid-loop.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    if (!releases.empty()) {
        module.qReleasesMain.Refresh();
        module.qTracksAll.Refresh();
    }
    if (!notStored.empty())
        MessageDlgZR(this, NotStoredText(notStored), QString(), mtWarning, mbOK);
}
