// The data-set layer on real collection files: fetching on demand, blobs read by key,
// editing written back by key, parameters, master/detail, errors that change nothing,
// and the item model's signals.

#include "core/db/TDataSet.h"
#include "core/db/TDataSetModel.h"
#include "core/db/TSQLiteStatement.h"
#include "support/TestEnvironment.h"

#include <sqlite3.h>

#include <QFile>
#include <QSignalSpy>

namespace {

QString SchemaScript()
{
    QFile file(QStringLiteral(":/sql/NewDatabase.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll());
}

// Statements that ran on a connection, for telling which reads happened.
int TraceStatement(unsigned, void *Context, void *Statement, void *)
{
    auto *log = static_cast<QStringList *>(Context);
    char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(Statement));
    log->append(QString::fromUtf8(sql));
    sqlite3_free(sql);
    return 0;
}

qint64 Count(TSQLiteConnection &Connection, const QString &Sql)
{
    return Connection.ExecScalar(Sql).toLongLong();
}

const QString ReleasesSql = QStringLiteral(
    "SELECT R.*, R.Artist || ' - ' || R.ReleaseName as Release, TP.Picture as ThumbPicture, TP.ID as ThumbPicId\n"
    "FROM Releases R LEFT JOIN ThumbPictures TP ON (TP.ReleaseId = R.ID)");

} // namespace

class TestDataSet : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    QString FFile;
    TSQLiteConnection FConnection; // the program's connection
    TSQLiteConnection FOther;      // a second connection that sees only what is stored

    void AddReleases(int Count, bool WithThumbs)
    {
        FOther.StartTransaction();
        TSQLiteStatement release(FOther, QStringLiteral(
            "INSERT INTO Releases (Artist, ReleaseName, ReleaseYear, \"No\") VALUES (:Artist, :Name, :Year, :No)"));
        TSQLiteStatement thumb(FOther, QStringLiteral("INSERT INTO ThumbPictures (ReleaseId, Picture) VALUES (?, ?)"));
        for (int i = 1; i <= Count; ++i) {
            release.Bind({{QStringLiteral("Artist"), QStringLiteral("Artist %1").arg(i % 7)},
                          {QStringLiteral("Name"), QStringLiteral("Title %1").arg(i)},
                          {QStringLiteral("Year"), 1960 + i % 50},
                          {QStringLiteral("No"), i}});
            release.Execute();
            if (WithThumbs) {
                thumb.Bind(0, FOther.LastInsertRowId());
                thumb.Bind(1, QByteArray(2000, char(i % 250)));
                thumb.Execute();
            }
        }
        FOther.Commit();
    }

private slots:
    void init()
    {
        QVERIFY(FDir.isValid());
        FFile = FDir.filePath(QStringLiteral("c%1.db").arg(QDateTime::currentMSecsSinceEpoch()));
        FOther.Open(FFile, TOpenMode::Create);
        const QString script = SchemaScript();
        QVERIFY(!script.isEmpty());
        FOther.ExecSQL(script);
        FConnection.Open(FFile, TOpenMode::Existing);
    }

    void cleanup()
    {
        FConnection.Close();
        FOther.Close();
    }

    void fieldTypesFromDeclaredTypes_data()
    {
        QTest::addColumn<QString>("declType");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        QTest::newRow("integer") << "integer" << int(ftInteger) << 0;
        QTest::newRow("nvarchar") << "nvarchar(200)" << int(ftWideString) << 200;
        QTest::newRow("varchar") << "varchar(2)" << int(ftWideString) << 2;
        QTest::newRow("bool") << "bool" << int(ftBoolean) << 0;
        QTest::newRow("date") << "date" << int(ftDate) << 0;
        QTest::newRow("real") << "real" << int(ftFloat) << 0;
        QTest::newRow("text") << "text" << int(ftWideMemo) << 0;
        QTest::newRow("blob") << "blob" << int(ftBlob) << 0;
        QTest::newRow("expression") << "" << int(ftUnknown) << 0;
    }
    void fieldTypesFromDeclaredTypes()
    {
        QFETCH(QString, declType);
        QFETCH(int, type);
        QFETCH(int, size);
        int actualSize = -1;
        QCOMPARE(int(FieldTypeFromDeclType(declType, actualSize)), type);
        QCOMPARE(actualSize, size);
    }

