// Storing a release found online, and the thumbnail that every posted large picture
// rebuilds.

#include "core/dmMain.h"

#include "core/db/TBusyCursor.h"

#include "core/uDateText.h"
#include "core/uDebug.h"
#include "core/uObjs.h"
#include "core/uPictureCheck.h"
#include "core/uTypes.h"
#include "core/uZRTypes.h"

namespace {

// Track lengths are stored as fractions of a day: 216 seconds become 216 / 86400 = 0.0025.
constexpr double SecondsPerDay = 86400.0;

} // namespace

void TDataModuleMain::qLargeImagesAfterPost(TDataSet &DataSet)
{
    const int releaseId = DataSet.FieldByName(QStringLiteral("ReleaseId"))->AsInteger();
    // Made before any SQL runs, so a picture that cannot be read throws while the old thumbnail
    // row is still untouched.
    const QVariant thumbnail = ThumbnailOf(DataSet.FieldByName(QStringLiteral("Picture"))->AsBytes());
    const int thumbId = ExecScalarInt(QStringLiteral("SELECT ID FROM ThumbPictures WHERE ReleaseId = :ReleaseId"),
                                      {{QStringLiteral("ReleaseId"), releaseId}});
    // No thumbnail row exists yet for this release, so one is inserted; otherwise that row is
    // overwritten. With two large pictures posted in turn, the second replaces the thumbnail of
    // the first.
    if (thumbId == -1)
        ExecSQL(QStringLiteral("INSERT INTO ThumbPictures(Picture, ReleaseId) VALUES(:Picture, :ReleaseId)"),
                {{QStringLiteral("Picture"), thumbnail}, {QStringLiteral("ReleaseId"), releaseId}});
    else
        ExecSQL(QStringLiteral("UPDATE ThumbPictures SET Picture = :Picture WHERE ID = :ID"),
                {{QStringLiteral("Picture"), thumbnail}, {QStringLiteral("ID"), thumbId}});
    if (!FBulkUpdate)
        qReleasesMain.Refresh();
    // Told last, so that a listener which rereads the thumbnail finds the new one.
    ThumbnailChanged(releaseId);
}

void TDataModuleMain::ThumbnailChanged(qint64 ReleaseId)
{
    // Calling an empty std::function would throw, so having no listener is allowed.
    if (OnThumbnailChanged)
        OnThumbnailChanged(ReleaseId);
}

namespace {

// Writes the found release's values and the user's defaults into the new qReleasesMain row.
class TReleaseWriter
{
public:
    TReleaseWriter(TDataModuleMain &Module, const TAlbumRelease &Release) : FModule(Module), FRelease(Release) {}

    // Expects qReleasesMain on a freshly appended row and leaves the posting to the caller. Values
    // of the found release come first; most of the other columns take the user's defaults.
    void WriteRelease(int MediaTypeId)
    {
        TDataSet &releases = FModule.qReleasesMain;
        Set(releases, "Artist", FRelease.Artist);
        Set(releases, "ReleaseName", FRelease.ReleaseTitle);
        Set(releases, "Label", FRelease.Label);
        Set(releases, "Barcode", FRelease.EAN);
        Set(releases, "BuyNowLink", FRelease.BuyNowLink);
        // Rounds to four decimals: 12.34567 becomes 123457 / 10000 = 12.3457.
        Set(releases, "Price", qRound64(FRelease.Price * 10000) / 10000.0);
        Set(releases, "Currency", DefaultText(FRelease.Currency, "Currency"));
        Set(releases, "Quantity", Default("Quantity"));
        Set(releases, "ASIN", FRelease.ASIN);
        Set(releases, "CountryCode", DefaultText(FRelease.Country, "Country"));
        // A MediaTypeId of 0 means that the release type is unknown; it counts as empty, so the
        // default media type is used.
        Set(releases, "MediaTypeId", FModule.GetDefaultValue(MediaTypeId, QStringLiteral("MediaTypes")));
        const QDateTime releaseDate = DateTextToDateTime(FRelease.ReleaseDate);
        // A date text that gives no date is stored as NULL, as is a release year of 0 below.
        Set(releases, "ReleaseDate", releaseDate.isNull() ? QVariant() : QVariant(releaseDate.date()));
        Set(releases, "ReleaseYear", FRelease.ReleaseYear == 0 ? QVariant() : QVariant(FRelease.ReleaseYear));
        Set(releases, "DataProvider", FRelease.DataProvider);
        Set(releases, "Rating", Default("Rating"));
        Set(releases, "ConditionId", Default("Condition"));
        Set(releases, "StatusId", Default("Status"));
        Set(releases, "OwnerId", Default("Owner"));
        Set(releases, "ChanellsId", Default("Channel"));
        Set(releases, "GenreId", Default("Genre"));
        Set(releases, "Spars", DefaultText(QString(), "Spars"));
        Set(releases, "PurchaseStore", DefaultText(QString(), "PurchaseStore"));
        // Asked for while the new row is still unposted, so the row does not count itself. Without
        // a usable number the column stays NULL.
        const std::optional<int> no = FModule.GetNextReleaseNo();
        Set(releases, "No", no ? QVariant(*no) : QVariant());
        Set(releases, "Location", Default("Location"));
        Set(releases, "IsLive", Default("IsLive"));
        Set(releases, "IsRare", Default("IsRare"));
    }

