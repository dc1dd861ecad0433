#include "core/db/TDataSet.h"

#include "core/db/TRowStore.h"
#include "core/db/TSQLiteStatement.h"
#include "core/db/uDBTexts.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <map>
#include <unordered_map>

namespace {

constexpr quint32 rfHasKey = 1; // Key holds the row's key

constexpr quint8 bfAssigned = 1; // set by the program since editing began
constexpr quint8 bfLoaded = 2;   // value present in the buffer (blobs load on demand)

QString Quoted(QString Name)
{
    return QLatin1Char('"') + Name.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// Parameter names (":Name") in order of first appearance, outside literals and comments.
std::vector<QString> ScanParamNames(const QString &Sql)
{
    std::vector<QString> names;
    const qsizetype n = Sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Sql[i];
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            for (++i; i < n && Sql[i] != close; ++i) {
            }
        } else if (c == u'-' && i + 1 < n && Sql[i + 1] == u'-') {
            while (i < n && Sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && Sql[i + 1] == u'*') {
            const qsizetype end = Sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 1;
        } else if (c == u':' && i + 1 < n && (Sql[i + 1].isLetter() || Sql[i + 1] == u'_')) {
            qsizetype j = i + 1;
            while (j < n && (Sql[j].isLetterOrNumber() || Sql[j] == u'_'))
                ++j;
            const QString name = Sql.mid(i + 1, j - i - 1);
            const bool known = std::any_of(names.begin(), names.end(), [&](const QString &Known) {
                return Known.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (!known)
                names.push_back(name);
            i = j - 1;
        }
    }
    return names;
}

struct TRowIdentity
{
    qint64 Key;
    qint64 Occurrence;
    bool operator==(const TRowIdentity &) const = default;
};

struct TRowIdentityHash
{
    size_t operator()(const TRowIdentity &Id) const
    {
        return std::hash<qint64>()(Id.Key) ^ (std::hash<qint64>()(Id.Occurrence) << 1);
    }
};

// Rows match across a refresh by key (and by position among rows of the same key), rows
// without a key by position.
std::vector<TRowIdentity> Identities(const std::vector<TRowRef> &Rows)
{
    std::vector<TRowIdentity> result;
    result.reserve(Rows.size());
    std::unordered_map<qint64, qint64> seen;
    for (size_t i = 0; i < Rows.size(); ++i) {
        if (Rows[i].Flags & rfHasKey)
            result.push_back({Rows[i].Key, seen[Rows[i].Key]++});
        else
            result.push_back({LLONG_MIN, qint64(i)});
    }
    return result;
}

} // namespace

struct TDataSet::TColumnInfo
{
    QString Name;
    QString DeclType;
    QString Table;
    QString Origin;
    bool NotNull = false;
    bool Writable = false;
    int FetchColumn = -1;   // column of the fetch statement; -1: read by key when asked for
    int LazyKeyField = -1;  // for a column read on demand: the field holding its row's key
    mutable std::unique_ptr<TSQLiteStatement> LazyRead;
};

struct TDataSet::TPlan
{
    std::vector<TColumnInfo> Columns;
    QString FetchSql;
    QString RereadSql; // the fetch columns of one row by key; empty when not possible
    QString BaseTable;
    QString KeyOrigin;
    int KeyIndex = -1;
    std::unique_ptr<TSQLiteStatement> Reread;
    // The statement planned from, when it is also the fetch statement: the first execution
    // takes it instead of preparing the same text again.
    std::unique_ptr<TSQLiteStatement> Fetch;
};

// ---------------------------------------------------------------------------------------
// TRowView

QVariant TRowView::Value(int FieldIndex) const
{
    const TField *field = FDataSet.FFields.at(FieldIndex);
    bool lazy = false;
    QVariant stored = TRowStore::Read(FRow, FieldIndex, &lazy);
    if (lazy)
        stored = FDataSet.ReadLazyValue(FRow, FieldIndex);
    return field->FromStorage(stored);
}

QVariant TRowView::Value(const QString &FieldName) const
{
    return Value(FDataSet.FieldByName(FieldName)->Index());
}

bool TRowView::TextContains(const QString &FieldName, const QString &Text) const
{
    return FDataSet.TextContains(Value(FieldName), Text);
}

// ---------------------------------------------------------------------------------------
// set-up

TDataSet::TDataSet(const QString &Name, QObject *Parent) : QObject(Parent)
{
    setObjectName(Name);
}

TDataSet::~TDataSet()
{
    Close();
    if (FMaster)
        std::erase(FMaster->FDetails, this);
    for (TDataSet *detail : FDetails)
        detail->FMaster = nullptr;
    if (FConnection)
        FConnection->RemoveClient(this);
}

void TDataSet::SetConnection(TSQLiteConnection *Connection)
{
    if (Connection == FConnection)
        return;
    Close();
    if (FConnection)
        FConnection->RemoveClient(this);
    FConnection = Connection;
}

void TDataSet::SetSQL(const QString &Sql)
{
    if (Sql == FSQL)
        return;
    Close();
    FSQL = Sql;
    FFields.clear();
    FOwnedFields.clear();
    FKeyField = nullptr;
    FParamNames = ScanParamNames(Sql);
    FParamValues.assign(FParamNames.size(), QVariant());
}

void TDataSet::SetKeyField(const QString &FieldName)
{
    Close();
    FKeyFieldName = FieldName;
}

bool TDataSet::ReadOnly() const
{
    return FReadOnly || (Active() && (!FPlan || FPlan->BaseTable.isEmpty()));
}

QVariant TDataSet::ParamValue(const QString &Name) const
{
    for (size_t i = 0; i < FParamNames.size(); ++i)
        if (FParamNames[i].compare(Name, Qt::CaseInsensitive) == 0)
            return FParamValues[i];
    throw EDatabaseError(QStringLiteral("%1 has no parameter \"%2\".").arg(this->Name(), Name));
}

void TDataSet::SetParamValue(const QString &Name, const QVariant &Value)
{
    for (size_t i = 0; i < FParamNames.size(); ++i)
        if (FParamNames[i].compare(Name, Qt::CaseInsensitive) == 0) {
            FParamValues[i] = Value;
            return;
        }
    throw EDatabaseError(QStringLiteral("%1 has no parameter \"%2\".").arg(this->Name(), Name));
}

void TDataSet::SetParamValue(int Index, const QVariant &Value)
{
    FParamValues.at(size_t(Index)) = Value;
}

void TDataSet::SetMasterSource(TDataSet *Master, const QString &MasterField, const QString &ParamName)
{
    if (FMaster)
        std::erase(FMaster->FDetails, this);
    FMaster = Master;
    FMasterFieldName = MasterField;
    FMasterParamName = ParamName;
    FMasterValue = QVariant();
    if (FMaster)
        FMaster->FDetails.push_back(this);
}

// ---------------------------------------------------------------------------------------
// life cycle

std::unique_ptr<TSQLiteStatement> TDataSet::NewStatement(const QString &Sql) const
{
    try {
        return std::make_unique<TSQLiteStatement>(*FConnection, Sql);
    } catch (const EDatabaseError &Error) {
        // Every statement of a data set reads (writes are prepared where they run).
        if (Error.ErrorCode() == 0)
            throw;
        throw FConnection->MakeError(Error.ErrorCode(), true);
    }
}

std::unique_ptr<TDataSet::TPlan> TDataSet::Prepare()
{
    auto plan = std::make_unique<TPlan>();
    auto statement = NewStatement(FSQL);
    const int count = statement->ColumnCount();
    if (count == 0)
        throw EDatabaseError(QStringLiteral("The SQL text of %1 returns no rows.").arg(Name()));

    // The names the columns have when the query is the subquery of another one (duplicates
    // are renamed there); unavailable for statements that cannot be one.
    std::unique_ptr<TSQLiteStatement> wrapped;
    try {
        wrapped = NewStatement(QStringLiteral("SELECT * FROM (\n%1\n)").arg(FSQL));
    } catch (const EDatabaseError &) {
    }

    sqlite3 *db = FConnection->Handle();
    std::map<std::pair<QString, QString>, std::pair<bool, bool>> metadata; // (pk alias, not null)
    const auto columnMetadata = [&](const QString &Table, const QString &Column) {
        const auto key = std::make_pair(Table, Column);
        auto it = metadata.find(key);
        if (it == metadata.end()) {
            const char *type = nullptr;
            int notNull = 0, primaryKey = 0, autoIncrement = 0;
            bool rowidAlias = false;
            if (sqlite3_table_column_metadata(db, nullptr, Table.toUtf8().constData(), Column.toUtf8().constData(),
                                              &type, nullptr, &notNull, &primaryKey, &autoIncrement) == SQLITE_OK)
                rowidAlias = primaryKey && type && QString::fromUtf8(type).compare(u"INTEGER", Qt::CaseInsensitive) == 0;
            it = metadata.emplace(key, std::make_pair(rowidAlias, notNull != 0)).first;
        }
        return it->second;
    };

    plan->Columns.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        TColumnInfo &column = plan->Columns[size_t(i)];
        column.Name = statement->ColumnName(i);
        column.DeclType = statement->ColumnDeclType(i);
        column.Table = statement->ColumnTableName(i);
        column.Origin = statement->ColumnOriginName(i);
        if (!column.Table.isEmpty())
            column.NotNull = columnMetadata(column.Table, column.Origin).second;
    }
    const auto isRowidAlias = [&](const TColumnInfo &Column) {
        return !Column.Table.isEmpty() && columnMetadata(Column.Table, Column.Origin).first;
    };

    for (int i = 0; i < count && plan->KeyIndex < 0; ++i) {
        const TColumnInfo &column = plan->Columns[size_t(i)];
        if (FKeyFieldName.isEmpty() ? isRowidAlias(column)
                                    : column.Name.compare(FKeyFieldName, Qt::CaseInsensitive) == 0)
            plan->KeyIndex = i;
    }
    if (plan->KeyIndex >= 0) {
        const TColumnInfo &key = plan->Columns[size_t(plan->KeyIndex)];
        plan->BaseTable = key.Table;
        plan->KeyOrigin = key.Origin;
    }

    QStringList written;
    QStringList fetched;
    for (int i = 0; i < count; ++i) {
        TColumnInfo &column = plan->Columns[size_t(i)];
        const bool inBase = !plan->BaseTable.isEmpty() && !column.Origin.isEmpty()
                            && column.Table.compare(plan->BaseTable, Qt::CaseInsensitive) == 0;
        column.Writable = inBase && i != plan->KeyIndex && !written.contains(column.Origin, Qt::CaseInsensitive);
        if (column.Writable)
            written << column.Origin;
        int size = 0;
        if (wrapped && FieldTypeFromDeclType(column.DeclType, size) == ftBlob && !column.Table.isEmpty()) {
            for (int j = 0; j < count; ++j) {
                const TColumnInfo &other = plan->Columns[size_t(j)];
                if (other.Table == column.Table && isRowidAlias(other)) {
                    column.LazyKeyField = j;
                    break;
                }
            }
        }
        if (column.LazyKeyField < 0) {
            column.FetchColumn = int(fetched.size());
            fetched << (wrapped ? Quoted(wrapped->ColumnName(i)) : QString());
        }
    }
    const bool anyLazy = int(fetched.size()) < count;
    const QString list = anyLazy ? fetched.join(QLatin1String(", ")) : QStringLiteral("*");
    plan->FetchSql = anyLazy ? QStringLiteral("SELECT %1 FROM (\n%2\n)").arg(list, FSQL) : FSQL;
    if (!anyLazy)
        plan->Fetch = std::move(statement);
    if (wrapped && plan->KeyIndex >= 0)
        plan->RereadSql = QStringLiteral("SELECT %1 FROM (\n%2\n) WHERE %3 = :krv_key")
                              .arg(list, FSQL, Quoted(wrapped->ColumnName(plan->KeyIndex)));
    return plan;
}

void TDataSet::BindFields(const TPlan &Plan)
{
    for (auto &field : FOwnedFields)
        field->FIndex = -1;
    FFields.clear();
    FKeyField = nullptr;
    QStringList names;
    for (size_t i = 0; i < Plan.Columns.size(); ++i) {
        const TColumnInfo &column = Plan.Columns[i];
        QString name = column.Name;
        for (int n = 1; names.contains(name, Qt::CaseInsensitive); ++n)
            name = QStringLiteral("%1_%2").arg(column.Name).arg(n);
        names << name;
        TField &field = FieldDef(name);
        field.FIndex = int(i);
        field.FOriginTable = column.Table;
        field.FOriginColumn = column.Origin;
        if (!field.FTypeFixed) {
            int size = 0;
            TFieldType type = FieldTypeFromDeclType(column.DeclType, size);
            if (FFieldTypeRule)
                if (const auto ruled = FFieldTypeRule(column.Name, column.DeclType))
                    type = *ruled;
            field.FDataType = type;
            field.FSize = size;
        }
        field.FIsKey = int(i) == Plan.KeyIndex;
        if (!field.FComputedSet)
            field.FComputed = !column.Writable && !field.FIsKey;
        if (!field.FReadOnlySet)
            field.FReadOnly = field.FComputed || field.FIsKey;
        if (!field.FRequiredSet)
            field.FRequired = column.Writable && column.NotNull;
        FFields.push_back(&field);
        if (field.FIsKey)
            FKeyField = &field;
    }
}

void TDataSet::BindParams(TSQLiteStatement &Statement) const
{
    for (size_t i = 0; i < FParamNames.size(); ++i)
        Statement.Bind(FParamNames[i], FParamValues[i]);
}

void TDataSet::ExecuteQuery()
{
    auto statement = FPlan->Fetch ? std::move(FPlan->Fetch) : NewStatement(FPlan->FetchSql);
    BindParams(*statement);
    // Taken before the first step: a commit slipping in between only makes a later resume
    // read again by key.
    FReadFrom = FConnection->FileStamp();
    FStatement = std::move(statement);
    FStatementDone = false;
    FConsumed = 0;
    FDedupeActive = false;
    FDedupeKeys.clear();
}

void TDataSet::Open()
{
    if (Active())
        return;
    if (BeforeOpen)
        BeforeOpen(*this);
    if (!FConnection || !FConnection->Connected())
        throw EDatabaseError(DBText("cSDBNotConnected", "No collection is open."));
    if (FMaster) {
        FMasterValue = MasterValue();
        SetParamValue(FMasterParamName, FMasterValue);
    }
    emit AboutToReset();
    try {
        FPlan = Prepare();
        BindFields(*FPlan);
        FStore = std::make_unique<TRowStore>();
        ExecuteQuery();
        FConnection->AddClient(this);
        std::vector<TRowRef> rows;
        FetchInto(rows, FRowsetSize);
        FRows = std::move(rows);
    } catch (...) {
        FStatement.reset();
        FPlan.reset();
        FStore.reset();
        FRows.clear();
        emit ResetDone();
        throw;
    }
    FCurrent = FRows.empty() ? -1 : 0;
    FState = dsBrowse;
    UpdateEdges();
    emit ResetDone();
    emit StateChanged(FState);
    NotifyScroll();
}

void TDataSet::Close()
{
    if (!Active())
        return;
    emit AboutToReset();
    FState = dsInactive;
    ClearEditBuffer();
    FStatement.reset();
    FStatementDone = true;
    FPlan.reset();
    FRows.clear();
    FStore.reset();
    FCurrent = -1;
    FBof = FEof = true;
    if (FConnection)
        FConnection->RemoveClient(this);
    emit ResetDone();
    emit StateChanged(FState);
}

void TDataSet::ReleaseStatement()
{
    if (FStatement && !FStatementDone)
        FStatement.reset();
}

void TDataSet::ConnectionClosing()
{
    Close();
}

void TDataSet::Refresh()
{
    if (!Active())
        return;
    CheckBrowseMode();
    const std::optional<qint64> oldKey = RowKey(FCurrent);
    const int oldRow = FCurrent;
    const int wanted = FStatementDone ? INT_MAX : std::max(FRowsetSize, int(FRows.size()));

    // Kept until the new rows are read: a failed refresh leaves the rows, and the point the
    // data set reads on from, as they were.
    std::unique_ptr<TRowStore> oldStore = std::move(FStore);
    std::unique_ptr<TSQLiteStatement> oldStatement = std::move(FStatement);
    const bool oldDone = FStatementDone;
    const qint64 oldConsumed = FConsumed;
    const TSQLiteConnection::TFileStamp oldReadFrom = FReadFrom;
    const bool oldDedupeActive = FDedupeActive;
    QSet<qint64> oldDedupeKeys = std::move(FDedupeKeys);
    FStore = std::make_unique<TRowStore>();
    std::vector<TRowRef> fresh;
    try {
        ExecuteQuery();
        FetchInto(fresh, wanted);
    } catch (...) {
        FStore = std::move(oldStore);
        FStatement = std::move(oldStatement);
        FStatementDone = oldDone;
        FConsumed = oldConsumed;
        FReadFrom = oldReadFrom;
        FDedupeActive = oldDedupeActive;
        FDedupeKeys = std::move(oldDedupeKeys);
        throw;
    }
    oldStatement.reset();
    ApplyRows(std::move(fresh));
    oldStore.reset();

    int row = -1;
    if (oldKey)
        for (size_t i = 0; i < FRows.size() && row < 0; ++i)
            if ((FRows[i].Flags & rfHasKey) && FRows[i].Key == *oldKey)
                row = int(i);
    if (row < 0 && !FRows.empty())
        row = std::clamp(oldRow, 0, int(FRows.size()) - 1);
    const bool moved = row != oldRow || RowKey(row) != oldKey;
    FCurrent = row;
    UpdateEdges();
    if (moved) {
        NotifyScroll();
    } else {
        Notify([this] {
            emit CurrentRowChanged(FCurrent);
            emit DataChanged(nullptr);
        });
        NotifyDetails();
    }
}

// ---------------------------------------------------------------------------------------
// fetching

void TDataSet::Resume()
{
    auto statement = NewStatement(FPlan->FetchSql);
    BindParams(*statement);
    if (FConsumed > 0 && !StepPastConsumed(*statement)) {
        if (!FKeyField) {
            // Rows without a key cannot be told apart: the rows held are read again.
            statement.reset();
            Refresh();
            return;
        }
        // Rows written since may stand before the point reached, and rows read may be gone:
        // the statement reads from the start again, leaving out by key the rows held.
        statement->Reset();
        FConsumed = 0;
        FDedupeActive = false;
        ActivateDedupe();
    }
    FStatement = std::move(statement);
}

bool TDataSet::StepPastConsumed(TSQLiteStatement &Statement)
{
    // The stamp is read once the first step has opened the statement's read: read before it,
    // it would miss a commit landing in between, and the steps would count over other rows.
    if (!Statement.Step())
        return false;
    const TSQLiteConnection::TFileStamp now = FConnection->FileStamp();
    if (now != FReadFrom) {
        FReadFrom = now;
        return false;
    }
    for (qint64 i = 1; i < FConsumed; ++i)
        if (!Statement.Step())
            return false;
    return true;
}

bool TDataSet::HoldsRowOf(const TSQLiteStatement &Statement) const
{
    const int keyColumn = FPlan->Columns[size_t(FPlan->KeyIndex)].FetchColumn;
    return !Statement.IsNull(keyColumn) && FDedupeKeys.contains(Statement.Int64(keyColumn));
}

void TDataSet::ActivateDedupe()
{
    if (FDedupeActive || !FPlan || FPlan->KeyIndex < 0)
        return;
    FDedupeActive = true;
    FDedupeKeys.clear();
    for (const TRowRef &row : FRows)
        if (row.Flags & rfHasKey)
            FDedupeKeys.insert(row.Key);
}

TRowRef TDataSet::BuildRow(const TSQLiteStatement &Statement)
{
    FStore->Begin();
    for (const TColumnInfo &column : FPlan->Columns) {
        if (column.FetchColumn < 0)
            FStore->AddLazy();
        else
            FStore->AddColumn(Statement, column.FetchColumn);
    }
    TRowRef row = FStore->Pending();
    if (FPlan->KeyIndex >= 0) {
        const int keyColumn = FPlan->Columns[size_t(FPlan->KeyIndex)].FetchColumn;
        if (!Statement.IsNull(keyColumn)) {
            row.Key = Statement.Int64(keyColumn);
            row.Flags |= rfHasKey;
        }
    }
    return row;
}

int TDataSet::FetchInto(std::vector<TRowRef> &Rows, int Count)
{
    int added = 0;
    while (added < Count && !FStatementDone) {
        TRowRef row;
        try {
            if (!FStatement->Step()) {
                FStatementDone = true;
                FStatement.reset();
                break;
            }
            if (FDedupeActive && HoldsRowOf(*FStatement)) {
                ++FConsumed;
                continue;
            }
            row = BuildRow(*FStatement);
            if (FFilter && !FFilter(TRowView(*this, row))) {
                ++FConsumed;
                continue;
            }
        } catch (...) {
            // A failed step leaves the statement at its start: the next fetch reads on past
            // the rows consumed so far, leaving out keys already held.
            FStatement.reset();
            throw;
        }
        ++FConsumed;
        if (FDedupeActive && (row.Flags & rfHasKey))
            FDedupeKeys.insert(row.Key);
        TRowRef kept = FStore->Finish();
        kept.Flags = row.Flags;
        kept.Key = row.Key;
        Rows.push_back(kept);
        ++added;
    }
    if (FStatement)
        FConnection->ClientStatementKept();
    return added;
}

void TDataSet::AppendRows(std::vector<TRowRef> &&Rows)
{
    if (Rows.empty())
        return;
    InsertRowsAt(int(FRows.size()), Rows.data(), int(Rows.size()));
}

bool TDataSet::FetchMore(int Rows)
{
    if (!Active() || FStatementDone)
        return false;
    const int rowsBefore = RowCount();
    if (!FStatement)
        Resume();
    std::vector<TRowRef> rows;
    try {
        FetchInto(rows, Rows);
    } catch (...) {
        AppendRows(std::move(rows));
        throw;
    }
    AppendRows(std::move(rows));
    return RowCount() > rowsBefore;
}

void TDataSet::FetchAll()
{
    while (FetchMore(std::max(FRowsetSize, 4096))) {
    }
}

bool TDataSet::AllFetched() const
{
    return !Active() || FStatementDone;
}

bool TDataSet::EnsureRow(int Row)
{
    while (Row >= int(FRows.size()))
        if (!FetchMore(std::max(FRowsetSize, Row + 1 - int(FRows.size()))))
            return false;
    return Row >= 0;
}

// ---------------------------------------------------------------------------------------
// rows and views

void TDataSet::InsertRowsAt(int Position, const TRowRef *First, int Count)
{
    emit RowsAboutToBeInserted(Position, Position + Count - 1);
    FRows.insert(FRows.begin() + Position, First, First + Count);
    if (FCurrent >= Position && FState != dsInactive && FCurrent < int(FRows.size()) - Count)
        FCurrent += Count;
    emit RowsInserted(Position, Position + Count - 1);
}

void TDataSet::RemoveRows(int First, int Last, const std::function<void()> &Renumber)
{
    emit RowsAboutToBeRemoved(First, Last);
    FRows.erase(FRows.begin() + First, FRows.begin() + Last + 1);
    if (Renumber)
        Renumber();
    emit RowsRemoved(First, Last);
}

void TDataSet::ReportChangedRows(int First, int Last)
{
    if (First <= Last)
        Notify([=, this] { emit RowsChanged(First, Last); });
}

void TDataSet::ApplyRows(std::vector<TRowRef> &&Fresh)
{
    const std::vector<TRowIdentity> oldIds = Identities(FRows);
    const std::vector<TRowIdentity> newIds = Identities(Fresh);
    std::unordered_map<TRowIdentity, int, TRowIdentityHash> newIndex;
    for (size_t j = 0; j < newIds.size(); ++j)
        newIndex.emplace(newIds[j], int(j));

    // Rows that keep their order stay; the others go (moved rows come back as new ones).
    std::vector<int> target(FRows.size(), -1);
    int last = -1;
    for (size_t i = 0; i < oldIds.size(); ++i) {
        const auto it = newIndex.find(oldIds[i]);
        if (it != newIndex.end() && it->second > last)
            target[i] = last = it->second;
    }
    for (int i = int(target.size()) - 1; i >= 0;) {
        if (target[size_t(i)] >= 0) {
            --i;
            continue;
        }
        const int end = i;
        while (i >= 0 && target[size_t(i)] < 0)
            --i;
        if (FCurrent > end)
            FCurrent -= end - i;
        else if (FCurrent > i)
            FCurrent = -1;
        RemoveRows(i + 1, end);
        target.erase(target.begin() + i + 1, target.begin() + end + 1);
    }

    int changedFirst = INT_MAX, changedLast = -1;
    size_t pos = 0;
    for (size_t j = 0; j < Fresh.size();) {
        if (pos < target.size() && target[pos] == int(j)) {
            if (!TRowStore::SameData(FRows[pos], Fresh[j])) {
                changedFirst = std::min(changedFirst, int(pos));
                changedLast = int(pos);
            }
            FRows[pos] = Fresh[j];
            ++pos;
            ++j;
            continue;
        }
        const size_t stop = pos < target.size() ? size_t(target[pos]) : Fresh.size();
        const int count = int(stop - j);
        InsertRowsAt(int(pos), Fresh.data() + j, count);
        target.insert(target.begin() + qsizetype(pos), size_t(count), -2);
        pos += size_t(count);
        j = stop;
    }
    ReportChangedRows(changedFirst, changedLast);
}

int TDataSet::RowCount() const
{
    return int(FRows.size());
}

int TDataSet::RecordCount()
{
    FetchAll();
    return RowCount();
}

bool TDataSet::IsEmpty()
{
    return !Active() || !EnsureRow(0);
}

std::optional<qint64> TDataSet::RowKey(int Row) const
{
    if (Row < 0 || Row >= int(FRows.size()) || !(FRows[size_t(Row)].Flags & rfHasKey))
        return std::nullopt;
    return FRows[size_t(Row)].Key;
}

QVariant TDataSet::RowValue(int Row, int FieldIndex) const
{
    if (Row == FCurrent && IsEditing())
        return BufferValue(FieldIndex);
    return TRowView(*this, FRows.at(size_t(Row))).Value(FieldIndex);
}

std::optional<QByteArrayView> TDataSet::RowStoredText(int Row, int FieldIndex) const
{
    const TField &field = *FFields.at(FieldIndex);
    // An untyped field holds its text as stored too.
    if ((Row == FCurrent && IsEditing()) || !(field.IsText() || field.DataType() == ftUnknown))
        return std::nullopt;
    return TRowStore::Text(FRows.at(size_t(Row)), FieldIndex);
}

QVariant TDataSet::ReadLazyValue(const TRowRef &Row, int FieldIndex) const
{
    const TColumnInfo &column = FPlan->Columns[size_t(FieldIndex)];
    const QVariant key = TRowStore::Read(Row, column.LazyKeyField);
    if (!key.isValid())
        return {};
    if (!column.LazyRead)
        column.LazyRead = NewStatement(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                           .arg(Quoted(column.Origin), Quoted(column.Table),
                                                Quoted(FPlan->Columns[size_t(column.LazyKeyField)].Origin)));
    TSQLiteStatement &statement = *column.LazyRead;
    statement.Bind(0, key);
    QVariant value;
    if (statement.Step())
        value = statement.Value(0);
    statement.Reset();
    return value;
}

QVariant TDataSet::FieldValue(const TField &Field) const
{
    if (!Active() || FCurrent < 0 || Field.FIndex < 0)
        return {};
    return RowValue(FCurrent, Field.FIndex);
}

// ---------------------------------------------------------------------------------------
// navigation

void TDataSet::CheckActive() const
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("%1 is closed.").arg(Name()));
}

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    if (IsEditing())
        Post();
}

