// korvane-bench loans FILE: the loan manager over the real main window on FILE,
//   open_ms        from creating the window to the first paint of its grid
//   filter_max_ms  the slowest of the four status filters, each to the grid's next paint
// Goals on 5,000 loans (generate --loans 5000): open_ms <= 500, filter_max_ms <= 100.

#include "bench/uBench.h"
#include "bench/uBenchWindow.h"
#include "core/dmMain.h"
#include "core/uTypes.h"
#include "ui/lists/frmLoanManager.h"
#include "ui/mainwindow/frmMain.h"
#include "ui/widgets/grid/TGridTableView.h"

#include <memory>
#include <stdexcept>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>

namespace {

int MeasureLoans(const QString &FileName)
{
    const TBenchProgram program(FileName, "loans");
    TKRVMainForm &main = program.MainForm();

    QElapsedTimer open;
    open.start();
    auto form = std::make_unique<TLoanManagerForm>(&main);
    QWidget *viewport = form->GridDBTableView->ItemView()->viewport();
    TPaintWatch firstPaint(viewport);
    form->show();
    if (!WaitFor([&] { return firstPaint.Painted; }))
        throw std::runtime_error("loans: the grid was never painted");
    const double openMs = Milliseconds(open);

    QStringList filters;
    double slowest = 0;
    // All loans last, so that every command changes the rows.
    for (QAction *command : {form->actShowOnLoan, form->actShowReturnedLoans, form->actShowOverdueLoans,
                             form->actShowAllLoans}) {
        const double elapsed =
            TimeToPaint(*viewport, [command] { command->trigger(); }, "loans: never painted after a filter");
        slowest = qMax(slowest, elapsed);
        filters << QStringLiteral("%1_ms=%2").arg(command->objectName()).arg(elapsed, 0, 'f', 1);
    }
    const int loans = DataModuleMain->qLoans.RowCount();
    form.reset();
    PrintFigures(filters);
    PrintFigures({QStringLiteral("loans=%1").arg(loans), QStringLiteral("peak_mb=%1").arg(PeakMemoryMB(), 0, 'f', 1)});
    PrintFigures({QStringLiteral("open_ms=%1").arg(openMs, 0, 'f', 1),
                  QStringLiteral("filter_max_ms=%1").arg(slowest, 0, 'f', 1)});
    return 0;
}

int RunLoans(const QStringList &Args)
{
    const QString file = CollectionFileArgument(Args, "loans");
    const TPrivateUserFolders folders;
    return MeasureLoans(file);
}

const TBenchRegistrar Registrar("loans", "loans FILE    the loan manager: opening and the four status filters", RunLoans);

} // namespace
