#pragma once
// The filter of one view: a list of criteria joined with AND, active or not. Each criterion
// gets an identity when it is added that no other criterion ever gets, so whoever keeps a
// criterion's identity removes exactly that one, and nothing, once it is gone.

#include <vector>

#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QVariant>

using TFilterCriterionId = quint64; // 0: no criterion

enum class TFilterOperator : quint8 {
    Equal, // the value (texts without regard to letter case)
    Like   // the shown text against a pattern: "%" any run of characters, "_" one character
};

struct TFilterCriterion
{
    TFilterCriterionId Id = 0;
    QString ItemName;  // the view item it names
    QString FieldName; // the field of that item
    TFilterOperator Operator = TFilterOperator::Equal;
    QVariant Value;
    QString DisplayText; // shown in the filter box

    // Value is the stored value of the row's field, Text what the view shows for it.
    bool Matches(const QVariant &RowValue, const QString &RowText) const;

private:
    friend class TFilterCriteria;
    QRegularExpression FPattern; // Like, compiled once
};

class TFilterCriteria : public QObject
{
    Q_OBJECT
public:
    explicit TFilterCriteria(QObject *Parent = nullptr) : QObject(Parent) {}

    TFilterCriterionId Add(const QString &ItemName, const QString &FieldName, TFilterOperator Operator,
                           const QVariant &Value, const QString &DisplayText);
    // False when the list holds no criterion of that identity (removed before, or never here).
    bool Remove(TFilterCriterionId Id);
    bool Contains(TFilterCriterionId Id) const;
    void Clear();
    const std::vector<TFilterCriterion> &Items() const { return FItems; }
    bool IsEmpty() const { return FItems.empty(); }

    bool Active() const { return FActive; }
    void SetActive(bool Value);
    // True when the filter leaves rows out: active and not empty.
    bool Filtering() const { return FActive && !FItems.empty(); }

    // A SQL-style pattern as a regular expression over the whole text, ignoring case.
    static QRegularExpression LikePattern(const QString &Pattern);

signals:
    void Changed();

private:
    std::vector<TFilterCriterion> FItems;
    bool FActive = false;
};
