/*
 * Runs the data module against a real collection that init builds anew and cleanup destroys around
 * each test function and each data row. Tests reach the data sets through Module() or by name
 * through DataSet(), then compare what the sets show with fixed values, with rows read straight
 * from the database, or with texts of the loaded language. Rows inserted by SQL bypass the data
 * sets, so a Refresh has to follow before they can be seen. The language is global and loaded
 * once, so a test that changes it must put English back. Functions ending in _data run before
 * init, when no collection exists, and therefore hold constants only.
 */
#include "core/uSplashStatus.h"
#include "core/uZRStrings.h"
#include "core/uZRTypes.h"
#include "support/TNewCollection.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

// The module's data sets on a new collection: opening, field declarations, master/detail,
// the handlers that fill new rows, default values and field labels.
class TestDataSets : public QObject
{
    Q_OBJECT

    std::unique_ptr<krvtest::TNewCollection> FCollection;

    // Valid only between init and cleanup, because FCollection is null outside them.
    TDataModuleMain &Module() { return FCollection->Module; }

    // Searches the module's own list by exact name. The reference belongs to the module and dies
    // with the collection, so it must not be kept across tests.
    TDataSet &DataSet(const QString &Name)
    {
        for (TDataSet *dataSet : Module().DataSets())
            if (dataSet->Name() == Name)
                return *dataSet;
        // qFatal ends the process, which is why no return follows it. A mistyped name in a data
        // row therefore stops the whole run instead of failing that one row.
        qFatal("no data set %s", qPrintable(Name));
    }

    // Two releases, the first with three tracks on two discs, stored behind the data sets.
    void AddTwoReleases()
    {
        // The tracks go in out of playing order, disc 2 first and then disc 1 with track 2 before
        // track 1. A test that expects d1t1, d1t2, d2t1 can thus tell sorting from plain insertion
        // order.
        Module().ExecSQL(QStringLiteral(
            "INSERT INTO Releases (ID, Artist, ReleaseName) VALUES (1, 'A', 'First'), (2, 'B', 'Second');"
            "INSERT INTO Tracks (ReleaseId, TrackNo, DiscNo, TrackTitle) VALUES"
            " (1, 1, 2, 'd2t1'), (1, 2, 1, 'd1t2'), (1, 1, 1, 'd1t1'), (2, 1, 1, 'only');"));
        // The SQL above went past the data set, so without this the release list would still show
        // its old rows.
        Module().qReleasesMain.Refresh();
    }

    // Collects the titles in the order the data set holds its rows. It reads by row number and
    // makes no cursor call of its own, so the current row of the set under test is not moved from
    // here.
    static QStringList TrackTitles(TDataSet &Tracks)
    {
        QStringList titles;
        for (int row = 0; row < Tracks.RecordCount(); ++row)
            titles << Tracks.RowValue(row, Tracks.FieldByName("TrackTitle")->Index()).toString();
        return titles;
    }

private slots:
    // Labels, captions and placeholder titles are compared with Translate(), so a language has to
    // be loaded before the first test runs.
    void initTestCase() { QVERIFY(LoadLanguage("English")); }
    // A new collection for every data row lets tests insert fixed IDs such as 1 and 2 without
    // meeting rows left by an earlier test.
    void init() { FCollection = std::make_unique<krvtest::TNewCollection>(); }
    // Qt also calls this after a failed test, so the next one starts from nothing even when rows
    // were left unposted.
    void cleanup() { FCollection.reset(); }

    void openDataSetsLeavesStatsAndRunQueryClosed()
    {
        for (TDataSet *dataSet : Module().DataSets()) {
            // These two are the exceptions; every other data set has to be active. The check below
            // reads "active differs from closed": for qStats closed is true, so Active() must be
            // false.
            const bool closed = dataSet == &Module().qStats || dataSet == &Module().qRunQuery;
            QVERIFY2(dataSet->Active() != closed, qPrintable(dataSet->Name()));
        }
        // The statistics query still yields its single row while the collection has no releases.
        Module().qStats.Open();
        QCOMPARE(Module().qStats.RecordCount(), 1);
    }

