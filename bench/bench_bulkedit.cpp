// The editing and printing parts of korvane-bench bulk (see bench_bulk.cpp for the command):
//   multiedit_s        album table (unsorted), the 5,000 releases of lowest ID selected,
//                      Multi-edit of the genre, until the view has painted
//   raw_commit_ms      median of one "UPDATE Releases SET GenreId" by ID, each committed, on a
//                      connection of its own to the same copy
//   regen_s            Regenerate thumbnails over a 2,000-release collection made for the run
//                      (distinct covers), until done
//   raw_regen_s        decoding, scaling and encoding the same 2,000 covers in a plain loop
//   print_cards_s      PDF of the thumbnails view of all releases
//   raw_print_cards_s  a plain QPdfWriter loop drawing the same thumbnails at the same size,
//                      in the same places
//   preview_cards_s    the print preview of the thumbnails view until its first page is painted
//   preview_cards_mb   the peak resident memory growth over that preview
// Goals: multiedit_s <= 2 x 5,000 x raw_commit_ms / 1000 + 1, regen_s <= 2 x raw_regen_s,
// print_cards_s <= 1.5 x raw_print_cards_s, preview_cards_s <= 2 x raw_print_cards_s,
// preview_cards_mb <= 1,500.

#include "bench/uBulkParts.h"
#include "bench/uBench.h"
#include "bench/uBenchWindow.h"
#include "bench/uBulkCopy.h"
#include "core/db/TSQLiteStatement.h"
#include "core/dmMain.h"
#include "core/uDialogs.h"
#include "core/uPictureCheck.h"
#include "core/uTypes.h"
#include "ui/mainwindow/frmMain.h"
#include "ui/mainwindow/frmMainCommands.h"
#include "ui/editing/frmMultiEdit.h"
#include "ui/widgets/editors/TValueEditor.h"
#include "ui/widgets/grid/TGridMain.h"
#include "ui/widgets/grid/TGridView.h"
#include "ui/widgets/report/TGridReport.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int EditedReleases = 5000;
constexpr int RawCommits = 101;
constexpr int RegeneratedReleases = 2000;
constexpr int EditedGenre = 7;
constexpr int TimeoutMs = 1800000;

// Inches: the report's card layout on Letter paper.
constexpr double CardWidth = 2.4, CardGap = 0.1, CardPicture = 1.0;

// Confirmations are answered Yes; any other message is printed, as a failed run.
void AnswerYes()
{
    SetMessageDlgHandler([](QWidget *, const QString &Text, const QString &, TMsgDlgType Type, TMsgDlgButtons) {
        if (Type == mtConfirmation || Type == mtWarning)
            return int(mrYes);
        std::fprintf(stderr, "korvane-bench: message: %s\n", qPrintable(Text));
        return int(mrOk);
    });
}

double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    return Values.empty() ? 0 : Values[Values.size() / 2];
}

// Each update committed on its own, as the program commits a posted record.
double RawCommitMs(const QString &FileName)
{
    TSQLiteConnection db;
    db.Open(FileName, TOpenMode::Existing);
    const std::vector<qint64> ids = LowestReleaseIds(db, RawCommits);
    std::vector<double> runs;
    for (size_t i = 0; i < ids.size(); ++i) {
        QElapsedTimer timer;
        timer.start();
        db.ExecSQL(QStringLiteral("UPDATE Releases SET GenreId = :Genre WHERE ID = :ID"),
                   {{QStringLiteral("Genre"), int(1 + i % 5)}, {QStringLiteral("ID"), ids[i]}});
        runs.push_back(Milliseconds(timer));
    }
    return Median(runs);
}

TGridView &ShowView(TKRVMainForm &Form, int View)
{
    Form.Commands->Action(QLatin1String(ViewActionNames[size_t(View)]))->trigger();
    TDataSet &releases = DataModuleMain->qReleasesMain;
    WaitFor([&] { return releases.AllFetched(); }, TimeoutMs);
    return *Form.GridMain->FocusedView();
}

// The first Count rows of the unsorted album table, which lists the releases by ID.
void SelectFirstRows(TGridView &Table, const std::vector<qint64> &Ids)
{
    QAbstractItemView &view = *Table.ItemView();
    const QItemSelection rows(view.model()->index(0, 0), view.model()->index(int(Ids.size()) - 1, 0));
    view.selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    std::vector<qint64> selected = Table.SelectedKeys();
    std::sort(selected.begin(), selected.end());
    if (selected != Ids)
        throw std::runtime_error("bulk: the table does not list the releases of lowest ID first");
}

