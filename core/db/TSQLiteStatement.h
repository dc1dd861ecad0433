#pragma once
// One prepared statement (RAII over sqlite3_stmt). Parameters are bound by value, by name
// (":Name") or position; column values are read by index.

#include "core/db/TSQLiteConnection.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

struct sqlite3_stmt;

// Whether what is left of an SQL text after a statement holds only blanks and semicolons.
bool SQLTextIsBlank(const char *Text);

class TSQLiteStatement
{
public:
    // Throws EDatabaseError when the text does not hold exactly one statement.
    TSQLiteStatement(TSQLiteConnection &Connection, const QString &Sql);
    ~TSQLiteStatement();
    TSQLiteStatement(const TSQLiteStatement &) = delete;
    TSQLiteStatement &operator=(const TSQLiteStatement &) = delete;

    int ParamCount() const;
    // Name with its leading ':' removed; empty for a nameless '?'.
    QString ParamName(int Index) const;
    // Index 0-based; a name that the statement lacks is ignored.
    void Bind(int Index, const QVariant &Value);
    void Bind(const QString &Name, const QVariant &Value);
    void Bind(const TSQLParams &Params);

    // True while a row is available; throws EDatabaseError on failure.
    bool Step();
    void Reset();
    // Steps to the end, ignoring rows.
    void Execute();
    bool ReadOnly() const;

    int ColumnCount() const;
    QString ColumnName(int Index) const;
    // Declared type of the column it reads from; empty for an expression.
    QString ColumnDeclType(int Index) const;
    // Table and column the value comes from; empty for an expression.
    QString ColumnTableName(int Index) const;
    QString ColumnOriginName(int Index) const;

    // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL.
    int ColumnType(int Index) const;
    bool IsNull(int Index) const;
    qint64 Int64(int Index) const;
    double Double(int Index) const;
    QString Text(int Index) const;
    QByteArray Bytes(int Index) const;
    // The value in its storage class: qlonglong, double, QString, QByteArray, or invalid.
    QVariant Value(int Index) const;

    sqlite3_stmt *Handle() const { return FHandle; }
    TSQLiteConnection &Connection() const { return FConnection; }

private:
    TSQLiteConnection &FConnection;
    sqlite3_stmt *FHandle = nullptr;
};
