/*
 * Carries one prepared statement from preparation to finalizing. A caller constructs it, binds
 * values, then calls Step until it returns false, reading the columns of the current row after
 * each true; Execute does the stepping when the rows do not matter. Failures of preparing, binding
 * and stepping are thrown as EDatabaseError, while the column readers report none. Bound values
 * survive Reset, so a statement can run again with the same parameters.
 */
#include "core/db/TSQLiteStatement.h"

#include "core/db/uDBTexts.h"

#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace {

QString FromUtf8(const char *Text)
{
    return Text ? QString::fromUtf8(Text) : QString();
}

} // namespace

// Comments count as text: "; " is blank but "; -- x" is not, so the constructor refuses such a
// tail. A null pointer counts as blank.
bool SQLTextIsBlank(const char *Text)
{
    for (; Text && *Text; ++Text)
        if (!QChar::isSpace(uchar(*Text)) && *Text != ';')
            return false;
    return true;
}

TSQLiteStatement::TSQLiteStatement(TSQLiteConnection &Connection, const QString &Sql) : FConnection(Connection)
{
    if (!Connection.Connected())
        throw EDatabaseError(DBText("cSDBNotConnected", "No collection is open."));
    const QByteArray utf8 = Sql.toUtf8();
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v2(Connection.Handle(), utf8.constData(), int(utf8.size()), &FHandle, &tail);
    if (rc != SQLITE_OK) {
        // Made first, while the connection still holds the message of the failed call. Finalizing
        // by hand is needed because the destructor does not run when a constructor throws.
        const EDatabaseError error = Connection.MakeError(rc);
        sqlite3_finalize(FHandle);
        FHandle = nullptr;
        throw error;
    }
    // An empty text or a lone comment prepares without an error but gives a null handle.
    if (!FHandle || !SQLTextIsBlank(tail)) {
        sqlite3_finalize(FHandle);
        FHandle = nullptr;
        throw EDatabaseError(QStringLiteral("The SQL text must hold exactly one statement: %1").arg(Sql));
    }
}

TSQLiteStatement::~TSQLiteStatement()
{
    sqlite3_finalize(FHandle);
}

int TSQLiteStatement::ParamCount() const
{
    return sqlite3_bind_parameter_count(FHandle);
}

QString TSQLiteStatement::ParamName(int Index) const
{
    QString name = FromUtf8(sqlite3_bind_parameter_name(FHandle, Index + 1));
    return name.isEmpty() ? name : name.mid(1);
}

