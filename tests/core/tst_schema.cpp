// A new collection as the program creates it, checked through a second connection: the
// tables with their declared columns, the seed rows, and the cascading foreign keys.

#include "core/db/TSQLiteStatement.h"
#include "core/dmMain.h"
#include "support/TestEnvironment.h"

// One database serves the whole class. Qt Test runs the slots in declaration order, so the ones
// that check the created state must stay ahead of deletesCascade, which adds rows of its own and
// would upset the "sequences" and "empty tables" rows of seedRows.
class TestSchema : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    // Members are destroyed in reverse order, so FCheck and then FModule go before FDir removes
    // the directory that holds this file.
    QString FFile;
    std::unique_ptr<TDataModuleMain> FModule;
    TSQLiteConnection FCheck;

    // Turns the first value of the result into text, so counts are compared as strings such as
    // "0".
    QString Scalar(const QString &Sql) { return FCheck.ExecScalar(Sql).toString(); }
    // The name is pasted in as a quoted identifier, because SQLite cannot bind a table name as a
    // parameter. It must therefore not contain a double quote itself.
    qint64 Count(const QString &Table) { return FCheck.ExecScalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(Table)).toLongLong(); }

private slots:
    // Qt Test calls this once, before the first test. The file has to be created before FCheck
    // opens it, since that connection asks for an existing one.
    void initTestCase()
    {
        FModule = std::make_unique<TDataModuleMain>();
        FFile = FDir.filePath(QStringLiteral("new.db"));
        FModule->CreateDatabase(FFile, TDataModuleMain::GetNewDatabaseScript());
        FCheck.Open(FFile, TOpenMode::Existing);
    }

    void scriptHasCrLfLineEnds()
    {
        const QString script = TDataModuleMain::GetNewDatabaseScript();
        QVERIFY(script.startsWith(QLatin1String("DROP TABLE IF EXISTS \"Channels\";\r\n")));
        QVERIFY(script.endsWith(QLatin1String("INSERT INTO \"version\" VALUES ('1000');\r\n")));
        // Equal counts mean that no line feed stands without a carriage return before it.
        QCOMPARE(script.count(QLatin1String("\r\n")), script.count(u'\n'));
        // A doubled carriage return would pass the count above, because "\r\r\n" still holds one
        // pair and one line feed. This line catches it.
        QVERIFY(!script.contains(QLatin1String("\r\r")));
    }

    void tablesInOrder()
    {
        // Rows of sqlite_master get rising rowids as tables are created, so this order is that of
        // the script. SQLite adds sqlite_sequence by itself for AUTOINCREMENT, hence the
        // exclusion.
        TSQLiteStatement tables(FCheck, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name <> "
                                                       "'sqlite_sequence' ORDER BY rowid"));
        QStringList names;
        while (tables.Step())
            names << tables.Text(0);
        QCOMPARE(names, QStringList({"Channels", "Conditions", "DefaultValues", "Friends", "Genres", "Instruments",
                                     "LargePictures", "Links", "Loans", "Locations", "MediaTypes", "Musicians",
                                     "OtherPictures", "Releases", "Statuses", "ThumbPictures", "Tracks", "version"}));
        // SQLite names the indexes it makes for UNIQUE constraints sqlite_autoindex..., so they
        // are left out and an index, view or trigger created by the script itself would be
        // counted.
        QCOMPARE(Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('index', 'view', 'trigger') "
                                       "AND name NOT LIKE 'sqlite_autoindex%'")),
                 QStringLiteral("0"));
    }

    // Each expected string lists the columns in declared order, joined by semicolons, each as
    // name, type, then " NOT NULL" and " default x" where they apply. The comparison is letter for
    // letter, so a column renamed, moved or retyped in the script needs the same change here.
    void declaredColumns_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        const QString id = QStringLiteral("ID INTEGER NOT NULL;");
        QTest::newRow("Channels") << "Channels" << id + "Chanells nvarchar(100);IsCustom bool";
        QTest::newRow("Conditions") << "Conditions" << id + "Condition nvarchar(200);IsCustom bool";
        // Defaults appear as the SQL text of the declaration: 'DDD' keeps its quotes, and an
        // explicit "default null" as on Genre shows up, while Country, declared without a default,
        // shows nothing.
        QTest::newRow("DefaultValues") << "DefaultValues"
            << id + "Channel INTEGER default 2;Condition INTEGER default 1;Genre INTEGER default null;"
                    "Location INTEGER default 1;MediaTypes INTEGER default 1;Status INTEGER default 1;"
                    "Quantity INTEGER default 1;Rating INTEGER default 5;Country varchar(2);Owner INTEGER;"
                    "Spars varchar(3) default 'DDD';Currency varchar(3) default 'USD';PurchaseStore nvarchar(200);"
                    "IsLive bool default false;IsRare bool default false;BPM INTEGER";
        QTest::newRow("Friends") << "Friends" << id + "Name nvarchar(100);Description nvarchar(2000);Picture BLOB";
        QTest::newRow("Genres") << "Genres" << id + "Genre nvarchar(100) NOT NULL;IsCustom bool";
        QTest::newRow("Instruments") << "Instruments" << id + "Instrument nvarchar(200);IsCustom bool";
        QTest::newRow("LargePictures") << "LargePictures" << id + "ReleaseId INTEGER;Picture BLOB";
        QTest::newRow("Links") << "Links"
            << id + "LinkPath nvarchar(8000);LinkName nvarchar(200);ReleaseId INTEGER;TrackId INTEGER";
        QTest::newRow("Loans") << "Loans"
            << id + "FriendID INTEGER;ReleaseId INTEGER;LoanDate date;DueDate date;ReturnDate date;"
                    "Description nvarchar(2000)";
        QTest::newRow("Locations") << "Locations" << id + "Location nvarchar(100);IsCustom bool";
        QTest::newRow("MediaTypes") << "MediaTypes" << id + "MediaTypeName nvarchar(100);IsCustom bool";
        QTest::newRow("Musicians") << "Musicians"
            << id + "Musician nvarchar(300);InstrumentId INTEGER;ReleaseId INTEGER;TrackId INTEGER";
        QTest::newRow("OtherPictures") << "OtherPictures" << id + "Picture BLOB;ReleaseId INTEGER";
        QTest::newRow("Releases") << "Releases"
            << id + "Artist nvarchar(200);ReleaseName nvarchar(500) NOT NULL;MediaTypeId INTEGER;GenreId INTEGER;"
                    "Label nvarchar(200);Location INTEGER;ReleaseDate date;ReleaseYear INTEGER;Barcode nvarchar(50);"
                    "BuyNowLink nvarchar(3000);No INTEGER;StatusId INTEGER;Quantity INTEGER;ASIN nvarchar(20);"
                    "Rating INTEGER;ConditionId INTEGER;CountryCode varchar(2);DataProvider nvarchar(50);Comments TEXT;"
                    "Composer nvarchar(200);Composition nvarchar(200);Conductor nvarchar(200);"
                    "Orcherstra nvarchar(200);Chorus nvarchar(200);ChanellsId INTEGER;IsLive bool;IsRare bool;"
                    "OwnerId INTEGER;Spars varchar(3);Price REAL;Currency varchar(3);DatePurchased date;"
                    "PurchaseStore nvarchar(200);Link varchar(3000)";
        QTest::newRow("Statuses") << "Statuses" << id + "Status nvarchar(100);IsCustom bool";
        QTest::newRow("ThumbPictures") << "ThumbPictures" << id + "ReleaseId INTEGER;Picture BLOB";
        QTest::newRow("Tracks") << "Tracks"
            << id + "ReleaseId INTEGER NOT NULL;Artist nvarchar(300);TrackNo INTEGER;TrackTitle nvarchar(2000);"
                    "TrackLength REAL;DiscNo INTEGER;GenreId INTEGER;Rating INTEGER;Composer nvarchar(300);"
                    "Composition nvarchar(300);Conductor nvarchar(300);Orchestra nvarchar(300);Chorus nvarchar(300);"
                    "IsLive bool;BPM INTEGER;Lyrics BLOB;Comments BLOB";
        // The one table without an ID column, which is why the key check in declaredColumns skips
        // it.
        QTest::newRow("version") << "version" << "version varchar(10)";
    }
    void declaredColumns()
    {
        QFETCH(QString, table);
        QFETCH(QString, columns);
        TSQLiteStatement info(FCheck, QStringLiteral(
            "SELECT name || ' ' || type || CASE WHEN \"notnull\" THEN ' NOT NULL' ELSE '' END || "
            "CASE WHEN dflt_value IS NOT NULL THEN ' default ' || dflt_value ELSE '' END FROM pragma_table_info(?)"));
        // This wrapper counts parameters from 0, although SQLite's own interface starts at 1.
        info.Bind(0, table);
        QStringList actual;
        while (info.Step())
            actual << info.Text(0);
        QCOMPARE(actual.join(u';'), columns);
        if (table != u"version")
            QVERIFY(Scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '%1'").arg(table))
                        .contains(QLatin1String("ID integer PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE")));
    }

    // Each query folds its result into a single value, so one comparison covers content, number
    // and order of the rows. The expected lists follow ascending ID.
    void seedRows_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");
        // Each part is ID:Chanells:IsCustom, so "1:Mono:0" is row 1 with the custom flag off.
        QTest::newRow("channels") << "SELECT group_concat(ID || ':' || Chanells || ':' || IsCustom, '|') FROM Channels"
                                  << "1:Mono:0|2:Stereo:0|3:Multi-channel:0";
        QTest::newRow("conditions") << "SELECT group_concat(Condition, '|') FROM Conditions"
                                    << "As New|Nearly as new|Excellent|Very Good|Good|Fair|Bad|Very bad";
        // quote() writes a NULL as the word NULL and puts text in quotes; without it a single NULL
        // column would make the whole result NULL. It also shows that IsLive and IsRare hold the
        // text 'false' and not the number 0.
        QTest::newRow("default values") << "SELECT quote(ID)||','||quote(Channel)||','||quote(Condition)||','||"
                                           "quote(Genre)||','||quote(Location)||','||quote(MediaTypes)||','||"
                                           "quote(Status)||','||quote(Quantity)||','||quote(Rating)||','||"
                                           "quote(Country)||','||quote(Owner)||','||quote(Spars)||','||"
                                           "quote(Currency)||','||quote(PurchaseStore)||','||quote(IsLive)||','||"
                                           "quote(IsRare)||','||quote(BPM) FROM DefaultValues"
                                        << "1,2,1,NULL,1,1,1,1,5,NULL,NULL,'DDD','USD',NULL,'false','false',NULL";
        QTest::newRow("locations") << "SELECT group_concat(Location, '|') FROM Locations" << "Home|Office";
        QTest::newRow("media types") << "SELECT group_concat(MediaTypeName, '|') FROM MediaTypes"
                                     << "CD|Vinyl|DualDisc|Cassette|Digital";
        QTest::newRow("statuses") << "SELECT group_concat(Status, '|') FROM Statuses"
                                  << "In collection|Not in collection|Wanted item|For sale|Ordering";
        QTest::newRow("version") << "SELECT version FROM version" << "1000";
        // IDs are unique, so 149 rows between 1 and 149 leave no gap.
        QTest::newRow("genres") << "SELECT count(*) || ' ' || min(ID) || '-' || max(ID) FROM Genres" << "149 1-149";
        // Checking the first, an inner and the last row shows a genre that was dropped, added or
        // moved across these points.
        QTest::newRow("genre ends") << "SELECT (SELECT Genre FROM Genres WHERE ID = 1) || '|' || "
                                       "(SELECT Genre FROM Genres WHERE ID = 112) || '|' || "
                                       "(SELECT Genre FROM Genres WHERE ID = 149)"
                                    << "A Cappella|R|Vocal";
        // One seeded genre has its custom flag set, and the exact result pins that down.
        QTest::newRow("custom genre") << "SELECT group_concat(ID || ':' || Genre) FROM Genres WHERE IsCustom <> 0"
                                      << "66:Grindcore";
        QTest::newRow("instruments") << "SELECT count(*) || ' ' || max(ID) FROM Instruments" << "155 155";
        // The doubled quote inside the LIKE pattern stands for one apostrophe. The two names show
        // that the script's own escaping survives as a single character.
        QTest::newRow("apostrophes") << "SELECT group_concat(ID || ':' || Instrument, '|') FROM Instruments "
                                        "WHERE Instrument LIKE '%''%'"
                                     << "63:Jew's Harp|145:Oboe d'amore";
        QTest::newRow("last instrument") << "SELECT Instrument FROM Instruments WHERE ID = 155" << "Vocal Ensemble";
        // sqlite_sequence gets a row once an AUTOINCREMENT table receives an insert, so just the
        // eight seeded tables appear, and version, which has no such key, does not. Genres=149
        // means the next genre gets ID 150. The inner SELECT sorts the rows before they are
        // joined.
        QTest::newRow("sequences") << "SELECT group_concat(name || '=' || seq, ',') FROM "
                                      "(SELECT * FROM sqlite_sequence ORDER BY name)"
                                   << "Channels=3,Conditions=8,DefaultValues=1,Genres=149,Instruments=155,"
                                      "Locations=2,MediaTypes=5,Statuses=5";
        // Counts cannot be negative, so a sum of 0 proves that each of the nine tables is empty.
        QTest::newRow("empty tables") << "SELECT (SELECT count(*) FROM Friends) + (SELECT count(*) FROM LargePictures) + "
                                         "(SELECT count(*) FROM Links) + (SELECT count(*) FROM Loans) + "
                                         "(SELECT count(*) FROM Musicians) + (SELECT count(*) FROM OtherPictures) + "
                                         "(SELECT count(*) FROM Releases) + (SELECT count(*) FROM ThumbPictures) + "
                                         "(SELECT count(*) FROM Tracks)"
                                      << "0";
    }
    void seedRows()
    {
        QFETCH(QString, query);
        QFETCH(QString, expected);
        QCOMPARE(Scalar(query), expected);
    }

    // Each insert leaves out one NOT NULL column that has no default: ReleaseName, ReleaseId and
    // Genre in turn.
    void rowsWithoutRequiredValuesAreRejected_data()
    {
        QTest::addColumn<QString>("insert");
        QTest::newRow("release without name") << "INSERT INTO Releases (Artist) VALUES ('a')";
        QTest::newRow("track without release") << "INSERT INTO Tracks (TrackTitle) VALUES ('t')";
        QTest::newRow("genre without name") << "INSERT INTO Genres (IsCustom) VALUES (1)";
    }
    void rowsWithoutRequiredValuesAreRejected()
    {
        QFETCH(QString, insert);
        // A refused insert leaves no row behind, so deletesCascade still starts with empty
        // Releases and Tracks and can choose its own IDs.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, FCheck.ExecSQL(insert));
    }

    void deletesCascade()
    {
        // SQLite keeps this switch per connection and normally has it off, so FCheck must set it.
        // Without it the deletes below would remove just the named rows and leave their children.
        FCheck.ExecSQL(QStringLiteral("PRAGMA foreign_keys = ON"));
        // Release 1 owns tracks 10 and 11, release 2 owns track 20. Musicians and Links hang
        // partly on a release and partly on a track, so both the direct and the two-step cascade
        // are exercised. Parents come before their children, or the foreign keys would refuse the
        // rows.
        FCheck.ExecSQL(QStringLiteral(
            "INSERT INTO Releases (ID, ReleaseName) VALUES (1, 'one'), (2, 'two');"
            "INSERT INTO Tracks (ID, ReleaseId, TrackTitle) VALUES (10, 1, 'a'), (11, 1, 'b'), (20, 2, 'c');"
            "INSERT INTO LargePictures (ReleaseId) VALUES (1), (2);"
            "INSERT INTO OtherPictures (ReleaseId) VALUES (1), (2);"
            "INSERT INTO ThumbPictures (ReleaseId) VALUES (1), (2);"
            "INSERT INTO Friends (ID, Name) VALUES (5, 'Ann'), (6, 'Bob');"
            "INSERT INTO Loans (FriendID, ReleaseId) VALUES (5, 1), (6, 2), (5, 2);"
            "INSERT INTO Musicians (Musician, ReleaseId) VALUES ('m', 1), ('m', 2);"
            "INSERT INTO Musicians (Musician, TrackId) VALUES ('t', 10), ('t', 20);"
            "INSERT INTO Links (LinkPath, ReleaseId) VALUES ('l', 1), ('l', 2);"
            "INSERT INTO Links (LinkPath, TrackId) VALUES ('t', 11), ('t', 20);"));
        FCheck.ExecSQL(QStringLiteral("DELETE FROM Releases WHERE ID = 1"));
        // Each table held at least one row for either release, and one row for release 2 must
        // remain. In Tracks that is number 20. The table name serves as the failure message.
        for (const char *table : {"Tracks", "LargePictures", "OtherPictures", "ThumbPictures"})
            QVERIFY2(Count(QLatin1String(table)) == 1, table);
        QCOMPARE(Count(QStringLiteral("Musicians")), 2); // release 2's and track 20's
        // The link of release 1 goes directly and the one of track 11 goes through its track,
        // leaving those of release 2 and track 20.
        QCOMPARE(Count(QStringLiteral("Links")), 2);
        // Of the three loans only (5, 1) named release 1.
        QCOMPARE(Count(QStringLiteral("Loans")), 2);

        // Release 2 stays, so its own musician 'm' and link must survive while those attached to
        // track 20 disappear.
        FCheck.ExecSQL(QStringLiteral("DELETE FROM Tracks WHERE ID = 20"));
        QCOMPARE(Scalar(QStringLiteral("SELECT group_concat(Musician) FROM Musicians")), QStringLiteral("m"));
        QCOMPARE(Count(QStringLiteral("Links")), 1);

        // Friend 5 still has the loan of release 2. It goes with the friend, and friend 6's loan
        // of the same release stays.
        FCheck.ExecSQL(QStringLiteral("DELETE FROM Friends WHERE ID = 5"));
        QCOMPARE(Scalar(QStringLiteral("SELECT group_concat(FriendID) FROM Loans")), QStringLiteral("6"));
    }
};

// The .moc file is included below because a class with Q_OBJECT is defined in this source file and
// not in a header.
KRV_TEST_MAIN(TestSchema)
#include "tst_schema.moc"
