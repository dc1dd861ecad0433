// The main window's options and about commands. Their windows live only for the command,
// also when it ends early through an error.

#include "ui/mainwindow/frmMain.h"

#include "core/db/TDataSet.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "ui/dialogs/frmAbout.h"
#include "ui/dialogs/frmOptions.h"
#include "ui/uHandlerGuard.h"
#include "ui/widgets/grid/TGridMain.h"
#include "ui/widgets/ribbon/TRibbon.h"

void TKRVMainForm::actAboutExecute()
{
    TAboutForm form(this);
    form.exec();
}

void TKRVMainForm::actOptionsExecute()
{
    // The dialog loads and previews a chosen language and theme at once: the window takes
    // back what the settings say however the dialog ends, also through an error.
    const QString language = GetCurrentLanguage();
    bool accepted = false;
    try {
        TOptionsForm form(this);
        accepted = form.exec() == QDialog::Accepted;
    } catch (...) {
        ApplyOptionsOutcome(language, false);
        throw;
    }
    ApplyOptionsOutcome(language, accepted);
}

// Each step reports its own failure (a view that cannot be read again while another program
// holds the file), so the others still take effect.
void TKRVMainForm::ApplyOptionsOutcome(const QString &PreviousLanguage, bool Accepted)
{
    GuardHandler(this, [&] {
        if (!Accepted)
            LoadLanguage(PreviousLanguage);
        ApplyLanguage();
    });
    Ribbon->SetNonClientDrawing(NonClientDrawing);
    GuardHandler(this, [this] {
        if (TDataSet *dataSet = GetViewDataSet(GridMain->FocusedView()); dataSet && dataSet->Active())
            dataSet->Refresh();
    });
    GuardHandler(this, [this] { ApplyRibbonTheme(ThemeIndex, ColorSchemeAccentIndex); });
}
