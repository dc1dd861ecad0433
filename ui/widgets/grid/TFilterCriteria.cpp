/*
 * Tests row values and shown texts against filter criteria and keeps the tree that holds them.
 * Criteria enter the tree through Add or SetRoot, which see to it that each has an identity and a
 * compiled like pattern before it is stored, since matching relies on both steps being done.
 * Matches settles blanks and negations and leaves the plain test to MatchesPositive, which orders
 * stored values through CompareWith or searches the shown text. Changes to the tree or the active
 * flag end in NotifyChanged, which emits Changed at once or holds it back until the outermost
 * EndUpdate.
 */
#include "ui/widgets/grid/TFilterCriteria.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include <QDate>
#include <QDateTime>

namespace {

// One counter serves the whole program, so an identity is unique across filters, not just within
// one. The first one drawn is 1, which leaves 0 free to mean no criterion. The counter is atomic,
// so two threads cannot draw the same number.
TFilterCriterionId NextCriterionId()
{
    static std::atomic<TFilterCriterionId> LastId{0};
    return ++LastId;
}

// Goes by the type the variant holds, not by what it converts to: the text "12" is no number here.
// Booleans count and compare as 1 and 0.
bool IsNumber(const QVariant &Value)
{
    switch (Value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool IsDate(const QVariant &Value)
{
    return Value.typeId() == QMetaType::QDate || Value.typeId() == QMetaType::QDateTime;
}

// Zero, false and a text of spaces are values, not blanks.
bool IsBlank(const QVariant &Value)
{
    return Value.isNull() || (Value.typeId() == QMetaType::QString && Value.toString().isEmpty());
}

// A date stands for the first moment of its day, so a row at 10:00 comes after the bare date of
// the same day. Other types are read as ISO text, with a time or without; a text that is neither
// gives an invalid date-time, which CompareWith checks for.
QDateTime AsDateTime(const QVariant &Value)
{
    if (Value.typeId() == QMetaType::QDate)
        return Value.toDate().startOfDay();
    if (Value.typeId() == QMetaType::QDateTime)
        return Value.toDateTime();
    const QString text = Value.toString().trimmed();
    const QDateTime dateTime = QDateTime::fromString(text, Qt::ISODate);
    return dateTime.isValid() ? dateTime : QDate::fromString(text, Qt::ISODate).startOfDay();
}

// The day of a date without a time of day (a date, or a date-only text); none otherwise.
// Days compare without the time-zone arithmetic of date-times, which filtering thousands of
// rows would pay for each one.
std::optional<QDate> AsDay(const QVariant &Value)
{
    // An ISO date such as "2024-03-05" has 10 characters. The length test turns longer texts away
    // before parsing, so one with a time of day is left to AsDateTime.
    QDate day;
    if (Value.typeId() == QMetaType::QDate)
        day = Value.toDate();
    else if (Value.typeId() != QMetaType::QDateTime && Value.toString().trimmed().size() == 10)
        day = QDate::fromString(Value.toString().trimmed(), Qt::ISODate);
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

// Needs only the less-than operator, so it serves days, date-times and doubles alike.
template <typename T>
int Order(const T &A, const T &B)
{
    return A < B ? -1 : (B < A ? 1 : 0);
}

// The order of a row's value against a wanted one: numbers and dates by value (a wanted
// text is read as one), texts by letters without regard to case. None when they cannot be
// compared (a text that is no number against a number).
std::optional<int> CompareWith(const QVariant &RowValue, const QVariant &Wanted)
{
    // One date on either side is enough to compare both as dates. The other side is then read
    // through its text, so the number 5 against a date has no order.
    if (IsDate(RowValue) || IsDate(Wanted)) {
        const std::optional<QDate> rowDay = AsDay(RowValue), wantedDay = AsDay(Wanted);
        if (rowDay && wantedDay)
            return Order(*rowDay, *wantedDay);
        const QDateTime row = AsDateTime(RowValue), wanted = AsDateTime(Wanted);
        if (!row.isValid() || !wanted.isValid())
            return std::nullopt;
        return Order(row, wanted);
    }
    // One number is enough here too: a row's 9 against the wanted text "10" gives -1. Two texts do
    // not come this way, and by letters "10" stands before "9".
    if (IsNumber(RowValue) || IsNumber(Wanted)) {
        bool rowIsNumber = false, wantedIsNumber = false;
        const double row = RowValue.toDouble(&rowIsNumber), wanted = Wanted.toDouble(&wantedIsNumber);
        if (!rowIsNumber || !wantedIsNumber)
            return std::nullopt;
        return Order(row, wanted);
    }
    // The result may be any negative or positive number, not just -1 or 1, so callers must look at
    // its sign only.
    return QString::compare(RowValue.toString(), Wanted.toString(), Qt::CaseInsensitive);
}

bool ValuesEqual(const QVariant &RowValue, const QVariant &Wanted)
{
    // Nulls are settled before comparing, because as texts a null and an empty text would come out
    // equal.
    if (RowValue.isNull() || Wanted.isNull())
        return RowValue.isNull() && Wanted.isNull();
    const std::optional<int> order = CompareWith(RowValue, Wanted);
    return order && *order == 0;
}

// The literal text of a like pattern without wildcards; none when it holds one.
std::optional<QString> LiteralOf(QStringView Pattern)
{
    QString text;
    for (qsizetype i = 0; i < Pattern.size(); ++i) {
        const QChar character = Pattern[i];
        if (character == u'%' || character == u'_')
            return std::nullopt;
        // A backslash makes the next character literal, so "50\%" gives "50%"; at the very end it
        // has nothing to take and stands for itself. LikePattern reads escapes by the same rules.
        // Change both together, or a pattern's meaning would depend on the shape Compile picks.
        if (character == u'\\' && i + 1 < Pattern.size())
            text += Pattern[++i];
        else
            text += character;
    }
    return text;
}

// One character of a like pattern as a regular expression that matches just it. Qt writes NUL
// as "\0", which takes the digits after it into an octal number, and puts a backslash before
// each half of a surrogate pair, which breaks the pair; no character past ASCII needs one.
QString ExpressionOf(QChar Character)
{
    if (Character.isNull())
        return QStringLiteral("\\x{0}");
    if (Character.unicode() > 0x7F)
        return QString(Character);
    return QRegularExpression::escape(QString(Character));
}

} // namespace

int FilterOperatorValueCount(TFilterOperator Operator)
{
    switch (Operator) {
    case TFilterOperator::Blank:
    case TFilterOperator::NotBlank:
        return 0;
    case TFilterOperator::Between:
    case TFilterOperator::NotBetween:
        return 2;
    // An operator added to the enumeration takes one value unless it is listed above.
    default:
        return 1;
    }
}

// Blank and NotBlank are not among them: they test the stored value, so a row without one is blank
// even when the view shows some text for it.
bool TFilterCriterion::UsesText() const
{
    switch (Operator) {
    case TFilterOperator::Like:
    case TFilterOperator::NotLike:
    case TFilterOperator::Contains:
    case TFilterOperator::BeginsWith:
    case TFilterOperator::EndsWith:
        return true;
    default:
        return false;
    }
}

void TFilterCriterion::Compile()
{
    // Clears what an earlier operator or value left, so a criterion compiled again starts afresh.
    FPattern = QRegularExpression();
    FLikeText.clear();
    FLikeShape = TLikeShape::Pattern;
    if (Operator != TFilterOperator::Like && Operator != TFilterOperator::NotLike)
        return;
    const QString pattern = Value.toString();
    const QStringView view(pattern);
    // A lone "%" counts as leading only, so that it is not cut off twice below; it becomes
    // EndsWith with an empty text, which any text meets. A final "\%" is a literal percent sign,
    // not a wildcard. In "a\\%" the percent is a wildcard after a literal backslash; it is not cut
    // here, so LiteralOf meets it and the pattern becomes a regular expression.
    const bool leading = view.startsWith(u'%'), trailing = view.size() > 1 && view.endsWith(u'%') &&
                                                             !view.endsWith(QStringLiteral("\\%"));
    const QStringView middle = view.mid(leading ? 1 : 0, view.size() - (leading ? 1 : 0) - (trailing ? 1 : 0));
    // For example "%50\%%" loses its outer wildcards, "50\%" reads as the literal "50%", and the
    // shape is Contains. "a%b" has a wildcard inside, gives no literal and goes on to LikePattern.
    if (const std::optional<QString> literal = LiteralOf(middle)) {
        FLikeText = *literal;
        FLikeShape = leading ? (trailing ? TLikeShape::Contains : TLikeShape::EndsWith)
                             : (trailing ? TLikeShape::BeginsWith : TLikeShape::Exact);
        return;
    }
    FPattern = TFilterCriteria::LikePattern(pattern);
}

// Depends on Compile having run: until then the shape is Pattern with an empty expression, which
// matches any text.
bool TFilterCriterion::MatchesLike(const QString &Text) const
{
    switch (FLikeShape) {
    case TLikeShape::Exact:
        return Text.compare(FLikeText, Qt::CaseInsensitive) == 0;
    case TLikeShape::Contains:
        return Text.contains(FLikeText, Qt::CaseInsensitive);
    case TLikeShape::BeginsWith:
        return Text.startsWith(FLikeText, Qt::CaseInsensitive);
    case TLikeShape::EndsWith:
        return Text.endsWith(FLikeText, Qt::CaseInsensitive);
    case TLikeShape::Pattern:
        break;
    }
    return FPattern.match(Text).hasMatch();
}

bool TFilterCriterion::MatchesPositive(const QVariant &RowValue, const QString &RowText) const
{
    const bool textual = UsesText();
    // The blank test looks at the same thing the operator reads: the shown text for text
    // operators, the stored value for the others.
    if (textual ? RowText.isEmpty() : IsBlank(RowValue))
        return false;
    switch (Operator) {
    case TFilterOperator::Equal:
    case TFilterOperator::NotEqual:
        return ValuesEqual(RowValue, Value);
    case TFilterOperator::Less:
    case TFilterOperator::LessOrEqual:
    case TFilterOperator::Greater:
    case TFilterOperator::GreaterOrEqual: {
        const std::optional<int> order = CompareWith(RowValue, Value);
        if (!order)
            return false;
        if (Operator == TFilterOperator::Less)
            return *order < 0;
        if (Operator == TFilterOperator::LessOrEqual)
            return *order <= 0;
        if (Operator == TFilterOperator::Greater)
            return *order > 0;
        return *order >= 0;
    }
    case TFilterOperator::Between:
    case TFilterOperator::NotBetween: {
        // With 5 and 10 as ends, 7 gives 1 and -1 and lies between. The ends are not swapped, so
        // 10 to 5 holds for no row. An end that cannot be compared makes the test fail.
        const std::optional<int> low = CompareWith(RowValue, Value), high = CompareWith(RowValue, Value2);
        return low && high && *low >= 0 && *high <= 0;
    }
    case TFilterOperator::Like:
    case TFilterOperator::NotLike:
        return MatchesLike(RowText);
    case TFilterOperator::Contains:
        return RowText.contains(Value.toString(), Qt::CaseInsensitive);
    case TFilterOperator::BeginsWith:
        return RowText.startsWith(Value.toString(), Qt::CaseInsensitive);
    case TFilterOperator::EndsWith:
        return RowText.endsWith(Value.toString(), Qt::CaseInsensitive);
    case TFilterOperator::Blank:
    case TFilterOperator::NotBlank:
        break;
    }
    return false;
}

// A negation is the inverse of the whole positive result, so rows that are blank or cannot be
// compared meet it: a blank is "not equal" to 5, and 5 is "not between" the text "abc" and 10.
bool TFilterCriterion::Matches(const QVariant &RowValue, const QString &RowText) const
{
    switch (Operator) {
    case TFilterOperator::Blank:
        return IsBlank(RowValue);
    case TFilterOperator::NotBlank:
        return !IsBlank(RowValue);
    case TFilterOperator::Equal:
        // Equal to null asks for blank rows, which MatchesPositive would turn away.
        if (Value.isNull())
            return IsBlank(RowValue);
        break;
    case TFilterOperator::NotEqual:
        // Without this case the inverse below would hold for every row, since nothing equals null
        // in MatchesPositive.
        if (Value.isNull())
            return !IsBlank(RowValue);
        return !MatchesPositive(RowValue, RowText);
    case TFilterOperator::NotBetween:
    case TFilterOperator::NotLike:
        return !MatchesPositive(RowValue, RowText);
    default:
        break;
    }
    return MatchesPositive(RowValue, RowText);
}

TFilterNode TFilterNode::Group(TFilterGroupKind Kind, std::vector<TFilterNode> Children)
{
    TFilterNode node;
    node.IsGroup = true;
    node.GroupKind = Kind;
    node.Children = std::move(Children);
    return node;
}

TFilterNode TFilterNode::Leaf(TFilterCriterion Criterion)
{
    TFilterNode node;
    node.Criterion = std::move(Criterion);
    return node;
}

// Searches depth first. The pointer leads into the tree itself, so do not keep it across a change
// to the tree.
const TFilterCriterion *TFilterNode::Find(TFilterCriterionId Id) const
{
    // Criteria no filter has taken in yet all carry 0, so 0 finds none of them.
    if (!IsGroup)
        return Id != 0 && Criterion.Id == Id ? &Criterion : nullptr;
    for (const TFilterNode &child : Children) {
        if (const TFilterCriterion *found = child.Find(Id))
            return found;
    }
    return nullptr;
}

void TFilterNode::ForEachCriterion(const std::function<void(const TFilterCriterion &)> &Visit) const
{
    if (!IsGroup) {
        Visit(Criterion);
        return;
    }
    for (const TFilterNode &child : Children)
        child.ForEachCriterion(Visit);
}

// A group that holds nothing but empty groups counts as empty, however deep they are nested.
bool TFilterNode::HasNoCriteria() const
{
    if (!IsGroup)
        return false;
    return std::all_of(Children.begin(), Children.end(), [](const TFilterNode &Child) { return Child.HasNoCriteria(); });
}

namespace {

// Removes the criterion Id from Node's subtree and the groups that leave empty; true when found.
bool RemoveFrom(TFilterNode &Node, TFilterCriterionId Id)
{
    for (auto child = Node.Children.begin(); child != Node.Children.end(); ++child) {
        const bool found = child->IsGroup ? RemoveFrom(*child, Id) : child->Criterion.Id == Id;
        if (!found)
            continue;
        // On the way back up each level drops a child group that has become empty: taking b from
        // And(a, Or(b)) leaves And(a). Node itself stays, so the top group survives. Erasing
        // invalidates the iterator, so the loop must end here.
        if (!child->IsGroup || child->HasNoCriteria())
            Node.Children.erase(child);
        return true;
    }
    return false;
}

// Gives new criteria an identity, prepares them for matching and drops empty groups.
void Adopt(TFilterNode &Node)
{
    if (!Node.IsGroup) {
        // An identity already present is kept, so a condition that went through the builder can
        // still be removed by whoever remembers it.
        if (Node.Criterion.Id == 0)
            Node.Criterion.Id = NextCriterionId();
        Node.Criterion.Compile();
        return;
    }
    for (TFilterNode &child : Node.Children)
        Adopt(child);
    // Drops empty groups among the children only; Node itself stays even when nothing is left in
    // it.
    std::erase_if(Node.Children, [](const TFilterNode &Child) { return Child.HasNoCriteria(); });
}

} // namespace

TFilterCriteria::TFilterCriteria(QObject *Parent) : QObject(Parent), FRoot(TFilterNode::Group(TFilterGroupKind::And))
{
}

QString TFilterCriteria::ContainsPattern(const QString &Text)
{
    QString pattern = QStringLiteral("%");
    for (const QChar character : Text) {
        // The backslash is escaped as well, or it would take the character after it. "50%" becomes
        // "%50\%%", which finds the text "50%" anywhere.
        if (character == u'%' || character == u'_' || character == u'\\')
            pattern += u'\\';
        pattern += character;
    }
    return pattern + u'%';
}

QRegularExpression TFilterCriteria::LikePattern(const QString &Pattern)
{
    QString expression;
    for (qsizetype i = 0; i < Pattern.size(); ++i) {
        const QChar character = Pattern[i];
        if (character == u'%')
            expression += QStringLiteral(".*");
        else if (character == u'_')
            expression += u'.';
        else if (character == u'\\' && i + 1 < Pattern.size())
            expression += ExpressionOf(Pattern[++i]);
        else
            expression += ExpressionOf(character);
    }
    // Anchoring makes the pattern cover the whole text, so "a%" does not match "ba". The dot has
    // to match line breaks too, or "%" would stop at the end of a line.
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::DotMatchesEverythingOption |
                                  QRegularExpression::UseUnicodePropertiesOption);
}

TFilterCriterionId TFilterCriteria::Add(const QString &ItemName, const QString &FieldName,
                                        TFilterOperator Operator, const QVariant &Value,
                                        const QString &DisplayText)
{
    TFilterCriterion criterion;
    criterion.ItemName = ItemName;
    criterion.FieldName = FieldName;
    criterion.Operator = Operator;
    criterion.Value = Value;
    criterion.DisplayText = DisplayText;
    return Add(std::move(criterion));
}

TFilterCriterionId TFilterCriteria::Add(TFilterCriterion Criterion)
{
    // Draws a new identity even when the criterion brings one along, unlike SetRoot.
    Criterion.Id = NextCriterionId();
    Criterion.Compile();
    FRoot.Children.push_back(TFilterNode::Leaf(std::move(Criterion)));
    NotifyChanged();
    return FRoot.Children.back().Criterion.Id;
}

bool TFilterCriteria::Remove(TFilterCriterionId Id)
{
    if (Id == 0 || !RemoveFrom(FRoot, Id))
        return false;
    NotifyChanged();
    return true;
}

bool TFilterCriteria::Contains(TFilterCriterionId Id) const
{
    return FRoot.Find(Id) != nullptr;
}

// Gives copies, so changing them leaves the filter as it is.
std::vector<TFilterCriterion> TFilterCriteria::Items() const
{
    std::vector<TFilterCriterion> items;
    FRoot.ForEachCriterion([&](const TFilterCriterion &Criterion) { items.push_back(Criterion); });
    return items;
}

void TFilterCriteria::Clear()
{
    // An empty Or group is not yet the cleared state: it is replaced by an And group, and Changed
    // is sent.
    if (FRoot.Children.empty() && FRoot.GroupKind == TFilterGroupKind::And)
        return;
    FRoot = TFilterNode::Group(TFilterGroupKind::And);
    NotifyChanged();
}

void TFilterCriteria::SetRoot(TFilterNode Root)
{
    // A single criterion is wrapped in an And group, because Add appends to the top node's
    // children and needs a group there.
    if (!Root.IsGroup)
        Root = TFilterNode::Group(TFilterGroupKind::And, {std::move(Root)});
    // Must run before the tree is stored, so that listeners to Changed find identities and
    // compiled patterns in place.
    Adopt(Root);
    FRoot = std::move(Root);
    NotifyChanged();
}

void TFilterCriteria::NotifyChanged()
{
    if (FUpdating > 0)
        FChangedWhileUpdating = true;
    else
        emit Changed();
}

// Calls may nest; each needs its own EndUpdate.
void TFilterCriteria::BeginUpdate()
{
    ++FUpdating;
}

void TFilterCriteria::EndUpdate()
{
    if (--FUpdating > 0 || !FChangedWhileUpdating)
        return;
    // Cleared before the signal goes out; otherwise a listener that runs an update of its own
    // would send Changed again without having changed anything.
    FChangedWhileUpdating = false;
    emit Changed();
}

void TFilterCriteria::SetActive(bool Value)
{
    if (FActive == Value)
        return;
    FActive = Value;
    NotifyChanged();
}
