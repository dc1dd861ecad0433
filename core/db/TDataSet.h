#pragma once
// A data set over one SELECT of the collection: named parameters, typed fields, a current
// row, the states Inactive/Browse/Edit/Insert, posting by key to the base table, master/
// detail, locate, filtering and events.
//
// Rows are fetched from the statement on demand (a rowset at a time) and kept compactly;
// blob columns of a table whose key is in the result are not read with the rows but by key
// when their value is asked for. A statement dropped half-read (the file left to other
// programs) is run again when more rows are wanted: past the rows consumed when the file, as
// its new read finds it, is unchanged, else from the start leaving out the rows held by key
// (without a key, the rows held are read again), so every stored row is held once. Attached
// views follow through the Qt signals below, which
// report inserted, removed and changed rows (a refresh compares rows by key), so views are
// reset only when the data set opens, closes or changes its columns.

#include "core/db/TField.h"
#include "core/db/TSQLiteConnection.h"

#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include <QByteArrayView>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>

class TSQLiteStatement;
class TRowStore;

// One fetched row: its values packed in the data set's row store, and its key.
struct TRowRef
{
    const char *Data = nullptr;
    quint32 Size = 0;
    quint32 Flags = 0;
    qint64 Key = 0;
};

enum TDataSetState : quint8 { dsInactive = 0, dsBrowse = 1, dsEdit = 2, dsInsert = 3 };

// How DeleteKeys tells the views of the rows that went: a removal per run of adjacent rows
// (one reset beyond TDataSet::ResetBeyondRuns runs), or one reset in any case.
enum class TRemovalNotice : quint8 { PerRun, OneReset };

// Read access to one fetched row, handed to filter predicates.
class TRowView
{
public:
    TRowView(const TDataSet &DataSet, const TRowRef &Row) : FDataSet(DataSet), FRow(Row) {}
    QVariant Value(int FieldIndex) const;
    QVariant Value(const QString &FieldName) const;
    // Text comparisons honour the data set's FilterCaseInsensitive setting.
    bool TextContains(const QString &FieldName, const QString &Text) const;

private:
    const TDataSet &FDataSet;
    const TRowRef &FRow;
};

using TRowFilter = std::function<bool(const TRowView &Row)>;
// Decides the type of a column by its name and declared type; nullopt keeps the default.
using TFieldTypeRule = std::function<std::optional<TFieldType>(const QString &ColumnName, const QString &DeclType)>;
using TDataSetEvent = std::function<void(TDataSet &DataSet)>;

class TDataSet : public QObject, private TConnectionClient
{
    Q_OBJECT
public:
    explicit TDataSet(const QString &Name = QString(), QObject *Parent = nullptr);
    ~TDataSet() override;

    QString Name() const { return objectName(); }

    // --- set-up (before opening) ---
    void SetConnection(TSQLiteConnection *Connection);
    TSQLiteConnection *Connection() const { return FConnection; }
    // Closes the data set and drops its fields when the text changes.
    void SetSQL(const QString &Sql);
    const QString &SQL() const { return FSQL; }
    // The key field; by default the first column that is the integer primary key of its
    // table. Rows are written back to that table.
    void SetKeyField(const QString &FieldName);
    // No editing at all (inserting, editing, deleting raise).
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    bool ReadOnly() const;
    void SetFieldTypeRule(TFieldTypeRule Rule) { FFieldTypeRule = std::move(Rule); }
    // Rows fetched per step of fetching on demand.
    void SetRowsetSize(int Rows) { FRowsetSize = Rows > 0 ? Rows : 1; }
    int RowsetSize() const { return FRowsetSize; }

    // --- parameters (names from the SQL text, without ':') ---
    int ParamCount() const { return int(FParamNames.size()); }
    QString ParamName(int Index) const { return FParamNames.at(Index); }
    QVariant ParamValue(const QString &Name) const;
    void SetParamValue(const QString &Name, const QVariant &Value);
    void SetParamValue(int Index, const QVariant &Value);

