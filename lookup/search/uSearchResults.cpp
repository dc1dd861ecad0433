/*
 * Converts result XML into TAlbumRelease objects. Both parse functions build a document, find its
 * SearchResults element and pass Release elements to ReadReleaseElement; one fills new releases,
 * the other merges into a release the caller already has. Merging works because the text, integer
 * and price readers fall back to the field's present value, so a details answer only overwrites
 * what it supplies. Nodes point into the parsed document, which therefore has to stay alive until
 * the last field is read.
 */
#include "lookup/search/uSearchResults.h"

#include "core/uDateText.h"
#include "core/uTypes.h"
#include "core/uXMLUtils.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {

// Numbers of the result format: "." as decimal separator, no group separators.
QLocale ResultNumberLocale()
{
    // "1299.50" reads as a price, while "1,299.50" is rejected as a whole and leaves the price as
    // it was.
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    return locale;
}

void ReadText(xmlNodePtr Node, const char *Name, QString &Field)
{
    // The present value doubles as the default, which is what lets a second element be read over a
    // release that is already filled.
    Field = GetAttributeValue(Node, QLatin1String(Name), Field);
}

// An attribute that is missing, empty or no number keeps the field.
void ReadInteger(xmlNodePtr Node, const char *Name, qint32 &Field)
{
    bool ok = false;
    // toInt also fails on overflow, so "99999999999" keeps the field just as "abc" does.
    const qint32 value = GetAttributeValue(Node, QLatin1String(Name), QString()).trimmed().toInt(&ok);
    if (ok)
        Field = value;
}

void ReadPrice(xmlNodePtr Node, double &Price)
{
    bool ok = false;
    const double value =
        ResultNumberLocale().toDouble(GetAttributeValue(Node, QStringLiteral("PRICE"), QString()).trimmed(), &ok);
    // Text that parses as infinity or not-a-number is dropped here, so a price taken from an
    // answer is a finite number.
    if (ok && std::isfinite(value))
        Price = value;
}

void ReadNotes(xmlNodePtr Node, QStringList &Notes)
{
    const QString text = GetAttributeValue(Node, QStringLiteral("NOTES"), QString());
    // "\r\n" has to come first in the pattern: "a\r\nb" then gives two notes, where trying "\r"
    // first would put an empty one between them. New notes replace the old list instead of
    // extending it.
    if (!text.isEmpty())
        Notes = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
}

// ReleaseArtist stands in for a track without an artist of its own, so the release's artist must
// have been read before its tracks.
std::unique_ptr<TAlbumTrack> ReadTrack(xmlNodePtr Node, const QString &ReleaseArtist)
{
    auto track = std::make_unique<TAlbumTrack>();
    track->Artist = GetAttributeValue(Node, QStringLiteral("TRACK_ARTIST"), ReleaseArtist);
    track->TrackTitle = GetAttributeValue(Node, QStringLiteral("TRACK_TITLE"), QString());
    track->TrackId = GetAttributeValue(Node, QStringLiteral("TRACK_ID"), QString());
    // A number that does not read gives 0, the disc number included.
    track->TrackNo = GetAttributeValue(Node, QStringLiteral("TRACK_NO"), QStringLiteral("0")).trimmed().toInt();
    track->DurationSec = GetAttributeValue(Node, QStringLiteral("TRACK_DURATION_SEC"), QStringLiteral("0")).trimmed().toInt();
    // A missing disc number means disc 1, unlike the track number and duration, which start from
    // 0.
    track->DiscNo = GetAttributeValue(Node, QStringLiteral("DISC_NO"), QStringLiteral("1")).trimmed().toInt();
    return track;
}

TCoverPictureKind PictureKindOf(const QString &Type)
{
    const QString type = Type.toLower();
    if (type == QLatin1String("thumb"))
        return pkThumb;
    if (type == QLatin1String("large"))
        return pkLarge;
    return pkOther;
}

// Direct child elements of Node named Name (any letter case), in document order.
template <typename TVisit>
void ForEachChildNamed(xmlNodePtr Node, const char *Name, TVisit Visit)
{
    for (xmlNodePtr child = Node->children; child; child = child->next)
        if (NodeNameIs(child, QLatin1String(Name)))
            Visit(child);
}

// The first direct child element named Name; FindChildNode would also accept Node itself.
xmlNodePtr FirstChildNamed(xmlNodePtr Node, const char *Name)
{
    for (xmlNodePtr child = Node->children; child; child = child->next)
        if (NodeNameIs(child, QLatin1String(Name)))
            return child;
    return nullptr;
}

