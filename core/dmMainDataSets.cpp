// The module's data sets: SQL, parameters, field types and flags, master/detail and the
// handlers that fill new rows and report loading steps.

#include "core/dmMain.h"

#include "core/uSplashStatus.h"
#include "core/uZRStrings.h"

#include <initializer_list>

namespace {

// Joins the pieces with CR LF, one line of SQL per piece, so no piece needs a trailing blank:
// {"SELECT *", "FROM Genres"} becomes SELECT *, a line break, FROM Genres. Commas between columns
// must still be written inside the pieces, since nothing else adds them.
QString SqlText(std::initializer_list<const char *> Lines)
{
    QStringList lines;
    for (const char *line : Lines)
        lines << QString::fromLatin1(line);
    return lines.join(QStringLiteral("\r\n"));
}

// The second large picture join works as an anti-join. With large pictures 5 and 9, row 9 finds 5
// as a lower ID and is dropped by the WHERE, while row 5 finds nothing and stays. A release
// without large pictures also stays, with LargePicId NULL. The ThumbPictures join has no such
// filter, so one row per release also relies on at most one thumbnail each. IFNULL is needed
// because joining text to NULL with || gives NULL.
const QString ReleasesMainSql = SqlText({
    "SELECT",
    "R.*,",
    // a release without an artist still has a caption
    "IFNULL(R.Artist, '') || ' - ' || R.ReleaseName as Release,",
    "TP.Picture as ThumbPicture,",
    "TP.ID as ThumbPicId,",
    "LP.ID as LargePicId",
    "FROM",
    "Releases R",
    "LEFT JOIN ThumbPictures TP ON (TP.ReleaseId = R.ID)",
    "LEFT JOIN LargePictures LP ON (LP.ReleaseID = R.ID)",
    // One row per release however many large pictures it has: the one with the lowest ID.
    // A join rather than a grouped subquery, so that SQLite flattens the query: thumbnails
    // are then not read with the rows, and re-reading one release is an index look-up.
    "LEFT JOIN LargePictures LPX ON (LPX.ReleaseId = R.ID AND LPX.ID < LP.ID)",
    "WHERE LPX.ID IS NULL",
});

// Track totals are subqueries rather than a join, so tracks cannot multiply the release row.
// Without tracks the count is 0, the disc count is NULL and the length is 0.0. The ReturnDate test
// belongs in the ON clause: in the WHERE clause it would still pass for releases never lent, but
// would lose releases whose loans have all been returned.
const QString ReleaseInfoSql = SqlText({
    "SELECT",
    "R.*,",
    "(SELECT COUNT(*) FROM Tracks T WHERE T.ReleaseId = R.ID) as TotalTracksCount,",
    "(SELECT MAX(DiscNo) FROM Tracks T WHERE T.ReleaseId = R.ID) as TotalDiscCount,",
    "IFNULL((SELECT SUM(TrackLength) FROM Tracks T WHERE T.ReleaseId = R.ID), 0.0) as TotalTracksLength,",
    "L.FriendId AS LoanedByFriendId",
    "FROM",
    "Releases R",
    "LEFT JOIN Loans L ON (L.ReleaseId = R.ID AND (L.ReturnDate IS NULL))",
    "WHERE",
    "R.ID = :ReleaseId",
});

// The :ReleaseId parameter follows the current release through the master link set in
// DeclareDataSets. Sorting by disc first puts disc 1 track 12 before disc 2 track 1.
const QString TracksDetailSql = SqlText({
    "SELECT", "*", "FROM", "Tracks T", "WHERE", "T.ReleaseId = :ReleaseId", "ORDER BY", "DiscNo,", "TrackNo",
});

// The inner join leaves out tracks whose release does not exist. R.Artist is renamed because T.*
// already brings the track's own Artist column.
const QString TracksAllSql = SqlText({
    "SELECT", "T.*,", "R.Artist as ReleaseArtist,", "R.ReleaseName,", "R.ReleaseYear,", "R.ReleaseDate,",
    "R.MediaTypeId,", "R.No", "FROM", "Tracks T", "JOIN Releases R ON (T.ReleaseId = R.ID)",
});

// Unlike the tracks query, this one gets no master link in DeclareDataSets, so :ReleaseId does not
// follow the current release by that route. The same holds for the other pictures and the
// musicians.
const QString LargeImagesSql = SqlText({
    "SELECT", "LP.ID,", "LP.ReleaseId,", "LP.Picture", "FROM", "LargePictures LP", "WHERE", "LP.ReleaseId = :ReleaseId",
});

const QString OtherPicturesSql = SqlText({
    "SELECT", "OP.ID,", "OP.Picture,", "OP.ReleaseId", "FROM", "OtherPictures OP", "WHERE", "OP.ReleaseId = :ReleaseId",
});

// Every release counts its own tracks: grouped by the release, counting track IDs, so a
// release without tracks counts none, also in the averages of discs and playing time.
const QString StatsSql = SqlText({
    "SELECT",
    "(SELECT COUNT(*) FROM Releases) AS ReleaseCount,",
    "SUM(TotalTracksCount) AS TotalTracksCount,",
    "round(AVG(TotalTracksCount), 4) AS AvgTracksCount,",
    "SUM(TotalDiscCount) AS TotalDiscCount,",
    "round(AVG(COALESCE(TotalDiscCount, 0)), 4) AS AvgDiscCount,",
    "round(SUM(Price), 2) AS TotalPrice,",
    "round(AVG(Price), 2) AS AvgPrice,",
    "SUM(TotalTracksLength) AS TotalTracksLength,",
    "AVG(COALESCE(TotalTracksLength, 0)) AS AvgTracksLength,",
    "(SELECT COUNT(*) FROM Loans L WHERE (L.ReturnDate IS NULL)) AS ReleasesOnLoan",
    "FROM",
    "(SELECT",
    "R.ID,",
    "COUNT(T.ID) AS TotalTracksCount,",
    "SUM(TrackLength) AS TotalTracksLength,",
    "MAX(DiscNo) AS TotalDiscCount,",
    "R.Price",
    "FROM Releases R LEFT JOIN Tracks T ON (R.ID = T.ReleaseId)",
    "GROUP BY R.ID",
    ") Q",
});

// One column in the lists passed to DeclareReadOnly and DeclareTypes. Size may be left out, as for
// blobs and numbers; the string columns give it.
struct TFieldDecl
{
    const char *Name;
    TFieldType Type;
    int Size = 0;
};

// Columns that are shown but never written back (expressions and joined tables).
void DeclareReadOnly(TDataSet &DataSet, std::initializer_list<TFieldDecl> Fields)
{
    for (const TFieldDecl &decl : Fields) {
        TField &field = DataSet.FieldDef(QString::fromLatin1(decl.Name));
        field.SetDataType(decl.Type, decl.Size);
        field.SetReadOnly(true);
        field.SetComputed(true);
    }
}

// Sets the type alone and leaves the read-only and computed flags as they are, so it suits columns
// of the data set's own table that are still edited.
void DeclareTypes(TDataSet &DataSet, std::initializer_list<TFieldDecl> Fields)
{
    for (const TFieldDecl &decl : Fields)
        DataSet.FieldDef(QString::fromLatin1(decl.Name)).SetDataType(decl.Type, decl.Size);
}

void DeclareRequired(TDataSet &DataSet, const char *FieldName)
{
    DataSet.FieldDef(QString::fromLatin1(FieldName)).SetRequired(true);
}

// Computed columns carry no declared type; they are typed by their names.
std::optional<TFieldType> ReleaseInfoTypeRule(const QString &ColumnName, const QString &DeclType)
{
    // SQLite reports a declared type only for real table columns. Those are left alone here, so a
    // table column that happens to end in Count or Length is not retyped by its name.
    if (!DeclType.isEmpty())
        return std::nullopt;
    // The suffix tests are case-sensitive. TotalDiscCount becomes ftLargeInt and TotalTracksLength
    // becomes ftFloat, so a new computed column needs a matching suffix or a declaration of its
    // own.
    if (ColumnName.endsWith(u"Count"))
        return ftLargeInt;
    if (ColumnName.endsWith(u"Length"))
        return ftFloat;
    if (ColumnName.endsWith(u"Price"))
        return ftSingle;
    return std::nullopt;
}

// Several handlers keep a reference to the module, so the module must live as long as its data
// sets can still fire events.
void DeclareHandlers(TDataModuleMain &Module)
{
    // Data sets missing from this list, such as qStats, qDefaultValues and the two musicians sets,
    // get no loading step here.
    const std::vector<std::pair<TDataSet *, const char *>> loadingSteps = {
        {&Module.qReleasesMain, "cSSplashLoadingReleases"},
        {&Module.qReleaseInfo, "cSSplashLoadingReleasesInfo"},
        {&Module.qTracksDetail, "cSSplashLoadingTracks"},
        {&Module.qTracksAll, "cSSplashLoadingAllTracks"},
        {&Module.qLargeImages, "cSSplashLoadingLargePics"},
        {&Module.qOtherPictures, "cSSplashLoadingPictures"},
        {&Module.qMediaTypes, "cSSplashLoadingMediaTypes"},
        {&Module.qStatuses, "cSSplashLoadingStatuses"},
        {&Module.qConditions, "cSSplashLoadingConditions"},
        {&Module.qGenres, "cSSplashLoadingGenres"},
        {&Module.qLocations, "cSSplashLoadingLocations"},
        {&Module.qChannels, "cSSplashLoadingChannels"},
        {&Module.qInstruments, "cSSplashLoadingInstruments"},
        {&Module.qFriends, "cSSplashLoadingFrieds"},
        {&Module.qLoans, "cSSplashLoadingLoans"},
    };
    for (const auto &[dataSet, key] : loadingSteps) {
        // The handler runs long after this loop has ended, so it captures its own copy of the key.
        // Translating inside the handler, not here, shows the text of the language in use when the
        // data set opens.
        const QString textKey = QString::fromLatin1(key);
        dataSet->BeforeOpen = [textKey](TDataSet &) { SplashStatus(Translate(textKey)); };
    }

    // Rows added to these dictionaries through the data set are marked as custom from the start.
    for (TDataSet *dictionary : {&Module.qMediaTypes, &Module.qStatuses, &Module.qConditions, &Module.qGenres,
                                 &Module.qLocations, &Module.qChannels, &Module.qInstruments})
        dictionary->AfterInsert = [](TDataSet &DataSet) {
            DataSet.FieldByName(QStringLiteral("IsCustom"))->SetAsBoolean(true);
        };

    // Reads the ID when a row is inserted, not when the handler is set, so the new row belongs to
    // the release that is current in qReleasesMain at that moment. The lambda is copied into each
    // handler, so it may outlive this function.
    const auto setReleaseId = [&Module](TDataSet &DataSet) {
        const QVariant releaseId = Module.qReleasesMain.FieldByName(QStringLiteral("ID"))->Value();
        DataSet.FieldByName(QStringLiteral("ReleaseId"))->SetValue(releaseId);
    };
    for (TDataSet *perRelease : {&Module.qLargeImages, &Module.qOtherPictures, &Module.qMusiciansPerRelease})
        perRelease->AfterInsert = setReleaseId;
    // qTracksAll lists tracks of all releases, yet a track inserted there also goes to the current
    // row of qReleasesMain. The length starts at 0 instead of NULL.
    for (TDataSet *tracks : {&Module.qTracksDetail, &Module.qTracksAll})
        tracks->AfterInsert = [setReleaseId](TDataSet &DataSet) {
            setReleaseId(DataSet);
            DataSet.FieldByName(QStringLiteral("TrackLength"))->SetAsFloat(0);
        };

    // ReleaseName is declared as required, so a new release starts with the translated field label
    // as its title.
    Module.qReleasesMain.AfterInsert = [](TDataSet &DataSet) {
        const QString placeholderTitle = Translate(QStringLiteral("cSReleasesFieldReleaseName"));
        DataSet.FieldByName(QStringLiteral("ReleaseName"))->SetAsString(placeholderTitle);
    };
    // A picture needs the ID of its release, which a new release only has once posted.
    Module.qLargeImages.BeforeInsert = [&Module](TDataSet &) {
        // BeforeInsert runs ahead of AfterInsert, so the release is posted by the time
        // setReleaseId copies its ID. A release in any other state is not posted here.
        if (Module.qReleasesMain.State() == dsInsert)
            Module.qReleasesMain.Post();
    };
    Module.qLargeImages.AfterPost = [&Module](TDataSet &DataSet) { Module.qLargeImagesAfterPost(DataSet); };
}

} // namespace

