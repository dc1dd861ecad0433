// korvane-bench add FILE --count N: storing found releases (12 tracks and a 1000 x 1000 JPEG
// cover each) the way the main window does after the add-music window. A FILE that does not
// exist is created as a new collection; an existing one keeps the releases added.

#include "bench/uBench.h"
#include "core/dmMain.h"
#include "core/uImageUtils.h"
#include "core/uObjs.h"

#include <algorithm>
#include <cstdio>

#include <QFileInfo>
#include <QImage>
#include <QPainter>

namespace {

// A cover with enough detail to compress like a photograph rather than a flat colour.
QByteArray CoverJPEG()
{
    QImage image(1000, 1000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1000, 1000);
    gradient.setColorAt(0, QColor(30, 60, 120));
    gradient.setColorAt(1, QColor(220, 180, 40));
    painter.fillRect(image.rect(), gradient);
    // The multipliers scatter the ellipses without a random source, so every run draws the same
    // picture. For i = 11 the hue is 407 % 360 = 47, the centre is (67, 583) and the radii are 21
    // and 87.
    for (int i = 0; i < 400; ++i) {
        painter.setPen(QColor::fromHsv((i * 37) % 360, 200, 220));
        painter.drawEllipse(QPoint((i * 97) % 1000, (i * 53) % 1000), 10 + i % 90, 10 + (i * 7) % 90);
    }
    painter.end();
    return EncodeJPEG(image, 85);
}

// Builds a release from its number alone: titles and EANs differ for each number, while artists
// repeat every 97, so releases 0 and 97 share "Bench Artist 0".
std::unique_ptr<TAlbumRelease> FoundRelease(int Number, const QByteArray &Cover)
{
    auto release = std::make_unique<TAlbumRelease>();
    release->Artist = QStringLiteral("Bench Artist %1").arg(Number % 97);
    release->ReleaseTitle = QStringLiteral("Bench Release %1").arg(Number);
    release->ReleaseType = QStringLiteral("CD");
    release->EAN = QStringLiteral("%1").arg(4000000000000LL + Number);
    release->Label = QStringLiteral("Bench Records");
    release->Price = 9.99;
    release->ReleaseDate = QStringLiteral("2001-05-17");
    release->ReleaseYear = 2001;
    release->DataProvider = QStringLiteral("Bench");
    for (int no = 1; no <= 12; ++no) {
        auto track = std::make_unique<TAlbumTrack>();
        track->TrackNo = no;
        track->TrackTitle = QStringLiteral("Track %1").arg(no);
        track->DurationSec = 180 + no;
        release->Tracks.push_back(std::move(track));
    }
    auto cover = std::make_unique<TCoverPicture>();
    cover->Kind = pkLarge;
    cover->Data = Cover;
    release->Pictures.push_back(std::move(cover));
    return release;
}

int RunAdd(const QStringList &Args)
{
    // toInt gives 0 for text that is not a number, so such a count is refused with zero and
    // negative ones. A count above 0 also keeps the list of times non-empty for the figures below.
    const int count = BenchOption(Args, QStringLiteral("count")).toInt();
    if (Args.isEmpty() || Args.first().startsWith(u'-') || count <= 0)
        throw std::runtime_error("add: give the collection file and --count N");
    const QString file = Args.first();
    TDataModuleMain module;
    if (!QFileInfo::exists(file))
        module.CreateDatabase(file, TDataModuleMain::GetNewDatabaseScript());
    module.OpenDatabase(file);
    if (!module.Connected())
        throw std::runtime_error("add: the file is not a collection");

    // Encoded once, before the clock starts, so that JPEG compression is in none of the times.
    const QByteArray cover = CoverJPEG();
    std::vector<double> milliseconds;
    int failed = 0;
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < count; ++i) {
        // Made before the inner timer starts: building the release counts in total_s but not in
        // the time of each add.
        const auto release = FoundRelease(i, cover);
        QElapsedTimer timer;
        timer.start();
        const auto result = module.AddAlbumRelease(*release);
        milliseconds.push_back(Milliseconds(timer));
        // The increment runs for each release not stored, but only the first error text is
        // printed. Failed adds keep their time in the list.
        if (!result.Stored && failed++ == 0)
            std::fprintf(stderr, "not stored: %s\n", qPrintable(result.ErrorText));
    }
    const QString seconds = Seconds(total);
    // Sorting puts the minimum first and the maximum last. The median is the element at size / 2,
    // so for 4 times it is the third smallest, not a mean of the middle two.
    std::sort(milliseconds.begin(), milliseconds.end());
    const auto ms = [](double Value) { return QString::number(Value, 'f', 1); };
    PrintFigures({QStringLiteral("cover_kb=%1").arg(cover.size() / 1024), QStringLiteral("failed=%1").arg(failed),
                  QStringLiteral("min_ms=") + ms(milliseconds.front()),
                  QStringLiteral("max_ms=") + ms(milliseconds.back()),
                  QStringLiteral("total_s=") + seconds});
    // The rate is worked out from the total as printed, so the two figures agree: 500 releases
    // with a total of 10 give 50.0.
    PrintFigures({QStringLiteral("per_s=%1").arg(count / seconds.toDouble(), 0, 'f', 1),
                  QStringLiteral("median_ms=") + ms(milliseconds[milliseconds.size() / 2])});
    return failed == 0 ? 0 : 1;
}

const TBenchRegistrar Registrar("add", "add FILE --count N    store N found releases (new FILE: a new collection)",
                                RunAdd);

} // namespace
