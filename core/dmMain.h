#pragma once
// The program's one database module: the connection to the open collection, its twenty
// data sets, the seven ID/name dictionaries and the bulk-update flag.
//
// This file and dmMain.cpp hold the connection part (creating, testing, opening and
// compacting a collection, ad-hoc SQL, nested transactions, edit-state helpers).
// dmMainDataSets.cpp declares the data sets (SQL, fields, labels, handlers) and the
// dictionaries; dmMainAddRelease.cpp stores a found release and keeps the thumbnails.

#include "core/db/TDataSet.h"
#include "core/db/TDataSetModel.h"
#include "core/db/TSQLiteConnection.h"
#include "core/uEditRepository.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QVariant>

class THashStringTable;
class TAlbumRelease;

class TDataModuleMain
{
public:
    // Shows the splash status, creates the dictionaries empty and declares the data sets;
    // opens no database. Sets DataModuleMain when it is unset.
    TDataModuleMain();
    ~TDataModuleMain();
    TDataModuleMain(const TDataModuleMain &) = delete;
    TDataModuleMain &operator=(const TDataModuleMain &) = delete;

    // --- connection (dmMain.cpp) ---
    TSQLiteConnection ADConnection;

    // The parameter text of a connection to FileName: six lines, each ended by CR LF.
    static QString GetConnectionParams(const QString &FileName);
    // The schema script of a new collection, with CR LF after every line.
    static QString GetNewDatabaseScript();
    // Writes a new collection file by running Script on an empty database. The file is
    // built beside FileName and replaces it only when complete. A collection open under
    // another name stays open; one open under the same name is closed (the caller opens
    // the new file). Throws EDatabaseError.
    void CreateDatabase(const QString &FileName, const QString &Script);
    // True when FileName exists, is an SQLite database and holds the collection's tables.
    // Never creates the file; the only change it makes is rolling back a transaction that
    // a writer left unfinished (a crash), which SQLite does on a writable connection only.
    bool TestConnection(const QString &FileName);
    // Switches to FileName: when TestConnection fails, names the file in a warning and keeps
    // the open collection (if any) and DBPath. A write-protected file opens read-only. Adds missing
    // indexes on the foreign-key columns of a writable file. Sets DBPath, opens the data
    // sets (on their current rows again when the same file was open). Failures after the
    // test are thrown.
    void OpenDatabase(const QString &FileName);
    // Opens the declared data sets in their fixed order, loading the dictionaries after
    // the dictionary data sets. Data sets without SQL are passed over.
    void OpenDataSets();
    // Closes every data set and the connection.
    void Disconnect();
    bool Connected() const { return ADConnection.Connected(); }
    // Commits a running transaction, then rebuilds the file (VACUUM). Open data sets keep
    // their rows and current row.
    void CompactDatabase();
    // One or more statements (several run all or nothing).
    void ExecSQL(const QString &Sql);
    // One statement with named parameters bound by value.
    void ExecSQL(const QString &Sql, const TSQLParams &Params);
    // First column of the first row as an integer; -1 when NULL or no row.
    int ExecScalarInt(const QString &Sql, const TSQLParams &Params = {});
    // One more than the largest catalogue number; 1 for an empty collection; nullopt (noted in
    // the debug log) when that number is beyond the 32-bit range, so that a file another
    // program filled up still takes releases, without a number.
    std::optional<int> GetNextReleaseNo();
    // Nested calls open savepoints; Commit/Rollback end the innermost level only.
    void StartTransaction();
    void CommitIfActive();
    void RollbackIfActive();
    static void PostIfEditing(TDataSet &DataSet);
    static void EditIfBrowsing(TDataSet &DataSet);
    static void CancelIfEditing(TDataSet &DataSet);

    // Every data set of the module, in declaration order.
    std::vector<TDataSet *> DataSets();

    // --- data sets (declared in dmMainDataSets.cpp) ---
    TDataSet qReleasesMain{QStringLiteral("qReleasesMain")};
    TDataSet qReleaseInfo{QStringLiteral("qReleaseInfo")};
    TDataSet qTracksDetail{QStringLiteral("qTracksDetail")};
    TDataSet qTracksAll{QStringLiteral("qTracksAll")};
    TDataSet qLargeImages{QStringLiteral("qLargeImages")};
    TDataSet qOtherPictures{QStringLiteral("qOtherPictures")};
    TDataSet qMusiciansPerRelease{QStringLiteral("qMusiciansPerRelease")};
    TDataSet qMusiciansPerTrack{QStringLiteral("qMusiciansPerTrack")};
    TDataSet qMediaTypes{QStringLiteral("qMediaTypes")};
    TDataSet qStatuses{QStringLiteral("qStatuses")};
    TDataSet qConditions{QStringLiteral("qConditions")};
    TDataSet qGenres{QStringLiteral("qGenres")};
    TDataSet qLocations{QStringLiteral("qLocations")};
    TDataSet qChannels{QStringLiteral("qChannels")};
    TDataSet qInstruments{QStringLiteral("qInstruments")};
    TDataSet qFriends{QStringLiteral("qFriends")};
    TDataSet qLoans{QStringLiteral("qLoans")};
    TDataSet qDefaultValues{QStringLiteral("qDefaultValues")};
    TDataSet qStats{QStringLiteral("qStats")};
    TDataSet qRunQuery{QStringLiteral("qRunQuery")};

