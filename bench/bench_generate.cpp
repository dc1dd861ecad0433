// korvane-bench generate --releases N --out FILE [--seed S] [--loans N]: a synthetic
// collection made with the program's own schema script: per release 12 tracks, one cover of
// 300x300 with its 250x250 thumbnail, and a few credits; artists, titles, years and genres
// varied; with --loans, that many loans to a few friends, open, overdue and returned.

#include "bench/uBench.h"
#include "core/db/TSQLiteStatement.h"
#include "core/dmMain.h"
#include "core/uImageUtils.h"

#include <random>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

namespace {

// Builds a new collection file from random but plausible rows and prints how large it became and
// how long that took. RunGenerate checks its options, has TDataModuleMain create the schema, then
// opens the file on a connection of its own and fills it in one transaction. Each release row goes
// in first, because its row id links the tracks, pictures and credits that follow. Loans come
// last, since AddBenchLoans picks among the releases already written. One random generator, seeded
// once, is passed through all the helpers, so adding or removing a draw shifts the values after
// it.
constexpr int TracksPerRelease = 12;
constexpr int CoverVariants = 8;

const char *const FirstWords[] = {"Blue", "Silver", "Midnight", "Electric", "Velvet", "Golden", "Broken", "Crimson",
                                  "Quiet", "Wild", "Northern", "Hollow", "Paper", "Neon", "Stone", "Lonely"};
const char *const SecondWords[] = {"Rivers", "Horizon", "Machines", "Garden", "Echoes", "Highway", "Lanterns",
                                   "Orchestra", "Satellites", "Harbour", "Ghosts", "Summer", "Engines", "Tides"};
const char *const Labels[] = {"Northern Sound", "Bluebird", "Harbour Records", "Lantern", "Copperline", "Arcadia"};

// N is deduced from the array itself, so the remainder stays inside the list and words can be
// added without changing a count.
template <size_t N>
QString Pick(const char *const (&Words)[N], std::mt19937 &Random)
{
    return QString::fromLatin1(Words[Random() % N]);
}

struct TCover
{
    QByteArray Large;
    QByteArray Thumb;
};

// A few pre-encoded covers, reused round-robin: encoding one per release would time the
// JPEG encoder, not the collection.
std::vector<TCover> MakeCovers()
{
    std::vector<TCover> covers;
    for (int i = 0; i < CoverVariants; ++i) {
        QImage image(300, 300, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 300, 300);
        gradient.setColorAt(0, QColor::fromHsv(i * 45, 200, 230));
        // The end hue is wrapped to stay below 360: for i = 7 it is 315 + 120 = 435, which becomes
        // 75. The start hue needs no wrapping while there are at most 8 variants (7 * 45 = 315).
        gradient.setColorAt(1, QColor::fromHsv((i * 45 + 120) % 360, 180, 60));
        painter.fillRect(image.rect(), gradient);
        painter.setPen(Qt::white);
        painter.drawEllipse(QPoint(150, 150), 40 + i * 10, 40 + i * 10);
        painter.drawText(QRect(0, 240, 300, 40), Qt::AlignCenter, QStringLiteral("Cover %1").arg(i + 1));
        // Painting has to be finished before the image is read for encoding and scaling.
        painter.end();
        covers.push_back({EncodeJPEG(image), EncodeJPEG(image.scaled(250, 250, Qt::IgnoreAspectRatio,
                                                                      Qt::SmoothTransformation))});
    }
    return covers;
}

// Both the number of friends inserted and the upper bound of the FriendID drawn for a loan.
constexpr int Friends = 25;

} // namespace

