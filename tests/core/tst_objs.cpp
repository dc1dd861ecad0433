/*
 * Checks the small data classes shared by the program: the string table with its lookups by ID and
 * name, a payload carried by an application message event, the picture lookups of a release, the
 * defaults of new objects, and pictures that keep their file bytes and decode them on request. The
 * tests are independent of one another, and each builds its own objects.
 */
#include "core/uObjs.h"
#include "core/uZRTypes.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QtConcurrent>

namespace {

// Hands over ownership, since the release's picture list holds unique pointers.
std::unique_ptr<TCoverPicture> Picture(TCoverPictureKind Kind, const QString &URL)
{
    auto picture = std::make_unique<TCoverPicture>();
    picture->Kind = Kind;
    picture->URL = URL;
    return picture;
}

} // namespace

class TestObjs : public QObject
{
    Q_OBJECT
private slots:
    void hashTableLookups()
    {
        THashStringTable table;
        QCOMPARE(table.FindById(1), nullptr);
        // The returned pointers are compared after further additions, so items must stay at their
        // address while the table grows.
        THashString *first = table.AddItem(1, "Rock");
        table.AddItem(2, "Pop");
        THashString *duplicateId = table.AddItem(1, "Jazz");
        THashString *duplicateName = table.AddItem(3, "Pop");
        QCOMPARE(table.Count(), 4);
        // With duplicate IDs or names the item added first wins: ID 1 finds Rock, not Jazz, and
        // Pop has ID 2, not 3. The later duplicates stay reachable through their other field.
        QCOMPARE(table.FindById(1), first);
        QCOMPARE(table.FindByName("Pop")->ID, 2);
        QCOMPARE(table.FindByName("Jazz"), duplicateId);
        QCOMPARE(table.FindById(3), duplicateName);
        // Names are matched with regard to letter case, unlike registry names.
        QCOMPARE(table.FindByName("rock"), nullptr);
        QCOMPARE(table.Item(3).Name, QString("Pop"));
        table.Clear();
        QCOMPARE(table.Count(), 0);
        QCOMPARE(table.FindById(1), nullptr);
    }

    void stringWithValueTravelsAsPayload()
    {
        // Held through the base class on purpose: the event takes ownership of a general payload,
        // and TakeWParam must give back the concrete type.
        std::unique_ptr<TMessagePayload> payload = NewStringWithValue("%ARTIST%", "Björk");
        TAppMessageEvent event(WM_APP_DOWNLOAD_STATUS, std::move(payload));
        const auto pair = event.TakeWParam<TStringWithValue>();
        QVERIFY(pair);
        QCOMPARE(pair->Name, QString("%ARTIST%"));
        QCOMPARE(pair->Value, QString("Björk"));
    }

    void pictureLookups()
    {
        TAlbumRelease release;
        QCOMPARE(GetThumbPicture(release), nullptr);
        QCOMPARE(GetLargePicture(release), nullptr);
        release.Pictures.push_back(Picture(pkOther, "o"));
        release.Pictures.push_back(Picture(pkLarge, "large 1"));
        release.Pictures.push_back(Picture(pkThumb, "thumb"));
        release.Pictures.push_back(Picture(pkLarge, "large 2"));
        // The first picture of the wanted kind is returned in list order, so the second large one
        // is passed over.
        QCOMPARE(GetThumbPicture(release)->URL, QString("thumb"));
        QCOMPARE(GetLargePicture(release)->URL, QString("large 1"));
    }

    void newReleaseDefaults()
    {
        const TAlbumRelease release;
        QCOMPARE(release.Price, 0.0);
        QCOMPARE(release.ReleaseYear, 0);
        QVERIFY(release.Tracks.empty() && release.Pictures.empty() && release.Notes.isEmpty());
        const TAlbumTrack track;
        QCOMPARE(track.DiscNo, 1);
        QCOMPARE(track.TrackNo, 0);
    }

    void pictureKeepsFileBytes()
    {
        TCoverPicture picture;
        QVERIFY(picture.IsEmpty());
        QVERIFY(picture.Image().isNull());
        picture.Data = krvtest::EncodedImage(QSize(3, 2), Qt::red);
        QVERIFY(!picture.IsEmpty());
        const QByteArray original = picture.Data;
        // Decoding on several threads at once gives the same picture and leaves the bytes alone.
        const QList<QSize> sizes =
            QtConcurrent::blockingMapped(QList<int>(8, 0), [&picture](int) { return picture.Image().size(); });
        // Compared here and not in the worker lambda, because a failing QCOMPARE returns from the
        // function it stands in.
        for (const QSize &size : sizes)
            QCOMPARE(size, QSize(3, 2));
        QCOMPARE(picture.Data, original);
        // Bytes that cannot be decoded give a null image, not an exception.
        picture.Data = "not a picture";
        QVERIFY(picture.Image().isNull());
    }
};

KRV_TEST_MAIN(TestObjs)
#include "tst_objs.moc"