    // Expects qTracksDetail on an appended row, like WriteRelease. A track without an artist of
    // its own gets the artist of the release.
    void WriteTrack(const TAlbumTrack &Track)
    {
        TDataSet &tracks = FModule.qTracksDetail;
        Set(tracks, "Artist", Track.Artist.isEmpty() ? FRelease.Artist : Track.Artist);
        Set(tracks, "TrackNo", Track.TrackNo);
        Set(tracks, "TrackTitle", Track.TrackTitle);
        Set(tracks, "TrackLength", Track.DurationSec / SecondsPerDay);
        Set(tracks, "DiscNo", Track.DiscNo);
        // toInt() makes a missing default 0 here, while WriteRelease passes the default on as it
        // is.
        Set(tracks, "Rating", Default("Rating").toInt());
        Set(tracks, "GenreId", Default("Genre"));
        Set(tracks, "BPM", Default("BPM"));
    }

private:
    static void Set(TDataSet &DataSet, const char *FieldName, const QVariant &Value)
    {
        DataSet.FieldByName(QString::fromLatin1(FieldName))->SetValue(Value);
    }

    // A DefaultValues column, whatever the found release says.
    QVariant Default(const char *Column) const
    {
        return FModule.GetDefaultValue(QVariant(), QString::fromLatin1(Column));
    }

    // Texts never stay NULL: a NULL default becomes the empty text.
    QString DefaultText(const QString &Value, const char *Column) const
    {
        return FModule.GetDefaultValue(Value, QString::fromLatin1(Column)).toString();
    }

    // Both references must outlive the writer, which AddAlbumRelease keeps as a local object.
    TDataModuleMain &FModule;
    const TAlbumRelease &FRelease;
};

// Drops the rows the data sets still show of a release whose transaction level was rolled
// back.
void ForgetUnstoredRelease(TDataModuleMain &Module)
{
    // Pending edits are dropped first, tracks and pictures before the release they belong to. The
    // refresh below goes the other way, starting with the releases.
    for (TDataSet *dataSet : {&Module.qTracksDetail, &Module.qLargeImages, &Module.qReleasesMain})
        TDataModuleMain::CancelIfEditing(*dataSet);
    try {
        for (TDataSet *dataSet : {&Module.qReleasesMain, &Module.qLargeImages, &Module.qTracksDetail})
            dataSet->Refresh();
    } catch (const std::exception &error) {
        // Only logged: this runs inside the catch block of AddAlbumRelease, which must return the
        // first error and not throw another.
        DebugLogFmt("AddAlbumRelease: %s", QString::fromStdString(error.what()));
    }
}

} // namespace

TDataModuleMain::TAddReleaseResult TDataModuleMain::AddAlbumRelease(const TAlbumRelease &Release)
{
    const TBusyCursor busy;
    TAddReleaseResult result;
    FBulkUpdate = true;
    try {
        // Failing, only the level opened here is rolled back: a caller's transaction stays.
        TTransactionGuard transaction(ADConnection);
        // May find nothing; the writer then receives 0 and falls back on the default media type.
        const THashString *mediaType = FMediaTypes->FindByName(Release.ReleaseType);
        TReleaseWriter writer(*this, Release);

        // The release is posted before its pictures and tracks, because they are appended to the
        // release that is current.
        qReleasesMain.Append();
        writer.WriteRelease(mediaType ? mediaType->ID : 0);
        qReleasesMain.Post();
        result.ReleaseId = qReleasesMain.FieldByName(QStringLiteral("ID"))->AsLargeInt();

        for (const auto &picture : Release.Pictures) {
            // Other kinds and empty pictures are skipped. Posting a large one also rebuilds the
            // thumbnail, so a picture that cannot be read makes the whole release fail.
            if (picture->Kind != pkLarge || picture->IsEmpty())
                continue;
            qLargeImages.Append();
            qLargeImages.FieldByName(QStringLiteral("Picture"))->SetAsBytes(picture->Data);
            qLargeImages.Post();
        }
        for (const auto &track : Release.Tracks) {
            qTracksDetail.Append();
            writer.WriteTrack(*track);
            qTracksDetail.Post();
        }
        transaction.Commit();
        // Set only after Commit has returned, since a failing commit must count as not stored.
        result.Stored = true;
    } catch (const std::exception &error) {
        // Replaces the whole result, so the ReleaseId read after Post does not survive a rollback.
        // The guard has already gone out of scope here, so the refresh that follows sees the data
        // after the rollback.
        result = {false, 0, QString::fromStdString(error.what())};
        ForgetUnstoredRelease(*this);
    }
    // Reached after success and after a caught failure alike; left set, the flag would keep later
    // picture posts from refreshing the release list.
    FBulkUpdate = false;
    return result;
}
