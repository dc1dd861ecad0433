// korvane-bench addmusic FILE [--barcodes N]: the program's real start-up, offscreen, on a
// temporary copy of the collection FILE, with a fake service on 127.0.0.1 in this process.
// The main window's add-by-barcode command opens the add-music window; the add-barcodes
// dialog enters N barcodes (default 100, one tab each), each answered by one release with a
// 250 x 250 thumbnail. Each card is then focused (details with 12 tracks, a 1000 x 1000
// cover; not timed), and the card of every tab is selected and added with the window's "add
// selected", tab by tab; OK closes the window and the main window stores the releases.
//   search_s        from OK of the add-barcodes dialog to the last thumbnail painted
//   store_s         from the data sets' controls disabled (the progress panel shown) to the
//                   refresh done, i.e. AddMusic returned; the window's destruction is in it
//   per_release_ms  store_s / N in milliseconds (store_s x 10 for 100 barcodes)
// Goals for 100 barcodes on 20,000 releases: search_s <= 5, per_release_ms <= 30.

#include "bench/uBench.h"
#include "bench/uBenchWindow.h"
#include "core/dmMain.h"
#include "core/uImageUtils.h"
#include "core/uTypes.h"
#include "lookup/queue/uDownloadQueue.h"
#include "lookup/search/uAddMusicSearch.h"
#include "lookup/uInfoGrabber.h"
#include "ui/lookup/frmAddBarcodes.h"
#include "ui/lookup/frmAddMusic.h"
#include "ui/lookup/uResultCardView.h"
#include "support/TFakeWebServer.h"
#include "support/TWhenModal.h"
#include "ui/mainwindow/frmMain.h"

#include <memory>
#include <stdexcept>

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QUrlQuery>

namespace {

constexpr int TracksPerRelease = 12;
constexpr qint64 FirstBarcode = 4006381333931;

// A picture with enough detail to compress like a photograph rather than a flat colour.
QByteArray PhotoJPEG(int Side)
{
    QImage image(Side, Side, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, Side, Side);
    gradient.setColorAt(0, QColor(30, 60, 120));
    gradient.setColorAt(1, QColor(220, 180, 40));
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < 400; ++i) {
        painter.setPen(QColor::fromHsv((i * 37) % 360, 200, 220));
        painter.drawEllipse(QPoint((i * 97) % Side, (i * 53) % Side), Side / 100 + i % (Side / 11),
                            Side / 100 + (i * 7) % (Side / 11));
    }
    painter.end();
    return EncodeJPEG(image, 85);
}

// The fake service: a barcode search answers one release, already in the result format,
// whose pictures and details have URLs of their own per barcode.
krvtest::TFakeRoute Answer(const krvtest::TFakeRequest &Request, const QString &Origin, const QByteArray &Thumb,
                           const QByteArray &Cover)
{
    const QString path = Request.Path;
    const QString id = path.section(u'/', -1).section(u'.', 0, 0);
    if (path == QLatin1String("/search")) {
        const QString barcode =
            QUrlQuery(QUrl::fromEncoded(Request.Target).query()).queryItemValue(QStringLiteral("barcode"));
        return {.Body = QStringLiteral("<SearchResults><Release RELEASE_ID='%1' ARTIST='Found Artist %2'"
                                       " RELEASE_TITLE='Found %1' RELEASE_TYPE='CD' LABEL='Bench Records' EAN='%1'"
                                       " RELEASE_DATE='2004-03-01'>"
                                       "<Images><Image type='thumb'>%3/thumb/%1.jpg</Image>"
                                       "<Image type='large'>%3/cover/%1.jpg</Image></Images>"
                                       "</Release></SearchResults>")
                            .arg(barcode)
                            .arg(barcode.right(2).toInt() % 37)
                            .arg(Origin)
                            .toUtf8()};
    }
    if (path.startsWith(QLatin1String("/release/"))) {
        QString tracks;
        for (int no = 1; no <= TracksPerRelease; ++no)
            tracks += QStringLiteral("<Track TRACK_NO='%1' TRACK_TITLE='Song %1 of %2' TRACK_DURATION_SEC='%3'/>")
                          .arg(no)
                          .arg(id)
                          .arg(170 + 7 * no);
        return {.Body = QStringLiteral("<SearchResults><Release NOTES='Pressed in 2004.' COUNTRY='DE' PRICE='12.50'"
                                       " CURRENCY='EUR'><Tracks>%1</Tracks></Release></SearchResults>")
                            .arg(tracks)
                            .toUtf8()};
    }
    if (path.startsWith(QLatin1String("/thumb/")))
        return {.Body = Thumb};
    if (path.startsWith(QLatin1String("/cover/")))
        return {.Body = Cover};
    return {.Status = 404};
}