xmlNodePtr SearchResultsOf(xmlDoc *Doc)
{
    // FindChildNode also accepts the node it is given, which covers a document whose root is
    // SearchResults itself.
    return FindChildNode(DocumentElement(Doc), QStringLiteral("SearchResults"));
}

TXMLDocPtr ParseResultText(const QString &Text)
{
    // A null document becomes an exception here, so both callers can use the result without a test
    // of their own.
    TXMLDocPtr doc = CreateXMLDocFromText(Text);
    if (!doc)
        throw ESearchResultsError("The search results are not well-formed XML.");
    return doc;
}

} // namespace

void ReadReleaseElement(TAlbumRelease &Release, xmlNodePtr Node)
{
    ReadText(Node, "RELEASE_ID", Release.ReleaseId);
    ReadText(Node, "ARTIST_ID", Release.ArtistId);
    ReadText(Node, "ARTIST", Release.Artist);
    ReadText(Node, "RELEASE_TITLE", Release.ReleaseTitle);
    ReadText(Node, "RELEASE_TYPE", Release.ReleaseType);
    ReadText(Node, "ASIN", Release.ASIN);
    ReadText(Node, "LABEL", Release.Label);
    ReadText(Node, "CURRENCY", Release.Currency);
    ReadText(Node, "EAN", Release.EAN);
    ReadText(Node, "RELEASE_DATE", Release.ReleaseDate);
    // The year is derived from the field, not the attribute: an element without a date gives the
    // year of the date already held. It must follow the date.
    Release.ReleaseYear = YearOfDateText(Release.ReleaseDate);
    ReadText(Node, "COUNTRY", Release.Country);
    ReadNotes(Node, Release.Notes);
    ReadPrice(Node, Release.Price);
    ReadInteger(Node, "NUMBEROFDISCS", Release.NumberOfDiscs);
    // Tests the merged ASIN, so the link is also made when only an earlier element supplied it.
    // The link uses the United States store whatever the release's currency or country.
    if (!Release.ASIN.trimmed().isEmpty())
        Release.BuyNowLink = MakeAmazonLink(AmazonStoreSuffix(asUnitedStates), Release.ASIN);

    // The old tracks go only when a Tracks element is present. An empty Tracks element therefore
    // clears the list, while a missing one keeps it.
    if (xmlNodePtr tracks = FirstChildNamed(Node, "Tracks")) {
        Release.Tracks.clear();
        ForEachChildNamed(tracks, "track",
                          [&Release](xmlNodePtr Track) { Release.Tracks.push_back(ReadTrack(Track, Release.Artist)); });
    }
    if (xmlNodePtr images = FirstChildNamed(Node, "Images")) {
        ForEachChildNamed(images, "image", [&Release](xmlNodePtr Image) {
            auto picture = std::make_unique<TCoverPicture>();
            picture->URL = NodeText(Image);
            picture->Kind = PictureKindOf(GetAttributeValue(Image, QStringLiteral("type"), QStringLiteral("other")));
            // Pictures already in the release stay in front, and nothing here looks for
            // duplicates.
            Release.Pictures.push_back(std::move(picture));
        });
    }
}

std::vector<std::unique_ptr<TAlbumRelease>> ParseSearchResults(const QString &Text, const QString &DataProvider)
{
    std::vector<std::unique_ptr<TAlbumRelease>> releases;
    const TXMLDocPtr doc = ParseResultText(Text);
    xmlNodePtr results = SearchResultsOf(doc.get());
    if (!results)
        return releases;
    ForEachChildNamed(results, "release", [&](xmlNodePtr Node) {
        auto release = std::make_unique<TAlbumRelease>();
        ReadReleaseElement(*release, Node);
        // Set after reading, and only for search results; ParseReleaseDetails leaves the provider
        // of the merged release alone.
        release->DataProvider = DataProvider;
        releases.push_back(std::move(release));
    });
    return releases;
}

bool ParseReleaseDetails(const QString &Text, TAlbumRelease &Release)
{
    // Parsing comes before any write to Release, so a text that throws leaves it unchanged.
    const TXMLDocPtr doc = ParseResultText(Text);
    xmlNodePtr results = SearchResultsOf(doc.get());
    // A details answer with several Release elements contributes only its first.
    xmlNodePtr node = results ? FirstChildNamed(results, "Release") : nullptr;
    if (!node)
        return false;
    ReadReleaseElement(Release, node);
    return true;
}
