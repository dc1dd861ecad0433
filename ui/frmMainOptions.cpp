// The main window's options and about commands. Their windows live only for the command,
// also when it ends early through an error.

#include "ui/frmMain.h"

#include "core/db/TDataSet.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "ui/frmAbout.h"
#include "ui/frmOptions.h"
#include "ui/widgets/grid/TGridMain.h"
#include "ui/widgets/ribbon/TRibbon.h"

#include <QScopeGuard>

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
    const auto restore = qScopeGuard([this, &language, &accepted] {
        if (!accepted)
            LoadLanguage(language);
        ApplyLanguage();
        Ribbon->SetNonClientDrawing(NonClientDrawing);
        if (TDataSet *dataSet = GetViewDataSet(GridMain->FocusedView()); dataSet && dataSet->Active())
            dataSet->Refresh();
        ApplyRibbonTheme(ThemeIndex, ColorSchemeAccentIndex);
    });
    TOptionsForm form(this);
    accepted = form.exec() == QDialog::Accepted;
}