void WriteFile(const QString &FileName, const QByteArray &Bytes)
{
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(Bytes) != Bytes.size())
        throw std::runtime_error("addmusic: the definitions could not be written");
}

// One barcode search entry and its service's details action, both on the fake.
QString WriteDefinitions(const QTemporaryDir &Folder, const QString &Origin)
{
    WriteFile(Folder.filePath(QStringLiteral("copy.xsl")),
                   "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                   "<xsl:template match='/'><xsl:copy-of select='*'/></xsl:template></xsl:stylesheet>");
    const QString definitions = Folder.filePath(QStringLiteral("infograbber.xml"));
    WriteFile(definitions,
                   QStringLiteral("<InfoGrabber><Services><service name='Bench' DisplayName='Bench'>"
                                  "<getrelease name='Bench' method='GET' url='%1/release/%RELEASE_ID%'"
                                  " Transform='copy.xsl'/>"
                                  "</service></Services><BarcodeSearch>"
                                  "<search ServiceName='Bench' method='GET' NeedToDownloadExtraInfo='true'"
                                  " url='%1/search?barcode=%BARCODE%' Transform='copy.xsl'/>"
                                  "</BarcodeSearch></InfoGrabber>")
                       .arg(Origin)
                       .toUtf8());
    return definitions;
}

QList<TResultCardView *> BarcodeTabs(const TAddMusicForm &Form)
{
    QList<TResultCardView *> views;
    for (int i = 1; i < Form.SearchGrid->count(); ++i)
        views.append(static_cast<TResultCardView *>(Form.SearchGrid->widget(i)));
    return views;
}

const TResultCard *CardOf(const TAddMusicForm &Form, const TResultCardView &View)
{
    const TResultTab *tab = Form.FSearch->Tabs.FindTab(View.TabId());
    return tab && tab->Cards.size() == 1 ? tab->Cards.front().get() : nullptr;
}

void Require(bool Condition, const char *What)
{
    if (!Condition)
        throw std::runtime_error(std::string("addmusic: ") + What);
}

// Inside the add-music window: the barcodes, the focus on every card, the hand-over.
void SearchFocusAndAdd(TAddMusicForm &Form, int Barcodes, double &SearchSeconds)
{
    QStringList lines;
    for (int i = 0; i < Barcodes; ++i)
        lines.append(QString::number(FirstBarcode + i));
    QElapsedTimer search;
    WhenModal([&](QDialog &Dialog) {
        auto &barcodes = static_cast<TAddBarcodesForm &>(Dialog);
        barcodes.memMain->setPlainText(lines.join(u'\n'));
        search.start();
        barcodes.btnOK->click();
    });
    Form.actAddBarcodes->trigger();
    const QList<TResultCardView *> views = BarcodeTabs(Form);
    Require(views.size() == Barcodes, "the barcodes gave no tab each");
    Require(WaitFor([&] {
                for (const TResultCardView *view : views)
                    if (const TResultCard *card = CardOf(Form, *view); !card || card->Thumbnail.isNull())
                        return false;
                return true;
            }),
            "a thumbnail never came");
    // The current tab shows the last thumbnail at its next paint; the other tabs are hidden.
    TPaintWatch lastShown(Form.CurrentView()->viewport());
    Form.CurrentView()->viewport()->update();
    Require(WaitFor([&] { return lastShown.Painted; }), "the last thumbnail was never painted");
    SearchSeconds = double(search.nsecsElapsed()) / 1e9;

    for (TResultCardView *view : views) {
        Form.SearchGrid->setCurrentWidget(view);
        view->setCurrentRow(0);
        Require(WaitFor([&] {
                    const TResultCard *card = CardOf(Form, *view);
                    const TCoverPicture *cover = card ? GetLargePicture(*card->Release) : nullptr;
                    return cover && !cover->IsEmpty() && card->Release->Tracks.size() == std::size_t(TracksPerRelease);
                }),
                "the details or the cover of a card never came");
    }
    Require(WaitFor([] { return GlobalDownloadQueue()->RunningDownloads() == 0; }), "downloads never ended");

    for (TResultCardView *view : views) {
        Form.SearchGrid->setCurrentWidget(view);
        view->clearSelection();
        view->item(0)->setSelected(true);
        Form.UpdateActions();
        Require(Form.actSaveAndContinue->isEnabled(), "add selected was not enabled");
        Form.actSaveAndContinue->trigger();
    }
    Require(int(Form.FSelectedReleases.size()) == Barcodes, "not every release was handed over");
}

int MeasureAddMusic(const QString &FileName, int Barcodes)
{
    // Straight to the fake, whatever proxy the environment names.
    const TBenchProgram program(FileName, "addmusic", [] { InetAccess = 1; });
    TKRVMainForm &main = program.MainForm();
    TDataSet &releases = DataModuleMain->qReleasesMain;
    Require(WaitFor([&] { return releases.AllFetched(); }), "the releases were never read");
    TSQLiteConnection &database = DataModuleMain->ADConnection;
    const qint64 lastBefore =
        database.ExecScalar(QStringLiteral("SELECT IFNULL(MAX(ID), 0) FROM Releases")).toLongLong();

    const QByteArray thumb = PhotoJPEG(250);
    const QByteArray cover = PhotoJPEG(1000);
    QString origin;
    const krvtest::TThreadedFakeWebServer service([&](krvtest::TFakeWebServer &Server) {
        origin = Server.Url(QString());
        Server.SetFallback([origin, thumb, cover](const krvtest::TFakeRequest &Request) {
            return Answer(Request, origin, thumb, cover);
        });
    });
    QTemporaryDir definitionsFolder;
    Require(definitionsFolder.isValid(), "no temporary folder");
    *GlobalInfoGrabber = TInfoGrabber();
    GlobalInfoGrabber->LoadFromFile(WriteDefinitions(definitionsFolder, origin));
    SearchByBarcode = 1;

    double searchSeconds = 0;
    bool searched = false;
    QElapsedTimer store;
    TShowWatch storing(main.StatusPanelProgress, [&store] { store.start(); });
    WhenModal([&](QDialog &Dialog) {
        auto &form = static_cast<TAddMusicForm &>(Dialog);
        try {
            SearchFocusAndAdd(form, Barcodes, searchSeconds);
            searched = true;
        } catch (const std::exception &Error) {
            std::fprintf(stderr, "korvane-bench: %s\n", Error.what());
        }
        form.accept();
    });
    main.AddMusic(1);
    Require(searched, "the window's part failed");
    Require(store.isValid(), "the releases were never stored");
    const double storeSeconds = double(store.nsecsElapsed()) / 1e9;
    const QString added = QStringLiteral(" FROM Releases WHERE ID > %1").arg(lastBefore);
    const int releasesAdded = database.ExecScalar(QStringLiteral("SELECT COUNT(*)") + added).toInt();
    const int tracksAdded =
        database.ExecScalar(QStringLiteral("SELECT COUNT(*) FROM Tracks WHERE ReleaseId IN (SELECT ID") + added + u')')
            .toInt();
    Require(releasesAdded == Barcodes && tracksAdded == Barcodes * TracksPerRelease,
            "not every release was stored with its tracks");

    PrintFigures({QStringLiteral("releases=%1").arg(releases.RowCount()), QStringLiteral("added=%1").arg(releasesAdded),
                  QStringLiteral("cover_kb=%1").arg(cover.size() / 1024),
                  QStringLiteral("peak_mb=%1").arg(PeakMemoryMB(), 0, 'f', 1)});
    PrintFigures({QStringLiteral("search_s=%1").arg(searchSeconds, 0, 'f', 3),
                  QStringLiteral("store_s=%1").arg(storeSeconds, 0, 'f', 3),
                  QStringLiteral("per_release_ms=%1").arg(storeSeconds * 1000 / Barcodes, 0, 'f', 1)});
    return 0;
}

int RunAddMusic(const QStringList &Args)
{
    const QString file = CollectionFileArgument(Args, "addmusic", {QStringLiteral("barcodes")});
    const int barcodes = BenchOption(Args, QStringLiteral("barcodes"), QStringLiteral("100")).toInt();
    if (barcodes <= 0)
        throw std::runtime_error("addmusic: --barcodes takes a count above 0");
    const TPrivateUserFolders folders;
    const QTemporaryDir copyFolder;
    return MeasureAddMusic(CopyOfCollection(file, copyFolder, "addmusic"), barcodes);
}

const TBenchRegistrar Registrar("addmusic",
                                "addmusic FILE [--barcodes N]  add-music window: N barcodes searched on a local fake"
                                " and added (on a copy of FILE)",
                                RunAddMusic);

} // namespace