    // --- master/detail: the detail's parameter follows a field of the master's current
    // row; the detail refreshes when that value changes (deferred while the master's
    // controls are disabled). nullptr detaches. ---
    void SetMasterSource(TDataSet *Master, const QString &MasterField, const QString &ParamName);
    TDataSet *MasterSource() const { return FMaster; }

    // --- life cycle ---
    void Open();
    // Discards unposted changes.
    void Close();
    bool Active() const { return FState != dsInactive; }
    TDataSetState State() const { return FState; }
    bool IsEditing() const { return FState == dsEdit || FState == dsInsert; }
    // Reads the rows again (posting first), keeping the current row by key, and reports to
    // views only what changed. A closed data set stays closed.
    void Refresh();
    // Reads the current row again by its key, discarding pending changes; a row that no
    // longer exists (rolled back, deleted elsewhere) is dropped.
    void RefreshRecord();

    // --- fields ---
    // The fields of the open result in column order (kept after closing).
    const std::vector<TField *> &Fields() const { return FFields; }
    int FieldCount() const { return int(FFields.size()); }
    TField *FindField(const QString &FieldName) const;
    // Throws EDatabaseError when there is no such field.
    TField *FieldByName(const QString &FieldName) const;
    // The field of that name whether or not the data set is open: settings made on it
    // (label, flags, type) hold for every later opening.
    TField &FieldDef(const QString &FieldName);
    TField *KeyField() const { return FKeyField; }
    // Fields whose display label equals Text exactly; nullptr when none.
    TField *FindFieldByDisplayLabel(const QString &Text) const;

    // --- rows and navigation (rows are those fetched so far that pass the filter) ---
    int RowCount() const;
    // Fetches every row first.
    int RecordCount();
    bool IsEmpty();
    bool AllFetched() const;
    // Fetches up to Rows more rows; false when there were none.
    bool FetchMore(int Rows);
    void FetchAll();
    // Current row, 0-based; -1 when empty or closed.
    int RecNo() const { return FCurrent; }
    bool Bof() const { return FBof; }
    bool Eof() const { return FEof; }
    // Moving posts pending changes first (a failed post leaves the row current).
    void First();
    void Last();
    void Next();
    void Prior();
    // Makes Row current (fetching up to it); false when there is no such row.
    bool GotoRow(int Row);
    // The first row whose field equals Value (texts compared ignoring case when asked).
    bool Locate(const QString &FieldName, const QVariant &Value, bool CaseInsensitive = false);
    bool LocateKey(qint64 Key);
    // Values of any fetched row without moving (the edit buffer for the current row while
    // editing). Blob values are read from the file on each call.
    QVariant RowValue(int Row, int FieldIndex) const;
    // The value of a fetched row's text field as the UTF-8 it is stored in, without making a
    // value of it (for reading many rows); nullopt when RowValue has to make it: a field of
    // another type, a value not stored as text (NULL, a number, not yet read), or the row
    // being edited.
    std::optional<QByteArrayView> RowStoredText(int Row, int FieldIndex) const;
    // Key of a fetched row; nullopt when the data set has no key or the row is not posted.
    std::optional<qint64> RowKey(int Row) const;

