#pragma once
// What the details tree of the add-music window shows for a release: a "General" node with
// the release's fields and a track listing with one node per disc. The window's tree only
// displays these nodes.

#include <vector>

#include <QString>

class TAlbumRelease;

enum class TDetailsValueKind { Text, Cover, Link };

struct TDetailsNode
{
    QString Name;
    QString Value;
    TDetailsValueKind Kind = TDetailsValueKind::Text;
    std::vector<TDetailsNode> Children;
};

// Two top-level nodes. The price row only when the price is not 0 (two decimals with the
// user's separator, then the currency); discs 1 to the highest DiscNo, each with its tracks
// in list order as "Title (m:ss)" (the title alone without a duration); tracks on disc 0 or
// below are not listed, nor are those on discs above 999 (numbers from answers).
std::vector<TDetailsNode> ReleaseDetailsTree(const TAlbumRelease &Release);
