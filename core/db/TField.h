#pragma once
// A column of a data set: its type (from the column's declared type unless set), display
// label, flags, and the value of the data set's current row.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

class TDataSet;

enum TFieldType : quint8 {
    ftUnknown = 0, // no declared type (an expression): the value as SQLite holds it
    ftInteger,     // 32-bit integer
    ftLargeInt,    // 64-bit integer
    ftFloat,       // 64-bit float
    ftSingle,      // 32-bit float
    ftBoolean,     // stored as 1/0; the texts 'true'/'false' read as well
    ftDate,        // stored as "yyyy-MM-dd"
    ftDateTime,    // stored as "yyyy-MM-dd HH:mm:ss"
    ftString,      // 8-bit text of Size characters
    ftWideString,  // text of Size characters
    ftMemo,        // 8-bit long text
    ftWideMemo,    // long text
    ftBlob         // bytes
};

// The field type of a declared column type ("integer", "nvarchar(200)", "bool", ...);
// Size receives the length in brackets, or 0.
TFieldType FieldTypeFromDeclType(const QString &DeclType, int &Size);

class TField
{
public:
    TField(TDataSet &DataSet, const QString &FieldName);

    TDataSet &DataSet() const { return FDataSet; }
    const QString &FieldName() const { return FFieldName; }
    // Position in DataSet().Fields(); -1 while the open result has no such column.
    int Index() const { return FIndex; }

    TFieldType DataType() const { return FDataType; }
    int Size() const { return FSize; }
    // Fixes the type before the data set opens (otherwise it comes from the column).
    void SetDataType(TFieldType Type, int Size = 0);
    bool IsBlob() const { return FDataType == ftBlob; }
    bool IsText() const;

    // The label, or the field name while the label is empty.
    QString DisplayLabel() const;
    void SetDisplayLabel(const QString &Label);

    // A required field must hold a value (not NULL, not an empty text) when posted.
    bool Required() const { return FRequired; }
    void SetRequired(bool Value);
    // A read-only field cannot be assigned.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    // A computed field is never written back (expressions, columns of joined tables).
    bool Computed() const { return FComputed; }
    void SetComputed(bool Value);
    // The key by which rows are updated and deleted; filled by the database on insert.
    bool IsKey() const { return FIsKey; }

    // Where the value comes from; empty for an expression.
    const QString &OriginTable() const { return FOriginTable; }
    const QString &OriginColumn() const { return FOriginColumn; }

    // The value of the current row (the edit buffer while editing), typed by DataType:
    // int, qlonglong, double, bool, QDate, QDateTime, QString or QByteArray; invalid = NULL.
    QVariant Value() const;
    // Needs edit or insert state; converts to DataType. An invalid QVariant is NULL.
    void SetValue(const QVariant &Value);
    bool IsNull() const;
    void Clear();

    QString AsString() const;
    void SetAsString(const QString &Value);
    // Throws EDatabaseError for a stored number beyond the 32-bit range.
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    void SetAsFloat(double Value);
    bool AsBoolean() const;
    void SetAsBoolean(bool Value);
    QDate AsDate() const;
    void SetAsDate(const QDate &Value);
    QByteArray AsBytes() const;
    void SetAsBytes(const QByteArray &Value);

    // Converts a value given by the program to this field's type; throws EDatabaseError when
    // it does not convert or, for whole numbers, lies outside the field's range. An empty text is NULL for fields that do not hold text.
    QVariant Convert(const QVariant &Value) const;
    // The message that Text is no value this field can take.
    QString InvalidValueText(const QString &Text) const;
    // The same for a field shown with the label Label.
    static QString InvalidValueText(const QString &Text, const QString &Label);
    // Converts a stored value (storage class from SQLite) to this field's type. A whole
    // number beyond a 32-bit field's range stays a 64-bit number rather than wrapping.
    QVariant FromStorage(const QVariant &Stored) const;
    // Converts a value to what is written to the file.
    QVariant ToStorage(const QVariant &Value) const;

private:
    friend class TDataSet;

    // Value as a whole number of this field's range; throws EDatabaseError for a value that
    // is no number or lies outside the range.
    qint64 WholeNumber(const QVariant &Value) const;

    TDataSet &FDataSet;
    QString FFieldName;
    QString FDisplayLabel;
    QString FOriginTable;
    QString FOriginColumn;
    int FIndex = -1;
    int FSize = 0;
    TFieldType FDataType = ftUnknown;
    bool FTypeFixed = false;
    bool FRequired = false;
    bool FRequiredSet = false;
    bool FReadOnly = false;
    bool FReadOnlySet = false;
    bool FComputed = false;
    bool FComputedSet = false;
    bool FIsKey = false;
};