    // --- editing ---
    void Insert(); // a new row before the current one
    void Append(); // a new row at the end
    void Edit();   // on an empty data set: Append
    // Writes the row to its table by key; the new key is filled after an insert. On failure
    // the data set stays in its state with the values as they were. No-op when browsing.
    void Post();
    void Cancel();
    // Deletes the current row from its table (the database cascades to dependent rows).
    void Delete();
    // Deletes the rows of these keys from the table and from the fetched rows, in one pass:
    // views hear once of each run of adjacent rows, or as Notice asks. The row of key
    // Survivor becomes current, in one move, when it stays (a view names the row it shows
    // next); without it the current row stays, or when dropped its next (else previous)
    // remaining neighbour. Pending changes of a row being edited are posted first; a row
    // being inserted stays as it is. When a delete fails, the rows deleted before it are
    // dropped all the same and the error is raised.
    void DeleteKeys(const std::vector<qint64> &Keys, TRemovalNotice Notice = TRemovalNotice::PerRun,
                    std::optional<qint64> Survivor = std::nullopt);
    // Beyond this many runs of adjacent rows, one reset tells the views the rows that went.
    static constexpr int ResetBeyondRuns = 64;
    // True while editing and a field was assigned.
    bool Modified() const { return FModified; }
    // In edit state: whether a field assigned since Edit holds another value than the row as
    // stored (fields left alone, blobs among them, are not read for it).
    bool DiffersFromStored() const;

    // --- filtering: rows for which the predicate is false are left out; text tests of the
    // row view follow FilterCaseInsensitive. Setting or clearing refreshes. ---
    void SetFilter(TRowFilter Filter);
    void ClearFilter() { SetFilter(nullptr); }
    void SetFilterCaseInsensitive(bool Value) { FFilterCaseInsensitive = Value; }
    bool FilterCaseInsensitive() const { return FFilterCaseInsensitive; }

    // --- attached views: while disabled, row-change and scroll notices are held back and
    // one DataSetChanged follows the last EnableControls. Counted. ---
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }

    // --- events (a handler that throws aborts a Before* operation) ---
    TDataSetEvent BeforeOpen;
    TDataSetEvent BeforeInsert;
    TDataSetEvent AfterInsert;
    TDataSetEvent AfterPost;
    TDataSetEvent AfterScroll;

signals:
    // Structure of the rows (always sent, so that models stay consistent).
    void AboutToReset();
    void ResetDone();
    void RowsAboutToBeInserted(int First, int Last);
    void RowsInserted(int First, int Last);
    void RowsAboutToBeRemoved(int First, int Last);
    void RowsRemoved(int First, int Last);
    // Values (held back while controls are disabled).
    void RowsChanged(int First, int Last);
    // A field of the current row changed while editing (nullptr: the whole row).
    void DataChanged(TField *Field);
    void CurrentRowChanged(int Row);
    void StateChanged(TDataSetState State);
    // Labels or flags of fields changed.
    void FieldsChanged();
    // Sent by the last EnableControls: every row and the current row may have changed.
    void DataSetChanged();

