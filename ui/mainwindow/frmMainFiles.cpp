// The main window's database commands (new, open, save, save as, optimize), the exports of the
// focused view and printing.

#include "ui/mainwindow/frmMain.h"

#include "core/dmMain.h"
#include "core/uDialogs.h"
#include "core/uFileUtils.h"
#include "core/uFormat.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "ui/mainwindow/frmDetails.h"
#include "ui/mainwindow/frmMainCommands.h"
#include "ui/uHandlerGuard.h"
#include "ui/widgets/export/TPdfOptionsDialog.h"
#include "ui/widgets/grid/TGridMain.h"
#include "ui/widgets/grid/TGridView.h"
#include "ui/widgets/report/TGridReport.h"
#include "ui/widgets/report/TReportPrinting.h"
#include "ui/widgets/ribbon/TRibbon.h"

#include <sys/stat.h>

#include <QAction>
#include <QFileInfo>

namespace {

const QString AllFilesFilter = QStringLiteral("All files (*)");

// The same file: the same device and inode when both exist, else the same canonical path
// (links resolved, letter case counting).
bool IsSameFile(const QString &A, const QString &B)
{
    struct stat a {}, b {};
    if (::stat(QFile::encodeName(A).constData(), &a) == 0 && ::stat(QFile::encodeName(B).constData(), &b) == 0)
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    const auto canonical = [](const QString &Path) {
        const QFileInfo info(Path);
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
    };
    return canonical(A) == canonical(B);
}

} // namespace

void TKRVMainForm::BindFileCommands()
{
    // Each command is a working one from here on, with or without an open collection.
    const auto bind = [this](const char *Name, auto Handler) {
        QAction *action = Commands->Action(QLatin1String(Name));
        connect(action, &QAction::triggered, this, [this, Handler] { GuardHandler(this, Handler); });
        action->setEnabled(true);
    };
    bind("actSaveDatabase", [this] { actSaveDatabaseExecute(); });
    bind("actNewDatabase", [this] { actNewDatabaseExecute(); });
    bind("actOpenDatabase", [this] { actOpenDatabaseExecute(); });
    bind("actSaveDatabaseAs", [this] { actSaveDatabaseAsExecute(); });
    bind("actVacuumDB", [this] { actVacuumDBExecute(); });
    bind("actExportToExcel", [this] { actExportExecute(TExportFormat::Excel); });
    bind("actExportToHTML", [this] { actExportExecute(TExportFormat::HTML); });
    bind("actExportToText", [this] { actExportExecute(TExportFormat::Text); });
    bind("actExportToXML", [this] { actExportExecute(TExportFormat::XML); });
    bind("actExportToPDF", [this] { actExportToPDFExecute(); });
    bind("actPrint", [this] { actPrintExecute(); });
    bind("actQuickPrint", [this] { actQuickPrintExecute(); });
    bind("actPrintPreview", [this] { actPrintPreviewExecute(); });
    connect(GridMain, &TGridMain::DataChanged, this, &TKRVMainForm::actExportUpdate);
    connect(GridMain, &TGridMain::FocusedViewChanged, this, &TKRVMainForm::actExportUpdate);
    actExportUpdate();
}

bool TKRVMainForm::CheckConnected()
{
    if (DataModuleMain->Connected())
        return true;
    MessageDlgZR(this, Translate(QStringLiteral("cSDBNotConnected")), QString(), mtWarning, mbOK);
    return false;
}

void TKRVMainForm::SetUpDatabaseDialog(TFileDialog &Dialog)
{
    Dialog.SetFilters({QStringLiteral("Database File (*.db)"), AllFilesFilter});
    Dialog.SetDefaultSuffix(QStringLiteral("db"));
    Dialog.SetFolder(GetDefaultDBFolder());
}

void TKRVMainForm::actSaveDatabaseExecute()
{
    // A picture left unposted (its post was refused) is the one other pending change; every
    // command that switches or copies the file begins here.
    FrameDetails->imgLargePicExit();
    DataModuleMain->CommitIfActive();
}

void TKRVMainForm::actNewDatabaseExecute()
{
    actSaveDatabaseExecute();
    SetUpDatabaseDialog(SaveDialog);
    if (!SaveDialog.Execute(this))
        return;
    // Built beside the chosen file and renamed over it, so a failure keeps what was there.
    DataModuleMain->CreateDatabase(SaveDialog.FileName(), TDataModuleMain::GetNewDatabaseScript());
    OpenCollectionFile(SaveDialog.FileName());
}

void TKRVMainForm::actOpenDatabaseExecute()
{
    SetUpDatabaseDialog(OpenDialog);
    if (!OpenDialog.Execute(this))
        return;
    actSaveDatabaseExecute();
    OpenCollectionFile(OpenDialog.FileName());
    FrameDetails->GridTracksTableViewDataControllerDataChanged();
}