void TDataSet::UpdateEdges()
{
    FBof = FCurrent <= 0;
    FEof = FRows.empty();
}

void TDataSet::MoveTo(int Row, bool Force)
{
    if (Row == FCurrent && !Force)
        return;
    const int previous = FCurrent;
    FCurrent = Row;
    try {
        NotifyScroll();
    } catch (...) {
        // A detail could not follow (the file locked by another program): the data set, its
        // views and its details go back to the row they were on. A forced move has none.
        if (!Force)
            ReturnTo(previous);
        throw;
    }
}

void TDataSet::ReturnTo(int Row)
{
    FCurrent = Row;
    UpdateEdges();
    try {
        NotifyScroll();
    } catch (const EDatabaseError &) {
        // the error of the move is the one reported
    }
}

void TDataSet::NotifyScroll()
{
    if (ControlsDisabled()) {
        FScrollWhileDisabled = true;
    } else {
        emit CurrentRowChanged(FCurrent);
        emit DataChanged(nullptr);
        NotifyDetails();
    }
    if (AfterScroll)
        AfterScroll(*this);
}

void TDataSet::First()
{
    CheckBrowseMode();
    MoveTo(EnsureRow(0) ? 0 : -1);
    FBof = true;
    FEof = FRows.empty();
}

void TDataSet::Last()
{
    CheckBrowseMode();
    FetchAll();
    MoveTo(int(FRows.size()) - 1);
    FBof = FRows.empty();
    FEof = true;
}

