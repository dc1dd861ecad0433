/*
 * Turns URL templates into finished request URLs. Each of the three URL methods rebuilds the
 * shared placeholder list from scratch, and FillTemplate then replaces the names in it, followed
 * by the character codes and the typed texts. List order matters: a signature can be added only
 * after the keys and the time stamp it may be computed from. Artist, title and answer values are
 * percent-encoded before they go in, and EscapeStrayPercents runs last, over the whole URL.
 */
#include "lookup/search/uSearchRequests.h"

#include "core/uObjs.h"
#include "core/uStringUtils.h"
#include "core/uTypes.h"
#include "core/uZRTypes.h"
#include "lookup/uCD.h"
#include "lookup/uInfoGrabber.h"
#include "lookup/uSigner.h"

#include <QUrl>

#include <cstring>

namespace {

QString PercentEncodeBytes(const QString &Text, const char *Unreserved)
{
    static const char hex[] = "0123456789ABCDEF";
    QString result;
    for (const char c : Text.toUtf8()) {
        // The unsigned copy keeps bytes above 127 positive, so both lookups in the hex table stay
        // in range: "é" is C3 A9 in UTF-8 and gives "%C3%A9".
        const auto byte = static_cast<unsigned char>(c);
        // strchr also finds the terminating zero of Unreserved, so a zero byte is ruled out first
        // and is written as "%00".
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            (byte != 0 && std::strchr(Unreserved, c))) {
            result += QLatin1Char(c);
        } else {
            result += QLatin1Char('%');
            result += QLatin1Char(hex[byte >> 4]);
            result += QLatin1Char(hex[byte & 15]);
        }
    }
    return result;
}

bool IsHexDigit(QChar C)
{
    return (C >= u'0' && C <= u'9') || (C >= u'A' && C <= u'F') || (C >= u'a' && C <= u'f');
}

QString HostOf(const QString &URL)
{
    return QUrl(URL).host().toLower();
}

} // namespace

std::optional<quint8> ChooseArtistReleaseKind(const QString &Artist, const QString &ReleaseTitle)
{
    const bool hasArtist = !TrimBlanks(Artist).isEmpty();
    const bool hasRelease = !TrimBlanks(ReleaseTitle).isEmpty();
    if (hasArtist && hasRelease)
        return skReleaseAndArtist;
    if (hasRelease)
        return skRelease;
    if (hasArtist)
        return skArtist;
    return std::nullopt;
}

QString FormEncodeSearchText(const QString &Text)
{
    QString spaced = Text;
    spaced.replace(QLatin1Char(' '), QLatin1Char('+'));
    // "%" is not in the kept set, so an artist typed as "%RELEASE_TITLE%" goes in as
    // "%25RELEASE_TITLE%25", which the title replacement that follows in FillTemplate does not
    // match.
    return PercentEncodeBytes(spaced, "*@._-$!'()");
}

QString PercentEncodeAnswerValue(const QString &Text)
{
    return PercentEncodeBytes(Text, "-._");
}

QString EscapeStrayPercents(const QString &URL)
{
    QString result;
    result.reserve(URL.size());
    for (qsizetype i = 0; i < URL.size(); ++i) {
        // Both digits must lie inside the text: "%2B" stays, while "50%" becomes "50%25" and a
        // final "%2" becomes "%252".
        const bool encoded = i + 2 < URL.size() && IsHexDigit(URL[i + 1]) && IsHexDigit(URL[i + 2]);
        result += URL[i] == u'%' && !encoded ? QStringLiteral("%25") : QString(URL[i]);
    }
    return result;
}

// A replacement for Timestamp must be callable: FillPlaceholders calls it untested, and an empty
// std::function throws std::bad_function_call.
TRequestBuilder::TRequestBuilder() : Timestamp(GetUTCTimestamp) {}

void TRequestBuilder::FillPlaceholders()
{
    FillPlaceholders(true);
}

void TRequestBuilder::FillPlaceholders(bool WithKeys)
{
    // Without keys the names still enter the list, with empty values, so "%AMAZON_API_KEY%"
    // vanishes from the URL instead of staying in it as text.
    const auto key = [WithKeys](const QString &Value) { return WithKeys ? Value : QString(); };
    AddPlaceholder(QStringLiteral("DISCOGS_API_KEY"), key(OEMInfo.DISCOGS_API_KEY));
    AddPlaceholder(QStringLiteral("DISCOGS_API_SECRET_KEY"), key(OEMInfo.DISCOGS_API_SECRET_KEY));
    AddPlaceholder(QStringLiteral("AMAZON_API_KEY"), key(OEMInfo.AMAZON_API_KEY));
    AddPlaceholder(QStringLiteral("AMAZON_API_KEY_PRIVATE"), key(OEMInfo.AMAZON_API_KEY_PRIVATE));
    AddPlaceholder(QStringLiteral("UTC_TIMESTAMP"), Timestamp());
}