// Sets connection, SQL and key first, then field types and flags, then the handlers. It contains
// no call that opens a data set, so opening comes afterwards and finds all of this in place.
void TDataModuleMain::DeclareDataSets()
{
    const std::vector<std::pair<TDataSet *, QString>> texts = {
        {&qReleasesMain, ReleasesMainSql},
        {&qReleaseInfo, ReleaseInfoSql},
        {&qTracksDetail, TracksDetailSql},
        {&qTracksAll, TracksAllSql},
        {&qLargeImages, LargeImagesSql},
        {&qOtherPictures, OtherPicturesSql},
        {&qMusiciansPerRelease, SqlText({"SELECT *", "FROM Musicians", "WHERE ReleaseId = :ReleaseId"})},
        {&qMusiciansPerTrack, SqlText({"SELECT *", "FROM Musicians", "WHERE TrackId = :TrackId"})},
        {&qMediaTypes, SqlText({"SELECT", "*", "FROM", "MediaTypes"})},
        {&qStatuses, SqlText({"SELECT *", "FROM Statuses"})},
        {&qConditions, SqlText({"SELECT *", "FROM Conditions"})},
        {&qGenres, SqlText({"SELECT *", "FROM Genres"})},
        {&qLocations, SqlText({"SELECT *", "FROM Locations"})},
        {&qChannels, SqlText({"SELECT *", "FROM Channels"})},
        {&qInstruments, SqlText({"SELECT *", "FROM Instruments"})},
        {&qFriends, SqlText({"SELECT *", "FROM Friends"})},
        // ColumnStatus: a placeholder the loan manager shows the computed status in.
        {&qLoans, SqlText({"SELECT *, NULL AS ColumnStatus", "FROM Loans"})},
        {&qDefaultValues, SqlText({"SELECT * FROM DefaultValues"})},
        {&qStats, StatsSql},
    };
    for (const auto &[dataSet, sql] : texts) {
        dataSet->SetConnection(&ADConnection);
        dataSet->SetSQL(sql);
        // The statistics are a single row of totals without an ID column, so there is nothing to
        // use as a key.
        if (dataSet != &qStats)
            dataSet->SetKeyField(QStringLiteral("ID"));
    }
    // qRunQuery gets only a connection here, with neither SQL text nor a key field.
    qRunQuery.SetConnection(&ADConnection);

    qReleasesMain.SetFilterCaseInsensitive(true);
    DeclareRequired(qReleasesMain, "ReleaseName");
    DeclareReadOnly(qReleasesMain, {{"Release", ftWideString, 32767},
                                    {"ThumbPicture", ftBlob},
                                    {"ThumbPicId", ftInteger},
                                    {"LargePicId", ftInteger}});

    // The rule types computed columns by name; the read-only declarations below also name their
    // types and keep them from being written back.
    qReleaseInfo.SetFieldTypeRule(ReleaseInfoTypeRule);
    DeclareRequired(qReleaseInfo, "ReleaseName");
    DeclareTypes(qReleaseInfo, {{"Comments", ftMemo}});
    DeclareReadOnly(qReleaseInfo, {{"TotalTracksCount", ftLargeInt},
                                   {"TotalDiscCount", ftLargeInt},
                                   {"TotalTracksLength", ftFloat},
                                   {"LoanedByFriendId", ftInteger}});

    // The ID of the current row in qReleasesMain supplies the ReleaseId parameter of the tracks
    // query.
    qTracksDetail.SetMasterSource(&qReleasesMain, QStringLiteral("ID"), QStringLiteral("ReleaseId"));
    DeclareRequired(qTracksDetail, "ReleaseId");
    DeclareTypes(qTracksDetail, {{"Lyrics", ftWideMemo}, {"Comments", ftWideMemo}});

    DeclareRequired(qTracksAll, "ReleaseId");
    // The same two columns are ftWideMemo in qTracksDetail, so code that serves both data sets
    // cannot assume one field type for them.
    DeclareTypes(qTracksAll, {{"Lyrics", ftBlob}, {"Comments", ftBlob}});
    DeclareReadOnly(qTracksAll, {{"ReleaseArtist", ftWideString, 200},
                                 {"ReleaseName", ftWideString, 500},
                                 {"ReleaseYear", ftInteger},
                                 {"ReleaseDate", ftDate},
                                 {"MediaTypeId", ftInteger},
                                 {"No", ftInteger}});

    DeclareRequired(qGenres, "Genre");

    qStats.SetReadOnly(true);
    DeclareReadOnly(qStats, {{"ReleaseCount", ftLargeInt},
                             {"TotalTracksCount", ftLargeInt},
                             {"AvgTracksCount", ftFloat},
                             {"TotalDiscCount", ftLargeInt},
                             {"AvgDiscCount", ftFloat},
                             {"TotalPrice", ftFloat},
                             {"AvgPrice", ftFloat},
                             {"TotalTracksLength", ftFloat},
                             {"AvgTracksLength", ftFloat},
                             {"ReleasesOnLoan", ftLargeInt}});

    DeclareHandlers(*this);
}

// Finds a source by the name of the data set behind it: dsGenres is turned into qGenres and
// compared with each data set's Name. Every source in the list must therefore have its data set
// attached before the first call. The match is case-sensitive, and an unknown name gives nullptr,
// which callers must handle.
TDataSetModel *TDataModuleMain::DataSourceByName(const QString &Name)
{
    if (!Name.startsWith(u"ds"))
        return nullptr;
    const QString dataSetName = u'q' + Name.mid(2);
    for (TDataSetModel *source : {&dsReleasesMain, &dsReleaseInfo, &dsTracksDetail, &dsTracksAll, &dsLargeImages,
                                  &dsOtherPictures, &dsMusiciansPerRelease, &dsMusiciansPerTrack, &dsMediaTypes,
                                  &dsStatuses, &dsConditions, &dsGenres, &dsLocations, &dsChannels, &dsInstruments,
                                  &dsFriends, &dsLoans, &dsDefaultValues, &dsStats, &dsRunQuery}) {
        if (source->DataSet()->Name() == dataSetName)
            return source;
    }
    return nullptr;
}