// Expects releases numbered 1 to Releases, with Releases above 0 because it is used as a divisor,
// and a Friends table whose new rows get the ids 1 to 25. It starts no transaction itself, so the
// caller's covers these inserts.
void AddBenchLoans(TSQLiteConnection &Db, int Releases, int Loans, std::mt19937 &Random)
{
    TSQLiteStatement friendRow(Db, QStringLiteral("INSERT INTO Friends (Name, Description) VALUES (?, ?)"));
    for (int i = 1; i <= Friends; ++i) {
        friendRow.Bind(0, QStringLiteral("%1 %2").arg(Pick(FirstWords, Random)).arg(i));
        friendRow.Bind(1, Pick(SecondWords, Random));
        friendRow.Execute();
    }
    TSQLiteStatement loan(Db, QStringLiteral(
        "INSERT INTO Loans (FriendID, ReleaseId, LoanDate, DueDate, ReturnDate, Description) VALUES (?, ?, ?, ?, ?, ?)"));
    const QDate today = QDate::currentDate();
    for (int i = 0; i < Loans; ++i) {
        const QDate lent = today.addDays(-int(Random() % 400));
        // Kind 0 has no due date and is still out. Kind 1 is out and due 400 to 459 days after
        // lending; as lending was at most 399 days ago, that is still ahead. Kinds 2 and 3 are out
        // and due within 59 days of lending: lent 100 days ago for 30 days means 70 days overdue.
        // Kinds 4 and 5 have been returned.
        const int kind = int(Random() % 6);
        loan.Bind(0, 1 + int(Random() % Friends));
        loan.Bind(1, 1 + int(Random() % Releases));
        loan.Bind(2, lent);
        loan.Bind(3, kind == 0 ? QVariant() : QVariant(lent.addDays(int(Random() % 60) + (kind == 1 ? 400 : 0))));
        loan.Bind(4, kind >= 4 ? QVariant(lent.addDays(int(Random() % 30))) : QVariant());
        loan.Bind(5, Pick(Labels, Random));
        loan.Execute();
    }
}

