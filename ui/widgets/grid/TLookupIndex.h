#pragma once
// The list texts of a data set by key, read once and dropped whenever its rows change, so a
// lookup column over a large list (the releases of a loan) does not search every row for each
// cell it paints.

#include <QHash>
#include <QObject>
#include <QString>

class TDataSet;

class TLookupIndex : public QObject
{
    Q_OBJECT
public:
    // The index of DataSet for these two fields, made on first use and owned by the data set.
    static TLookupIndex &Of(TDataSet &DataSet, const QString &KeyField, const QString &ListField);

    // The list text of the row read so far whose key is Key (the first one read, should two
    // rows share a key); empty when none has it.
    QString Text(qint64 Key);

private:
    TLookupIndex(TDataSet &DataSet, const QString &KeyField, const QString &ListField);
    void Build();
    void AddRows(int First, int Last);
    void AddRow(int Row, int KeyColumn, int ListColumn);
    void Forget() { FBuilt = false; }

    TDataSet &FDataSet;
    const QString FKeyField;
    const QString FListField;
    QHash<qint64, QString> FTexts;
    bool FBuilt = false;
};
