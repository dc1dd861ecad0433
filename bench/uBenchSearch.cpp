/*
 * Drives the main window's search through the same actions and editors a user works with, so the
 * timings cover the window's real path. Command looks up an action by name, and the other helpers
 * trigger what it returns. SelectScattered builds on SearchBy, whose field and keyword take effect
 * only once actSearch is triggered. KeywordKeeping instead asks the database directly, to pick a
 * keyword of a wanted selectivity.
 */
#include "bench/uBenchSearch.h"

#include "bench/uBenchWindow.h"

#include "core/db/TSQLiteStatement.h"
#include "core/dmMain.h"
#include "ui/mainwindow/frmMain.h"
#include "ui/mainwindow/frmMainCommands.h"
#include "ui/widgets/editors/TValueEditor.h"
#include "ui/widgets/grid/TGridMain.h"
#include "ui/widgets/grid/TGridView.h"

#include <stdexcept>

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>

QAction &Command(TKRVMainForm &Form, const char *Name)
{
    return *Form.Commands->Action(QLatin1String(Name));
}

void SearchBy(TKRVMainForm &Form, const QString &FieldName, const QString &Keyword)
{
    QComboBox &searchBy = *Form.Commands->edtSearchBy;
    // Entries are found by the field name in their item data, not by the text shown; findData
    // gives -1 when the field is not offered.
    const int entry = searchBy.findData(FieldName, SearchByFieldRole);
    if (entry < 0)
        throw std::runtime_error("the view cannot be searched by " + FieldName.toStdString());
    searchBy.setCurrentIndex(entry);
    Form.SearchEditor()->SetValue(Keyword);
}

TGridView &ShowEveryRow(TKRVMainForm &Form, TMainView View)
{
    Command(Form, ViewActionNames[size_t(View)]).trigger();
    // Read after the view command has run, since that command changes which view is focused.
    TGridView &view = *Form.GridMain->FocusedView();
    TDataSet &dataSet = *view.DataSet();
    Command(Form, "actShowAll").trigger();
    // Both conditions are needed: the data set must have read to its end, and the view must show
    // as many rows as it holds. The limit is ten minutes instead of the default 30 seconds.
    if (!WaitFor([&] { return dataSet.AllFetched() && view.RowCount() == dataSet.RowCount(); }, 600000))
        throw std::runtime_error("the rows were never read");
    return view;
}

QString KeywordKeeping(const TGridView &View, const QString &Artist, qint64 Target)
{
    const bool tracks = View.DataSet() == &DataModuleMain->qTracksAll;
    const QString table = tracks ? QStringLiteral("Tracks") : QStringLiteral("Releases");
    QStringList parts = Artist.split(u' ', Qt::SkipEmptyParts);
    for (const QChar letter : Artist)
        if (letter.isLetter())
            parts << QString(letter);
    // One prepared statement serves every part; Reset after each count makes it ready for the next
    // Bind.
    TSQLiteStatement count(DataModuleMain->ADConnection,
                           QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Artist LIKE ?").arg(table));
    QString nearest;
    qint64 distance = -1;
    for (const QString &part : parts) {
        count.Bind(0, QLatin1Char('%') + part + QLatin1Char('%'));
        count.Step();
        const qint64 away = qAbs(count.Value(0).toLongLong() - Target);
        count.Reset();
        // A distance of -1 means nothing was counted yet, and on a tie the earlier part stays.
        // With Target 100, counts of 40, 130 and 110 are 60, 30 and 10 away, so the third part
        // wins. An Artist without words gives an empty keyword.
        if (distance < 0 || away < distance) {
            nearest = part;
            distance = away;
        }
    }
    return nearest;
}

qsizetype SelectScattered(TKRVMainForm &Form, TGridView &View, const QString &Keyword)
{
    Command(Form, "actShowAll").trigger();
    SearchBy(Form, QStringLiteral("Artist"), Keyword);
    Command(Form, "actSearch").trigger();
    // Select all must run while the search still narrows the view; after Show all it would take
    // every row.
    Command(Form, "actSelectAll").trigger();
    Command(Form, "actShowAll").trigger();
    return View.SelectedRecords().size();
}

double TimeToPaintRows(TGridView &View, const std::function<void()> &Command, const char *Failure)
{
    QWidget &viewport = *View.ItemView()->viewport();
    return TimeToPaint(
        viewport,
        [&] {
            Command();
            viewport.update();
        },
        Failure);
}