namespace {

int RunGenerate(const QStringList &Args)
{
    // toInt gives 0 for text that is not a number, so such a release count is refused by the check
    // below, while a loan count or seed of that sort counts as 0.
    const int releases = BenchOption(Args, QStringLiteral("releases"), QStringLiteral("1000")).toInt();
    const QString out = BenchOption(Args, QStringLiteral("out"));
    const int loans = BenchOption(Args, QStringLiteral("loans"), QStringLiteral("0")).toInt();
    std::mt19937 random(BenchOption(Args, QStringLiteral("seed"), QStringLiteral("1")).toUInt());
    if (out.isEmpty() || releases <= 0 || loans < 0)
        throw std::runtime_error("generate: give --releases N (N > 0) and --out FILE, and --loans N with N >= 0");

    QElapsedTimer timer;
    timer.start();
    // An existing file of that name is replaced, but only once the options have passed the check.
    QFile::remove(out);
    {
        // The block ends the module's life before the file is opened again through db.
        TDataModuleMain module;
        module.CreateDatabase(out, TDataModuleMain::GetNewDatabaseScript());
        // Opened once, as the program opens a new collection: it adds its indexes then.
        module.OpenDatabase(out);
    }
    const std::vector<TCover> covers = MakeCovers();

    TSQLiteConnection db;
    db.Open(out, TOpenMode::Existing);
    // Spares the waits for the disk; a file spoiled by a power cut can simply be generated again.
    // SQLite does not allow this setting to change inside a transaction, so it comes before
    // StartTransaction.
    db.ExecSQL(QStringLiteral("PRAGMA synchronous = OFF"));
    db.StartTransaction();
    TSQLiteStatement release(db, QStringLiteral(
        "INSERT INTO Releases (Artist, ReleaseName, MediaTypeId, GenreId, Label, Location, ReleaseDate, ReleaseYear, "
        "Barcode, \"No\", StatusId, Quantity, Rating, ConditionId, CountryCode, DataProvider, ChanellsId, IsLive, "
        "IsRare, Spars, Price, Currency) VALUES (:Artist, :Name, :Media, :Genre, :Label, 1, :Date, :Year, :Barcode, "
        ":No, :Status, 1, :Rating, :Condition, :Country, 'Generator', 2, 0, 0, 'DDD', :Price, 'USD')"));
    TSQLiteStatement track(db, QStringLiteral(
        "INSERT INTO Tracks (ReleaseId, Artist, TrackNo, TrackTitle, TrackLength, DiscNo, GenreId, Rating, IsLive) "
        "VALUES (?, ?, ?, ?, ?, 1, ?, ?, 0)"));
    TSQLiteStatement large(db, QStringLiteral("INSERT INTO LargePictures (ReleaseId, Picture) VALUES (?, ?)"));
    TSQLiteStatement thumb(db, QStringLiteral("INSERT INTO ThumbPictures (ReleaseId, Picture) VALUES (?, ?)"));
    TSQLiteStatement credit(db, QStringLiteral(
        "INSERT INTO Musicians (Musician, InstrumentId, ReleaseId) VALUES (?, ?, ?)"));
    // The empty entry leaves about one release in eight without a country.
    const QStringList countries = {"US", "GB", "DE", "FR", "JP", "SE", "", "NL"};

    qint64 tracks = 0;
    for (int i = 1; i <= releases; ++i) {
        // At most 16 * 14 = 224 different artists, so larger collections have many releases by the
        // same one.
        const QString artist = QStringLiteral("The %1 %2").arg(Pick(FirstWords, random), Pick(SecondWords, random));
        const int year = 1950 + int(random() % 75);
        const int genre = 1 + int(random() % 149);
        // Days stop at 28 so that the date exists in every month. The barcode is widened to 64
        // bits before multiplying and padded to 13 digits: a draw of 42 for release 7 gives 42007,
        // written as 0000000042007.
        release.Bind({{QStringLiteral("Artist"), artist},
                      {QStringLiteral("Name"), QStringLiteral("%1 %2 %3").arg(Pick(FirstWords, random),
                                                                              Pick(SecondWords, random)).arg(i)},
                      {QStringLiteral("Media"), 1 + int(random() % 5)},
                      {QStringLiteral("Genre"), genre},
                      {QStringLiteral("Label"), Pick(Labels, random)},
                      {QStringLiteral("Date"), QDate(year, 1 + int(random() % 12), 1 + int(random() % 28))},
                      {QStringLiteral("Year"), year},
                      {QStringLiteral("Barcode"), QStringLiteral("%1").arg(qint64(random()) * 1000 + i, 13, 10, QChar(u'0'))},
                      {QStringLiteral("No"), i},
                      {QStringLiteral("Status"), 1 + int(random() % 5)},
                      {QStringLiteral("Rating"), int(random() % 11)},
                      {QStringLiteral("Condition"), 1 + int(random() % 8)},
                      {QStringLiteral("Country"), countries[int(random() % countries.size())]},
                      {QStringLiteral("Price"), double(random() % 3000) / 100.0}});
        release.Execute();
        // Read before the inserts below, which would replace the last row id with their own.
        const qint64 id = db.LastInsertRowId();
        for (int t = 1; t <= TracksPerRelease; ++t) {
            track.Bind(0, id);
            track.Bind(1, random() % 8 == 0 ? QStringLiteral("%1 feat. %2").arg(artist, Pick(FirstWords, random)) : artist);
            track.Bind(2, t);
            track.Bind(3, QStringLiteral("%1 %2").arg(Pick(FirstWords, random), Pick(SecondWords, random)));
            // Track lengths are stored as fractions of a day: 120 to 419 seconds divided by 86400,
            // so three minutes is about 0.00208.
            track.Bind(4, double(120 + random() % 300) / 86400.0);
            track.Bind(5, genre);
            track.Bind(6, int(random() % 11));
            track.Execute();
            ++tracks;
        }
        // As i starts at 1, release 1 gets covers[1] and release 8 gets covers[0].
        const TCover &cover = covers[size_t(i) % covers.size()];
        large.Bind(0, id);
        large.Bind(1, cover.Large);
        large.Execute();
        thumb.Bind(0, id);
        thumb.Bind(1, cover.Thumb);
        thumb.Execute();
        // The count, 2 to 4, is drawn once at the start of the loop rather than on each pass.
        for (int c = 0, credits = 2 + int(random() % 3); c < credits; ++c) {
            credit.Bind(0, QStringLiteral("%1 %2").arg(Pick(FirstWords, random), Pick(SecondWords, random)));
            credit.Bind(1, 1 + int(random() % 155));
            credit.Bind(2, id);
            credit.Execute();
        }
    }
    if (loans > 0)
        AddBenchLoans(db, releases, loans, random);
    db.Commit();
    // Closed before the figures are printed, so that the size is read from the finished file and
    // the time includes the commit.
    db.Close();
    PrintFigures({QStringLiteral("releases=%1").arg(releases), QStringLiteral("tracks=%1").arg(tracks),
                  QStringLiteral("loans=%1").arg(loans),
                  QStringLiteral("file_mb=%1").arg(double(QFileInfo(out).size()) / 1048576.0, 0, 'f', 1),
                  QStringLiteral("generate_s=") + Seconds(timer)});
    return 0;
}

// Being a namespace-level object, it is constructed during static initialisation and hands over
// the command's name, usage line and function.
const TBenchRegistrar Registrar("generate", "generate --releases N --out FILE [--seed S] [--loans N]    write a synthetic collection",
                                RunGenerate);

} // namespace
