/*
 * Turns a release into plain nodes that need no widget. GeneralNode makes the field rows and
 * TrackListingNode the discs with their tracks; ReleaseDetailsTree returns the two in that order.
 * Captions go through Translate, while the release's own texts are shown as they are.
 */
#include "lookup/search/uReleaseDetailsTree.h"

#include "core/uFormat.h"
#include "core/uObjs.h"
#include "core/uStringUtils.h"
#include "core/uZRStrings.h"

#include <QLocale>

#include <algorithm>

namespace {

// Disc numbers come from answers: one of 2^31 must not make as many nodes.
constexpr int MaxDiscNodes = 999;

TDetailsNode Field(const char *Key, const QString &Value, TDetailsValueKind Kind = TDetailsValueKind::Text)
{
    return TDetailsNode{Translate(QLatin1String(Key)), Value, Kind, {}};
}

// Two decimals with the user's decimal separator and no thousands separators.
QString PriceText(double Price)
{
    QLocale locale;
    // 1234.5 becomes "1234.50" or "1234,50", never "1,234.50".
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(Price, 'f', 2);
}

TDetailsNode GeneralNode(const TAlbumRelease &Release)
{
    TDetailsNode general{Translate(QStringLiteral("cSTabGeneral")), QString(), TDetailsValueKind::Text, {}};
    general.Children.push_back(Field("cSFieldCover", QStringLiteral("0"), TDetailsValueKind::Cover));
    general.Children.push_back(Field("cSFieldArtist", Release.Artist));
    general.Children.push_back(Field("cSFieldReleaseName", Release.ReleaseTitle));
    general.Children.push_back(Field("cSFieldMediaType", Release.ReleaseType));
    general.Children.push_back(Field("cSFieldReleaseDate", Release.ReleaseDate));
    general.Children.push_back(Field("cSFieldLabel", Release.Label));
    if (Release.Price != 0)
        general.Children.push_back(Field("cSFieldPrice", PriceText(Release.Price) + u' ' + Release.Currency));
    general.Children.push_back(Field("cSFieldBuyNow", Release.BuyNowLink, TDetailsValueKind::Link));
    return general;
}

QString TrackLine(const TAlbumTrack &Track)
{
    // Both values go into one arg call, which fills the places in a single pass, so a title that
    // itself contains "%2" stays intact.
    if (Track.DurationSec > 0)
        return QStringLiteral("%1 (%2)").arg(Track.TrackTitle, SecondsToMinSec(Track.DurationSec));
    return Track.TrackTitle;
}

TDetailsNode TrackListingNode(const TAlbumRelease &Release)
{
    TDetailsNode listing{Translate(QStringLiteral("cSTrackListing")), QString(), TDetailsValueKind::Text, {}};
    int discs = 0;
    // The highest disc number decides the count, so gaps get empty nodes: tracks on discs 1 and 3
    // give three nodes. A DiscNo of 5000 counts as 999 here.
    for (const auto &track : Release.Tracks)
        discs = std::max(discs, std::min(track->DiscNo, MaxDiscNodes));
    const QString discFormat = Translate(QStringLiteral("cSDiscFmt"));
    for (int disc = 1; disc <= discs; ++disc)
        listing.Children.push_back({FormatArgs(discFormat, disc), QString(), TDetailsValueKind::Text, {}});
    // All disc nodes exist by now, and this check keeps the index in range: disc 1 goes to index
    // 0. A track on disc 5000 fails it and is left out, although it raised the node count to 999.
    for (const auto &track : Release.Tracks)
        if (track->DiscNo >= 1 && track->DiscNo <= discs)
            listing.Children[std::size_t(track->DiscNo - 1)].Children.push_back(
                {QString::number(track->TrackNo), TrackLine(*track), TDetailsValueKind::Text, {}});
    return listing;
}

} // namespace

std::vector<TDetailsNode> ReleaseDetailsTree(const TAlbumRelease &Release)
{
    std::vector<TDetailsNode> nodes;
    nodes.push_back(GeneralNode(Release));
    nodes.push_back(TrackListingNode(Release));
    return nodes;
}