void TDataSet::Next()
{
    CheckBrowseMode();
    if (FCurrent >= 0 && EnsureRow(FCurrent + 1)) {
        MoveTo(FCurrent + 1);
        FBof = false;
        FEof = false;
    } else {
        FEof = true;
    }
}

void TDataSet::Prior()
{
    CheckBrowseMode();
    if (FCurrent > 0) {
        MoveTo(FCurrent - 1);
        FBof = false;
        FEof = false;
    } else {
        FBof = true;
    }
}

bool TDataSet::GotoRow(int Row)
{
    CheckBrowseMode();
    if (!EnsureRow(Row))
        return false;
    MoveTo(Row);
    FBof = FEof = false;
    return true;
}

bool TDataSet::Locate(const QString &FieldName, const QVariant &Value, bool CaseInsensitive)
{
    CheckBrowseMode();
    const TField *field = FieldByName(FieldName);
    QVariant wanted = Value;
    try {
        wanted = field->Convert(Value);
    } catch (const EDatabaseError &) {
    }
    const bool text = wanted.typeId() == QMetaType::QString;
    for (int row = 0; EnsureRow(row); ++row) {
        const QVariant value = RowValue(row, field->Index());
        const bool match = text ? value.toString().compare(wanted.toString(), CaseInsensitive ? Qt::CaseInsensitive
                                                                                              : Qt::CaseSensitive) == 0
                                     && value.isValid()
                                : value == wanted;
        if (match) {
            MoveTo(row);
            FBof = FEof = false;
            return true;
        }
    }
    return false;
}