double MultiEditSeconds(TKRVMainForm &Form, const std::vector<qint64> &Ids)
{
    TGridView &table = ShowView(Form, mvAlbumTable);
    SelectFirstRows(table, Ids);
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TMultiEditForm *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->cbField->setCurrentIndex(dialog->cbField->findData(QStringLiteral("GenreId")));
        dialog->FValueEditor->SetValue(EditedGenre);
        dialog->btnOK->click();
    });
    const double ms = TimeToPaint(*table.ItemView()->viewport(),
                                  [&] { Form.Commands->Action(QStringLiteral("actMultiEdit"))->trigger(); },
                                  "bulk: the table was not painted after the multi-edit");
    TSQLiteConnection probe;
    probe.Open(DBPath, TOpenMode::ReadOnly);
    const int written = probe.ExecScalar(QStringLiteral("SELECT count(*) FROM Releases WHERE GenreId = %1 AND ID <= %2")
                                             .arg(EditedGenre)
                                             .arg(Ids.back()))
                            .toInt();
    if (written != int(Ids.size()))
        throw std::runtime_error("bulk: the multi-edit did not write every selected release");
    return ms / 1000;
}

// Cards side by side in rows as the report places them; RowsPerPage from the report's count.
class TCardPlaces
{
public:
    TCardPlaces(QPagedPaintDevice &Device, int Cards, int Pages)
    {
        const int dpi = Device.logicalDpiY();
        const QRect paint = Device.pageLayout().paintRectPixels(dpi);
        FWidth = qRound(CardWidth * dpi);
        FGap = qRound(CardGap * dpi);
        FPicture = QSize(FWidth - FGap, qRound(CardPicture * dpi));
        FPerLine = qMax(1, (paint.width() + FGap) / (FWidth + FGap));
        const int lines = (Cards + FPerLine - 1) / FPerLine;
        FLinesPerPage = qMax(1, (lines + Pages - 1) / qMax(1, Pages));
        FPitch = paint.height() / (FLinesPerPage + 1);
    }
    bool StartsPage(int Card) const { return Card > 0 && Card % (FPerLine * FLinesPerPage) == 0; }
    QRect PictureBounds(int Card) const
    {
        const int onPage = Card % (FPerLine * FLinesPerPage);
        return {QPoint((onPage % FPerLine) * (FWidth + FGap) + FGap / 2, FPitch / 2 + (onPage / FPerLine) * FPitch),
                FPicture};
    }

private:
    int FWidth = 0, FGap = 0, FPerLine = 1, FLinesPerPage = 1, FPitch = 0;
    QSize FPicture;
};

