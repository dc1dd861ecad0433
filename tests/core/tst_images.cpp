/*
 * Checks the picture code from raw bytes up to finished image lists: hex and JPEG encoding,
 * flattening onto white, flag and rating pictures, and the global objects that own the images and
 * grid styles. Most expectations are read from single pixels or bytes, with small helpers for gold
 * pixels, transparent rows and JPEG markers. DataModuleImages and dmZRStyles are process-wide, so
 * the cases that use them create them first, and free them after the last comparison. The English
 * language is loaded before any case runs.
 */
#include "core/dmImages.h"
#include "core/uCountries.h"
#include "core/uFileUtils.h"
#include "core/uImageUtils.h"
#include "core/uSplashStatus.h"
#include "core/uZRStrings.h"
#include "core/uZRStyles.h"
#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The low blue limit tells gold from white: (255, 215, 0) passes, while white fails with blue at
// 255. The alpha limit rejects the transparent background.
bool IsGold(QRgb Pixel)
{
    return qAlpha(Pixel) > 200 && qRed(Pixel) > 200 && qGreen(Pixel) > 150 && qBlue(Pixel) < 80;
}

bool IsTransparentRow(const QImage &Picture, int Row)
{
    for (int x = 0; x < Picture.width(); ++x)
        if (qAlpha(Picture.pixel(x, Row)) != 0)
            return false;
    return true;
}

// Position of the first marker FF <Marker> in a JPEG file, or -1.
qsizetype MarkerPosition(const QByteArray &JPEG, uchar Marker)
{
    // A plain search for the two bytes, without walking the segments. In compressed JPEG data an
    // FF byte is followed by a stuffed 00, so picture data does not look like one of these
    // markers.
    return JPEG.indexOf(QByteArray("\xFF") + char(Marker));
}

} // namespace

