/*
 * Tests AddAlbumRelease on a new collection for each test run. Helpers build a release in memory,
 * the test stores it through the data module, and plain SQL then reads back what the tables hold.
 * The cases cover column values and defaults, tracks, pictures and their thumbnails, media types,
 * dates and catalogue numbers. Failing pictures check that the release is rolled back while the
 * caller's own transaction goes on. The picture bounds are global variables, so the set-up gives
 * them back their usual values before every run.
 */
#include "core/uObjs.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "support/TDebugLogCapture.h"
#include "support/TNewCollection.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QImageReader>

#include <zlib.h>

// Storing a found release: every column, tracks, large pictures as they came, the thumbnail,
// and a failure that leaves nothing behind.
class TestAddRelease : public QObject
{
    Q_OBJECT

    std::unique_ptr<krvtest::TNewCollection> FCollection;

    // Valid only between init and cleanup, as the collection is made and destroyed there.
    TDataModuleMain &Module() { return FCollection->Module; }
    QVariant Scalar(const QString &Sql) { return FCollection->Scalar(Sql); }

    // Pictures keep the order of the calls, which the tests on stored order and on the thumbnail
    // rely on. The release owns the picture.
    static void AddPicture(TAlbumRelease &Release, TCoverPictureKind Kind, const QByteArray &Data)
    {
        auto picture = std::make_unique<TCoverPicture>();
        picture->Kind = Kind;
        picture->Data = Data;
        Release.Pictures.push_back(std::move(picture));
    }

    // Leaving Artist empty lets a test see what is stored for a track without its own artist.
    static void AddTrack(TAlbumRelease &Release, int No, const QString &Title, const QString &Artist, int Seconds,
                         int Disc = 1)
    {
        auto track = std::make_unique<TAlbumTrack>();
        track->TrackNo = No;
        track->TrackTitle = Title;
        track->Artist = Artist;
        track->DurationSec = Seconds;
        track->DiscNo = Disc;
        Release.Tracks.push_back(std::move(track));
    }

    // Gives the smallest release the tests use: an artist and a title. In calls such as
    // AddAlbumRelease(*Found("One")) the temporary lives until the whole expression is done, so
    // the reference stays valid during the call.
    static std::unique_ptr<TAlbumRelease> Found(const QString &Title = "Found")
    {
        auto release = std::make_unique<TAlbumRelease>();
        release->Artist = "The Artist";
        release->ReleaseTitle = Title;
        return release;
    }

    // A PNG whose header claims Width x Height pixels; its image data is not there.
    static QByteArray PngClaiming(quint32 Width, quint32 Height)
    {
        // Builds one PNG chunk: length, type, data and checksum. The length counts the data alone,
        // while the checksum covers type and data, which is why both are joined in body. An empty
        // IEND chunk therefore has length 0 but still a checksum over its four type letters.
        const auto chunk = [](const char *Type, const QByteArray &Data) {
            QByteArray body = QByteArray(Type, 4) + Data;
            QByteArray result;
            QDataStream out(&result, QIODevice::WriteOnly);
            // QDataStream writes big-endian by default, the byte order PNG asks for. The body goes
            // through writeRawData because the << operator would put a length of its own before
            // it.
            out << quint32(Data.size());
            out.writeRawData(body.constData(), int(body.size()));
            out << quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size())));
            return result;
        };
        QByteArray header;
        QDataStream out(&header, QIODevice::WriteOnly);
        // Makes the 13 bytes of an IHDR chunk: two sizes of 4 bytes each, then bit depth 8, colour
        // type 2 (RGB), and 0 for compression, filter and interlacing.
        out << Width << Height << quint8(8) << quint8(2) << quint8(0) << quint8(0) << quint8(0);
        // The signature and checksums are right, so a reader gets as far as the claimed size. The
        // 16 letters in IDAT are no compressed picture data.
        return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", QByteArray(16, 'x'))
               + chunk("IEND", QByteArray());
    }

    // Reads the size from the stored bytes. Anything but a JPEG, a missing row included, gives an
    // invalid QSize, so comparing with a real size also checks the format.
    QSize ThumbnailSize(int ReleaseId)
    {
        const QString sql = QString("SELECT Picture FROM ThumbPictures WHERE ReleaseId = %1").arg(ReleaseId);
        QByteArray jpeg = Scalar(sql).toByteArray();
        QBuffer buffer(&jpeg);
        QImageReader reader(&buffer);
        return reader.format() == "jpeg" ? reader.size() : QSize();
    }

