// Reading the common result format into releases: names in any letter case, attribute
// defaults and conversions, tracks replaced and pictures appended by a details answer.

#include "core/uTypes.h"
#include "lookup/search/uSearchResults.h"
#include "support/TestEnvironment.h"

namespace {

// Gives short XML texts to the two parsing functions and compares the releases they fill.
// ParseSearchResults creates new releases, while ParseReleaseDetails changes one that exists and
// returns whether the answer held a release. Tracks and pictures are flattened into strings, so
// one list comparison checks their number, order and content together.
QString Results(const QString &Releases)
{
    return "<?xml version=\"1.0\"?><SearchResults>" + Releases + "</SearchResults>";
}

QString TrackText(const TAlbumTrack &Track)
{
    // An empty part leaves its slashes standing, so a missing title and a missing artist look
    // different. The full track in tracks() gives "3/2/B/Guest/t2/185".
    return QStringLiteral("%1/%2/%3/%4/%5/%6")
        .arg(Track.DiscNo)
        .arg(Track.TrackNo)
        .arg(Track.TrackTitle, Track.Artist, Track.TrackId)
        .arg(Track.DurationSec);
}

QStringList TracksOf(const TAlbumRelease &Release)
{
    QStringList tracks;
    for (const auto &track : Release.Tracks)
        tracks.append(TrackText(*track));
    return tracks;
}

QStringList PicturesOf(const TAlbumRelease &Release)
{
    // The kind goes in front as a number. The rows below show 0 for thumb, 1 for large and 2 for
    // an image without a type.
    QStringList pictures;
    for (const auto &picture : Release.Pictures)
        pictures.append(QString::number(picture->Kind) + ':' + picture->URL);
    return pictures;
}

} // namespace

