#pragma once
// A release found online, with its tracks and pictures. The release owns both lists and
// everything in them; whoever holds the release frees it.

#include <memory>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

enum TCoverPictureKind : quint8 { pkThumb = 0, pkLarge = 1, pkOther = 2 };

// The picture file's bytes exactly as downloaded, so a stored cover is never re-encoded.
class TCoverPicture
{
public:
    TCoverPictureKind Kind = pkOther;
    QString URL;
    QByteArray Data;

    bool IsEmpty() const;
    // Decoded on each call into a fresh image (null when Data is no picture); safe on any thread.
    QImage Image() const;
};

struct TAlbumTrack
{
    QString TrackId;
    qint32 TrackNo = 0;
    QString TrackTitle;
    QString Artist;
    qint32 DurationSec = 0;
    qint32 DiscNo = 1;
};

class TAlbumRelease
{
public:
    QString ReleaseId;
    QString ArtistId;
    QString Artist;
    QString ReleaseTitle;
    QString ReleaseType;
    QString EAN;
    QString ASIN;
    QString Label;
    double Price = 0;
    QString Currency;
    qint32 NumberOfDiscs = 0;
    QString ReleaseDate;
    qint32 ReleaseYear = 0;
    QStringList Notes;
    QString DataProvider;
    QString BuyNowLink;
    QString Country;
    std::vector<std::unique_ptr<TAlbumTrack>> Tracks;
    std::vector<std::unique_ptr<TCoverPicture>> Pictures;
};

// The first picture of the kind in list order, or null.
TCoverPicture *GetThumbPicture(const TAlbumRelease &Release);
TCoverPicture *GetLargePicture(const TAlbumRelease &Release);