void TSQLiteStatement::Bind(int Index, const QVariant &Value)
{
    // SQLite counts parameters from 1, but columns from 0, so the column readers pass their index
    // on unchanged.
    const int position = Index + 1;
    int rc = SQLITE_OK;
    if (!Value.isValid() || Value.isNull()) {
        rc = sqlite3_bind_null(FHandle, position);
    } else {
        switch (Value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(FHandle, position, Value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
        case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
            rc = sqlite3_bind_int64(FHandle, position, Value.toLongLong());
            break;
        case QMetaType::Double: case QMetaType::Float:
            rc = sqlite3_bind_double(FHandle, position, Value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = Value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the data at once; the local buffers and
            // temporaries used here are gone before the statement steps.
            rc = sqlite3_bind_blob64(FHandle, position, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate:
            rc = sqlite3_bind_text(FHandle, position, Value.toDate().toString(Qt::ISODate).toUtf8().constData(), -1,
                                   SQLITE_TRANSIENT);
            break;
        // Stored to the second, without fraction or time zone, as in "2024-03-05 07:08:09"; such
        // texts sort in time order.
        case QMetaType::QDateTime:
            rc = sqlite3_bind_text(FHandle, position,
                                   Value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8().constData(),
                                   -1, SQLITE_TRANSIENT);
            break;
        default: {
            const QByteArray text = Value.toString().toUtf8();
            rc = sqlite3_bind_text64(FHandle, position, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
            break;
        }
        }
    }
    // Throws for a position out of range, and for a statement that is still stepping and was not
    // Reset.
    FConnection.Check(rc);
}

void TSQLiteStatement::Bind(const QString &Name, const QVariant &Value)
{
    const QString key = Name.startsWith(u':') ? Name : QLatin1Char(':') + Name;
    const int position = sqlite3_bind_parameter_index(FHandle, key.toUtf8().constData());
    // A name used several times in the SQL has one position, so a single Bind fills all its
    // places.
    if (position > 0)
        Bind(position - 1, Value);
}

void TSQLiteStatement::Bind(const TSQLParams &Params)
{
    for (const auto &[name, value] : Params)
        Bind(name, value);
}

// SQLite counts COMMIT as read-only too, but it has no columns; the ColumnCount test thus keeps a
// full disk at COMMIT from being reported as a failed read. After false, another Step would run
// the statement again from the start.
bool TSQLiteStatement::Step()
{
    const int rc = sqlite3_step(FHandle);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // A statement that returns rows and writes nothing failed to read.
    const bool reading = ReadOnly() && ColumnCount() > 0;
    const EDatabaseError error = FConnection.MakeError(rc, reading);
    sqlite3_reset(FHandle);
    throw error;
}

void TSQLiteStatement::Reset()
{
    sqlite3_reset(FHandle);
}

void TSQLiteStatement::Execute()
{
    while (Step()) {
    }
    Reset();
}

bool TSQLiteStatement::ReadOnly() const
{
    return sqlite3_stmt_readonly(FHandle) != 0;
}

int TSQLiteStatement::ColumnCount() const
{
    return sqlite3_column_count(FHandle);
}

QString TSQLiteStatement::ColumnName(int Index) const
{
    return FromUtf8(sqlite3_column_name(FHandle, Index));
}

QString TSQLiteStatement::ColumnDeclType(int Index) const
{
    return FromUtf8(sqlite3_column_decltype(FHandle, Index));
}

// SQLite offers this and ColumnOriginName only when built with SQLITE_ENABLE_COLUMN_METADATA. For
// "SELECT Name AS N", ColumnName gives N and ColumnOriginName gives Name.
QString TSQLiteStatement::ColumnTableName(int Index) const
{
    return FromUtf8(sqlite3_column_table_name(FHandle, Index));
}

QString TSQLiteStatement::ColumnOriginName(int Index) const
{
    return FromUtf8(sqlite3_column_origin_name(FHandle, Index));
}

int TSQLiteStatement::ColumnType(int Index) const
{
    return sqlite3_column_type(FHandle, Index);
}

bool TSQLiteStatement::IsNull(int Index) const
{
    return sqlite3_column_type(FHandle, Index) == SQLITE_NULL;
}

qint64 TSQLiteStatement::Int64(int Index) const
{
    return sqlite3_column_int64(FHandle, Index);
}

double TSQLiteStatement::Double(int Index) const
{
    return sqlite3_column_double(FHandle, Index);
}

QString TSQLiteStatement::Text(int Index) const
{
    // This call must come before the byte count: it converts the value to UTF-8, and the count
    // then refers to that form. NULL gives a null pointer and length 0, so an empty string.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(FHandle, Index));
    return QString::fromUtf8(text, sqlite3_column_bytes(FHandle, Index));
}

QByteArray TSQLiteStatement::Bytes(int Index) const
{
    // A zero-length blob and NULL both give an empty array; IsNull tells them apart.
    const auto *data = static_cast<const char *>(sqlite3_column_blob(FHandle, Index));
    return QByteArray(data, sqlite3_column_bytes(FHandle, Index));
}

// The type is asked before a reader runs, because a converting read, such as Text on an integer,
// leaves the answer of ColumnType undefined.
QVariant TSQLiteStatement::Value(int Index) const
{
    switch (ColumnType(Index)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(Int64(Index)));
    case SQLITE_FLOAT:
        return QVariant(Double(Index));
    case SQLITE_TEXT:
        return QVariant(Text(Index));
    case SQLITE_BLOB:
        return QVariant(Bytes(Index));
    default:
        return {};
    }
}
