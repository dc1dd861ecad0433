#pragma once
// Request URLs of the add-music window, built from the templates of the service definitions:
// the placeholders (service keys, time stamp, signature, disc id and TOC, the ids of a found
// release), the ~N~ character codes and the search texts the user typed. Headless, so the
// window only passes its inputs in and hands the URLs to the download queue.

#include "core/uZRTypes.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

class TAlbumRelease;
class TCDDrives;
class TInfoGrabberSearch;
struct TInfoGrabberServiceAction;

// Search kinds 1..3 from the trimmed artist and release texts; none when both are blank.
std::optional<quint8> ChooseArtistReleaseKind(const QString &Artist, const QString &ReleaseTitle);

// Spaces first become "+", then every UTF-8 byte outside A-Z a-z 0-9 * @ . _ - $ ! ' ( ) is
// written "%XX" (so a typed space or "+" reaches the service as "%2B").
QString FormEncodeSearchText(const QString &Text);
// Every UTF-8 byte outside A-Z a-z 0-9 - . _ written "%XX": ids and names taken from answers
// can then neither add query parameters nor name placeholders or character codes.
QString PercentEncodeAnswerValue(const QString &Text);
// A "%" not followed by two hexadecimal digits becomes "%25". QUrl would otherwise re-encode
// every "%" of the URL, the service's "%2B" included, once it meets a single stray one.
QString EscapeStrayPercents(const QString &URL);

struct TSearchRequest
{
    int EntryIndex = 0;  // position of the entry in its search section
    const TInfoGrabberServiceAction *Entry = nullptr;
    QString URL;
};

class TRequestBuilder
{
public:
    // What the user typed, as typed (the drive is a device path).
    QString Barcode;
    QString Artist;
    QString ReleaseTitle;
    QString Drive;
    // The time stamp of one request; tests replace it.
    std::function<QString()> Timestamp;

    TRequestBuilder();

    // Name and value of every placeholder of the request being built, in fill order.
    std::vector<std::unique_ptr<TStringWithValue>> FPlaceholders;

    // Appends the four service keys and UTC_TIMESTAMP (one time stamp for the whole request).
    void FillPlaceholders();
    void AddPlaceholder(const QString &Name, const QString &Value);
    // The placeholders in list order, then the character codes ~1~..~255~, then %BARCODE%,
    // %ARTIST% and %RELEASE_TITLE%; names match without regard to letter case.
    QString FillTemplate(const QString &Template) const;

    // The requests of one search: entry i is asked when bit i of Mask is set (entries from
    // the 33rd on never are), in entry order. A null search has no entries. The CD search
    // reads the disc once, whatever the number of entries.
    std::vector<TSearchRequest> SearchRequests(const TInfoGrabberSearch *Search, quint32 Mask, TCDDrives &Drives);

    // The details request of a found release through its service's getrelease action.
    QString DetailsRequestURL(const TInfoGrabberServiceAction &Action, const TAlbumRelease &Release);

    // A picture URL taken from an answer to a request built from TemplateURL. The service
    // keys are filled only when the URL points at the template's own host; elsewhere they
    // are left empty.
    QString AnswerURL(const QString &URL, const QString &TemplateURL);

private:
    void FillPlaceholders(bool WithKeys);
};