// The thumbnails alone, read, decoded and drawn as the report draws them.
double RawPrintSeconds(const QString &FileName, const QString &Target, int Pages)
{
    TSQLiteConnection db;
    db.Open(FileName, TOpenMode::ReadOnly);
    const int cards = db.ExecScalar(QStringLiteral("SELECT count(*) FROM Releases")).toInt();
    QElapsedTimer timer;
    timer.start();
    {
        QPdfWriter writer(Target);
        writer.setResolution(300);
        SetUpReportPage(writer);
        const TCardPlaces places(writer, cards, Pages);
        QPainter painter(&writer);
        TSQLiteStatement thumbs(db, QStringLiteral("SELECT t.Picture FROM Releases r LEFT JOIN ThumbPictures t ON "
                                                   "t.ReleaseId = r.ID ORDER BY r.ID"));
        for (int card = 0; thumbs.Step(); ++card) {
            if (places.StartsPage(card))
                writer.newPage();
            const QImage image = QImage::fromData(thumbs.Bytes(0));
            if (image.isNull())
                continue;
            const QRect bounds = places.PictureBounds(card);
            const QSize size = image.size().scaled(bounds.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRect(bounds.center() - QPoint(size.width() / 2, size.height() / 2), size), image);
        }
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

// The resident memory now, in MB, after its peak is reset to it.
double ResetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        throw std::runtime_error("bulk: the peak memory cannot be reset");
    clear.close();
    return PeakMemoryMB();
}

bool InsidePreviewWidget(const QWidget *Widget)
{
    for (; Widget; Widget = Widget->parentWidget())
        if (qobject_cast<const QPrintPreviewWidget *>(Widget))
            return true;
    return false;
}

// Notes the first paint of the print preview's pages, then closes it.
class TPreviewPaintWatch : public QObject
{
public:
    double Seconds = -1;
    QElapsedTimer Timer;

protected:
    bool eventFilter(QObject *Object, QEvent *Event) override
    {
        if (Event->type() != QEvent::Paint || Seconds >= 0 || !Object->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(Object);
        auto *dialog = qobject_cast<QPrintPreviewDialog *>(widget->window());
        if (dialog && InsidePreviewWidget(widget)) {
            Seconds = double(Timer.nsecsElapsed()) / 1e9;
            QTimer::singleShot(0, dialog, &QDialog::close);
        }
        return false;
    }
};

QStringList CardPrintFigures(TKRVMainForm &Form, const QString &FileName, const QTemporaryDir &Folder)
{
    ShowView(Form, mvThumbs);
    const QString pdf = Folder.filePath(QStringLiteral("cards.pdf"));
    int pages = 0;
    QElapsedTimer timer;
    timer.start();
    WritePdfReport(pdf, [&](QPagedPaintDevice &Device) {
        TGridReport report(*Form.GridMain->FocusedView());
        pages = report.Print(Device);
    });
    const double printS = double(timer.nsecsElapsed()) / 1e9;
    const double rawS = RawPrintSeconds(FileName, Folder.filePath(QStringLiteral("raw.pdf")), pages);

    const double startMB = ResetPeakMemory();
    TPreviewPaintWatch watch;
    qApp->installEventFilter(&watch);
    watch.Timer.start();
    Form.Commands->Action(QStringLiteral("actPrintPreview"))->trigger();
    qApp->removeEventFilter(&watch);
    if (watch.Seconds < 0)
        throw std::runtime_error("bulk: the print preview was not painted");
    const double previewMB = PeakMemoryMB() - startMB;
    return {QStringLiteral("print_cards_s=%1").arg(printS, 0, 'f', 3),
            QStringLiteral("raw_print_cards_s=%1").arg(rawS, 0, 'f', 3),
            QStringLiteral("preview_cards_s=%1").arg(watch.Seconds, 0, 'f', 3),
            QStringLiteral("preview_cards_mb=%1").arg(previewMB, 0, 'f', 0)};
}

// The covers of FileName made thumbnails (decoded, scaled, encoded) in a plain loop.
double RawRegenSeconds(const QString &FileName)
{
    TSQLiteConnection db;
    db.Open(FileName, TOpenMode::ReadOnly);
    std::vector<QByteArray> covers;
    TSQLiteStatement select(db, QStringLiteral("SELECT Picture FROM LargePictures ORDER BY ReleaseId"));
    while (select.Step())
        covers.push_back(select.Bytes(0));
    QElapsedTimer timer;
    timer.start();
    for (const QByteArray &cover : covers)
        ThumbnailOf(cover);
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

// A collection of its own beside File, generated by this program, then given distinct covers.
QStringList RegenFigures(const QString &File)
{
    const QTemporaryDir folder(QFileInfo(File).absolutePath() + QStringLiteral("/korvane-bench-XXXXXX"));
    const QString generated = folder.filePath(QStringLiteral("regen.db"));
    if (QProcess::execute(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("generate"), QStringLiteral("--releases"), QString::number(RegeneratedReleases),
                           QStringLiteral("--out"), generated})
        != 0)
        throw std::runtime_error("bulk: the collection to regenerate could not be made");
    const TBulkCopy copy(generated, "bulk");
    const double rawS = RawRegenSeconds(copy.FileName());
    const TBenchProgram program(copy.FileName(), "bulk");
    AnswerYes();
    TKRVMainForm &form = program.MainForm();
    ShowView(form, mvThumbs);
    QElapsedTimer timer;
    timer.start();
    form.Commands->Action(QStringLiteral("actRegenerateThumbnails"))->trigger();
    const double regenS = double(timer.nsecsElapsed()) / 1e9;
    return {QStringLiteral("regen_s=%1").arg(regenS, 0, 'f', 3), QStringLiteral("raw_regen_s=%1").arg(rawS, 0, 'f', 3)};
}

QStringList MultiEditFigures(const QString &File)
{
    const double rawCommitMs = RawCommitMs(File);
    std::vector<qint64> ids;
    {
        TSQLiteConnection db;
        db.Open(File, TOpenMode::ReadOnly);
        ids = LowestReleaseIds(db, EditedReleases);
    }
    const TBenchProgram program(File, "bulk");
    AnswerYes();
    const double multiEditS = MultiEditSeconds(program.MainForm(), ids);
    return {QStringLiteral("multiedit_s=%1").arg(multiEditS, 0, 'f', 3),
            QStringLiteral("raw_commit_ms=%1").arg(rawCommitMs, 0, 'f', 3)};
}

QStringList CardPrintFigures(const QString &File)
{
    const TBenchProgram program(File, "bulk");
    const QTemporaryDir folder;
    return CardPrintFigures(program.MainForm(), File, folder);
}