    // True while many rows are written in one go (no release-list refresh per picture).
    bool FBulkUpdate = false;

    // ID/name dictionaries (filled by LoadDictionaries).
    std::unique_ptr<THashStringTable> FMediaTypes;
    std::unique_ptr<THashStringTable> FStatuses;
    std::unique_ptr<THashStringTable> FConditions;
    std::unique_ptr<THashStringTable> FGenres;
    std::unique_ptr<THashStringTable> FLocations;
    std::unique_ptr<THashStringTable> FInstruments;
    std::unique_ptr<THashStringTable> FChannels;

    // ===== Data sets, dictionaries, editor repository, found releases =====
    // (dmMainDataSets.cpp, dmMainDictionaries.cpp, dmMainAddRelease.cpp)

    // Data sources: the one item model of each data set, which views and editors share
    // (dsX belongs to qX).
    TDataSetModel dsReleasesMain{&qReleasesMain};
    TDataSetModel dsReleaseInfo{&qReleaseInfo};
    TDataSetModel dsTracksDetail{&qTracksDetail};
    TDataSetModel dsTracksAll{&qTracksAll};
    TDataSetModel dsLargeImages{&qLargeImages};
    TDataSetModel dsOtherPictures{&qOtherPictures};
    TDataSetModel dsMusiciansPerRelease{&qMusiciansPerRelease};
    TDataSetModel dsMusiciansPerTrack{&qMusiciansPerTrack};
    TDataSetModel dsMediaTypes{&qMediaTypes};
    TDataSetModel dsStatuses{&qStatuses};
    TDataSetModel dsConditions{&qConditions};
    TDataSetModel dsGenres{&qGenres};
    TDataSetModel dsLocations{&qLocations};
    TDataSetModel dsChannels{&qChannels};
    TDataSetModel dsInstruments{&qInstruments};
    TDataSetModel dsFriends{&qFriends};
    TDataSetModel dsLoans{&qLoans};
    TDataSetModel dsDefaultValues{&qDefaultValues};
    TDataSetModel dsStats{&qStats};
    TDataSetModel dsRunQuery{&qRunQuery};
    // The data source named Name ("dsGenres"), or nullptr.
    TDataSetModel *DataSourceByName(const QString &Name);

    // Shared editor settings that grid columns and editors name (countries sorted).
    TEditRepository cxEditRepository;

    // Field labels from the loaded language; a label without text shows the field name.
    void TranslateFieldLabels();
    // The first field whose label equals Text exactly, or nullptr.
    TField *FindFieldByDisplayLabel(TDataSet &DataSet, const QString &Text);
    // Value, or the ColumnName value of the DefaultValues row when Value is empty (NULL, 0,
    // "" or false).
    QVariant GetDefaultValue(const QVariant &Value, const QString &ColumnName);
    void FillDictionary(THashStringTable &Table, TDataSet &Query, const QString &NameColumn);
    void LoadDictionaries();

    struct TAddReleaseResult
    {
        bool Stored = false;
        qint64 ReleaseId = 0;  // the new release's ID when stored
        QString ErrorText;     // why it was not stored
    };
    // Stores a found release with its large pictures and tracks in one transaction; on any
    // failure nothing of it is kept and the result says why. Never throws.
    TAddReleaseResult AddAlbumRelease(const TAlbumRelease &Release);
    // Rebuilds the thumbnail of the posted large picture's release. Throws when the picture
    // cannot be read or the thumbnail cannot be written.
    void qLargeImagesAfterPost(TDataSet &DataSet);
    // Whatever writes a thumbnail tells through ThumbnailChanged (ReleaseId 0: every
    // release's). A refresh of the releases cannot see it, since their thumbnails are read
    // on demand, so the views listen here to drop the covers they decoded.
    void ThumbnailChanged(qint64 ReleaseId);
    std::function<void(qint64 ReleaseId)> OnThumbnailChanged;
    // ===== end of the data-set block =====

private:
    // dmMainDataSets.cpp: SQL, parameters, fields, master/detail and handlers of the data
    // sets; called once by the constructor.
    void DeclareDataSets();
    void CloseDataSets();
    // A read-only connection; a journal left hot by a writer that died is rolled back first.
    static void OpenProbe(TSQLiteConnection &Probe, const QString &FileName);
    void ConnectTo(const QString &FileName, TOpenMode Mode);
    void AddSpeedIndexes();
};

extern TDataModuleMain *DataModuleMain;