    // Each row pins how many entries a dictionary of a new collection has, and one ID with its
    // name. Changing the entries a new collection starts with means changing these numbers too.
    void dictionariesAreLoaded_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("media types") << "qMediaTypes" << 5 << 1 << "CD";
        QTest::newRow("statuses") << "qStatuses" << 5 << 3 << "Wanted item";
        QTest::newRow("conditions") << "qConditions" << 8 << 8 << "Very bad";
        QTest::newRow("genres") << "qGenres" << 149 << 112 << "R";
        QTest::newRow("locations") << "qLocations" << 2 << 2 << "Office";
        QTest::newRow("instruments") << "qInstruments" << 155 << 63 << "Jew's Harp";
        QTest::newRow("channels") << "qChannels" << 3 << 3 << "Multi-channel";
    }
    void dictionariesAreLoaded()
    {
        QFETCH(QString, dataSet);
        QFETCH(int, rows);
        QFETCH(int, id);
        QFETCH(QString, name);
        // Pairs each query with the in-memory table filled from it. The pointers are borrowed from
        // the module, so the map is built here for every row. A data row whose name is missing
        // from this map makes at() throw, so a new dictionary needs an entry in both places.
        const std::map<QString, THashStringTable *> tables = {
            {"qMediaTypes", Module().FMediaTypes.get()}, {"qStatuses", Module().FStatuses.get()},
            {"qConditions", Module().FConditions.get()}, {"qGenres", Module().FGenres.get()},
            {"qLocations", Module().FLocations.get()},   {"qInstruments", Module().FInstruments.get()},
            {"qChannels", Module().FChannels.get()}};
        const THashStringTable &table = *tables.at(dataSet);
        QCOMPARE(DataSet(dataSet).RecordCount(), rows);
        // Query and table must agree in size: an entry that was dropped or merged while the table
        // was filled would show up here.
        QCOMPARE(table.Count(), rows);
        // FindById gives null for an unknown ID, so it is checked before the next line
        // dereferences it.
        QVERIFY(table.FindById(id));
        QCOMPARE(table.FindById(id)->Name, name);
        QCOMPARE(table.FindByName(name)->ID, id);
        QVERIFY2(DataSet(dataSet).Eof(), "FillDictionary leaves the query at its end");
    }

    // Text fields carry their maximum length as size, and all other types here carry 0. The same
    // column can be declared differently in two data sets: Comments is a wide memo in
    // qReleasesMain but a plain memo in qReleaseInfo, and Lyrics is a wide memo in qTracksDetail
    // but a blob in qTracksAll. Making such a pair uniform breaks a row here.
    void fieldDeclarations_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<QString>("field");
        // The field type travels as int, so the rows cast the enumerator and the test casts
        // DataType() before comparing.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("required");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("title") << "qReleasesMain" << "ReleaseName" << int(ftWideString) << 500 << true << false;
        QTest::newRow("ASIN") << "qReleasesMain" << "ASIN" << int(ftWideString) << 20 << false << false;
        QTest::newRow("country") << "qReleasesMain" << "CountryCode" << int(ftWideString) << 2 << false << false;
        QTest::newRow("price") << "qReleasesMain" << "Price" << int(ftFloat) << 0 << false << false;
        QTest::newRow("date") << "qReleasesMain" << "ReleaseDate" << int(ftDate) << 0 << false << false;
        QTest::newRow("live") << "qReleasesMain" << "IsLive" << int(ftBoolean) << 0 << false << false;
        QTest::newRow("wide memo") << "qReleasesMain" << "Comments" << int(ftWideMemo) << 0 << false << false;
        QTest::newRow("release") << "qReleasesMain" << "Release" << int(ftWideString) << 32767 << false << true;
        QTest::newRow("thumbnail") << "qReleasesMain" << "ThumbPicture" << int(ftBlob) << 0 << false << true;
        QTest::newRow("thumb id") << "qReleasesMain" << "ThumbPicId" << int(ftInteger) << 0 << false << true;
        QTest::newRow("large id") << "qReleasesMain" << "LargePicId" << int(ftInteger) << 0 << false << true;
        QTest::newRow("info title") << "qReleaseInfo" << "ReleaseName" << int(ftWideString) << 500 << true << false;
        QTest::newRow("plain memo") << "qReleaseInfo" << "Comments" << int(ftMemo) << 0 << false << false;
        QTest::newRow("track count") << "qReleaseInfo" << "TotalTracksCount" << int(ftLargeInt) << 0 << false << true;
        QTest::newRow("disc count") << "qReleaseInfo" << "TotalDiscCount" << int(ftLargeInt) << 0 << false << true;
        QTest::newRow("total length") << "qReleaseInfo" << "TotalTracksLength" << int(ftFloat) << 0 << false << true;
        QTest::newRow("loaned by") << "qReleaseInfo" << "LoanedByFriendId" << int(ftInteger) << 0 << false << true;
        QTest::newRow("track release") << "qTracksDetail" << "ReleaseId" << int(ftInteger) << 0 << true << false;
        QTest::newRow("track length") << "qTracksDetail" << "TrackLength" << int(ftFloat) << 0 << false << false;
        QTest::newRow("lyrics text") << "qTracksDetail" << "Lyrics" << int(ftWideMemo) << 0 << false << false;
        QTest::newRow("all tracks release") << "qTracksAll" << "ReleaseId" << int(ftInteger) << 0 << true << false;
        QTest::newRow("lyrics bytes") << "qTracksAll" << "Lyrics" << int(ftBlob) << 0 << false << false;
        QTest::newRow("release artist") << "qTracksAll" << "ReleaseArtist" << int(ftWideString) << 200 << false << true;
        QTest::newRow("release no") << "qTracksAll" << "No" << int(ftInteger) << 0 << false << true;
        QTest::newRow("genre") << "qGenres" << "Genre" << int(ftWideString) << 100 << true << false;
        QTest::newRow("custom") << "qGenres" << "IsCustom" << int(ftBoolean) << 0 << false << false;
        QTest::newRow("default live") << "qDefaultValues" << "IsLive" << int(ftBoolean) << 0 << false << false;
        QTest::newRow("loan return") << "qLoans" << "ReturnDate" << int(ftDate) << 0 << false << false;
        QTest::newRow("friend picture") << "qFriends" << "Picture" << int(ftBlob) << 0 << false << false;
        QTest::newRow("stats count") << "qStats" << "ReleaseCount" << int(ftLargeInt) << 0 << false << true;
        QTest::newRow("stats price") << "qStats" << "AvgPrice" << int(ftFloat) << 0 << false << true;
    }
    void fieldDeclarations()
    {
        QFETCH(QString, dataSet);
        QFETCH(QString, field);
        QFETCH(int, type);
        QFETCH(int, size);
        QFETCH(bool, required);
        QFETCH(bool, readOnly);
        // Opening the module leaves qStats closed, so the test opens the set itself before it
        // looks at the fields.
        DataSet(dataSet).Open();
        // FindField reports an unknown name with null, which the next line turns into a failure
        // before anything is dereferenced.
        const TField *found = DataSet(dataSet).FindField(field);
        QVERIFY(found);
        QCOMPARE(int(found->DataType()), type);
        QCOMPARE(found->Size(), size);
        QCOMPARE(found->Required(), required);
        QCOMPARE(found->ReadOnly(), readOnly);
    }

    // Sources are found by name: the first letter of the data set's name is replaced by "ds", so
    // qGenres belongs to dsGenres. Renaming a data set without its source breaks the pair.
    void everyDataSetHasItsDataSource()
    {
        for (TDataSet *dataSet : Module().DataSets()) {
            const TDataSetModel *source = Module().DataSourceByName("ds" + dataSet->Name().mid(1));
            QVERIFY2(source && source->DataSet() == dataSet, qPrintable(dataSet->Name()));
        }
        // The lookup takes source names only; the name of a data set yields null.
        QVERIFY(!Module().DataSourceByName("qGenres"));
    }

    // Shows that the detail set is tied to the master's current row and sorted by disc, then by
    // track. d2t1 was inserted first and must still come last.
    void tracksFollowTheirRelease()
    {
        AddTwoReleases();
        TDataModuleMain &module = Module();
        module.qReleasesMain.First();
        QCOMPARE(TrackTitles(module.qTracksDetail), QStringList({"d1t1", "d1t2", "d2t1"}));
        // Moving the master is enough to change the tracks; the test makes no refresh call on the
        // detail set.
        module.qReleasesMain.Next();
        QCOMPARE(TrackTitles(module.qTracksDetail), QStringList({"only"}));
    }

    // Release 1 has three large pictures, and a plain join would list it three times. The list
    // must keep one row per release and take the picture with the lowest ID.
    void releaseWithSeveralLargePicturesIsListedOnce()
    {
        AddTwoReleases();
        // The lowest ID, 4, is neither the first nor the last one inserted, so a query that picks
        // by insertion order fails the check for 4 below.
        Module().ExecSQL("INSERT INTO LargePictures (ID, ReleaseId) VALUES (7, 1), (4, 1), (9, 1)");
        TDataSet &releases = Module().qReleasesMain;
        releases.Refresh();
        QCOMPARE(releases.RecordCount(), 2);
        releases.First();
        QCOMPARE(releases.FieldByName("ID")->AsInteger(), 1);
        QCOMPARE(releases.FieldByName("LargePicId")->AsInteger(), 4);
        QCOMPARE(releases.FieldByName("Release")->AsString(), QString("A - First"));
        releases.Next();
        QCOMPARE(releases.FieldByName("ID")->AsInteger(), 2);
        // Release 2 has no picture at all. It must stay in the list with a null ID, which an inner
        // join would not allow.
        QVERIFY(releases.FieldByName("LargePicId")->IsNull());
    }

    // The release caption of the lists: a missing artist leaves its part empty instead of
    // blanking the whole caption.
    void releaseCaptionWithoutArtist()
    {
        // Covers a missing artist, an empty title and both at once. The separator stays in each
        // case, so release 3 reads as " - ".
        Module().ExecSQL("INSERT INTO Releases (ID, Artist, ReleaseName) VALUES"
                         " (1, NULL, 'Only title'), (2, 'Only artist', ''), (3, NULL, '')");
        TDataSet &releases = Module().qReleasesMain;
        releases.Refresh();
        QStringList captions;
        for (releases.First(); !releases.Eof(); releases.Next())
            captions << releases.FieldByName("Release")->AsString();
        QCOMPARE(captions, QStringList({" - Only title", "Only artist - ", " - "}));
    }

    // Gives each dictionary's data set with the column that holds its name. The spelling
    // "Chanells" has to match the column exactly, because the field is looked up by this text.
    void dictionaryRowsAreCustom_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<QString>("nameField");
        for (const auto &[dataSet, field] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"qMediaTypes", "MediaTypeName"}, {"qStatuses", "Status"}, {"qConditions", "Condition"},
                 {"qGenres", "Genre"}, {"qLocations", "Location"}, {"qChannels", "Chanells"},
                 {"qInstruments", "Instrument"}})
            QTest::newRow(dataSet) << dataSet << field;
    }
    // The test fills in the name alone, so an IsCustom of 1 can only come from what happens to a
    // new row on its way into the table.
    void dictionaryRowsAreCustom()
    {
        QFETCH(QString, dataSet);
        QFETCH(QString, nameField);
        TDataSet &dictionary = DataSet(dataSet);
        dictionary.Append();
        dictionary.FieldByName(nameField)->SetAsString("Added");
        dictionary.Post();
        // The table is named like the data set without its leading letter: qGenres stores into
        // Genres.
        const QString table = dataSet.mid(1);
        // Reads the stored row by SQL instead of asking the data set, so a flag set only in the
        // edit buffer would not pass. The ID is available at this point because Post has already
        // run.
        QCOMPARE(FCollection->Scalar(QString("SELECT IsCustom FROM %1 WHERE ID = %2")
                                         .arg(table)
                                         .arg(dictionary.FieldByName("ID")->AsInteger()))
                     .toInt(),
                 1);
    }

    // The isTrack column marks the sets whose new rows must also start with a track length.
    void newRowsBelongToTheCurrentRelease_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<bool>("isTrack");
        QTest::newRow("large pictures") << "qLargeImages" << false;
        QTest::newRow("other pictures") << "qOtherPictures" << false;
        QTest::newRow("release credits") << "qMusiciansPerRelease" << false;
        QTest::newRow("release tracks") << "qTracksDetail" << true;
        QTest::newRow("all tracks") << "qTracksAll" << true;
    }
    void newRowsBelongToTheCurrentRelease()
    {
        QFETCH(QString, dataSet);
        QFETCH(bool, isTrack);
        AddTwoReleases();
        // Makes release 2 the current one. With the first release selected, a handler that ignores
        // the cursor and takes the first row would pass unnoticed.
        Module().qReleasesMain.Last();
        TDataSet &detail = DataSet(dataSet);
        detail.Append();
        QCOMPARE(detail.FieldByName("ReleaseId")->AsInteger(), 2);
        if (isTrack) {
            // A null length and a length of zero are different things here. Null is ruled out
            // first, so the comparison with 0.0 cannot be satisfied by an unset field.
            QVERIFY(!detail.FieldByName("TrackLength")->IsNull());
            QCOMPARE(detail.FieldByName("TrackLength")->AsFloat(), 0.0);
        }
        // The appended row is never posted; cancelling takes the set out of insert state before
        // the collection is destroyed.
        detail.Cancel();
    }

    void newReleaseGetsPlaceholderTitle()
    {
        TDataSet &releases = Module().qReleasesMain;
        releases.Append();
        QCOMPARE(releases.FieldByName("ReleaseName")->AsString(), Translate("cSReleasesFieldReleaseName"));
        // Guards the comparison above: if the key had no translation, two empty texts would
        // compare equal.
        QVERIFY(!releases.FieldByName("ReleaseName")->AsString().isEmpty());
        releases.Cancel();
    }

    // A picture row needs the ID of its release, and a release that is still being inserted has
    // none to offer. Appending the picture therefore has to post the release first, and the
    // picture then takes over the new ID.
    void largePictureOfNewReleasePostsTheReleaseFirst()
    {
        TDataModuleMain &module = Module();
        module.qReleasesMain.Append();
        module.qLargeImages.Append();
        // Back in browse state means that the pending release was posted by the Append on the
        // other data set; the test itself never calls Post on it.
        QCOMPARE(module.qReleasesMain.State(), dsBrowse);
        const int releaseId = module.qReleasesMain.FieldByName("ID")->AsInteger();
        QVERIFY(releaseId > 0);
        QCOMPARE(module.qLargeImages.FieldByName("ReleaseId")->AsInteger(), releaseId);
        // Storing the large picture also creates a ThumbPictures row whose Picture is still null,
        // and the count below expects exactly one of these.
        module.qLargeImages.Post();
        QCOMPARE(FCollection->Scalar("SELECT COUNT(*) FROM ThumbPictures WHERE Picture IS NULL").toInt(), 1);
        // Outside a bulk update the release list is re-read and shows the thumbnail's row.
        QVERIFY(!module.qReleasesMain.FieldByName("ThumbPicId")->IsNull());
    }

    // Lookup items refer to their list source, list field and key field by text, which the
    // compiler cannot check. Resolving all three here catches a renamed data set or column before
    // a combo box comes up empty.
    void lookupItemsNameRealListsAndColumns()
    {
        int lookups = 0;
        for (const TEditRepositoryItem &item : Module().cxEditRepository.Items()) {
            // Only lookup combo boxes carry a list; items of another kind would fail the checks
            // below.
            if (item.Kind != TEditItemKind::LookupComboBox)
                continue;
            ++lookups;
            const TDataSetModel *source = Module().DataSourceByName(item.Lookup.ListSource);
            QVERIFY2(source, qPrintable(item.Name));
            QVERIFY2(source->DataSet()->FindField(item.Lookup.ListField), qPrintable(item.Name));
            QVERIFY2(source->DataSet()->FindField(item.Lookup.KeyField), qPrintable(item.Name));
        }
        // Without this count the loop would also pass when it found no lookup item at all. Adding
        // or removing one means changing the 9.
        QCOMPARE(lookups, 9);
    }

    // The messages must arrive once each and in loading order, so moving a data set within the
    // opening sequence changes this list.
    void openingReportsEachStep()
    {
        QStringList shown;
        // The handler writes into a local list by reference, so it must not stay installed once
        // this function has returned.
        SetSplashStatusHandler([&shown](const QString &Text) { shown << Text; });
        // Opens the same file again on a module that is already open, because the handler was not
        // yet installed when the collection was built.
        Module().OpenDatabase(FCollection->Path());
        // Removed before the first check, since a failing QCOMPARE leaves the function at once.
        SetSplashStatusHandler(nullptr);
        QStringList expected;
        // Each entry is the tail of a language key, so "Genres" becomes cSSplashLoadingGenres.
        // "Frieds" is how the key is spelled and has to match it.
        for (const char *key : {"Conditions", "MediaTypes", "Statuses", "Genres", "Locations", "Channels",
                                "Instruments", "Releases", "LargePics", "Pictures", "ReleasesInfo", "Frieds", "Loans",
                                "Tracks", "AllTracks"})
            expected << Translate(QString("cSSplashLoading") + key);
        QCOMPARE(shown, expected);
        // An empty text among the expected ones would mean a key without a translation, and
        // comparing it with an equally empty message would prove nothing.
        QVERIFY(!expected.contains(QString()));
    }

    // Zero, 0.0, an empty text, false and null all count as empty and give way to the column's
    // default, whatever the type of that default: false for Spars yields the text DDD. Any other
    // value is kept, as 3 is for Rating although the default is 5. A column whose default is null
    // gives back an invalid value.
    void defaultValueReplacesEmptyValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("zero") << QVariant(0) << "Rating" << QVariant(5);
        QTest::newRow("zero float") << QVariant(0.0) << "Quantity" << QVariant(1);
        QTest::newRow("empty text") << QVariant(QString()) << "Currency" << QVariant("USD");
        QTest::newRow("false") << QVariant(false) << "Spars" << QVariant("DDD");
        QTest::newRow("null") << QVariant() << "Status" << QVariant(1);
        QTest::newRow("null default") << QVariant() << "Genre" << QVariant();
        QTest::newRow("false default") << QVariant() << "IsLive" << QVariant(false);
        QTest::newRow("number kept") << QVariant(3) << "Rating" << QVariant(3);
        QTest::newRow("text kept") << QVariant("EUR") << "Currency" << QVariant("EUR");
        QTest::newRow("true kept") << QVariant(true) << "IsRare" << QVariant(true);
    }
    void defaultValueReplacesEmptyValues()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, column);
        QFETCH(QVariant, expected);
        const QVariant result = Module().GetDefaultValue(value, column);
        // Validity is compared on its own, because an invalid value and an empty text both turn
        // into an empty string. The values themselves are then compared as text, so an integer 5
        // matches a 5 held in a different numeric type.
        QCOMPARE(result.isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(result.toString(), expected.toString());
    }

    void findFieldByDisplayLabel()
    {
        // The search goes by the visible labels, so these are set from the loaded language first.
        Module().TranslateFieldLabels();
        TDataSet &releases = Module().qReleasesMain;
        const QString label = Translate("cSReleasesFieldArtist");
        QCOMPARE(Module().FindFieldByDisplayLabel(releases, label), releases.FieldByName("Artist"));
        // The match is case-sensitive, and a label that fits no field gives null instead of an
        // error.
        QVERIFY(!Module().FindFieldByDisplayLabel(releases, label.toUpper()));
        QVERIFY(!Module().FindFieldByDisplayLabel(releases, "no such label"));
    }

    // The key cannot be worked out from the field name: Owner uses cSReleasesFieldOwnerId, Genre
    // uses cSTracksFieldGenreId, and Orchestra uses a key with its own spelling. These pairs pin
    // that mapping, including keys shared between data sets such as cSTracksFieldBPM.
    void labelsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("key");
        QTest::newRow("release artist") << "qReleasesMain" << "Artist" << "cSReleasesFieldArtist";
        QTest::newRow("release info count")
            << "qReleaseInfo" << "TotalTracksCount" << "cSReleasesInfoFieldTotalTracksCount";
        QTest::newRow("orchestra") << "qTracksDetail" << "Orchestra" << "cSReleasesFieldOrcherstra";
        QTest::newRow("track BPM") << "qTracksDetail" << "BPM" << "cSTracksFieldBPM";
        QTest::newRow("release artist of track") << "qTracksAll" << "ReleaseArtist" << "cSTracksFieldReleaseArtist";
        QTest::newRow("release title of track") << "qTracksAll" << "ReleaseName" << "cSTracksFieldReleaseName";
        QTest::newRow("default BPM") << "qDefaultValues" << "BPM" << "cSTracksFieldBPM";
        QTest::newRow("default owner") << "qDefaultValues" << "Owner" << "cSReleasesFieldOwnerId";
        QTest::newRow("genre") << "qGenres" << "Genre" << "cSTracksFieldGenreId";
        QTest::newRow("friend") << "qFriends" << "Description" << "cSLoansFieldDescription";
        QTest::newRow("stats") << "qStats" << "AvgPrice" << "cSStatsAvgPrice";
        QTest::newRow("loans") << "qLoans" << "FriendID" << "cSLoansFieldFriendID";
    }
    void labelsFollowTheLanguage()
    {
        QFETCH(QString, dataSet);
        QFETCH(QString, field);
        QFETCH(QString, key);
        TDataSet &labelled = DataSet(dataSet);

        Module().TranslateFieldLabels();
        // An untranslated key would make the label check meaningless, so it has to have a text in
        // English.
        QVERIFY(!Translate(key).isEmpty());
        QCOMPARE(labelled.FieldDef(field).DisplayLabel(), Translate(key));

        // A language that has only one key: the others show their field names.
        QTemporaryDir folder;
        krvtest::WriteFileBytes(folder.filePath("Mini.xml"),
                                "<Language name=\"Mini\"><string name=\"cSReleasesFieldArtist\">K\xc3\xbcnstler</string>"
                                "<string name=\"cSRightClickToLoadImg\">Klick</string></Language>");
        // Keeps a copy of the English texts, because the global object is replaced on the next
        // line and initTestCase will not load them again.
        const TXMLLanguage english = GlobalLanguage;
        GlobalLanguage = TXMLLanguage(folder.path() + "/");
        QVERIFY(GlobalLanguage.LoadLanguage("Mini"));
        // Translating a second time has to overwrite the English labels. A key missing from the
        // new language falls back to the field name; the previous language's text must not linger.
        Module().TranslateFieldLabels();
        // Restored ahead of the comparisons below, since a failing one returns immediately and the
        // next data row needs English again.
        GlobalLanguage = english;

        // Only the release artist row uses the key that Mini translates. For the genre row, for
        // example, the label has to be plain "Genre".
        const QString expected = key == "cSReleasesFieldArtist" ? QString::fromUtf8("K\xc3\xbcnstler") : field;
        QCOMPARE(labelled.FieldDef(field).DisplayLabel(), expected);
        // Captions of edit items follow the same call as the field labels, and this one has its
        // text in Mini.xml.
        QCOMPARE(Module().cxEditRepository.Find("ImageItemLarge")->EmptyCaption, QString("Klick"));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated moc file has to be included after
// it; without that include the program does not link.
KRV_TEST_MAIN(TestDataSets)
#include "tst_datasets.moc"
