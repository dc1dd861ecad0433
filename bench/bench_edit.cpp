// korvane-bench edit FILE: the program's real start-up, offscreen, on a temporary copy of the
// collection FILE. For the 20 releases of lowest ID the release editor is opened, a letter is
// typed into the title, and Save and close is pressed; then the editor is opened unmodified
// on the release of lowest ID and Next is pressed 100 times. Medians:
//   open_ms  from creating the editor to its first paint
//   save_ms  from Save and close to the window closed
//   next_ms  from Next to the editor's next paint
// Goals at 20,000 releases: 150, 50 and 30 ms.

#include "bench/uBench.h"
#include "bench/uBenchWindow.h"
#include "core/dmMain.h"
#include "core/uTypes.h"
#include "ui/editing/frmEditRelease.h"
#include "ui/mainwindow/frmMain.h"
#include "ui/widgets/editors/TTextEdit.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include <QAction>
#include <QApplication>
#include <QLineEdit>

namespace {

constexpr int EditedReleases = 20;
constexpr int NextPresses = 100;

double Median(std::vector<double> Runs)
{
    if (Runs.empty())
        return 0;
    std::sort(Runs.begin(), Runs.end());
    return Runs[Runs.size() / 2];
}

void WaitForPaint(QWidget &Window, TPaintWatch &Watch, const char *What)
{
    Window.update();
    if (!WaitFor([&] { return Watch.Painted; }))
        throw std::runtime_error(std::string("edit: the editor was never painted ") + What);
}

std::unique_ptr<TReleaseEditForm> OpenEditor(TKRVMainForm &Form, double &Ms)
{
    QElapsedTimer timer;
    timer.start();
    auto editor = std::make_unique<TReleaseEditForm>(&Form);
    editor->OnCanGoNext = [&Form](QObject *Sender, bool &Allowed) { Form.CanGoNext(Sender, Allowed); };
    editor->OnCanGoPrior = [&Form](QObject *Sender, bool &Allowed) { Form.CanGoPrior(Sender, Allowed); };
    editor->OnGoNext = [&Form](QObject *Sender) { Form.GoNext(Sender); };
    editor->OnGoPrior = [&Form](QObject *Sender) { Form.GoPrior(Sender); };
    TPaintWatch watch(editor.get());
    editor->show();
    WaitForPaint(*editor, watch, "after opening");
    Ms = Milliseconds(timer);
    return editor;
}

int MeasureEditing(const QString &FileName)
{
    const TBenchProgram program(FileName, "edit");
    TKRVMainForm &form = program.MainForm();
    TDataSet &releases = DataModuleMain->qReleasesMain;

    std::vector<qint64> ids;
    {
        TDataSet lowest;
        lowest.SetConnection(&DataModuleMain->ADConnection);
        lowest.SetSQL(QStringLiteral("SELECT ID FROM Releases ORDER BY ID LIMIT %1").arg(EditedReleases));
        lowest.Open();
        for (lowest.First(); lowest.RecNo() >= 0; lowest.Next()) {
            ids.push_back(lowest.FieldByName(QStringLiteral("ID"))->AsLargeInt());
            if (lowest.Eof() || lowest.RecNo() == lowest.RowCount() - 1)
                break;
        }
    }
    if (ids.empty())
        throw std::runtime_error("edit: the collection holds no release");

    std::vector<double> opens, saves, nexts;
    for (qint64 id : ids) {
        if (!releases.LocateKey(id))
            throw std::runtime_error("edit: a release was not found");
        double openMs = 0;
        std::unique_ptr<TReleaseEditForm> editor = OpenEditor(form, openMs);
        opens.push_back(openMs);
        editor->findChild<TTextEdit *>(QStringLiteral("edtReleaseName"))->LineEdit()->insert(QStringLiteral("x"));
        editor->UpdateActions();
        QElapsedTimer timer;
        timer.start();
        editor->actSaveAndClose->trigger();
        if (!WaitFor([&] { return !editor->isVisible(); }))
            throw std::runtime_error("edit: Save and close left the window open");
        saves.push_back(Milliseconds(timer));
    }

    releases.LocateKey(ids.front());
    double openMs = 0;
    std::unique_ptr<TReleaseEditForm> editor = OpenEditor(form, openMs);
    for (int press = 0; press < NextPresses; ++press) {
        editor->UpdateActions();
        if (!editor->actNext->isEnabled())
            break;
        TPaintWatch watch(editor.get());
        QElapsedTimer timer;
        timer.start();
        editor->actNext->trigger();
        WaitForPaint(*editor, watch, "after Next");
        nexts.push_back(Milliseconds(timer));
    }
    editor->actCancelQuiet->trigger();

    PrintFigures({QStringLiteral("releases=%1").arg(releases.RowCount()), QStringLiteral("edited=%1").arg(saves.size()),
                  QStringLiteral("nexts=%1").arg(nexts.size())});
    PrintFigures({QStringLiteral("open_ms=%1").arg(Median(opens), 0, 'f', 1),
                  QStringLiteral("save_ms=%1").arg(Median(saves), 0, 'f', 1),
                  QStringLiteral("next_ms=%1").arg(Median(nexts), 0, 'f', 1)});
    return 0;
}

int RunEdit(const QStringList &Args)
{
    const QString file = CollectionFileArgument(Args, "edit");
    const TPrivateUserFolders folders;
    const QTemporaryDir copyFolder;
    return MeasureEditing(CopyOfCollection(file, copyFolder, "edit"));
}

const TBenchRegistrar Registrar("edit", "edit FILE      release editor: open, type and save, Next (on a copy of FILE)",
                                RunEdit);

} // namespace