void TKRVMainForm::actSaveDatabaseAsExecute()
{
    if (!CheckConnected())
        return;
    SetUpDatabaseDialog(SaveDialog);
    if (!SaveDialog.Execute(this))
        return;
    actSaveDatabaseExecute();
    const QString target = SaveDialog.FileName();
    if (IsSameFile(DBPath, target))
        return;
    QString reason;
    if (!CopyFileChecked(DBPath, target, &reason)) {
        MessageDlgZR(this, FormatArgs(Translate(QStringLiteral("cSSaveAsFailed")), target, reason), QString(),
                     mtError, mbOK);
        return;
    }
    OpenCollectionFile(target);
}

void TKRVMainForm::actVacuumDBExecute()
{
    if (!CheckConnected())
        return;
    actSaveDatabaseExecute();
    if (MessageDlgZR(this, Translate(QStringLiteral("cSConfirmOptimization")), QString(), mtWarning, mbYesNo) == mrYes)
        DataModuleMain->CompactDatabase();
}

void TKRVMainForm::OpenCollectionFile(const QString &FileName)
{
    const QString previous = DBPath;
    try {
        DataModuleMain->OpenDatabase(FileName);
    } catch (...) {
        // Half opened: nothing stays connected, and the next start opens the old collection.
        DataModuleMain->Disconnect();
        DBPath = previous;
        CollectionOpened();
        throw;
    }
    // A file that failed the probe changed nothing (the module said so).
    if (DBPath != FileName)
        return;
    SaveDBPath();
    CollectionOpened();
}

void TKRVMainForm::CollectionOpened()
{
    Ribbon->SetDocumentName(QFileInfo(DBPath).fileName());
    // Statuses and the criteria on them hold the old file's IDs.
    RemoveFilterItem(FStatusFilterItem);
    RemoveFilterItem(FSearchFilterItem);
    BuildStatusFilterMenu();
    actExportUpdate();
}

void TKRVMainForm::actExportUpdate()
{
    TDataSet *dataSet = GetViewDataSet(GridMain->FocusedView());
    const bool any = dataSet && dataSet->Active() && !dataSet->IsEmpty();
    for (const char *name : {"actExportToExcel", "actExportToHTML", "actExportToText", "actExportToXML", "actExportToPDF"})
        Commands->Action(QLatin1String(name))->setEnabled(any);
}

void TKRVMainForm::ExportFocusedView(TExportFormat Format, const QString &FileName)
{
    ExportGridView(*GridMain->FocusedView(), Format, FileName);
}

void TKRVMainForm::actExportExecute(TExportFormat Format)
{
    const TExportFormatInfo &format = ExportFormatInfo(Format);
    SaveDialog.SetFileName(QString());
    SaveDialog.SetDefaultSuffix(QLatin1String(format.Suffix));
    SaveDialog.SetFilters({QLatin1String(format.Filter), AllFilesFilter});
    if (!SaveDialog.Execute(this))
        return;
    const QString written = ExportFileName(SaveDialog.FileName(), Format);
    // The dialog asked about the name chosen, not about the one written.
    if (written != SaveDialog.FileName() && QFileInfo::exists(written) &&
        MessageDlgZR(this, FormatArgs(Translate(QStringLiteral("cSConfirmOverwriteExport")), written), QString(),
                     mtConfirmation, mbYesNo) != mrYes)
        return;
    ExportFocusedView(Format, written);
    ShellOpen(written);
}

void TKRVMainForm::actExportToPDFExecute()
{
    // The report's own dialog: the shared one keeps the name New and Save as start with.
    TFileDialog dialog(TFileDialogKind::Save);
    dialog.SetDefaultSuffix(QStringLiteral("pdf"));
    dialog.SetFilters({QStringLiteral("PDF Document (*.pdf)")});
    if (!dialog.Execute(this))
        return;
    TPdfOptions options;
    if (!ExecutePdfOptions(this, options))
        return;
    const QString written = dialog.FileName();
    WritePdfReport(
        written, [this, &options](QPagedPaintDevice &Device) { PrintFocusedView(Device, options.Title); }, options.Title);
    if (options.OpenAfterwards)
        ShellOpen(written);
}

void TKRVMainForm::PrintFocusedView(QPagedPaintDevice &Printer, const QString &Title)
{
    TGridReport report(*GridMain->FocusedView());
    report.SetTitle(Title);
    report.Print(Printer);
}

void TKRVMainForm::actPrintExecute()
{
    PrintReport(this, [this](QPagedPaintDevice &Printer) { PrintFocusedView(Printer); });
}

void TKRVMainForm::actQuickPrintExecute()
{
    QuickPrintReport(this, [this](QPagedPaintDevice &Printer) { PrintFocusedView(Printer); });
}

void TKRVMainForm::actPrintPreviewExecute()
{
    PreviewReport(this, [this](QPagedPaintDevice &Printer) { PrintFocusedView(Printer); });
}
