// The main window's options and about commands. Their windows live only for the command,
// also when it ends early through an error.

#include "ui/frmMain.h"

#include "ui/frmAbout.h"

void TKRVMainForm::actAboutExecute()
{
    TAboutForm form(this);
    form.exec();
}

void TKRVMainForm::actOptionsExecute()
{
}