// Image routines, the image module's pictures and the grid styles.
class TestImages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The styles case compares against the charset of the loaded language. If this check
        // fails, Qt Test skips the cases of the class.
        QVERIFY(LoadLanguage("English"));
    }

    void streamToHex_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        // The explicit length is needed because the literal begins with a zero byte; without it
        // the array would be empty.
        QTest::newRow("three bytes") << QByteArray("\x00\xAB\xFF", 3) << "00ABFF";
        QTest::newRow("empty") << QByteArray() << "";
        // 1024 bytes give 2048 hex digits: replace turns each of the 1024 pairs AA into 5A. The
        // next rows go one byte past that size and then to 3000, which is two runs of 1024 and a
        // rest of 952, so a lost or repeated byte at a boundary shows.
        QTest::newRow("one block") << QByteArray(1024, '\x5A') << QString(2048, 'A').replace("AA", "5A");
        QTest::newRow("block and one") << QByteArray(1025, '\x0F') << QString("0F").repeated(1025);
        QTest::newRow("several blocks") << QByteArray(3000, '\xC3') << QString("C3").repeated(3000);
    }
    void streamToHex()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        buffer.seek(bytes.size()); // read from the start whatever the position
        QCOMPARE(StreamToHex(buffer), expected);
        QCOMPARE(JPEGToHex(bytes), expected);
    }

    void jpegIsBaselineQuality90()
    {
        QImage picture(40, 30, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        picture.setPixelColor(5, 5, Qt::blue);
        const QByteArray jpeg = EncodeJPEG(picture);
        QVERIFY(jpeg.startsWith("\xFF\xD8"));
        // FF C0 opens a baseline frame and FF C2 a progressive one. The position must be above 0
        // because the file starts with FF D8.
        QVERIFY2(MarkerPosition(jpeg, 0xC0) > 0, "baseline frame");
        QCOMPARE(MarkerPosition(jpeg, 0xC2), -1);
        // The first quantization table at quality 90 starts 3, 2, 2 (libjpeg's scaling of 16, 11, 12).
        const qsizetype table = MarkerPosition(jpeg, 0xDB);
        QVERIFY(table > 0);
        // The offset 5 skips the marker (2 bytes), the segment length (2) and the byte with
        // precision and table number (1). Quality 90 gives a scale of 200 - 2 * 90 = 20, so 16
        // becomes (16 * 20 + 50) / 100 = 3, while 11 and 12 both become 2 in whole numbers.
        QCOMPARE(jpeg.mid(table + 5, 3), QByteArray("\x03\x02\x02", 3));

        const QImage decoded = QImage::fromData(jpeg, "JPEG");
        QCOMPARE(decoded.size(), picture.size());
        // Pixel (30, 20) lies well away from the blue one at (5, 5), so the blue cannot bleed into
        // its block. JPEG is lossy, hence a limit of 245 instead of exactly 255.
        QVERIFY2(qGray(decoded.pixel(30, 20)) > 245, "transparent parts become white");
        QVERIFY(EncodeJPEG(QImage()).isEmpty());

        const QString hex = ImageToJPEGHex(picture);
        QCOMPARE(hex, QString::fromLatin1(jpeg.toHex().toUpper()));
    }

    void graphicToBitmap()
    {
        // Starts as a valid 5 x 5 picture, so the null check below proves that a failed conversion
        // clears the target and does not leave the old content.
        QImage bitmap(5, 5, QImage::Format_RGB32);
        QVERIFY(!GraphicToBitmap(QImage(), bitmap));
        QVERIFY(bitmap.isNull());

        QImage graphic(3, 2, QImage::Format_ARGB32);
        graphic.fill(Qt::transparent);
        graphic.setPixelColor(0, 0, Qt::red);
        QVERIFY(GraphicToBitmap(graphic, bitmap));
        QCOMPARE(bitmap.size(), QSize(3, 2));
        QVERIFY(!bitmap.hasAlphaChannel());
        QCOMPARE(bitmap.pixelColor(0, 0), QColor(Qt::red));
        // This pixel was transparent in the source; the result has no alpha channel, so it has to
        // come out as white.
        QCOMPARE(bitmap.pixelColor(2, 1), QColor(Qt::white));
    }

    void bitmapResourceMissing()
    {
        QVERIFY(LoadBitmapResource("FLAGNOSUCHLANGUAGE").isNull());
        QVERIFY(LoadBitmapResource("").isNull());
    }

    // Every shipped language has its flag compiled in, as the options dialog names it.
    void languageFlagsCompiledIn()
    {
        const QStringList languages = QDir(GetLangFolder()).entryList({"*.xml"}, QDir::Files);
        // Guards the loop below, which would pass without checking anything if the folder were
        // empty.
        QVERIFY(languages.contains("English.xml"));
        for (const QString &file : languages) {
            // The resource name is built from the file name: English.xml asks for FLAGENGLISH. A
            // new language file therefore needs a flag under its own upper-case name.
            const QImage flag = LoadBitmapResource("FLAG" + QFileInfo(file).completeBaseName().toUpper());
            QVERIFY2(!flag.isNull(), qPrintable(file));
            QVERIFY(!flag.hasAlphaChannel());
        }
        const QImage english = LoadBitmapResource("FLAGENGLISH");
        // QImage compares unequal when the formats differ, so the PNG is first brought to RGB32,
        // the format without alpha expected here.
        QCOMPARE(english, QImage(QString(FlagFolder) + "gb.png").convertToFormat(QImage::Format_RGB32));
        QCOMPARE(english.size(), QSize(16, 11));
    }

    void flagsAreCentred()
    {
        const QList<QImage> flags = LoadCountryFlags(FlagFolder);
        QCOMPARE(flags.size(), 241);
        for (const QImage &flag : flags)
            QCOMPARE(flag.size(), QSize(16, 16));
        // The US flag fills 11 of 16 rows. The 5 spare rows are split with 5 / 2 = 2 above and 3
        // below, so the flag covers rows 2 to 12.
        const QImage &us = flags.at(CountryImageIndex("US"));
        for (int row : {0, 1, 13, 14, 15})
            QVERIFY2(IsTransparentRow(us, row), qPrintable(QString::number(row)));
        for (int row = 2; row <= 12; ++row)
            QCOMPARE(qAlpha(us.pixel(8, row)), 255);
    }

    void missingFlagIsEmpty()
    {
        QTemporaryDir folder;
        QVERIFY(QFile::copy(QString(FlagFolder) + "ad.png", folder.filePath("ad.png")));
        // Opening for writing creates the file, and the temporary QFile closes it at once, leaving
        // zero bytes that cannot be decoded.
        QVERIFY(QFile(folder.filePath("ae.png")).open(QIODevice::WriteOnly)); // no picture
        const QList<QImage> flags = LoadCountryFlags(folder.path());
        QCOMPARE(flags.size(), 241);
        QVERIFY(!IsTransparentRow(flags[0], 8));
        // A file that is unreadable or absent still takes its place in the list as a transparent
        // picture. Dropping it would shift the later flags away from their country indexes.
        for (int index : {1, 2, 240})
            for (int row = 0; row < 16; ++row)
                QVERIFY(IsTransparentRow(flags[index], row));
    }

    // A rating counts half stars: 5 means two full stars, one half and two empty ones.
    void ratingPictures_data()
    {
        QTest::addColumn<int>("rating");
        QTest::addColumn<QString>("stars"); // per star: F full, H half, E empty
        QTest::newRow("0") << 0 << "EEEEE";
        QTest::newRow("1") << 1 << "HEEEE";
        QTest::newRow("5") << 5 << "FFHEE";
        QTest::newRow("8") << 8 << "FFFFE";
        QTest::newRow("10") << 10 << "FFFFF";
    }
    void ratingPictures()
    {
        QFETCH(int, rating);
        QFETCH(QString, stars);
        const QImage picture = MakeRatingPicture(rating);
        QCOMPARE(picture.size(), QSize(80, 16));
        QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);
        for (int star = 0; star < 5; ++star) {
            // Each star is 16 pixels wide and is sampled once on either side of its middle. For
            // rating 5 the third star is read at x = 38, which is gold, and at x = 42, which is
            // not.
            const bool leftGold = IsGold(picture.pixel(star * 16 + 6, 9));
            const bool rightGold = IsGold(picture.pixel(star * 16 + 10, 9));
            const QChar expected = stars.at(star);
            QCOMPARE(leftGold, expected != u'E');
            QCOMPARE(rightGold, expected == u'F');
        }
    }

    void dataModuleImages()
    {
        QStringList statuses;
        SetSplashStatusHandler([&statuses](const QString &Text) { statuses.append(Text); });
        CreateDataModuleImages();
        // The handler holds a reference to the local list, so it must be removed before this
        // function returns.
        SetSplashStatusHandler(nullptr);
        QCOMPARE(statuses, QStringList{"Loading images..."});

        QVERIFY(DataModuleImages);
        QCOMPARE(DataModuleImages->ilCountries.size(), 241);
        QCOMPARE(DataModuleImages->ilRating.size(), 11);
        QCOMPARE(DataModuleImages->ilDataProviders.size(), 19);
        // ImageList hands out the address of the member itself, not a copy, and null for an
        // unknown name.
        QCOMPARE(DataModuleImages->ImageList("ilRating"), &DataModuleImages->ilRating);
        QCOMPARE(DataModuleImages->ImageList("ilCountries"), &DataModuleImages->ilCountries);
        QCOMPARE(DataModuleImages->ImageList("ilNothing"), nullptr);
        for (const QImage *picture : {&DataModuleImages->ImageBlankCD, &DataModuleImages->ImageShelveSmall,
                                      &DataModuleImages->ImageShelveMedium, &DataModuleImages->ImageShelveLarge})
            QVERIFY(!picture->isNull());
        QVERIFY(DataModuleImages->ImageShelveSmall.height() < DataModuleImages->ImageShelveLarge.height());
        const TEditRepositoryItem &thumb = DataModuleImages->ImageItemThumb;
        QCOMPARE(thumb.Name, "ImageItemThumb");
        QCOMPARE(thumb.Kind, TEditItemKind::Image);
        // This item narrows the picture menu to copy and save; a default-constructed item allows
        // pcAll.
        QCOMPARE(thumb.PictureMenu, quint8(pcCopy | pcSave));
        QCOMPARE(TEditRepositoryItem().PictureMenu, quint8(pcAll));
        FreeDataModuleImages();
        QCOMPARE(DataModuleImages, nullptr);
    }

    void toolbarIconsComeFromBreeze()
    {
        InstallIconTheme();
        QCOMPARE(QIcon::themeName(), "breeze");
        QVERIFY(QIcon::themeSearchPaths().contains("/usr/share/icons"));
        QVERIFY(!TDataModuleImages::ToolbarIcon("document-open").isNull());
    }

    void styles_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QColor>("color");
        QTest::newRow("background") << "cxStyleBackground" << QColor(Qt::white);
        QTest::newRow("column header") << "cxStyleColHeader" << QColor(215, 214, 212);
        // This colour follows the application palette, so it is read at run time and not written
        // as a number.
        QTest::newRow("content") << "cxStyleContent" << QGuiApplication::palette().color(QPalette::ButtonText);
        QTest::newRow("even") << "cxStyleEven" << QColor(228, 241, 250);
        QTest::newRow("odd") << "cxStyleOdd" << QColor(Qt::white);
        QTest::newRow("selection") << "cxStyleSelection" << QColor(166, 202, 240);
        QTest::newRow("band") << "cxStyleBand" << QColor(215, 214, 212);
        QTest::newRow("blank") << "cxStyleBlank" << QColor(228, 241, 250);
    }
    void styles()
    {
        QFETCH(QString, style);
        QFETCH(QColor, color);
        CreateZRStyles();
        const TdmZRStyles &styles = *dmZRStyles;
        const TZRStyle *all[] = {&styles.cxStyleBackground, &styles.cxStyleColHeader, &styles.cxStyleContent,
                                 &styles.cxStyleEven,       &styles.cxStyleOdd,       &styles.cxStyleSelection,
                                 &styles.cxStyleBand,       &styles.cxStyleBlank};
        // The lookup goes by the Name stored in each style, so a style whose Name differs from its
        // field is not found. The check after it must come before found is dereferenced.
        const auto found = std::find_if(std::begin(all), std::end(all), [&](const TZRStyle *s) { return s->Name == style; });
        QVERIFY(found != std::end(all));
        QCOMPARE((*found)->Color, color);
        QCOMPARE((*found)->Charset, GetLanguageCharset());
        FreeZRStyles();
    }

    void styleSheets()
    {
        CreateZRStyles();
        const TdmZRStyles &s = *dmZRStyles;
        QVERIFY(s.cxStyleBlank.HasFont);
        QCOMPARE(s.cxStyleBlank.Font.pixelSize(), 11);
        QCOMPARE(s.cxStyleBlank.TextColor, QColor(Qt::black));
        // The sheets point at the styles owned by the same object, so these pointers are valid
        // only until FreeZRStyles.
        QCOMPARE(s.ZRTreeListStyleSheet.Selection, &s.cxStyleSelection);
        QCOMPARE(s.ZRTreeListStyleSheet.ContentEven, &s.cxStyleEven);
        QCOMPARE(s.ZRTreeListStyleSheet.BandHeader, &s.cxStyleBand);
        QCOMPARE(s.ZRTreeListStyleSheelBlank.Selection, &s.cxStyleBlank);
        // The blank sheet uses one style for even and odd rows, so its rows are not striped, and
        // its selection takes the blank style.
        QCOMPARE(s.ZRTreeListStyleSheelBlank.ContentEven, &s.cxStyleOdd);
        QCOMPARE(s.ZRTreeListStyleSheelBlank.ContentOdd, &s.cxStyleOdd);
        QCOMPARE(s.ZRGridTableViewStyleSheet.Header, &s.cxStyleColHeader);
        QCOMPARE(s.ZRGridTableViewStyleSheet.Selection, &s.cxStyleSelection);
        FreeZRStyles();
    }
};

KRV_TEST_MAIN(TestImages)
#include "tst_images.moc"