    void fieldsAndFlagsFromTheResult()
    {
        TDataSet ds(QStringLiteral("qReleases"));
        ds.SetConnection(&FConnection);
        ds.SetSQL(ReleasesSql);
        ds.FieldDef(QStringLiteral("Artist")).SetDisplayLabel(QStringLiteral("Performer")); // before opening
        ds.Open();
        QCOMPARE(ds.KeyField()->FieldName(), QStringLiteral("ID"));
        QCOMPARE(ds.FieldByName(QStringLiteral("Artist"))->DisplayLabel(), QStringLiteral("Performer"));
        QCOMPARE(ds.FieldByName(QStringLiteral("Label"))->DisplayLabel(), QStringLiteral("Label"));
        QCOMPARE(int(ds.FieldByName(QStringLiteral("ReleaseName"))->DataType()), int(ftWideString));
        QCOMPARE(ds.FieldByName(QStringLiteral("ReleaseName"))->Size(), 500);
        QCOMPARE(int(ds.FieldByName(QStringLiteral("IsLive"))->DataType()), int(ftBoolean));
        QCOMPARE(int(ds.FieldByName(QStringLiteral("ReleaseDate"))->DataType()), int(ftDate));
        QVERIFY(ds.FieldByName(QStringLiteral("ReleaseName"))->Required());
        QVERIFY(!ds.FieldByName(QStringLiteral("Artist"))->Required());
        for (const char *computed : {"Release", "ThumbPicture", "ThumbPicId"}) {
            const TField *field = ds.FieldByName(QLatin1String(computed));
            QVERIFY2(field->Computed() && field->ReadOnly(), computed);
        }
        QVERIFY(ds.FindFieldByDisplayLabel(QStringLiteral("Performer")));
        QVERIFY(!ds.FindFieldByDisplayLabel(QStringLiteral("performer")));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.FieldByName(QStringLiteral("Nope")));
    }

    void rowsAreFetchedOnDemand()
    {
        AddReleases(1000, false);
        TDataSet ds;
        ds.SetConnection(&FConnection);
        ds.SetSQL(QStringLiteral("SELECT * FROM Releases ORDER BY ID"));
        ds.SetRowsetSize(100);
        ds.Open();
        QCOMPARE(ds.RowCount(), 100);
        QVERIFY(!ds.AllFetched());
        int walked = 0;
        for (ds.First(); !ds.Eof(); ds.Next())
            QCOMPARE(ds.FieldByName(QStringLiteral("No"))->AsInteger(), ++walked);
        QCOMPARE(walked, 1000);
        QVERIFY(ds.AllFetched());
        QCOMPARE(ds.RecordCount(), 1000);
    }

    void blobsAreReadByKeyWhenAskedFor()
    {
        AddReleases(50, true);
        QStringList trace;
        sqlite3_trace_v2(FConnection.Handle(), SQLITE_TRACE_STMT, TraceStatement, &trace);
        TDataSet ds;
        ds.SetConnection(&FConnection);
        ds.SetSQL(ReleasesSql);
        ds.Open();
        ds.FetchAll();
        for (const QString &sql : trace)
            QVERIFY2(!sql.contains(QLatin1String("TP.Picture as")) || sql.startsWith(QLatin1String("SELECT \"ID\"")),
                     qPrintable(sql));
        const int readsBefore = int(trace.size());
        QVERIFY(ds.GotoRow(9));
        QCOMPARE(ds.FieldByName(QStringLiteral("ThumbPicture"))->AsBytes(), QByteArray(2000, char(10)));
        QCOMPARE(trace.size(), readsBefore + 1);
        QVERIFY(trace.last().contains(QLatin1String("FROM \"ThumbPictures\" WHERE \"ID\" = ")));
        sqlite3_trace_v2(FConnection.Handle(), 0, nullptr, nullptr);
    }

    void postInsertEditCancelDelete()
    {
        TDataSet ds;
        ds.SetConnection(&FConnection);
        ds.SetSQL(ReleasesSql);
        ds.Open();
        QVERIFY(ds.IsEmpty());
        ds.Append();
        QCOMPARE(ds.State(), dsInsert);
        ds.FieldByName(QStringLiteral("Artist"))->SetValue(QStringLiteral("Nina"));
        ds.FieldByName(QStringLiteral("ReleaseName"))->SetValue(QStringLiteral("Blue"));
        ds.FieldByName(QStringLiteral("IsLive"))->SetAsBoolean(true);
        ds.FieldByName(QStringLiteral("ReleaseDate"))->SetAsDate(QDate(1999, 1, 1));
        ds.Post();
        QCOMPARE(ds.State(), dsBrowse);
        const qint64 id = ds.KeyField()->AsLargeInt();
        QVERIFY(id > 0);
        QCOMPARE(ds.FieldByName(QStringLiteral("Release"))->AsString(), QStringLiteral("Nina - Blue"));
        QCOMPARE(FOther.ExecScalar(QStringLiteral("SELECT ReleaseName FROM Releases WHERE ID = %1").arg(id)).toString(),
                 QStringLiteral("Blue"));
        QCOMPARE(ds.FieldByName(QStringLiteral("ReleaseDate"))->AsDate(), QDate(1999, 1, 1));
        QVERIFY(ds.FieldByName(QStringLiteral("IsLive"))->AsBoolean());

        ds.Edit();
        ds.FieldByName(QStringLiteral("ReleaseName"))->SetValue(QStringLiteral("Green"));
        QVERIFY(ds.Modified());
        ds.Cancel();
        QCOMPARE(ds.FieldByName(QStringLiteral("ReleaseName"))->AsString(), QStringLiteral("Blue"));

        ds.Edit();
        ds.FieldByName(QStringLiteral("ReleaseName"))->SetValue(QStringLiteral("Red"));
        ds.Next(); // moving posts
        QCOMPARE(ds.State(), dsBrowse);
        QCOMPARE(FOther.ExecScalar(QStringLiteral("SELECT ReleaseName FROM Releases WHERE ID = %1").arg(id)).toString(),
                 QStringLiteral("Red"));

        ds.Insert();
        ds.Cancel();
        QCOMPARE(ds.RowCount(), 1);
        QCOMPARE(ds.KeyField()->AsLargeInt(), id);

        ds.Delete();
        QVERIFY(ds.IsEmpty());
        QCOMPARE(Count(FOther, QStringLiteral("SELECT count(*) FROM Releases")), 0);
    }

    void storedSeedValuesRead()
    {
        TDataSet ds;
        ds.SetConnection(&FConnection);
        ds.SetSQL(QStringLiteral("SELECT * FROM DefaultValues"));
        ds.Open();
        QCOMPARE(ds.FieldByName(QStringLiteral("IsLive"))->Value(), QVariant(false));
        QCOMPARE(ds.FieldByName(QStringLiteral("Spars"))->AsString(), QStringLiteral("DDD"));
        QVERIFY(ds.FieldByName(QStringLiteral("Genre"))->IsNull());
        QCOMPARE(ds.FieldByName(QStringLiteral("Rating"))->Value(), QVariant(5));
    }

    // Day numbers stored as reals read as dates and times: the whole part counts days from
    // 30 Dec 1899 and the fraction is the time of day, before that day too; a number that is
    // no date reads back as stored.
    void dayNumbersReadAsDateTimes_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<QVariant>("read");
        const auto at = [](int Year, int Month, int Day, int Hour) {
            return QVariant(QDateTime(QDate(Year, Month, Day), QTime(Hour, 0)));
        };
        QTest::newRow("base day") << 0.0 << at(1899, 12, 30, 0);
        QTest::newRow("a later noon") << 45000.5 << at(2023, 3, 15, 12);
        QTest::newRow("before the base day") << -1.25 << at(1899, 12, 29, 6);
        QTest::newRow("beyond the calendar") << 3e6 << QVariant(3e6);
    }
    void dayNumbersReadAsDateTimes()
    {
        QFETCH(double, stored);
        QFETCH(QVariant, read);
        FOther.ExecSQL(QStringLiteral("CREATE TABLE Moments (ID integer PRIMARY KEY, At datetime)"));
        FOther.ExecSQL(QStringLiteral("INSERT INTO Moments (At) VALUES (:At)"), {{QStringLiteral("At"), stored}});
        TDataSet ds;
        ds.SetConnection(&FConnection);
        ds.SetSQL(QStringLiteral("SELECT * FROM Moments"));
        ds.Open();
        QCOMPARE(ds.FieldByName(QStringLiteral("At"))->Value(), read);
    }

    void parametersAndMasterDetail()
    {
        AddReleases(3, false);
        FOther.ExecSQL(QStringLiteral("INSERT INTO Tracks (ReleaseId, TrackNo, TrackTitle) VALUES "
                                      "(1, 1, 'a1'), (1, 2, 'a2'), (2, 1, 'b1'), (3, 2, 'c2'), (3, 1, 'c1')"));
        TDataSet releases, tracks;
        releases.SetConnection(&FConnection);
        releases.SetSQL(QStringLiteral("SELECT * FROM Releases ORDER BY ID"));
        tracks.SetConnection(&FConnection);
        tracks.SetSQL(QStringLiteral("SELECT * FROM Tracks T WHERE T.ReleaseId = :ReleaseId ORDER BY TrackNo"));
        QCOMPARE(tracks.ParamCount(), 1);
        QCOMPARE(tracks.ParamName(0), QStringLiteral("ReleaseId"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, tracks.SetParamValue(QStringLiteral("Other"), 1));

        tracks.SetParamValue(QStringLiteral("ReleaseId"), 3);
        tracks.Open();
        QCOMPARE(tracks.RowCount(), 2);
        QCOMPARE(tracks.FieldByName(QStringLiteral("TrackTitle"))->AsString(), QStringLiteral("c1"));

        tracks.SetMasterSource(&releases, QStringLiteral("ID"), QStringLiteral("ReleaseId"));
        releases.Open();
        QCOMPARE(tracks.RowCount(), 2);
        QCOMPARE(tracks.FieldByName(QStringLiteral("TrackTitle"))->AsString(), QStringLiteral("a1"));
        releases.Next();
        QCOMPARE(tracks.RowCount(), 1);
        QCOMPARE(tracks.FieldByName(QStringLiteral("TrackTitle"))->AsString(), QStringLiteral("b1"));

        // While the master's controls are disabled the detail waits.
        releases.DisableControls();
        releases.Next();
        QCOMPARE(tracks.FieldByName(QStringLiteral("TrackTitle"))->AsString(), QStringLiteral("b1"));
        releases.EnableControls();
        QCOMPARE(tracks.FieldByName(QStringLiteral("TrackTitle"))->AsString(), QStringLiteral("c1"));

        // A new master row shows no details.
        releases.Append();
        QVERIFY(tracks.IsEmpty());
        releases.Cancel();
        QCOMPARE(tracks.RowCount(), 2);
    }

    void errorsLeaveStateAndFileUnchanged()
    {
        AddReleases(1, false);
        TDataSet tracks;
        tracks.SetConnection(&FConnection);
        tracks.SetSQL(QStringLiteral("SELECT * FROM Tracks"));
        tracks.Open();

        // A required field left empty: refused before anything is written.
        tracks.Append();
        tracks.FieldByName(QStringLiteral("TrackTitle"))->SetValue(QStringLiteral("x"));
        try {
            tracks.Post();
            QFAIL("posted without ReleaseId");
        } catch (const EDatabaseError &Error) {
            QVERIFY2(Error.Message().contains(QLatin1String("ReleaseId")), qPrintable(Error.Message()));
        }
        QCOMPARE(tracks.State(), dsInsert);
        QCOMPARE(tracks.FieldByName(QStringLiteral("TrackTitle"))->AsString(), QStringLiteral("x"));

        // A broken foreign key: refused by the database, nothing stored.
        tracks.FieldByName(QStringLiteral("ReleaseId"))->SetValue(999);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, tracks.Post());
        QCOMPARE(tracks.State(), dsInsert);
        QCOMPARE(Count(FOther, QStringLiteral("SELECT count(*) FROM Tracks")), 0);

        // A file another program holds locked.
        tracks.FieldByName(QStringLiteral("ReleaseId"))->SetValue(1);
        FConnection.SetBusyTimeout(20);
        FOther.ExecSQL(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            tracks.Post();
            QFAIL("posted into a locked file");
        } catch (const EDatabaseError &Error) {
            QVERIFY2(Error.Message().contains(QLatin1String("in use")), qPrintable(Error.Message()));
        }
        FOther.ExecSQL(QStringLiteral("ROLLBACK"));
        QCOMPARE(tracks.State(), dsInsert);

        tracks.Post();
        QCOMPARE(Count(FOther, QStringLiteral("SELECT count(*) FROM Tracks")), 1);
        QVERIFY(!tracks.KeyField()->IsNull());
    }

    void writesToAReadOnlyFileFailClearly()
    {
        TSQLiteConnection readOnly;
        readOnly.Open(FFile, TOpenMode::ReadOnly);
        QVERIFY(readOnly.ReadOnly());
        TDataSet genres;
        genres.SetConnection(&readOnly);
        genres.SetSQL(QStringLiteral("SELECT * FROM Genres"));
        genres.Open();
        genres.Edit();
        genres.FieldByName(QStringLiteral("Genre"))->SetValue(QStringLiteral("Changed"));
        try {
            genres.Post();
            QFAIL("posted through a read-only connection");
        } catch (const EDatabaseError &Error) {
            QVERIFY2(Error.Message().contains(QLatin1String("write-protected")), qPrintable(Error.Message()));
        }
        QCOMPARE(genres.State(), dsEdit);
        QCOMPARE(FOther.ExecScalar(QStringLiteral("SELECT Genre FROM Genres WHERE ID = 1")).toString(),
                 QStringLiteral("A Cappella"));
    }

    void modelFollowsWithoutReset()
    {
        AddReleases(5, false);
        TDataSet ds;
        ds.SetConnection(&FConnection);
        ds.SetSQL(QStringLiteral("SELECT * FROM Releases ORDER BY ReleaseYear, ID"));
        ds.Open();
        TDataSetModel model(&ds);
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.headerData(model.ColumnOf(QStringLiteral("Artist")), Qt::Horizontal).toString(),
                 QStringLiteral("Artist"));
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        const int nameColumn = model.ColumnOf(QStringLiteral("ReleaseName"));
        QVERIFY(model.setData(model.index(2, nameColumn), QStringLiteral("Edited")));
        ds.Post();
        QVERIFY(!changed.isEmpty());
        QCOMPARE(model.index(2, nameColumn).data().toString(), QStringLiteral("Edited"));

        ds.GotoRow(1);
        const qint64 second = ds.KeyField()->AsLargeInt();
        ds.Delete();
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.first().at(1).toInt(), 1);

        // Rows written by someone else come in by refresh as inserted and removed rows.
        FOther.ExecSQL(QStringLiteral("INSERT INTO Releases (ReleaseName, ReleaseYear) VALUES ('Early', 1900)"));
        FOther.ExecSQL(QStringLiteral("DELETE FROM Releases WHERE ID = 5"));
        FOther.ExecSQL(QStringLiteral("UPDATE Releases SET Artist = 'Changed' WHERE ID = 1"));
        ds.GotoRow(1);
        const qint64 current = ds.KeyField()->AsLargeInt();
        changed.clear();
        ds.Refresh();
        QCOMPARE(resets.size(), 0);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 0);
        QCOMPARE(removed.size(), 2);
        QVERIFY(!changed.isEmpty());
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(ds.KeyField()->AsLargeInt(), current); // same row, by key
        QVERIFY(ds.KeyField()->AsLargeInt() != second);
        QCOMPARE(model.index(0, nameColumn).data().toString(), QStringLiteral("Early"));
        QCOMPARE(model.index(1, model.ColumnOf(QStringLiteral("Artist"))).data().toString(), QStringLiteral("Changed"));
    }

    void modelFetchesMore()
    {
        AddReleases(300, false);
        TDataSet ds;
        ds.SetConnection(&FConnection);
        ds.SetSQL(QStringLiteral("SELECT * FROM Releases"));
        ds.SetRowsetSize(64);
        ds.Open();
        TDataSetModel model(&ds);
        QCOMPARE(model.rowCount(), 64);
        QVERIFY(model.canFetchMore(QModelIndex()));
        while (model.canFetchMore(QModelIndex()))
            model.fetchMore(QModelIndex());
        QCOMPARE(model.rowCount(), 300);
    }

    void filterAndLocate()
    {
        AddReleases(20, false);
        TDataSet ds;
        ds.SetConnection(&FConnection);
        ds.SetSQL(QStringLiteral("SELECT * FROM Releases"));
        ds.Open();
        QVERIFY(ds.Locate(QStringLiteral("ReleaseName"), QStringLiteral("title 12"), true));
        QCOMPARE(ds.FieldByName(QStringLiteral("No"))->AsInteger(), 12);
        QVERIFY(!ds.Locate(QStringLiteral("ReleaseName"), QStringLiteral("title 12")));
        QVERIFY(ds.LocateKey(7));
        QCOMPARE(ds.RecNo(), 6);

        ds.SetFilterCaseInsensitive(true);
        ds.SetFilter([](const TRowView &Row) { return Row.TextContains(QStringLiteral("Artist"), QStringLiteral("ARTIST 3")); });
        QCOMPARE(ds.RecordCount(), 3); // 3, 10, 17
        ds.ClearFilter();
        QCOMPARE(ds.RecordCount(), 20);
    }

    void disabledControlsHoldBackNotices()
    {
        AddReleases(3, false);
        TDataSet ds;
        ds.SetConnection(&FConnection);
        ds.SetSQL(QStringLiteral("SELECT * FROM Releases"));
        ds.Open();
        QSignalSpy scrolls(&ds, &TDataSet::CurrentRowChanged);
        QSignalSpy changes(&ds, &TDataSet::DataSetChanged);
        int afterScroll = 0;
        ds.AfterScroll = [&afterScroll](TDataSet &) { ++afterScroll; };
        ds.DisableControls();
        ds.DisableControls();
        ds.Next();
        ds.Next();
        ds.EnableControls();
        QCOMPARE(scrolls.size(), 0);
        ds.EnableControls();
        QCOMPARE(changes.size(), 1);
        QCOMPARE(scrolls.size(), 1);
        QCOMPARE(afterScroll, 2);
    }

    void eventsRunInOrder()
    {
        TDataSet ds;
        ds.SetConnection(&FConnection);
        ds.SetSQL(QStringLiteral("SELECT * FROM Genres"));
        QStringList events;
        ds.BeforeOpen = [&events](TDataSet &) { events << QStringLiteral("BeforeOpen"); };
        ds.BeforeInsert = [&events](TDataSet &) { events << QStringLiteral("BeforeInsert"); };
        ds.AfterInsert = [&events](TDataSet &DataSet) {
            events << QStringLiteral("AfterInsert");
            DataSet.FieldByName(QStringLiteral("IsCustom"))->SetAsBoolean(true);
        };
        ds.AfterPost = [&events](TDataSet &) { events << QStringLiteral("AfterPost"); };
        ds.Open();
        ds.Append();
        ds.FieldByName(QStringLiteral("Genre"))->SetValue(QStringLiteral("Zydeco"));
        ds.Post();
        QCOMPARE(events, QStringList({QStringLiteral("BeforeOpen"), QStringLiteral("BeforeInsert"),
                                      QStringLiteral("AfterInsert"), QStringLiteral("AfterPost")}));
        QCOMPARE(FOther.ExecScalar(QStringLiteral("SELECT IsCustom FROM Genres WHERE Genre = 'Zydeco'")).toInt(), 1);
        QCOMPARE(ds.KeyField()->AsInteger(), 150);

        // A before-handler that throws stops the operation.
        ds.BeforeInsert = [](TDataSet &) { throw EDatabaseError(QStringLiteral("no")); };
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.Append());
        QCOMPARE(ds.State(), dsBrowse);
        QCOMPARE(ds.RowCount(), 150);
    }
};

KRV_TEST_MAIN(TestDataSet)
#include "tst_dataset.moc"