bool TDataSet::LocateKey(qint64 Key)
{
    CheckBrowseMode();
    for (int row = 0; EnsureRow(row); ++row)
        if (RowKey(row) == Key) {
            MoveTo(row);
            FBof = FEof = false;
            return true;
        }
    return false;
}

// ---------------------------------------------------------------------------------------
// fields

TField *TDataSet::FindField(const QString &FieldName) const
{
    for (TField *field : FFields)
        if (field->FieldName().compare(FieldName, Qt::CaseInsensitive) == 0)
            return field;
    return nullptr;
}

TField *TDataSet::FieldByName(const QString &FieldName) const
{
    if (TField *field = FindField(FieldName))
        return field;
    throw EDatabaseError(QStringLiteral("%1: field \"%2\" not found.").arg(Name(), FieldName));
}

TField &TDataSet::FieldDef(const QString &FieldName)
{
    for (const auto &field : FOwnedFields)
        if (field->FieldName().compare(FieldName, Qt::CaseInsensitive) == 0)
            return *field;
    FOwnedFields.push_back(std::make_unique<TField>(*this, FieldName));
    return *FOwnedFields.back();
}

TField *TDataSet::FindFieldByDisplayLabel(const QString &Text) const
{
    for (TField *field : FFields)
        if (field->DisplayLabel() == Text)
            return field;
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// editing

void TDataSet::SetState(TDataSetState State)
{
    if (FState == State)
        return;
    FState = State;
    emit StateChanged(State);
}

void TDataSet::CheckCanModify() const
{
    CheckActive();
    if (ReadOnly())
        throw EDatabaseError(QStringLiteral("%1 cannot be modified.").arg(Name()));
}

void TDataSet::CheckEditing(const TField &Field) const
{
    if (!IsEditing())
        throw EDatabaseError(QStringLiteral("%1 is not in edit or insert state.").arg(Name()));
    if (Field.FIndex < 0)
        throw EDatabaseError(QStringLiteral("%1: field \"%2\" not found.").arg(Name(), Field.FieldName()));
    if (Field.ReadOnly())
        throw EDatabaseError(QStringLiteral("The field \"%1\" cannot be modified.").arg(Field.DisplayLabel()));
}

void TDataSet::LoadBuffer()
{
    const size_t count = FFields.size();
    FBuffer.assign(count, QVariant());
    FBufferFlags.assign(count, 0);
    if (FState == dsInsert)
        std::fill(FBufferFlags.begin(), FBufferFlags.end(), bfLoaded);
    else
        for (size_t i = 0; i < count; ++i)
            if (FPlan->Columns[i].FetchColumn >= 0) {
                FBuffer[i] = FFields[i]->FromStorage(TRowStore::Read(FRows[size_t(FCurrent)], int(i)));
                FBufferFlags[i] = bfLoaded;
            }
    FModified = false;
}

bool TDataSet::DiffersFromStored() const
{
    if (FState != dsEdit)
        return FState == dsInsert;
    const TRowView stored(*this, FRows[size_t(FCurrent)]);
    for (size_t i = 0; i < FFields.size(); ++i)
        if ((FBufferFlags[i] & bfAssigned) && FBuffer[i] != stored.Value(int(i)))
            return true;
    return false;
}

void TDataSet::ClearEditBuffer()
{
    FBuffer.clear();
    FBufferFlags.clear();
    FModified = false;
}

QVariant TDataSet::BufferValue(int FieldIndex) const
{
    const size_t i = size_t(FieldIndex);
    if (!(FBufferFlags[i] & bfLoaded)) {
        FBuffer[i] = FFields[i]->FromStorage(ReadLazyValue(FRows[size_t(FCurrent)], FieldIndex));
        FBufferFlags[i] |= bfLoaded;
    }
    return FBuffer[i];
}

void TDataSet::SetFieldValue(TField &Field, const QVariant &Value)
{
    CheckEditing(Field);
    const size_t i = size_t(Field.FIndex);
    FBuffer[i] = Field.Convert(Value);
    FBufferFlags[i] = bfAssigned | bfLoaded;
    FModified = true;
    Notify([this, &Field] {
        emit DataChanged(&Field);
        emit RowsChanged(FCurrent, FCurrent);
    });
}

void TDataSet::Insert()
{
    BeginInsert(false);
}

void TDataSet::Append()
{
    BeginInsert(true);
}

void TDataSet::BeginInsert(bool AtEnd)
{
    CheckCanModify();
    CheckBrowseMode();
    if (AtEnd)
        FetchAll();
    if (BeforeInsert)
        BeforeInsert(*this);
    // After the handler, which may have moved or refreshed the rows.
    FRowBeforeInsert = FCurrent;
    const int position = AtEnd ? int(FRows.size()) : std::max(FCurrent, 0);
    const TRowRef blank;
    InsertRowsAt(position, &blank, 1);
    FCurrent = position;
    FState = dsInsert;
    LoadBuffer();
    UpdateEdges();
    emit StateChanged(FState);
    NotifyScroll();
    if (AfterInsert)
        AfterInsert(*this);
}

void TDataSet::Edit()
{
    CheckCanModify();
    if (IsEditing())
        return;
    if (!EnsureRow(0)) {
        Append();
        return;
    }
    FState = dsEdit;
    LoadBuffer();
    emit StateChanged(FState);
}

void TDataSet::CheckRequired() const
{
    for (const TField *field : FFields) {
        if (!field->Required() || field->IsKey())
            continue;
        const size_t i = size_t(field->Index());
        if (!(FBufferFlags[i] & bfLoaded))
            continue; // a blob left as stored
        const QVariant value = FBuffer[i];
        if (!value.isValid() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
            throw EDatabaseError(FieldRequiredText(field->DisplayLabel()));
    }
}

EDatabaseError TDataSet::TranslateError(const EDatabaseError &Error) const
{
    switch (Error.ErrorCode()) {
    case SQLITE_CONSTRAINT_NOTNULL: {
        const QString column = Error.Message().section(u'.', -1).trimmed();
        for (const TField *field : FFields)
            if (field->OriginColumn().compare(column, Qt::CaseInsensitive) == 0
                && field->OriginTable().compare(FPlan->BaseTable, Qt::CaseInsensitive) == 0)
                return EDatabaseError(FieldRequiredText(field->DisplayLabel()), Error.ErrorCode());
        return EDatabaseError(FieldRequiredText(column), Error.ErrorCode());
    }
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return EDatabaseError(DBText("cSDBForeignKey", "The change was refused: it refers to a row that does not "
                                                       "exist, or other rows still refer to this one."),
                              Error.ErrorCode());
    default:
        return Error;
    }
}

qint64 TDataSet::WriteRow()
{
    const TPlan &plan = *FPlan;
    std::vector<int> columns;
    for (size_t i = 0; i < FFields.size(); ++i) {
        const bool writable = plan.Columns[i].Writable && !FFields[i]->Computed();
        const bool give = FState == dsInsert ? (FBufferFlags[i] & bfAssigned) || FBuffer[i].isValid()
                                             : (FBufferFlags[i] & bfAssigned) != 0;
        if (writable && give)
            columns.push_back(int(i));
    }
    if (FState == dsEdit) {
        // Values assigned but equal to the stored ones are not written.
        std::erase_if(columns, [this](int i) {
            return FPlan->Columns[size_t(i)].FetchColumn >= 0
                   && FBuffer[size_t(i)] == FFields[size_t(i)]->FromStorage(TRowStore::Read(FRows[size_t(FCurrent)], i));
        });
        const std::optional<qint64> key = RowKey(FCurrent);
        if (!key)
            throw EDatabaseError(QStringLiteral("%1: the row has no key to be written by.").arg(Name()));
        if (columns.empty())
            return *key;
        QStringList assignments;
        for (int i : columns)
            assignments << Quoted(plan.Columns[size_t(i)].Origin) + QStringLiteral(" = ?");
        TSQLiteStatement statement(*FConnection, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                                     .arg(Quoted(plan.BaseTable), assignments.join(QLatin1String(", ")),
                                                          Quoted(plan.KeyOrigin)));
        int position = 0;
        for (int i : columns)
            statement.Bind(position++, FFields[size_t(i)]->ToStorage(FBuffer[size_t(i)]));
        statement.Bind(position, *key);
        statement.Execute();
        if (sqlite3_changes(FConnection->Handle()) == 0)
            throw EDatabaseError(DBText("cSDBRowGone", "The row no longer exists in the collection: refresh to see "
                                                       "the rows as they are stored."));
        return *key;
    }
    QStringList names;
    for (int i : columns)
        names << Quoted(plan.Columns[size_t(i)].Origin);
    const QString sql =
        columns.empty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Quoted(plan.BaseTable))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(Quoted(plan.BaseTable), names.join(QLatin1String(", ")),
                       QStringList(qsizetype(columns.size()), QStringLiteral("?")).join(QLatin1String(", ")));
    TSQLiteStatement statement(*FConnection, sql);
    int position = 0;
    for (int i : columns)
        statement.Bind(position++, FFields[size_t(i)]->ToStorage(FBuffer[size_t(i)]));
    statement.Execute();
    return FConnection->LastInsertRowId();
}

bool TDataSet::RereadRow(qint64 Key, TRowRef &Row)
{
    if (FPlan->RereadSql.isEmpty())
        return false;
    if (!FPlan->Reread)
        FPlan->Reread = NewStatement(FPlan->RereadSql);
    TSQLiteStatement &statement = *FPlan->Reread;
    BindParams(statement);
    statement.Bind(QStringLiteral("krv_key"), Key);
    const bool found = statement.Step();
    if (found) {
        BuildRow(statement);
        Row = FStore->Finish();
    }
    statement.Reset();
    return found;
}

TRowRef TDataSet::RowFromBuffer()
{
    FStore->Begin();
    for (size_t i = 0; i < FFields.size(); ++i) {
        if (FPlan->Columns[i].FetchColumn < 0)
            FStore->AddLazy();
        else
            FStore->AddValue(FFields[i]->ToStorage(FBuffer[i]));
    }
    return FStore->Finish();
}

void TDataSet::Post()
{
    if (!IsEditing())
        return;
    CheckRequired();
    qint64 key = 0;
    try {
        key = WriteRow();
    } catch (const EDatabaseError &error) {
        throw TranslateError(error);
    }
    TRowRef &current = FRows[size_t(FCurrent)];
    if (FKeyField)
        FBuffer[size_t(FKeyField->Index())] = FKeyField->FromStorage(QVariant(key));
    TRowRef row;
    bool reread = false;
    try {
        reread = RereadRow(key, row);
    } catch (const EDatabaseError &) {
        // written; the row then shows the values as posted
    }
    if (!reread)
        row = RowFromBuffer();
    row.Flags = rfHasKey;
    row.Key = key;
    current = row;
    const bool inserted = FState == dsInsert;
    if (inserted && !FStatementDone) {
        ActivateDedupe();
        FDedupeKeys.insert(key);
    }
    FState = dsBrowse;
    ClearEditBuffer();
    emit StateChanged(FState);
    Notify([this] {
        emit RowsChanged(FCurrent, FCurrent);
        emit DataChanged(nullptr);
    });
    if (AfterPost)
        AfterPost(*this);
    // A new row's details are asked about next, by its new key; while controls are disabled
    // an edited row's details follow once, when they are enabled, as after a move.
    if (inserted || !ControlsDisabled())
        NotifyDetails();
    else
        FScrollWhileDisabled = true;
}

void TDataSet::Cancel()
{
    if (!IsEditing())
        return;
    const bool inserting = FState == dsInsert;
    FState = dsBrowse;
    ClearEditBuffer();
    if (inserting) {
        RemoveRows(FCurrent, FCurrent);
        FCurrent = std::min(FRowBeforeInsert, int(FRows.size()) - 1);
        UpdateEdges();
        emit StateChanged(FState);
        NotifyScroll();
    } else {
        emit StateChanged(FState);
        Notify([this] {
            emit RowsChanged(FCurrent, FCurrent);
            emit DataChanged(nullptr);
        });
    }
}

void TDataSet::Delete()
{
    CheckCanModify();
    if (FState == dsInsert) {
        Cancel();
        return;
    }
    if (FCurrent < 0 || FRows.empty())
        throw EDatabaseError(QStringLiteral("%1 is empty: there is no row to delete.").arg(Name()));
    const std::optional<qint64> key = RowKey(FCurrent);
    if (!key)
        throw EDatabaseError(QStringLiteral("%1: the row has no key to be deleted by.").arg(Name()));
    try {
        TSQLiteStatement statement(*FConnection, DeleteByKeySQL());
        statement.Bind(0, *key);
        statement.Execute();
    } catch (const EDatabaseError &error) {
        throw TranslateError(error);
    }
    if (FState == dsEdit) {
        ClearEditBuffer();
        SetState(dsBrowse);
    }
    DropCurrentRow();
}

QString TDataSet::DeleteByKeySQL() const
{
    return QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(Quoted(FPlan->BaseTable), Quoted(FPlan->KeyOrigin));
}

void TDataSet::DeleteKeys(const std::vector<qint64> &Keys, TRemovalNotice Notice, std::optional<qint64> Survivor)
{
    CheckCanModify();
    if (FState == dsEdit)
        Post();
    std::unordered_set<qint64> deleted;
    deleted.reserve(Keys.size());
    try {
        TSQLiteStatement statement(*FConnection, DeleteByKeySQL());
        for (const qint64 key : Keys) {
            statement.Bind(0, key);
            statement.Execute();
            deleted.insert(key);
        }
    } catch (const EDatabaseError &error) {
        DropRowsOfKeys(deleted, Notice, Survivor);
        throw TranslateError(error);
    }
    DropRowsOfKeys(deleted, Notice, Survivor);
}

int TDataSet::SurvivingRow(const std::function<bool(int Row)> &Dropped, std::optional<qint64> Survivor) const
{
    const int rows = int(FRows.size());
    // a row being inserted stays current
    if (Survivor && FState != dsInsert) {
        for (int row = 0; row < rows; ++row) {
            if ((FRows[size_t(row)].Flags & rfHasKey) && FRows[size_t(row)].Key == *Survivor && !Dropped(row))
                return row;
        }
    }
    if (FCurrent < 0 || !Dropped(FCurrent))
        return FCurrent;
    int row = FCurrent;
    while (row < rows && Dropped(row))
        ++row;
    if (row < rows)
        return row;
    row = FCurrent;
    while (row >= 0 && Dropped(row))
        --row;
    return row;
}

void TDataSet::DropRowsOfKeys(const std::unordered_set<qint64> &Keys, TRemovalNotice Notice,
                              std::optional<qint64> Survivor)
{
    const auto droppedRow = [&](const TRowRef &Row) { return (Row.Flags & rfHasKey) && Keys.count(Row.Key) > 0; };
    const auto dropped = [&](int Row) { return droppedRow(FRows[size_t(Row)]); };
    const int rows = int(FRows.size());
    int runs = 0;
    for (int row = 0; row < rows; ++row)
        runs += dropped(row) && (row == 0 || !dropped(row - 1));
    if (runs == 0)
        return;
    // Views that rebuild on each removal (a grouped table) would rebuild once per run.
    const bool reset = Notice == TRemovalNotice::OneReset || runs > ResetBeyondRuns;
    const int survivor = SurvivingRow(dropped, Survivor);
    // The views follow to a row that stays, so that none of them moves while rows go; after a
    // reset they find it current, and moving first would make them give up a large selection
    // index by index.
    const bool movedFirst = !reset && survivor >= 0 && survivor != FCurrent;
    if (movedFirst)
        MoveTo(survivor);
    else if (survivor >= 0)
        FCurrent = survivor;
    const auto shift = [](int &Position, int First, int Last) {
        if (Position > Last)
            Position -= Last - First + 1;
        else if (Position >= First)
            Position = First;
    };
    if (reset)
        emit AboutToReset();
    for (int last = rows - 1; last >= 0; --last) {
        if (!dropped(last))
            continue;
        int first = last;
        while (first > 0 && dropped(first - 1))
            --first;
        // the current row keeps its place among the rows as they are told to the views
        const auto renumber = [&] {
            shift(FCurrent, first, last);
            shift(FRowBeforeInsert, first, last);
        };
        if (reset)
            renumber();
        else
            RemoveRows(first, last, renumber);
        last = first;
    }
    if (reset)
        std::erase_if(FRows, droppedRow);
    FCurrent = std::min(FCurrent, int(FRows.size()) - 1);
    UpdateEdges();
    if (reset)
        emit ResetDone();
    if (!movedFirst)
        MoveTo(FCurrent, true);
}

void TDataSet::DropCurrentRow()
{
    const int row = FCurrent;
    // Views told of the removal read the current row: without a row after it, the one before
    // is current already then.
    const bool rowFollows = EnsureRow(row + 1);
    if (!rowFollows)
        FCurrent = row - 1;
    RemoveRows(row, row);
    FCurrent = rowFollows ? row : int(FRows.size()) - 1;
    UpdateEdges();
    MoveTo(FCurrent, true);
}

void TDataSet::RefreshRecord()
{
    if (!Active())
        return;
    Cancel();
    const std::optional<qint64> key = RowKey(FCurrent);
    if (!key)
        return;
    if (FPlan->RereadSql.isEmpty()) {
        Refresh();
        return;
    }
    TRowRef row;
    if (!RereadRow(*key, row)) {
        DropCurrentRow();
        return;
    }
    row.Flags = FRows[size_t(FCurrent)].Flags;
    row.Key = *key;
    FRows[size_t(FCurrent)] = row;
    Notify([this] {
        emit RowsChanged(FCurrent, FCurrent);
        emit DataChanged(nullptr);
    });
    NotifyDetails();
}

// ---------------------------------------------------------------------------------------
// filter, controls, master/detail

void TDataSet::SetFilter(TRowFilter Filter)
{
    FFilter = std::move(Filter);
    if (Active())
        Refresh();
}

bool TDataSet::TextContains(const QVariant &Value, const QString &Text) const
{
    if (!Value.isValid())
        return Text.isEmpty();
    return Value.toString().contains(Text, FFilterCaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

void TDataSet::Notify(const std::function<void()> &Signal)
{
    if (ControlsDisabled())
        FChangedWhileDisabled = true;
    else
        Signal();
}

void TDataSet::DisableControls()
{
    ++FDisableCount;
}

void TDataSet::EnableControls()
{
    if (FDisableCount == 0 || --FDisableCount > 0)
        return;
    const bool changed = FChangedWhileDisabled;
    const bool scrolled = FScrollWhileDisabled;
    FChangedWhileDisabled = FScrollWhileDisabled = false;
    if (changed || scrolled) {
        emit DataSetChanged();
        emit CurrentRowChanged(FCurrent);
        emit DataChanged(nullptr);
    }
    if (scrolled)
        NotifyDetails();
}

QVariant TDataSet::MasterValue() const
{
    if (!FMaster || !FMaster->Active())
        return {};
    const TField *field = FMaster->FindField(FMasterFieldName);
    return field ? field->Value() : QVariant();
}

void TDataSet::MasterChanged()
{
    if (!FMaster->Active())
        return;
    const QVariant value = MasterValue();
    if (Active() && value == FMasterValue && value.isValid() == FMasterValue.isValid())
        return;
    const QVariant previous = FMasterValue;
    FMasterValue = value;
    SetParamValue(FMasterParamName, value);
    try {
        Refresh();
    } catch (...) {
        // the rows are still those of the previous master row
        FMasterValue = previous;
        SetParamValue(FMasterParamName, previous);
        throw;
    }
}

void TDataSet::NotifyDetails()
{
    for (TDataSet *detail : FDetails)
        detail->MasterChanged();
}