private slots:
    void initTestCase() { QVERIFY(LoadLanguage("English")); }
    // Sets the bounds again because thumbnailBounds changes them, and those values would otherwise
    // reach the tests that run after it.
    void init()
    {
        LargeWidth = 250;
        LargeHeight = 250;
        FCollection = std::make_unique<krvtest::TNewCollection>();
    }
    // Drops the collection after each data row, so counts such as "one release" hold for every
    // row.
    void cleanup() { FCollection.reset(); }

    // Each row names one column and the value expected in it. An invalid QVariant() expects no
    // value at all, while QVariant("") expects a text that is there but empty.
    void storesEveryColumn_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("artist") << "Artist" << QVariant("The Artist");
        QTest::newRow("title") << "ReleaseName" << QVariant("Found");
        QTest::newRow("label") << "Label" << QVariant("Label Records");
        QTest::newRow("barcode") << "Barcode" << QVariant("0123456789012");
        QTest::newRow("link") << "BuyNowLink" << QVariant("https://store.example/item");
        // The release carries 12.345678, which is expected back rounded to four decimals.
        QTest::newRow("price rounded") << "Price" << QVariant(12.3457);
        QTest::newRow("currency default") << "Currency" << QVariant("USD");
        QTest::newRow("quantity") << "Quantity" << QVariant(1);
        QTest::newRow("ASIN") << "ASIN" << QVariant("B000TEST01");
        QTest::newRow("country null default as text") << "CountryCode" << QVariant("");
        QTest::newRow("media type by name") << "MediaTypeId" << QVariant(1);
        // The release gives only "1999" as its date; the stored date is the first of January of
        // that year.
        QTest::newRow("date from year") << "ReleaseDate" << QVariant("1999-01-01");
        QTest::newRow("year") << "ReleaseYear" << QVariant(1999);
        QTest::newRow("provider") << "DataProvider" << QVariant("Service");
        QTest::newRow("rating") << "Rating" << QVariant(5);
        QTest::newRow("condition") << "ConditionId" << QVariant(1);
        QTest::newRow("status") << "StatusId" << QVariant(1);
        QTest::newRow("owner") << "OwnerId" << QVariant();
        QTest::newRow("channels") << "ChanellsId" << QVariant(2);
        QTest::newRow("genre") << "GenreId" << QVariant();
        QTest::newRow("SPARS") << "Spars" << QVariant("DDD");
        QTest::newRow("store null default as text") << "PurchaseStore" << QVariant("");
        // No is a keyword in SQLite, so the column name carries its own quotes into the query.
        QTest::newRow("first catalogue number") << "\"No\"" << QVariant(1);
        QTest::newRow("location") << "Location" << QVariant(1);
        QTest::newRow("live") << "IsLive" << QVariant(0);
        QTest::newRow("rare") << "IsRare" << QVariant(0);
        QTest::newRow("comments") << "Comments" << QVariant();
        QTest::newRow("composer") << "Composer" << QVariant();
        QTest::newRow("purchased") << "DatePurchased" << QVariant();
        QTest::newRow("own link") << "Link" << QVariant();
    }
    // Stores the same full release for every row and looks at one column, so a failure names the
    // column at fault.
    void storesEveryColumn()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, expected);
        auto release = Found();
        release->ReleaseType = "CD";
        release->Label = "Label Records";
        release->EAN = "0123456789012";
        release->BuyNowLink = "https://store.example/item";
        release->Price = 12.345678;
        release->ASIN = "B000TEST01";
        release->ReleaseDate = "1999";
        release->ReleaseYear = 1999;
        release->DataProvider = "Service";
        const auto result = Module().AddAlbumRelease(*release);
        QVERIFY2(result.Stored, qPrintable(result.ErrorText));
        QCOMPARE(Scalar("SELECT COUNT(*) FROM Releases").toInt(), 1);
        // The column is put into the text of the query because a bound parameter cannot stand for
        // a name.
        const QVariant stored =
            Scalar(QString("SELECT %1 FROM Releases WHERE ID = %2").arg(column).arg(result.ReleaseId));
        // Compared first, so a missing value is not mistaken for an empty text or 0. When none is
        // expected, both branches below are skipped.
        QCOMPARE(stored.isValid(), expected.isValid());
        // Numbers with decimals use the tolerant comparison of QCOMPARE for doubles; everything
        // else is compared as text, so integer types need not match.
        if (expected.typeId() == QMetaType::Double)
            QCOMPARE(stored.toDouble(), expected.toDouble());
        else if (expected.isValid())
            QCOMPARE(stored.toString(), expected.toString());
    }

    // Adds pictures of three kinds, among them an empty large one, and tracks on two discs, then
    // checks what was kept and in which order.
    void storesTracksPicturesAndThumbnail()
    {
        auto release = Found();
        // The first large picture is wider than the 250 x 250 bounds and the second fits, so their
        // thumbnails would differ in size.
        const QByteArray firstLarge = krvtest::EncodedImage({300, 100}, Qt::red, "PNG");
        const QByteArray secondLarge = krvtest::EncodedImage({200, 150}, Qt::blue, "JPEG");
        AddPicture(*release, pkThumb, krvtest::EncodedImage({50, 50}, Qt::darkCyan, "JPEG"));
        AddPicture(*release, pkLarge, firstLarge);
        AddPicture(*release, pkOther, krvtest::EncodedImage({60, 60}, Qt::darkCyan, "JPEG"));
        AddPicture(*release, pkLarge, secondLarge);
        // An empty large picture is not stored: the count below stays at 2.
        AddPicture(*release, pkLarge, QByteArray());
        AddTrack(*release, 1, "One", "Guest", 90);
        AddTrack(*release, 2, "Two", QString(), 61);
        AddTrack(*release, 1, "Second disc", QString(), 0, 2);

        const auto result = Module().AddAlbumRelease(*release);
        QVERIFY2(result.Stored, qPrintable(result.ErrorText));
        // The flag has to be off again once the release is stored.
        QCOMPARE(Module().FBulkUpdate, false);
        const qint64 id = result.ReleaseId;

        // Large pictures are the files as they came, in order; thumb and other pictures are not kept.
        QCOMPARE(FCollection->Count("LargePictures"), 2);
        // Compares the bytes, so a picture that was decoded and encoded again would fail.
        QCOMPARE(Scalar("SELECT Picture FROM LargePictures ORDER BY ID LIMIT 1").toByteArray(), firstLarge);
        QCOMPARE(Scalar("SELECT Picture FROM LargePictures ORDER BY ID DESC LIMIT 1").toByteArray(), secondLarge);
        QCOMPARE(FCollection->Count("OtherPictures"), 0);
        // One thumbnail, from the last picture posted (within the bounds: its own size).
        QCOMPARE(FCollection->Count("ThumbPictures"), 1);
        // The first picture alone would give 250 x 250, so 200 x 150 shows that the thumbnail
        // follows the last one.
        QCOMPARE(ThumbnailSize(int(id)), QSize(200, 150));

        // The inner query sorts the tracks because group_concat alone promises no order. The first
        // placeholder takes a column or expression, the second the release id.
        const QString tracks =
            "SELECT group_concat(%1, '|') FROM (SELECT * FROM Tracks WHERE ReleaseId = %2 ORDER BY ID)";
        QCOMPARE(Scalar(tracks.arg("TrackTitle").arg(id)).toString(), QString("One|Two|Second disc"));
        // Tracks without an artist get the artist of the release.
        QCOMPARE(Scalar(tracks.arg("Artist").arg(id)).toString(), QString("Guest|The Artist|The Artist"));
        // Written as track/disc: the third track is number 1 on disc 2.
        QCOMPARE(Scalar(tracks.arg("TrackNo || '/' || DiscNo").arg(id)).toString(), QString("1/1|2/1|1/2"));
        QCOMPARE(Scalar(tracks.arg("Rating").arg(id)).toString(), QString("5|5|5"));
        // Lengths are stored as a part of a day, so 90 seconds become 90 / 86400. Scalar gives one
        // value, here that of the first track.
        QCOMPARE(Scalar(QString("SELECT TrackLength FROM Tracks WHERE ReleaseId = %1 ORDER BY ID").arg(id)).toDouble(),
                 90 / 86400.0);
        QCOMPARE(Scalar("SELECT COUNT(*) FROM Tracks WHERE GenreId IS NULL AND BPM IS NULL").toInt(), 3);
    }

    // Each row holds the size of the picture, the bounds and the thumbnail expected from them. A
    // picture within the bounds keeps its size; one that exceeds them on either side gets exactly
    // the size of the bounds.
    void thumbnailBounds_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("bounds");
        QTest::addColumn<QSize>("thumbnail");
        QTest::newRow("within") << QSize(200, 150) << QSize(250, 250) << QSize(200, 150);
        QTest::newRow("exactly the bounds") << QSize(250, 250) << QSize(250, 250) << QSize(250, 250);
        // Only the width is too large, yet the height grows from 100 to 250 as well.
        QTest::newRow("wider: aspect not kept") << QSize(300, 100) << QSize(250, 250) << QSize(250, 250);
        // One pixel over is enough, while the 250 x 250 row shows that the bounds themselves still
        // fit.
        QTest::newRow("taller") << QSize(100, 251) << QSize(250, 250) << QSize(250, 250);
        QTest::newRow("large cover") << QSize(1000, 1000) << QSize(250, 250) << QSize(250, 250);
        QTest::newRow("other bounds") << QSize(500, 100) << QSize(120, 90) << QSize(120, 90);
    }
    void thumbnailBounds()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, bounds);
        QFETCH(QSize, thumbnail);
        // Has to be set before the release is added, because the thumbnail is made while storing.
        LargeWidth = bounds.width();
        LargeHeight = bounds.height();
        auto release = Found();
        AddPicture(*release, pkLarge, krvtest::EncodedImage(picture, Qt::darkCyan, "JPEG"));
        const auto result = Module().AddAlbumRelease(*release);
        QVERIFY2(result.Stored, qPrintable(result.ErrorText));
        QCOMPARE(ThumbnailSize(int(result.ReleaseId)), thumbnail);
    }

    // The name must match in case too: "cd" is not "CD" and falls back to the default, as an empty
    // name does.
    void mediaTypeByExactName_data()
    {
        QTest::addColumn<QString>("releaseType");
        QTest::addColumn<int>("mediaType");
        QTest::newRow("CD") << "CD" << 1;
        QTest::newRow("Vinyl") << "Vinyl" << 2;
        QTest::newRow("other case: default") << "cd" << 4;
        QTest::newRow("empty: default") << "" << 4;
    }
    void mediaTypeByExactName()
    {
        QFETCH(QString, releaseType);
        QFETCH(int, mediaType);
        // Makes 4 the default, which differs from the ids of CD (1) and Vinyl (2), so a fallback
        // cannot pass for a match.
        Module().ExecSQL("UPDATE DefaultValues SET MediaTypes = 4");
        // The UPDATE goes past the qDefaultValues data set, which has to be read again to see the
        // new default.
        Module().qDefaultValues.Refresh();
        auto release = Found();
        release->ReleaseType = releaseType;
        const auto result = Module().AddAlbumRelease(*release);
        QVERIFY(result.Stored);
        QCOMPARE(Scalar("SELECT MediaTypeId FROM Releases").toInt(), mediaType);
    }

    // Date text and year are given separately, as a release carries both. A text that is no date
    // is stored as NULL and does not make the release fail, and year 0 is stored as NULL too.
    void releaseDates_data()
    {
        QTest::addColumn<QString>("dateText");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("storedDate");
        QTest::addColumn<QString>("storedYear");
        QTest::newRow("year only") << "1999" << 1999 << "1999-01-01" << "1999";
        QTest::newRow("full date") << "2018-05-17" << 2018 << "2018-05-17" << "2018";
        QTest::newRow("none") << "" << 0 << "null" << "null";
        QTest::newRow("not a date") << "soon" << 0 << "null" << "null";
    }
    void releaseDates()
    {
        QFETCH(QString, dateText);
        QFETCH(int, year);
        QFETCH(QString, storedDate);
        QFETCH(QString, storedYear);
        auto release = Found();
        release->ReleaseDate = dateText;
        release->ReleaseYear = year;
        QVERIFY(Module().AddAlbumRelease(*release).Stored);
        // IFNULL turns NULL into the word null, so that it can be told from an empty text or a 0.
        QCOMPARE(Scalar("SELECT IFNULL(ReleaseDate, 'null') FROM Releases").toString(), storedDate);
        QCOMPARE(Scalar("SELECT IFNULL(ReleaseYear, 'null') FROM Releases").toString(), storedYear);
    }

    // Two releases without pictures get the catalogue numbers 1 and 2, and no picture row, not
    // even an empty thumbnail, is made for them.
    void releasesWithoutPicturesGetNoThumbnailAndRunningNumbers()
    {
        QVERIFY(Module().AddAlbumRelease(*Found("One")).Stored);
        QVERIFY(Module().AddAlbumRelease(*Found("Two")).Stored);
        QCOMPARE(Scalar("SELECT group_concat(\"No\", ',') FROM Releases").toString(), QString("1,2"));
        QCOMPARE(FCollection->Count("LargePictures"), 0);
        QCOMPARE(FCollection->Count("ThumbPictures"), 0);
    }

    // A file another program filled up to the largest catalogue number still takes releases:
    // without a number, noted in the debug log.
    void releaseAfterTheLargestNumberGetsNone()
    {
        // 2147483647 is the largest signed 32-bit number, so the next one, 2147483648, does not
        // fit. That figure is looked for in the log below.
        Module().ExecSQL("INSERT INTO Releases (ReleaseName, \"No\") VALUES ('last', 2147483647)");
        // Has to exist before the release is added, or the log line would be missed.
        krvtest::TDebugLogCapture log;
        const TDataModuleMain::TAddReleaseResult result = Module().AddAlbumRelease(*Found("After"));
        QVERIFY2(result.Stored, qPrintable(result.ErrorText));
        QCOMPARE(Scalar("SELECT IFNULL(\"No\", 'null') FROM Releases WHERE ReleaseName = 'After'").toString(),
                 QString("null"));
        QVERIFY2(log.Lines().join('\n').contains("2147483648"), qPrintable(log.Lines().join('\n')));
    }

    // Each row gives a picture that must make the release fail and a part of the error text
    // expected for it.
    void failedReleaseLeavesNothing_data()
    {
        QTest::addColumn<QByteArray>("badPicture");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a picture") << QByteArray("this is no picture at all") << "cannot be read";
        // The first 200 bytes of a real JPEG: it starts like a picture but breaks off.
        QTest::newRow("truncated JPEG") << krvtest::EncodedImage({400, 400}, Qt::darkCyan, "JPEG").left(200) << "cannot be read";
        // At 4 bytes a pixel, 40000 x 40000 would need 6.4 billion bytes. The error has to name
        // the claimed size.
        QTest::newRow("over the allocation limit") << PngClaiming(40000, 40000) << "40000 x 40000";
    }
    void failedReleaseLeavesNothing()
    {
        QFETCH(QByteArray, badPicture);
        QFETCH(QString, reason);
        TDataModuleMain &module = Module();
        // The caller's own transaction survives: only the release's level is rolled back.
        module.StartTransaction();
        // This row belongs to the caller and has to be there at the end, while nothing of the
        // release may remain.
        module.ExecSQL("INSERT INTO Friends (Name) VALUES ('kept')");
        const int rowsBefore = module.qReleasesMain.RecordCount();

        auto release = Found();
        AddTrack(*release, 1, "One", QString(), 60);
        // The good picture comes before the bad one, so the failing release also has valid parts
        // that must not stay behind.
        AddPicture(*release, pkLarge, krvtest::EncodedImage({100, 100}, Qt::darkCyan, "JPEG"));
        AddPicture(*release, pkLarge, badPicture);
        const auto result = module.AddAlbumRelease(*release);

        QVERIFY(!result.Stored);
        QVERIFY2(result.ErrorText.contains(reason), qPrintable(result.ErrorText));
        QCOMPARE(module.FBulkUpdate, false);
        // Level 1 is the caller's own transaction: the inner level is closed and the outer one
        // still open.
        QCOMPARE(module.ADConnection.TransactionLevel(), 1);
        // No data set may be left in the middle of an insert or edit, which would disturb the next
        // release.
        for (TDataSet *dataSet : {&module.qReleasesMain, &module.qLargeImages, &module.qTracksDetail})
            QCOMPARE(dataSet->State(), dsBrowse);
        // The open data set must not show the rolled back row either; the tables themselves are
        // counted further down.
        QCOMPARE(module.qReleasesMain.RecordCount(), rowsBefore);
        // Commits the outer transaction first, so the counts show what really lasts.
        module.CommitIfActive();
        for (const char *table : {"Releases", "Tracks", "LargePictures", "ThumbPictures"})
            QVERIFY2(FCollection->Count(table) == 0, table);
        QCOMPARE(FCollection->Count("Friends"), 1);

        // The next release stores as if the failed one had never been tried.
        auto next = Found("Next");
        AddPicture(*next, pkLarge, krvtest::EncodedImage({100, 100}, Qt::darkCyan, "JPEG"));
        QVERIFY(module.AddAlbumRelease(*next).Stored);
        // The failed release has used up no catalogue number, so the next one gets 1.
        QCOMPARE(Scalar("SELECT \"No\" FROM Releases").toInt(), 1);
    }

    // Posts large pictures without data straight through the data set, going past AddAlbumRelease,
    // which leaves out empty ones.
    void emptyLargePictureStoresNullThumbnail()
    {
        TDataModuleMain &module = Module();
        // The release comes first, so that there is one for the pictures to belong to.
        QVERIFY(module.AddAlbumRelease(*Found()).Stored);
        // Posting twice shows that the second picture does not add a second thumbnail: one row
        // remains, and its picture is NULL.
        for (int post = 0; post < 2; ++post) {
            module.qLargeImages.Append();
            module.qLargeImages.Post();
        }
        QCOMPARE(Scalar("SELECT COUNT(*) FROM ThumbPictures WHERE Picture IS NULL").toInt(), 1);
        QCOMPARE(FCollection->Count("ThumbPictures"), 1);
    }
};

// The moc file included after this is needed because the Q_OBJECT class is declared in a source
// file and not in a header.
KRV_TEST_MAIN(TestAddRelease)
#include "tst_addrelease.moc"
