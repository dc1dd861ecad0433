/*
 * Checks the release details panel, the text helpers behind it and the picture viewer. The whole
 * run shares one collection holding a release full of data and a nearly empty one, both written
 * with plain SQL before the data sets are opened. A panel test builds its own TDetailsFrame on the
 * shared module, then moves the data sets to a release and reads back what the frame shows. The
 * table-driven tests call free functions with no frame. Qt Test runs the slots in the order they
 * are declared, so what one test stores is there for those after it.
 */
#include "core/dmImages.h"
#include "core/uImageUtils.h"
#include "core/uZRStrings.h"
#include "core/uZRStyles.h"
#include "support/TNewCollection.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "ui/mainwindow/frmDetails.h"
#include "ui/dialogs/frmShowPicture.h"
#include "ui/widgets/grid/TGridDisplayText.h"

#include <QImageWriter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeView>
#include <QWheelEvent>

namespace {

// Track lengths are stored as fractions of a day: 225 seconds become 225 / 86400, about 0.0026.
constexpr double SecondsPerDay = 86400.0;

QImage Picture(int Width, int Height)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    image.fill(Qt::darkRed);
    return image;
}

// Points the per-release data sets at the release with ID ReleaseId, as the main window does.
void ShowRelease(TDataModuleMain &Module, int ReleaseId)
{
    // Both sets take the same parameter, and it is set before the query runs. An open set is
    // refreshed to run again with the new ID, a closed one is opened.
    for (TDataSet *dataSet : {&Module.qReleaseInfo, &Module.qLargeImages}) {
        dataSet->SetParamValue(QStringLiteral("ReleaseId"), ReleaseId);
        if (dataSet->Active())
            dataSet->Refresh();
        else
            dataSet->Open();
    }
    // The main list is moved to the same release, so that its current row and the per-release sets
    // agree.
    Module.qReleasesMain.Locate(QStringLiteral("ID"), ReleaseId);
}

} // namespace

class TestDetails : public QObject
{
    Q_OBJECT
private:
    // Made in initTestCase and reset in cleanupTestCase; Module() may be called only in between.
    std::unique_ptr<krvtest::TNewCollection> FCollection;
    TDataModuleMain &Module() { return FCollection->Module; }
    int FLongRelease = 0;  // two discs, one track without a length, 25 hours in all
    int FEmptyRelease = 0; // no tracks, no picture

private slots:
    void initTestCase()
    {
        // The expected captions and disc headings are English texts, such as "Total length" and
        // "Tracks count", so the language is loaded first.
        QVERIFY(LoadLanguage(QStringLiteral("English")));
        // Images and styles are created before the collection; cleanupTestCase frees them after
        // it, in reverse order.
        CreateDataModuleImages();
        CreateZRStyles();
        FCollection = std::make_unique<krvtest::TNewCollection>();
        TDataModuleMain &module = Module();
        // The IDs are ones a new collection already has names for: frameShowsTheRelease expects
        // genre 3 as "Acid Jazz", status 2 as "Not in collection" and media type 2 as "Vinyl".
        // "No" is quoted because it is an SQL keyword.
        module.ExecSQL(QStringLiteral("INSERT INTO Releases (Artist, ReleaseName, ReleaseYear, GenreId, StatusId, "
                                      "MediaTypeId, Rating, \"No\") VALUES ('Long Band', 'Endless', 1999, 3, 2, 2, 7, 5)"));
        // The row just inserted has the largest ID, which is how both releases are found again.
        FLongRelease = module.ExecScalarInt(QStringLiteral("SELECT MAX(ID) FROM Releases"));
        // 10 hours are 0.4167 of a day and 15 hours 0.625, together 1.0417 days or 25 hours. The
        // total goes past midnight on purpose: a time of day would wrap to 01:00:00. The track
        // without a length is stored as NULL; it counts as a track but adds no time.
        const struct
        {
            int Disc, No;
            const char *Title;
            QVariant Length;
        } tracks[] = {{1, 1, "Opening", 10 * 3600 / SecondsPerDay},
                      {1, 2, "Silence", QVariant()},
                      {2, 1, "Return", (15 * 3600) / SecondsPerDay}};
        for (const auto &track : tracks)
            module.ExecSQL(QStringLiteral("INSERT INTO Tracks (ReleaseId, Artist, TrackNo, TrackTitle, TrackLength, "
                                          "DiscNo) VALUES (:id, 'Long Band', :no, :title, :length, :disc)"),
                           {{QStringLiteral("id"), FLongRelease}, {QStringLiteral("no"), track.No},
                            {QStringLiteral("title"), QLatin1String(track.Title)}, {QStringLiteral("length"), track.Length},
                            {QStringLiteral("disc"), track.Disc}});
        module.ExecSQL(QStringLiteral("INSERT INTO LargePictures (ReleaseId, Picture) VALUES (:id, :picture)"),
                       {{QStringLiteral("id"), FLongRelease}, {QStringLiteral("picture"), EncodeJPEG(Picture(300, 200))}});
        module.ExecSQL(QStringLiteral("INSERT INTO Releases (ReleaseName) VALUES ('Nothing yet')"));
        FEmptyRelease = module.ExecScalarInt(QStringLiteral("SELECT MAX(ID) FROM Releases"));
        // The database is opened again once the rows are in, and before a test reads them through
        // the data sets.
        module.OpenDatabase(FCollection->Path());
        module.TranslateFieldLabels();
    }

