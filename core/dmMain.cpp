/*
 * Manages the one open SQLite collection: creating, testing, opening, compacting and closing it,
 * and running SQL on it. OpenDatabase is the main path: a separate probe connection checks the
 * file, then ADConnection is switched to it, the data sets are opened, and the dictionaries are
 * loaded between the two groups of data sets. The data sets depend on that connection, so
 * Disconnect closes them before it. Database failures travel as EDatabaseError, but TestConnection
 * turns them into false and AddSpeedIndexes only logs them.
 */
#include "core/dmMain.h"

#include "core/db/TBusyCursor.h"
#include "core/db/TSQLiteStatement.h"
#include "core/uDebug.h"
#include "core/uDialogs.h"
#include "core/uFormat.h"
#include "core/uSplashStatus.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "core/uZRTypes.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sqlite3.h>

TDataModuleMain *DataModuleMain = nullptr;

namespace {

// The tables the data sets read: a file without them is not a collection.
const char *const CollectionTables[] = {"Channels", "Conditions", "Genres", "Instruments", "Locations",
                                        "MediaTypes", "Statuses", "Releases", "Tracks", "LargePictures",
                                        "OtherPictures", "ThumbPictures", "Musicians", "Friends", "Loans",
                                        "DefaultValues"};

// Indexes the schema script leaves out: on the foreign-key columns, without which every
// join and cascade of a large collection scans whole tables, and on the catalogue number,
// whose next value every stored release asks for.
const char *const SpeedIndexes[][2] = {
    {"Tracks", "ReleaseId"},   {"ThumbPictures", "ReleaseId"}, {"LargePictures", "ReleaseId"},
    {"OtherPictures", "ReleaseId"}, {"Musicians", "ReleaseId"}, {"Musicians", "TrackId"},
    {"Loans", "ReleaseId"},    {"Loans", "FriendID"},          {"Links", "ReleaseId"},
    {"Links", "TrackId"},      {"Releases", "No"}};

// Canonical paths resolve symbolic links, so two names of one file compare equal. They are empty
// for a file that does not exist; then the absolute paths are compared instead.
bool SameFile(const QString &A, const QString &B)
{
    const QFileInfo a(A), b(B);
    const QString canonicalA = a.canonicalFilePath(), canonicalB = b.canonicalFilePath();
    if (!canonicalA.isEmpty() && !canonicalB.isEmpty())
        return canonicalA == canonicalB;
    return a.absoluteFilePath() == b.absoluteFilePath();
}

// Appends eight hexadecimal digits, for example ".new-0000002a" for the random number 42. The name
// stays in the folder of FileName, so that the later rename does not cross file systems.
QString UnusedNameBeside(const QString &FileName)
{
    QString name;
    do
        name = QStringLiteral("%1.new-%2").arg(FileName).arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
    while (QFileInfo::exists(name));
    return name;
}

// A scalar result as a 32-bit integer (a float rounded); nullopt for text that is no integer
// and for numbers outside the range.
std::optional<int> ScalarToInt(const QVariant &Value)
{
    double number = 0;
    if (Value.typeId() == QMetaType::Double) {
        number = std::round(Value.toDouble());
    } else {
        bool ok = false;
        // Blanks around the number are accepted: " 42 " gives 42, while "4x" gives nullopt.
        const qlonglong whole = Value.toString().trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        number = double(whole);
    }
    // Written as a negated range test so that NaN, which fails every comparison, is refused too. A
    // double holds every 32-bit integer exactly, so the limits are compared without rounding.
    if (!(number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(number);
}

} // namespace

TDataModuleMain::TDataModuleMain()
{
    // The first module registers itself; the destructor clears the pointer only if it is still its
    // own.
    if (!DataModuleMain)
        DataModuleMain = this;
    SplashStatus(Translate(QStringLiteral("cSSplashLoadingData")));
    FBulkUpdate = false;
    FMediaTypes = std::make_unique<THashStringTable>();
    FStatuses = std::make_unique<THashStringTable>();
    FConditions = std::make_unique<THashStringTable>();
    FGenres = std::make_unique<THashStringTable>();
    FLocations = std::make_unique<THashStringTable>();
    FInstruments = std::make_unique<THashStringTable>();
    FChannels = std::make_unique<THashStringTable>();
    DeclareDataSets();
}

TDataModuleMain::~TDataModuleMain()
{
    // Runs while all members still exist, so the data sets can be closed before the connection
    // they use.
    Disconnect();
    if (DataModuleMain == this)
        DataModuleMain = nullptr;
}

// CreateDatabase and ConnectTo write this text to the debug log only; the connection itself is
// opened from the file name and the mode.
QString TDataModuleMain::GetConnectionParams(const QString &FileName)
{
    return QStringLiteral("Database=%1\r\nStringFormat=Unicode\r\nOpenMode=CreateUTF8\r\nLockingMode=Normal\r\n"
                          "ForeignKeys=On\r\nDriverID=SQLite\r\n")
        .arg(FileName);
}

QString TDataModuleMain::GetNewDatabaseScript()
{
    QFile file(QStringLiteral(":/sql/NewDatabase.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw EDatabaseError(QStringLiteral("The schema script of a new collection is missing from the program."));
    QStringList lines = QString::fromLatin1(file.readAll()).split(u'\n');
    // A script that ends with a line feed splits into one empty last element, which would
    // otherwise become an extra blank line: "a\nb\n" must give two lines, not three.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString script;
    for (QString &line : lines) {
        // Removes an existing CR so that a script stored with CR LF does not end up with two of
        // them.
        if (line.endsWith(u'\r'))
            line.chop(1);
        script += line + QLatin1String("\r\n");
    }
    return script;
}

void TDataModuleMain::CreateDatabase(const QString &FileName, const QString &Script)
{
    const QString target = QFileInfo(FileName).absoluteFilePath();
    const QString building = UnusedNameBeside(target);
    DebugLogFmt(QStringLiteral("CreateDatabase: %s"), GetConnectionParams(target));
    const TBusyCursor busy;
    try {
        TSQLiteConnection builder;
        builder.Open(building, TOpenMode::Create);
        builder.ExecSQL(Script);
        // Closed before the rename, so that the finished file is moved with no connection on it.
        builder.Close();
    } catch (const EDatabaseError &Error) {
        // The target has not been touched yet; only the partly built file has to go.
        QFile::remove(building);
        throw EDatabaseError(QStringLiteral("The collection \"%1\" could not be created: %2").arg(target, Error.Message()),
                             Error.ErrorCode());
    }
    // rename() replaces the target in one step, so a failure leaves the old file whole.
    if (std::rename(QFile::encodeName(building).constData(), QFile::encodeName(target).constData()) != 0) {
        // Read before QFile::remove, which may overwrite errno.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(building);
        throw EDatabaseError(QStringLiteral("The collection \"%1\" could not be created: %2").arg(target, reason));
    }
    // An open connection would still hold the replaced file and go on showing its old rows.
    if (Connected() && SameFile(ADConnection.FileName(), target))
        Disconnect();
}

bool TDataModuleMain::TestConnection(const QString &FileName)
{
    try {
        TSQLiteConnection probe;
        OpenProbe(probe, FileName);
        // One prepared statement serves all tables. NOCASE matches the way SQLite itself treats
        // table names, so a table created as "tracks" counts as "Tracks".
        TSQLiteStatement lookup(probe, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? "
                                                      "COLLATE NOCASE"));
        for (const char *table : CollectionTables) {
            lookup.Bind(0, QString::fromLatin1(table));
            const bool found = lookup.Step();
            // SQLite refuses new bindings on a statement that is still stepping, so the reset must
            // come before the next Bind.
            lookup.Reset();
            if (!found) {
                DebugLogFmt(QStringLiteral("TestConnection: \"%s\" lacks the table %s"), FileName, table);
                return false;
            }
        }
        return true;
    } catch (const EDatabaseError &Error) {
        DebugLogFmt(QStringLiteral("TestConnection: \"%s\": %s"), FileName, Error.Message());
        return false;
    }
}

void TDataModuleMain::OpenProbe(TSQLiteConnection &Probe, const QString &FileName)
{
    try {
        Probe.Open(FileName, TOpenMode::ReadOnly);
    } catch (const EDatabaseError &Error) {
        // Any other error goes straight to the caller; only a leftover journal is worth a second
        // attempt.
        if (Error.ErrorCode() != SQLITE_READONLY_ROLLBACK)
            throw;
        // The last writer died in the middle of a transaction. Only a connection that may write
        // rolls its journal back; it creates nothing, and a write-protected file stays refused.
        DebugLogFmt(QStringLiteral("TestConnection: \"%s\" holds an unfinished transaction: rolling it back"),
                    FileName);
        TSQLiteConnection recovery;
        recovery.Open(FileName, TOpenMode::Existing);
        recovery.Close();
        // Tried once more only. A second failure is thrown, and TestConnection then reports the
        // file as unusable.
        Probe.Open(FileName, TOpenMode::ReadOnly);
    }
}

void TDataModuleMain::ConnectTo(const QString &FileName, TOpenMode Mode)
{
    // The former collection is closed before the new file is opened, so if Open throws, no
    // collection is open. OpenDatabase therefore tests the file beforehand.
    Disconnect();
    DebugLogFmt(QStringLiteral("Connecting: %s"), GetConnectionParams(FileName));
    ADConnection.Open(FileName, Mode);
    if (!ADConnection.ReadOnly())
        AddSpeedIndexes();
}

void TDataModuleMain::AddSpeedIndexes()
{
    // Each index has its own try block, so a missing table costs only its own indexes. Links, for
    // one, is not among the tables that TestConnection demands. Tracks and ReleaseId give the name
    // IX_Tracks_ReleaseId, and IF NOT EXISTS makes later openings skip it.
    for (const auto &[table, column] : SpeedIndexes) {
        try {
            ADConnection.ExecSQL(QStringLiteral("CREATE INDEX IF NOT EXISTS IX_%1_%2 ON \"%1\" (\"%2\")")
                                     .arg(QLatin1String(table), QLatin1String(column)));
        } catch (const EDatabaseError &Error) {
            // The collection works without; it is only slower.
            DebugLogFmt(QStringLiteral("Index on %s.%s not added: %s"), table, column, Error.Message());
        }
    }
}

void TDataModuleMain::OpenDatabase(const QString &FileName)
{
    if (!TestConnection(FileName)) {
        // Only claim that a collection stays open when one is (at start-up none is).
        const QString key =
            Connected() ? QStringLiteral("cSInvalidDBFileOtherStaysOpen") : QStringLiteral("cSInvalidDBFile");
        MessageDlgZR(nullptr, FormatArgs(Translate(key), QDir::toNativeSeparators(FileName)), QString(), mtWarning,
                     mbOK);
        return;
    }
    const TBusyCursor busy;
    // Opened again, the collection shows the rows it showed.
    std::vector<std::pair<TDataSet *, qint64>> currentRows;
    // Collected before ConnectTo, which closes the data sets. Keys are kept instead of row numbers
    // because a row may have another position after reopening.
    if (Connected() && SameFile(ADConnection.FileName(), FileName))
        for (TDataSet *dataSet : DataSets())
            if (const std::optional<qint64> key = dataSet->RowKey(dataSet->RecNo()))
                currentRows.emplace_back(dataSet, *key);
    ConnectTo(FileName, TOpenMode::Existing);
    // Set only once the connection stands, so a throw from ConnectTo leaves the previous path.
    DBPath = FileName;
    OpenDataSets();
    // Data sets without SQL were not reopened, hence the test for Active.
    for (const auto &[dataSet, key] : currentRows)
        if (dataSet->Active())
            dataSet->LocateKey(key);
}

// Leaves qStats and qRunQuery closed; they are in neither group.
void TDataModuleMain::OpenDataSets()
{
    const auto open = [](std::initializer_list<TDataSet *> DataSets) {
        for (TDataSet *dataSet : DataSets)
            if (!dataSet->SQL().isEmpty())
                dataSet->Open();
    };
    open({&qConditions, &qMediaTypes, &qStatuses, &qGenres, &qLocations, &qChannels, &qInstruments, &qDefaultValues});
    LoadDictionaries();
    open({&qReleasesMain, &qLargeImages, &qOtherPictures, &qReleaseInfo, &qMusiciansPerRelease, &qMusiciansPerTrack,
          &qFriends, &qLoans, &qTracksDetail, &qTracksAll});
}

void TDataModuleMain::CloseDataSets()
{
    for (TDataSet *dataSet : DataSets())
        dataSet->Close();
}

// The data sets go first because SQLite does not fully close a connection that still has prepared
// statements.
void TDataModuleMain::Disconnect()
{
    CloseDataSets();
    ADConnection.Close();
}

void TDataModuleMain::CompactDatabase()
{
    // SQLite refuses VACUUM inside a transaction.
    CommitIfActive();
    // VACUUM refuses to run beside a statement that is still stepping; the data sets keep
    // their rows and current row and read on from where they were when asked for more.
    ADConnection.ReleaseClientStatements();
    ExecSQL(QStringLiteral("VACUUM"));
}

void TDataModuleMain::ExecSQL(const QString &Sql)
{
    const TBusyCursor busy;
    ADConnection.ExecSQL(Sql);
}

void TDataModuleMain::ExecSQL(const QString &Sql, const TSQLParams &Params)
{
    const TBusyCursor busy;
    ADConnection.ExecSQL(Sql, Params);
}

// A stored -1 looks the same as no row, so the result marks absence only for columns that never
// hold -1, such as the thumbnail IDs.
int TDataModuleMain::ExecScalarInt(const QString &Sql, const TSQLParams &Params)
{
    const QVariant value = ADConnection.ExecScalar(Sql, Params);
    if (!value.isValid())
        return -1;
    const std::optional<int> result = ScalarToInt(value);
    if (!result)
        throw EDatabaseError(QStringLiteral("\"%1\" is not an integer value from %2 to %3.")
                                 .arg(value.toString())
                                 .arg(std::numeric_limits<int>::min())
                                 .arg(std::numeric_limits<int>::max()));
    return *result;
}

std::optional<int> TDataModuleMain::GetNextReleaseNo()
{
    // max() over no rows is NULL, which ifnull turns into 1. A largest number of 41 gives 42;
    // 2147483647 gives 2147483648, which ScalarToInt refuses.
    const QVariant next = ADConnection.ExecScalar(QStringLiteral("select ifnull(max(no)+1, 1) as No from releases"));
    const std::optional<int> result = ScalarToInt(next);
    if (!result)
        DebugLogFmt(QStringLiteral("The next catalogue number %s is no 32-bit integer: the release gets none"),
                    next.toString());
    return result;
}

void TDataModuleMain::StartTransaction()
{
    ADConnection.StartTransaction();
}

// Does nothing without a running transaction, so callers need not track whether one was started;
// RollbackIfActive works the same way.
void TDataModuleMain::CommitIfActive()
{
    if (ADConnection.InTransaction())
        ADConnection.Commit();
}

void TDataModuleMain::RollbackIfActive()
{
    if (ADConnection.InTransaction())
        ADConnection.Rollback();
}

// This helper and the next two look at the edit state first and can be called in either state:
// Post and Cancel act only on a row being edited, Edit only on a data set that is not editing yet.
void TDataModuleMain::PostIfEditing(TDataSet &DataSet)
{
    if (DataSet.IsEditing())
        DataSet.Post();
}

void TDataModuleMain::EditIfBrowsing(TDataSet &DataSet)
{
    if (!DataSet.IsEditing())
        DataSet.Edit();
}

void TDataModuleMain::CancelIfEditing(TDataSet &DataSet)
{
    if (DataSet.IsEditing())
        DataSet.Cancel();
}

// CloseDataSets and the row keeping in OpenDatabase walk this list. A data set left out would stay
// open across Disconnect and lose its current row on reopening.
std::vector<TDataSet *> TDataModuleMain::DataSets()
{
    return {&qReleasesMain, &qReleaseInfo,  &qTracksDetail, &qTracksAll,  &qLargeImages,   &qOtherPictures,
            &qMusiciansPerRelease, &qMusiciansPerTrack, &qMediaTypes, &qStatuses, &qConditions, &qGenres,
            &qLocations,    &qChannels,     &qInstruments,  &qFriends,    &qLoans,         &qDefaultValues,
            &qStats,        &qRunQuery};
}