class TestSearchResults : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test even when it failed, so the German locale set in
    // attributes() does not reach the next one.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void documentShapes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("own root") << Results("<Release RELEASE_TITLE='a'/><RELEASE RELEASE_TITLE='b'/>")
                                  << QStringList{"a", "b"};
        // SearchResults need not be the root, and elements that are not releases are passed over
        // on both levels.
        QTest::newRow("wrapped") << "<Out><Other/><searchresults><release release_title='a'/><Item/></searchresults></Out>"
                                 << QStringList{"a"};
        // Only direct children of SearchResults count; a release inside another element is not
        // searched for.
        QTest::newRow("nested release skipped") << Results("<Group><Release RELEASE_TITLE='x'/></Group>") << QStringList{};
        // Well-formed XML without SearchResults is an empty result, not an error. Only text that
        // does not parse throws, as notXml() checks.
        QTest::newRow("no SearchResults") << "<Data><Release RELEASE_TITLE='a'/></Data>" << QStringList{};
    }
    void documentShapes()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, titles);
        QStringList found;
        for (const auto &release : ParseSearchResults(text, "Provider")) {
            QCOMPARE(release->DataProvider, QString("Provider"));
            found.append(release->ReleaseTitle);
        }
        QCOMPARE(found, titles);
    }

    void notXml()
    {
        // The text breaks off after a release has begun. It must throw rather than return the part
        // read so far.
        QVERIFY_THROWS_EXCEPTION(ESearchResultsError, ParseSearchResults("<SearchResults><Release>", "P"));
        TAlbumRelease release;
        // Empty text throws as well, which keeps it apart from the false returned for an answer
        // without a release.
        QVERIFY_THROWS_EXCEPTION(ESearchResultsError, ParseReleaseDetails("", release));
    }

    void attributes()
    {
        QLocale::setDefault(QLocale(QLocale::German)); // the user's comma must not matter
        const auto releases = ParseSearchResults(
            Results("<Release release_id='r1' ARTIST_ID='a1' ARTIST='Nirvana' RELEASE_TITLE='Nevermind' "
                    "RELEASE_TYPE='CD' ASIN='B000' LABEL='DGC' CURRENCY='USD' EAN='720642442524' "
                    "RELEASE_DATE='1991-09-24' COUNTRY='US' NOTES='one&#10;two' PRICE=' 12.50 ' NUMBEROFDISCS='2'/>"),
            "MusicBrainz");
        QCOMPARE(releases.size(), std::size_t(1));
        const TAlbumRelease &r = *releases[0];
        // Compared as one list, so two attributes stored in each other's field fail here.
        QCOMPARE(QStringList({r.ReleaseId, r.ArtistId, r.Artist, r.ReleaseTitle, r.ReleaseType, r.ASIN, r.Label,
                              r.Currency, r.EAN, r.ReleaseDate, r.Country}),
                 QStringList({"r1", "a1", "Nirvana", "Nevermind", "CD", "B000", "DGC", "USD", "720642442524",
                              "1991-09-24", "US"}));
        // The input has no year of its own; it is taken from RELEASE_DATE.
        QCOMPARE(r.ReleaseYear, 1991);
        // The line break is written as &#10; because an XML parser turns a bare one inside an
        // attribute into a space, and the notes could not be split there.
        QCOMPARE(r.Notes, QStringList({"one", "two"}));
        // The blanks around the number are ignored. 12.5 is exact in binary, so comparing for
        // equality is sound.
        QCOMPARE(r.Price, 12.5);
        QCOMPARE(r.NumberOfDiscs, 2);
        // The link is derived: the input holds only the ASIN, and the United States store is the
        // one used.
        QCOMPARE(r.BuyNowLink, MakeAmazonLink(AmazonStoreSuffix(asUnitedStates), "B000"));
    }

    // Numbers that do not read, and blanks, keep what the release had.
    void numbersAndBlanksKeepTheField_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("discs");
        QTest::addColumn<QString>("buyNow");
        QTest::newRow("comma price, word discs") << "PRICE='12,50' NUMBEROFDISCS='two'" << 3.25 << 4 << "kept";
        // The comma is not skipped as a group separator, which would give 1012.5; the whole value
        // is refused.
        QTest::newRow("grouped price") << "PRICE='1,012.50'" << 3.25 << 4 << "kept";
        // Qt's number conversion accepts "inf", so a successful conversion is not enough and the
        // value must be finite too.
        QTest::newRow("not finite") << "PRICE='inf'" << 3.25 << 4 << "kept";
        QTest::newRow("empty values") << "PRICE='' NUMBEROFDISCS='' ASIN=''" << 3.25 << 4 << "kept";
        // A blank ASIN must not lead to a link without a product, nor wipe the link already there.
        QTest::newRow("blank ASIN") << "ASIN='   '" << 3.25 << 4 << "kept";
        // The counter-check: values that do read replace the old ones. Without an ASIN the link
        // stays.
        QTest::newRow("read") << "PRICE='0.5' NUMBEROFDISCS='1'" << 0.5 << 1 << "kept";
    }
    void numbersAndBlanksKeepTheField()
    {
        QFETCH(QString, attributes);
        QFETCH(double, price);
        QFETCH(int, discs);
        QFETCH(QString, buyNow);
        TAlbumRelease release;
        // Start values that differ from the readable ones in the table, so a kept field cannot be
        // mistaken for one that was read.
        release.Price = 3.25;
        release.NumberOfDiscs = 4;
        release.BuyNowLink = "kept";
        // True even when no attribute could be used: the result tells that a release was found,
        // not that something changed.
        QVERIFY(ParseReleaseDetails(Results("<Release " + attributes + "/>"), release));
        QCOMPARE(release.Price, price);
        QCOMPARE(release.NumberOfDiscs, discs);
        QCOMPARE(release.BuyNowLink, buyNow);
    }

    void tracks()
    {
        const auto releases = ParseSearchResults(
            Results("<Release ARTIST='Band'><Tracks>"
                    "<Track/>"
                    "<TRACK TRACK_NO='2' TRACK_TITLE='B' TRACK_ID='t2' TRACK_ARTIST='Guest' TRACK_DURATION_SEC='185' DISC_NO='3'/>"
                    "<track TRACK_NO='x' TRACK_DURATION_SEC='1:05' DISC_NO='A' TRACK_TITLE='C'/>"
                    "<Other/></Tracks><Tracks><Track TRACK_TITLE='second list'/></Tracks></Release>"),
            "P");
        // A missing DISC_NO gives disc 1, but one that does not read, such as "A", gives 0. Number
        // and duration are 0 in both cases, so "1:05" is not taken as 65 seconds. A track without
        // an artist takes the release's, and the second Tracks list is ignored.
        QCOMPARE(TracksOf(*releases[0]), QStringList({"1/0//Band//0", "3/2/B/Guest/t2/185", "0/0/C/Band//0"}));
    }

    void detailsMerge_data()
    {
        QTest::addColumn<QString>("details");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QStringList>("tracks");
        QTest::addColumn<QStringList>("pictures");
        QTest::addColumn<QString>("label");
        // The state before the merge, as the search answer below produces it: no DISC_NO gives
        // disc 1, and the artist comes from the release.
        const QStringList searchTracks{"1/1/A/Band//0"};
        const QStringList searchPictures{"0:http://t/1"};
        QTest::newRow("no Tracks keeps them") << Results("<Release LABEL='New'/>") << true << searchTracks
                                              << searchPictures << "New";
        // An empty Tracks element is an answer in itself and clears the list, whereas a missing
        // one says nothing about tracks.
        QTest::newRow("empty Tracks empties") << Results("<Release><Tracks/></Release>") << true << QStringList{}
                                              << searchPictures << "Old";
        // Pictures are added behind the existing ones and never replace them here, so the thumb
        // stays first. Element names and the type are read in any letter case.
        QTest::newRow("Images appended")
            << Results("<Release><Images><Image type='LARGE'>http://l/1</Image><image>http://o/1</image></Images></Release>")
            << true << searchTracks << QStringList{"0:http://t/1", "1:http://l/1", "2:http://o/1"} << "Old";
        QTest::newRow("first Release only") << Results("<Release LABEL='First'/><Release LABEL='Second'/>") << true
                                            << searchTracks << searchPictures << "First";
        // With false the release must be exactly as before; the LABEL of the other element is not
        // picked up.
        QTest::newRow("no Release") << Results("<Item LABEL='New'/>") << false << searchTracks << searchPictures << "Old";
    }
    void detailsMerge()
    {
        QFETCH(QString, details);
        QFETCH(bool, read);
        QFETCH(QStringList, tracks);
        QFETCH(QStringList, pictures);
        QFETCH(QString, label);
        // The list of releases is a temporary that dies with this statement, so the first release
        // is moved out and from then on owned here.
        auto release = std::move(ParseSearchResults(
            Results("<Release ARTIST='Band' LABEL='Old'><Tracks><Track TRACK_NO='1' TRACK_TITLE='A'/></Tracks>"
                    "<Images><Image type='thumb'>http://t/1</Image></Images></Release>"),
            "P")[0]);
        QCOMPARE(ParseReleaseDetails(details, *release), read);
        QCOMPARE(TracksOf(*release), tracks);
        QCOMPARE(PicturesOf(*release), pictures);
        QCOMPARE(release->Label, label);
    }
};

KRV_TEST_MAIN(TestSearchResults)
#include "tst_searchresults.moc"
