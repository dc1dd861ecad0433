#pragma once
// The filter of one view: a tree of AND and OR groups over criteria, active or not. Each
// criterion gets an identity when it is added that no other criterion ever gets and that it
// keeps wherever it moves in the tree, so whoever keeps a criterion's identity removes
// exactly that one, and nothing, once it is gone.

#include <functional>
#include <vector>

#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QVariant>

using TFilterCriterionId = quint64; // 0: no criterion

enum class TFilterOperator : quint8 {
    Equal,          // the stored value (texts without regard to letter case)
    NotEqual,
    Less,           // the stored value: numbers, dates and times by value, texts by letters
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    Between,        // Value to Value2, both included
    NotBetween,
    Like,           // the shown text against a pattern: "%" any run, "_" one character,
    NotLike,        // "\" takes the next character as it is
    Contains,       // the shown text holds Value
    BeginsWith,
    EndsWith,
    Blank,          // no value (NULL or an empty text)
    NotBlank
};

// The operators, in the order the builder offers them.
inline constexpr TFilterOperator AllFilterOperators[] = {
    TFilterOperator::Equal,      TFilterOperator::NotEqual,   TFilterOperator::Less,     TFilterOperator::LessOrEqual,
    TFilterOperator::Greater,    TFilterOperator::GreaterOrEqual, TFilterOperator::Between, TFilterOperator::NotBetween,
    TFilterOperator::Like,       TFilterOperator::NotLike,    TFilterOperator::Contains, TFilterOperator::BeginsWith,
    TFilterOperator::EndsWith,   TFilterOperator::Blank,      TFilterOperator::NotBlank};

// How many values an operator takes: 0 (blank tests), 1, or 2 (between).
int FilterOperatorValueCount(TFilterOperator Operator);

struct TFilterCriterion
{
    TFilterCriterionId Id = 0; // 0 until a filter takes the criterion in
    QString ItemName;          // the view item it names
    QString FieldName;         // the field of that item
    TFilterOperator Operator = TFilterOperator::Equal;
    QVariant Value;
    QVariant Value2;           // the upper end of between
    QString DisplayText;       // shown for the value in the filter box
    QString DisplayText2;

    // Value is the stored value of the row's field, Text what the view shows for it.
    // A blank row meets blank and the negations only ("not equal", "not like", "not between").
    bool Matches(const QVariant &RowValue, const QString &RowText) const;
    // True when Matches reads the shown text.
    bool UsesText() const;
    // Prepares the value for matching; run again after changing the operator or value.
    void Compile();

private:
    bool MatchesPositive(const QVariant &RowValue, const QString &RowText) const;
    bool MatchesLike(const QString &Text) const;

    // Like, compiled once: a pattern that is one literal run between wildcards is a plain
    // text test, anything else a regular expression.
    enum class TLikeShape : quint8 { Pattern, Exact, Contains, BeginsWith, EndsWith };
    TLikeShape FLikeShape = TLikeShape::Pattern;
    QString FLikeText;
    QRegularExpression FPattern;
};

enum class TFilterGroupKind : quint8 { And, Or };

// A criterion, or a group whose children all (And) or any (Or) must match. An empty group
// matches every row.
struct TFilterNode
{
    bool IsGroup = false;
    TFilterGroupKind GroupKind = TFilterGroupKind::And;
    std::vector<TFilterNode> Children; // groups
    TFilterCriterion Criterion;        // criteria

    static TFilterNode Group(TFilterGroupKind Kind, std::vector<TFilterNode> Children = {});
    static TFilterNode Leaf(TFilterCriterion Criterion);

    // The criterion of that identity in this subtree; nullptr when none.
    const TFilterCriterion *Find(TFilterCriterionId Id) const;
    // Visits every criterion of this subtree, in order.
    void ForEachCriterion(const std::function<void(const TFilterCriterion &)> &Visit) const;
    // True when the subtree holds no criterion.
    bool HasNoCriteria() const;
    // Evaluates the subtree; Test tells whether one criterion holds for the row.
    template <typename TTest>
    bool Evaluate(const TTest &Test) const
    {
        if (!IsGroup)
            return Test(Criterion);
        const bool all = GroupKind == TFilterGroupKind::And;
        for (const TFilterNode &child : Children) {
            if (child.Evaluate(Test) != all)
                return !all;
        }
        return all || Children.empty();
    }
};

class TFilterCriteria : public QObject
{
    Q_OBJECT
public:
    explicit TFilterCriteria(QObject *Parent = nullptr);

    // Adds a criterion to the top group; returns its identity.
    TFilterCriterionId Add(const QString &ItemName, const QString &FieldName, TFilterOperator Operator,
                           const QVariant &Value, const QString &DisplayText);
    TFilterCriterionId Add(TFilterCriterion Criterion);
    // Removes the criterion wherever it is in the tree; groups it leaves empty go with it.
    // False when the tree holds no criterion of that identity (removed before, or never here).
    bool Remove(TFilterCriterionId Id);
    bool Contains(TFilterCriterionId Id) const;
    void Clear();

    // The top group (an And group unless the builder made it an Or group).
    const TFilterNode &Root() const { return FRoot; }
    // Takes a whole tree (from the builder): criteria that carry an identity keep it,
    // criteria without one get a new one; groups left empty are dropped.
    void SetRoot(TFilterNode Root);
    bool IsEmpty() const { return FRoot.HasNoCriteria(); }
    // Every criterion of the tree, in order.
    std::vector<TFilterCriterion> Items() const;

    bool Active() const { return FActive; }
    void SetActive(bool Value);
    // True when the filter leaves rows out: active and not empty.
    bool Filtering() const { return FActive && !IsEmpty(); }

    // A pattern for like: "%", the text with its wildcards taken as they are, "%".
    static QString ContainsPattern(const QString &Text);
    // A like pattern as a regular expression over the whole text, ignoring case.
    static QRegularExpression LikePattern(const QString &Pattern);

signals:
    void Changed();

private:
    TFilterNode FRoot;
    bool FActive = false;
};