    void cleanupTestCase()
    {
        FCollection.reset();
        FreeZRStyles();
        FreeDataModuleImages();
    }

    // Hours do not wrap at 24: 86401 seconds are 24 * 3600 + 1 and read 24:00:01. A fraction just
    // under a whole second is rounded, so 224.9999 gives 00:03:45 and not 00:03:44.
    void timeTexts_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << 0.0 << "00:00:00";
        QTest::newRow("a song") << 225.0 << "00:03:45";
        QTest::newRow("stored a little short") << 224.9999 << "00:03:45";
        QTest::newRow("last second of a day") << 86399.0 << "23:59:59";
        QTest::newRow("a day and a second") << 86401.0 << "24:00:01";
        QTest::newRow("25 hours") << 25 * 3600.0 << "25:00:00";
        QTest::newRow("100 hours") << 100 * 3600.0 + 61 << "100:01:01";
    }
    void timeTexts()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(DaysToTimeText(seconds / SecondsPerDay), text);
    }

    // A missing length drops the brackets altogether, while a length of zero is a real value and
    // is shown. A missing number leaves its dot in place.
    void trackLines_data()
    {
        QTest::addColumn<QVariant>("number");
        QTest::addColumn<QVariant>("length");
        QTest::addColumn<QString>("line");
        QTest::newRow("with length") << QVariant(3) << QVariant(225 / SecondsPerDay) << "3. Band - Song (00:03:45)";
        QTest::newRow("without length") << QVariant(3) << QVariant() << "3. Band - Song";
        QTest::newRow("length zero") << QVariant(3) << QVariant(0.0) << "3. Band - Song (00:00:00)";
        QTest::newRow("without number") << QVariant() << QVariant() << ". Band - Song";
    }
    void trackLines()
    {
        QFETCH(QVariant, number);
        QFETCH(QVariant, length);
        QFETCH(QString, line);
        QCOMPARE(TrackLineText(number, QStringLiteral("Band"), QStringLiteral("Song"), length), line);
    }

    void frameShowsTheRelease()
    {
        // The frame exists before the release is chosen, so it has to pick up the change from the
        // data sets by itself.
        TDetailsFrame frame(Module());
        ShowRelease(Module(), FLongRelease);
        QCOMPARE(frame.InfoText(QStringLiteral("Artist")), QStringLiteral("Long Band"));
        QCOMPARE(frame.InfoText(QStringLiteral("ReleaseName")), QStringLiteral("Endless"));
        QCOMPARE(frame.InfoText(QStringLiteral("GenreId")), QStringLiteral("Acid Jazz"));
        QCOMPARE(frame.InfoText(QStringLiteral("StatusId")), QStringLiteral("Not in collection"));
        QCOMPARE(frame.InfoText(QStringLiteral("MediaTypeId")), QStringLiteral("Vinyl"));
        // All three tracks are counted, although only two of them add to the 25 hours below.
        QCOMPARE(frame.InfoText(QStringLiteral("TotalTracksCount")), QStringLiteral("3"));
        QCOMPARE(frame.InfoText(QStringLiteral("TotalTracksLength")), QStringLiteral("25:00:00"));
        QCOMPARE(frame.InfoCaption(QStringLiteral("TotalTracksLength")), QStringLiteral("Total length"));
        // Tracks are grouped by disc under a heading with the disc's own count, and numbering
        // starts again at 1 on the second disc.
        QCOMPARE(frame.TrackLines(), (QStringList{"Disc : 1 (Tracks count: 2)", "1. Long Band - Opening (10:00:00)",
                                                  "2. Long Band - Silence", "Disc : 2 (Tracks count: 1)",
                                                  "1. Long Band - Return (15:00:00)"}));
        QCOMPARE(PictureFormatName(frame.LargePictureBytes()), QStringLiteral("JPEG"));

        // The same frame now moves to a release without tracks or picture, so nothing of the
        // previous one may stay. A total over no tracks reads 00:00:00, not an empty text.
        ShowRelease(Module(), FEmptyRelease);
        QCOMPARE(frame.InfoText(QStringLiteral("TotalTracksLength")), QStringLiteral("00:00:00"));
        QVERIFY(frame.TrackLines().isEmpty());
        QVERIFY(frame.LargePictureBytes().isEmpty());
    }

    void trackTableIsAsHighAsItsRows()
    {
        TDetailsFrame frame(Module());
        ShowRelease(Module(), FEmptyRelease);
        const int empty = frame.GridTracks->height();
        QCOMPARE(empty, 10);
        ShowRelease(Module(), FLongRelease);
        // The long release gives five lines, two disc headings and three tracks. Asking for more
        // than 40 pixels above the empty height proves growth without fixing the row height, which
        // depends on font and style.
        QVERIFY(frame.GridTracks->height() > empty + 4 * 10);
    }

    void wheelScrollsTheWholePanel()
    {
        TDetailsFrame frame(Module());
        ShowRelease(Module(), FLongRelease);
        // The height is far too small for the content, which gives the panel something to scroll.
        frame.resize(560, 150);
        frame.show();
        QScrollBar *bar = frame.ScrollBox->verticalScrollBar();
        // The range is known only after the layout has run, hence the wait. It must exceed 120, or
        // the bar would stop at its end before the expected position.
        QTRY_VERIFY(bar->maximum() > 120);
        // An angle delta of -120 is one notch of an ordinary wheel towards the user, and it must
        // move the panel by exactly 120 pixels.
        QWheelEvent wheel(QPointF(50, 50), frame.ScrollBox->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(frame.ScrollBox->viewport(), &wheel);
        QCOMPARE(bar->value(), 120);
    }

    void leavingThePicturePostsIt()
    {
        TDetailsFrame frame(Module());
        ShowRelease(Module(), FLongRelease);
        TDataSet &images = Module().qLargeImages;
        images.Edit();
        images.FieldByName(QStringLiteral("Picture"))->SetAsBytes(EncodeJPEG(Picture(100, 100)));
        // Leaving the picture must end the edit begun above: the set is back in dsBrowse, and the
        // release has exactly one thumbnail row, neither none nor a duplicate.
        frame.imgLargePicExit();
        QCOMPARE(images.State(), dsBrowse);
        QCOMPARE(FCollection->Scalar(QStringLiteral("SELECT COUNT(*) FROM ThumbPictures WHERE ReleaseId = %1")
                                         .arg(FLongRelease))
                     .toInt(),
                 1);
    }

    void backgroundColour()
    {
        TDetailsFrame frame(Module());
        frame.SetBackgroundColor(Qt::yellow);
        QCOMPARE(frame.palette().color(QPalette::Window), QColor(Qt::yellow));
        // Item views paint their background with Base while plain widgets use Window, so the
        // colour has to reach both roles.
        QCOMPARE(frame.GridTracks->palette().color(QPalette::Base), QColor(Qt::yellow));
    }

    void formatNames_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::newRow("jpeg") << krvtest::EncodedImage(QSize(4, 4), Qt::darkRed, "JPEG") << "JPEG";
        QTest::newRow("png") << krvtest::EncodedImage(QSize(4, 4), Qt::darkRed, "PNG") << "PNG";
        QTest::newRow("bmp") << krvtest::EncodedImage(QSize(4, 4), Qt::darkRed, "BMP") << "BMP";
        // TIFF comes from an optional Qt image plugin; the row is left out where it cannot be
        // written.
        if (QImageWriter::supportedImageFormats().contains("tiff"))
            QTest::newRow("tiff") << krvtest::EncodedImage(QSize(4, 4), Qt::darkRed, "TIFF") << "TIFF";
        QTest::newRow("ico") << krvtest::EncodedImage(QSize(4, 4), Qt::darkRed, "ICO") << "Icon";
        // Bytes that match no known format, and no bytes at all, both give "Unknown" instead of an
        // error.
        QTest::newRow("not a picture") << QByteArray("hello, world") << "Unknown";
        QTest::newRow("nothing") << QByteArray() << "Unknown";
    }
    void formatNames()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QCOMPARE(PictureFormatName(bytes), name);
    }

    void viewerSizesItselfToThePicture()
    {
        TShowPictureForm viewer;
        QCOMPARE(viewer.windowTitle(), QStringLiteral("Cover"));
        viewer.ShowPicture(krvtest::EncodedImage(QSize(1, 1), Qt::darkRed, "PNG"));
        QCOMPARE(viewer.StatusText(), QStringLiteral("PNG: 1px x 1px"));
        // A 1 by 1 picture must not shrink the window below its minimum size.
        QVERIFY(viewer.width() >= viewer.minimumWidth() && viewer.height() >= viewer.minimumHeight());

        viewer.ShowPicture(EncodeJPEG(Picture(320, 240)));
        QCOMPARE(viewer.StatusText(), QStringLiteral("JPEG: 320px x 240px"));
        // For a picture wider than the minimum, the window takes the picture's width plus 25
        // pixels: 320 gives 345.
        QCOMPARE(viewer.width(), 320 + 25);

        // Empty bytes replace the picture shown before, so its size and format must be gone from
        // the status text.
        viewer.ShowPicture(QByteArray());
        QCOMPARE(viewer.StatusText(), QStringLiteral("Unknown: 0px x 0px"));
    }
};

KRV_TEST_MAIN(TestDetails)
#include "tst_details.moc"
