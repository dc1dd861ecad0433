// korvane-bench export FILE: the program's real start-up, offscreen, on the collection FILE,
// then the album table (unfiltered) written in each export format through the window's export
// code, without dialogs, into a temporary folder (or --out DIR, to look at them), and the print preview. Figures:
//   xlsx_s html_s txt_s xml_s pdf_s  from the call until the file is closed
//   preview_s                        from actPrintPreview until the preview is shown (Qt lays
//                                    out every page before it shows the first)

#include "bench/uBench.h"
#include "bench/uBenchWindow.h"
#include "core/dmMain.h"
#include "core/uTypes.h"
#include "ui/mainwindow/frmMain.h"
#include "ui/mainwindow/frmMainCommands.h"
#include "ui/widgets/grid/TGridMain.h"
#include "ui/widgets/grid/TGridView.h"
#include "ui/widgets/report/TGridReport.h"

#include <stdexcept>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QTimer>

namespace {

int MeasureExports(const QString &FileName, const QString &OutFolder)
{
    const TBenchProgram program(FileName, "export");
    TKRVMainForm &form = program.MainForm();
    form.Commands->Action(QLatin1String(ViewActionNames[mvAlbumTable]))->trigger();
    TGridView &table = *form.GridMain->FocusedView();
    // The rows read at start-up are not the export's work.
    TDataSet &releases = DataModuleMain->qReleasesMain;
    WaitFor([&] { return releases.AllFetched(); }, 120000);

    QTemporaryDir temporary;
    if (!temporary.isValid())
        throw std::runtime_error("export: no temporary folder");
    const QDir folder(OutFolder.isEmpty() ? temporary.path() : OutFolder);
    QStringList figures;
    const auto timed = [&](const QString &Key, const std::function<void(const QString &)> &Write, const QString &Name) {
        const QString target = folder.filePath(Name);
        QElapsedTimer timer;
        timer.start();
        Write(target);
        figures << QStringLiteral("%1=%2").arg(Key, Seconds(timer));
        if (!QFileInfo(target).isFile())
            throw std::runtime_error(qPrintable(QStringLiteral("export: %1 was not written").arg(Name)));
    };
    const std::pair<const char *, TExportFormat> formats[] = {
        {"xlsx", TExportFormat::Excel}, {"html", TExportFormat::HTML}, {"txt", TExportFormat::Text}, {"xml", TExportFormat::XML}};
    for (const auto &[suffix, format] : formats)
        timed(QLatin1String(suffix) + QStringLiteral("_s"),
              [&, format = format](const QString &Target) { form.ExportFocusedView(format, Target); },
              QStringLiteral("albums.") + QLatin1String(suffix));
    timed(QStringLiteral("pdf_s"),
          [&](const QString &Target) {
              WritePdfReport(Target, [&](QPagedPaintDevice &Device) { form.PrintFocusedView(Device); });
          },
          QStringLiteral("albums.pdf"));

    // The preview is modal: it is measured when it shows, then closed.
    QElapsedTimer preview;
    double previewS = -1;
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget())) {
            previewS = double(preview.nsecsElapsed()) / 1e9;
            dialog->close();
        }
    });
    preview.start();
    form.Commands->Action(QStringLiteral("actPrintPreview"))->trigger();
    if (previewS < 0)
        throw std::runtime_error("export: the print preview was not shown");
    figures << QStringLiteral("preview_s=%1").arg(previewS, 0, 'f', 3);
    PrintFigures({QStringLiteral("rows=%1").arg(table.RowCount())});
    PrintFigures(figures);
    return 0;
}

int RunExport(const QStringList &Args)
{
    const QString file = CollectionFileArgument(Args, "export", {QStringLiteral("out")});
    const TPrivateUserFolders folders;
    return MeasureExports(file, BenchOption(Args, QStringLiteral("out")));
}

const TBenchRegistrar Registrar("export", "export FILE [--out DIR]   each export format and the print preview of the album table of FILE",
                                RunExport);

} // namespace