void TRequestBuilder::AddPlaceholder(const QString &Name, const QString &Value)
{
    FPlaceholders.push_back(NewStringWithValue(Name, Value));
}

QString TRequestBuilder::FillTemplate(const QString &Template) const
{
    QString result = Template;
    // A value may itself hold a name added later or a ~N~ code, which is then filled as well. A
    // listed ARTIST wins over the typed artist, because no "%ARTIST%" is left when that
    // replacement runs.
    for (const auto &placeholder : FPlaceholders)
        result.replace(u'%' + placeholder->Name + u'%', placeholder->Value, Qt::CaseInsensitive);
    for (int code = 1; code <= 255; ++code)
        result.replace(u'~' + QString::number(code) + u'~', QString(QChar(char16_t(code))));
    result.replace(QStringLiteral("%BARCODE%"), Barcode, Qt::CaseInsensitive);
    result.replace(QStringLiteral("%ARTIST%"), FormEncodeSearchText(Artist), Qt::CaseInsensitive);
    result.replace(QStringLiteral("%RELEASE_TITLE%"), FormEncodeSearchText(ReleaseTitle), Qt::CaseInsensitive);
    return result;
}

std::vector<TSearchRequest> TRequestBuilder::SearchRequests(const TInfoGrabberSearch *Search, quint32 Mask,
                                                            TCDDrives &Drives)
{
    std::vector<TSearchRequest> requests;
    if (!Search)
        return requests;
    std::optional<std::optional<TDiscTOC>> disc; // read at the first CD request only
    // Mask has 32 bits, and shifting a quint32 by 32 or more is undefined.
    const int asked = std::min(Search->Count(), 32);
    for (int index = 0; index < asked; ++index) {
        if ((Mask & (quint32(1) << index)) == 0)
            continue;
        const TInfoGrabberServiceAction *entry = Search->Items(index);
        // Starting afresh keeps the previous entry's signature out. The time stamp is taken once
        // here, so the signed text and the URL of one entry carry the same one.
        FPlaceholders.clear();
        FillPlaceholders();
        if (entry->Kind != akSearch)
            continue;
        if (!entry->SignMethod.isEmpty()) {
            const QString method = FillTemplate(entry->SignMethod);
            const QString key = FillTemplate(entry->SignPrivateKey);
            AddPlaceholder(QStringLiteral("SIGNATURE"), SignRequest(FillTemplate(entry->Sign), key, method));
        }
        if (Search->Kind == skCD) {
            // The outer optional tells whether the disc was tried, the inner one whether it could
            // be read. A failed read is therefore remembered and not repeated for the next entry.
            if (!disc)
                disc = Drive.isEmpty() ? std::nullopt : Drives.ReadTOC(Drive);
            AddPlaceholder(QStringLiteral("DISCID"), *disc ? DiscIDOfTOC(**disc) : QString());
            AddPlaceholder(QStringLiteral("TOC"), *disc ? TOCText(**disc) : QString());
        }
        // The index is the position in the section, not in the result: Mask 5 (bits 0 and 2) gives
        // two requests with EntryIndex 0 and 2. Entry points into Search, which must outlive the
        // requests.
        requests.push_back({index, entry, EscapeStrayPercents(FillTemplate(entry->URL))});
    }
    return requests;
}

QString TRequestBuilder::DetailsRequestURL(const TInfoGrabberServiceAction &Action, const TAlbumRelease &Release)
{
    FPlaceholders.clear();
    FillPlaceholders();
    AddPlaceholder(QStringLiteral("ARTIST_ID"), PercentEncodeAnswerValue(Release.ArtistId));
    AddPlaceholder(QStringLiteral("RELEASE_ID"), PercentEncodeAnswerValue(Release.ReleaseId));
    // Takes the place of the typed artist in this request, since the list is replaced first.
    AddPlaceholder(QStringLiteral("ARTIST"), PercentEncodeAnswerValue(Release.Artist));
    return EscapeStrayPercents(FillTemplate(Action.URL));
}

QString TRequestBuilder::AnswerURL(const QString &URL, const QString &TemplateURL)
{
    FPlaceholders.clear();
    FillPlaceholders(false);
    const QString withoutKeys = FillTemplate(URL);
    const QString host = HostOf(TemplateURL);
    // The empty test is needed because two texts without a host would otherwise count as the same
    // host and receive the keys.
    if (HostOf(withoutKeys) != host || host.isEmpty())
        return EscapeStrayPercents(withoutKeys);
    FPlaceholders.clear();
    FillPlaceholders(true);
    const QString withKeys = FillTemplate(URL);
    // A key written into the host part would change the host: then it stays out.
    return EscapeStrayPercents(HostOf(withKeys) == host ? withKeys : withoutKeys);
}