private:
    friend class TField;
    friend class TRowView;

    struct TColumnInfo;
    struct TPlan;

    // TConnectionClient
    void ReleaseStatement() override;
    void ConnectionClosing() override;

    void CheckActive() const;
    void CheckBrowseMode();
    void CheckCanModify() const;
    void CheckEditing(const TField &Field) const;
    void SetState(TDataSetState State);
    // Insert (AtEnd false) or Append.
    void BeginInsert(bool AtEnd);
    std::unique_ptr<TPlan> Prepare();
    void BindFields(const TPlan &Plan);
    std::unique_ptr<TSQLiteStatement> NewStatement(const QString &Sql) const;
    void BindParams(TSQLiteStatement &Statement) const;
    void ExecuteQuery();
    void Resume();
    // Steps a statement run again past the rows consumed; false when the file changed since
    // they were read (the rows then have to be read from the start).
    bool StepPastConsumed(TSQLiteStatement &Statement);
    TRowRef BuildRow(const TSQLiteStatement &Statement);
    int FetchInto(std::vector<TRowRef> &Rows, int Count);
    void AppendRows(std::vector<TRowRef> &&Rows);
    bool EnsureRow(int Row);
    void InsertRowsAt(int Position, const TRowRef *First, int Count);
    // Renumber runs once the rows are gone and before the views hear it: told the rows are
    // going, views still count the old rows, and read the current row among them.
    void RemoveRows(int First, int Last, const std::function<void()> &Renumber = {});
    // Drops the current row from the fetched rows and makes its neighbour current.
    void DropCurrentRow();
    // The statement that deletes one row of the base table by its key.
    QString DeleteByKeySQL() const;
    // Drops the fetched rows of these keys; the row of key Survivor, when it stays, becomes
    // current, else the current row stays, or when dropped its next (else previous) remaining
    // neighbour. Without a reset it is made current before the rows go, so that no view moves
    // while they go; after a reset the views find it current.
    void DropRowsOfKeys(const std::unordered_set<qint64> &Keys, TRemovalNotice Notice,
                        std::optional<qint64> Survivor);
    // The row that stays current when the dropped rows go; -1 when none stays.
    int SurvivingRow(const std::function<bool(int Row)> &Dropped, std::optional<qint64> Survivor) const;
    void ApplyRows(std::vector<TRowRef> &&Fresh);
    void ReportChangedRows(int First, int Last);
    // A move that fails (a detail that cannot follow) leaves the previous row current.
    void MoveTo(int Row, bool Force = false);
    void ReturnTo(int Row);
    void UpdateEdges();
    void NotifyScroll();
    void ActivateDedupe();
    // Whether the row the statement stands on is held already (while deduplicating).
    bool HoldsRowOf(const TSQLiteStatement &Statement) const;
    QVariant ReadLazyValue(const TRowRef &Row, int FieldIndex) const;
    QVariant BufferValue(int FieldIndex) const;
    QVariant FieldValue(const TField &Field) const;
    void SetFieldValue(TField &Field, const QVariant &Value);
    void LoadBuffer();
    void ClearEditBuffer();
    void CheckRequired() const;
    qint64 WriteRow();
    TRowRef RowFromBuffer();
    bool RereadRow(qint64 Key, TRowRef &Row);
    EDatabaseError TranslateError(const EDatabaseError &Error) const;
    QVariant MasterValue() const;
    void MasterChanged();
    void NotifyDetails();
    // Whether Value's text contains Text, honouring FilterCaseInsensitive.
    bool TextContains(const QVariant &Value, const QString &Text) const;
    // Runs Signal now, or remembers that views must catch up when controls are enabled.
    void Notify(const std::function<void()> &Signal);

    TSQLiteConnection *FConnection = nullptr;
    QString FSQL;
    QString FKeyFieldName;
    bool FReadOnly = false;
    int FRowsetSize = 256;
    TFieldTypeRule FFieldTypeRule;
    std::vector<QString> FParamNames;
    std::vector<QVariant> FParamValues;

    std::vector<std::unique_ptr<TField>> FOwnedFields;
    std::vector<TField *> FFields;
    TField *FKeyField = nullptr;
    std::unique_ptr<TPlan> FPlan;

    std::unique_ptr<TSQLiteStatement> FStatement;
    bool FStatementDone = true;
    qint64 FConsumed = 0; // rows the statement stepped past
    // The file as the statement began to read it: unchanged, a statement run again steps
    // past the rows consumed; changed, it reads from the start and leaves out the rows held.
    TSQLiteConnection::TFileStamp FReadFrom;
    bool FDedupeActive = false;
    QSet<qint64> FDedupeKeys; // keys already held, while deduplicating
    std::unique_ptr<TRowStore> FStore;
    std::vector<TRowRef> FRows;

    TDataSetState FState = dsInactive;
    int FCurrent = -1;
    bool FBof = true;
    bool FEof = true;
    mutable std::vector<QVariant> FBuffer;
    mutable std::vector<quint8> FBufferFlags;
    bool FModified = false;
    int FRowBeforeInsert = -1;

    TRowFilter FFilter;
    bool FFilterCaseInsensitive = false;

    int FDisableCount = 0;
    bool FChangedWhileDisabled = false;
    bool FScrollWhileDisabled = false;

    TDataSet *FMaster = nullptr;
    QString FMasterFieldName;
    QString FMasterParamName;
    std::vector<TDataSet *> FDetails;
    QVariant FMasterValue;
};
