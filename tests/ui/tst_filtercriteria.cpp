// The filter tree on its own: every operator against stored values and shown texts, groups,
// identities that survive moves, and the keyword pattern.

#include "support/TestEnvironment.h"
#include "ui/widgets/grid/TFilterCriteria.h"
#include "ui/widgets/grid/TFilterText.h"

#include <QDate>
#include <QSignalSpy>
#include <QTest>

// Makes the operator usable as a test data column: addColumn and QFETCH look the type up in Qt's
// metatype system. The macro specializes a Qt template, so it stays at global scope, outside the
// namespace below.
Q_DECLARE_METATYPE(TFilterOperator)

namespace {

using enum TFilterOperator;

// Builds a criterion ready to be matched alone or put into a tree as a leaf. The display texts are
// the plain string forms of the values, and a field "Artist" gets the item name "ViewArtist". No
// identity is set here; a criterion receives one when TFilterCriteria takes it in, as
// identitiesAcrossTheTree shows.
TFilterCriterion Criterion(const QString &Field, TFilterOperator Operator, const QVariant &Value = {},
                           const QVariant &Value2 = {})
{
    TFilterCriterion criterion;
    criterion.ItemName = QStringLiteral("View") + Field;
    criterion.FieldName = Field;
    criterion.Operator = Operator;
    criterion.Value = Value;
    criterion.Value2 = Value2;
    criterion.DisplayText = Value.toString();
    criterion.DisplayText2 = Value2.toString();
    // Compile() follows the assignments, so it sees the final operator and values.
    criterion.Compile();
    return criterion;
}

// A row as field name -> (stored value, shown text).
using TRow = QHash<QString, std::pair<QVariant, QString>>;

// Runs the whole tree over one row: Evaluate combines the groups, and the callback answers for
// each criterion it is asked about.
bool Matches(const TFilterCriteria &Criteria, const TRow &Row)
{
    return Criteria.Root().Evaluate([&](const TFilterCriterion &Item) {
        // A field the row lacks yields a default pair, an invalid QVariant and an empty text, so
        // it is judged as blank and not as an error.
        const auto value = Row.value(Item.FieldName);
        return Item.Matches(value.first, value.second);
    });
}

} // namespace

class TestFilterCriteria : public QObject
{
    Q_OBJECT

private slots:
    // Each row feeds one of the two inputs of Matches and mostly leaves the other blank:
    // comparisons get a stored value, the pattern operators a shown text. An operator that read
    // the wrong input would see a blank there.
    void operators_data()
    {
        QTest::addColumn<TFilterOperator>("op");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("value2");
        QTest::addColumn<QVariant>("rowValue");
        QTest::addColumn<QString>("rowText");
        QTest::addColumn<bool>("expected");
        // An invalid QVariant serves both as a NULL stored value and as an operand the operator
        // does not use.
        const QVariant none;
        const QDate may(1999, 5, 1);
        // Stored values: texts without regard to case (beyond ASCII too), numbers and dates by value.
        QTest::newRow("equal text, other case") << Equal << QVariant("öLAND") << none << QVariant("Öland") << "" << true;
        QTest::newRow("equal number as text") << Equal << QVariant("3") << none << QVariant(3) << "" << true;
        // The stored key 4 decides, although the user sees "Rock". The next row keeps the text and
        // changes only the key, and must fail.
        QTest::newRow("equal key, not its name") << Equal << QVariant(4) << none << QVariant(4) << "Rock" << true;
        QTest::newRow("equal other key") << Equal << QVariant(4) << none << QVariant(5) << "Rock" << false;
        QTest::newRow("equal on blank row") << Equal << QVariant(4) << none << none << "" << false;
        // Equal without an operand asks for blank rows, and a stored empty text counts as blank
        // just as NULL does.
        QTest::newRow("equal to no value") << Equal << none << none << QVariant("") << "" << true;
        QTest::newRow("not equal") << NotEqual << QVariant(4) << none << QVariant(5) << "" << true;
        // A blank row differs from 4 and is kept. SQL's own comparison with NULL would drop it, so
        // the two must not be assumed to agree.
        QTest::newRow("not equal keeps blank") << NotEqual << QVariant(4) << none << none << "" << true;
        QTest::newRow("not equal same") << NotEqual << QVariant("a") << none << QVariant("A") << "" << false;
        QTest::newRow("less number") << Less << QVariant(1990) << none << QVariant(1989) << "" << true;
        QTest::newRow("less equal bound") << Less << QVariant(1990) << none << QVariant(1990) << "" << false;
        QTest::newRow("less or equal bound") << LessOrEqual << QVariant(1990) << none << QVariant(1990) << "" << true;
        // Compared as texts, "10" would come before "9" and the row would fail; it passes because
        // both sides are read as numbers.
        QTest::newRow("greater text number") << Greater << QVariant("9") << none << QVariant(10) << "" << true;
        QTest::newRow("greater or equal") << GreaterOrEqual << QVariant(10) << none << QVariant(9) << "" << false;
        // A blank is not taken as zero, which would be less than 10: ordering operators reject
        // blank rows.
        QTest::newRow("less on blank") << Less << QVariant(10) << none << none << "" << false;
        QTest::newRow("less text") << Less << QVariant("b") << none << QVariant("A") << "" << true;
        // The text "x" has no numeric reading, so it is not greater than 1.
        QTest::newRow("greater non-number vs number") << Greater << QVariant(1) << none << QVariant("x") << "" << false;
        QTest::newRow("date before") << Less << QVariant(may) << none << QVariant(may.addDays(-1)) << "" << true;
        QTest::newRow("date as text") << GreaterOrEqual << QVariant("1999-05-01") << none << QVariant(may) << "" << true;
        QTest::newRow("same day") << Equal << QVariant(may) << none << QVariant(may) << "" << true;
        // The row holds a bare date, which counts as the start of 1 May and so lies before 10:00
        // on the same day.
        QTest::newRow("date vs date time text") << Less << QVariant("1999-05-01T10:00:00") << none << QVariant(may) << ""
                                                << true;
        // The row is one hour into 30 April, still before the bare date 1 May.
        QTest::newRow("date time vs date") << Less << QVariant(may) << none
                                           << QVariant(may.addDays(-1).startOfDay().addSecs(3600)) << "" << true;
        // The row equals the upper bound, so this pins down that the range includes its ends.
        QTest::newRow("between inside") << Between << QVariant(1970) << QVariant(1999) << QVariant(1999) << "" << true;
        QTest::newRow("between below") << Between << QVariant(1970) << QVariant(1999) << QVariant(1969) << "" << false;
        QTest::newRow("not between outside") << NotBetween << QVariant(1970) << QVariant(1999) << QVariant(2000) << ""
                                             << true;
        QTest::newRow("not between inside") << NotBetween << QVariant(1970) << QVariant(1999) << QVariant(1980) << ""
                                            << false;
        // Shown texts.
        QTest::newRow("like letter") << Like << QVariant("A%") << none << none << "abba" << true;
        QTest::newRow("like letter no") << Like << QVariant("A%") << none << none << "Babba" << false;
        QTest::newRow("like umlaut") << Like << QVariant("%ö%") << none << none << "MÖTLEY" << true;
        QTest::newRow("like one char") << Like << QVariant("_b%") << none << none << "ABC" << true;
        QTest::newRow("like ends") << Like << QVariant("%s") << none << none << "Tears" << true;
        QTest::newRow("like exact") << Like << QVariant("tears") << none << none << "Tears" << true;
        QTest::newRow("like inner wildcard") << Like << QVariant("t%s") << none << none << "Tears" << true;
        QTest::newRow("like inner wildcard no") << Like << QVariant("t%x") << none << none << "Tears" << false;
        // After C++ unescaping the pattern is %50\%%: anything, "50", a literal percent sign, then
        // anything. "Top 500" in the next row has no percent sign and fails.
        QTest::newRow("like escaped percent") << Like << QVariant("%50\\%%") << none << none << "Top 50%" << true;
        QTest::newRow("like escaped percent no") << Like << QVariant("%50\\%%") << none << none << "Top 500" << false;
        QTest::newRow("like regex chars literal") << Like << QVariant("%(.*)%") << none << none << "a (.*) b" << true;
        // If the brackets, dot and star kept their regular expression meaning, this pattern would
        // accept any text, "abc" included.
        QTest::newRow("like regex chars no") << Like << QVariant("%(.*)%") << none << none << "abc" << false;
        // The literals are split after \0 because "\000" would be read as one octal escape. The
        // pattern is "_", NUL, "0", "0", and the text has "a" in place of the underscore. The NUL
        // must neither end the pattern nor swallow the digits.
        QTest::newRow("like NUL before digits") << Like << QVariant(QStringLiteral("_\0" "00")) << none << none
                                                << QStringLiteral("a\0" "00") << true;
        // The note sign lies outside the basic plane and takes two UTF-16 units in a QString. It
        // must stay whole in the pattern; "_" then takes the space and "%" takes "Music".
        QTest::newRow("like pair of surrogates") << Like << QVariant(QString::fromUtf8("\xF0\x9F\x8E\xB5_%"))
                                                 << none << none << QString::fromUtf8("\xF0\x9F\x8E\xB5 Music") << true;
        QTest::newRow("like empty pattern on value") << Like << QVariant("%%") << none << none << "x" << true;
        // Wildcards alone accept any value but not a blank, so "%%" behaves like a test for some
        // text being there.
        QTest::newRow("like empty pattern on blank") << Like << QVariant("%%") << none << none << "" << false;
        QTest::newRow("not like") << NotLike << QVariant("A%") << none << none << "Babba" << true;
        // The negated form keeps blank rows, the same rule as for NotEqual above.
        QTest::newRow("not like keeps blank") << NotLike << QVariant("A%") << none << none << "" << true;
        // Contains takes its operand literally. As a wildcard the percent sign would also accept
        // "Hits", which the next row excludes.
        QTest::newRow("contains literal percent") << Contains << QVariant("%") << none << none << "100% Hits" << true;
        QTest::newRow("contains no") << Contains << QVariant("%") << none << none << "Hits" << false;
        QTest::newRow("begins with") << BeginsWith << QVariant("the") << none << none << "The End" << true;
        QTest::newRow("ends with") << EndsWith << QVariant("END") << none << none << "The End" << true;
        QTest::newRow("ends with no") << EndsWith << QVariant("the") << none << none << "The End" << false;
        // Blank tests.
        QTest::newRow("blank null") << Blank << none << none << none << "" << true;
        QTest::newRow("blank empty text") << Blank << none << none << QVariant("") << "" << true;
        // Zero is a value: only NULL and the empty text are blank.
        QTest::newRow("blank zero") << Blank << none << none << QVariant(0) << "0" << false;
        QTest::newRow("not blank") << NotBlank << none << none << QVariant("x") << "x" << true;
        QTest::newRow("not blank null") << NotBlank << none << none << none << "" << false;
    }

    void operators()
    {
        QFETCH(TFilterOperator, op);
        QFETCH(QVariant, value);
        QFETCH(QVariant, value2);
        QFETCH(QVariant, rowValue);
        QFETCH(QString, rowText);
        QFETCH(bool, expected);
        QCOMPARE(Criterion(QStringLiteral("F"), op, value, value2).Matches(rowValue, rowText), expected);
    }

    // The keyword's pattern takes "%", "_" and "\" as they are.
    void keywordPattern_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("percent") << "%" << "50% off" << true;
        // An unescaped "%" would turn the pattern into wildcards only and let "fifty" through.
        QTest::newRow("percent not any") << "%" << "fifty" << false;
        QTest::newRow("underscore") << "_" << "a_b" << true;
        // Here too the text is one that the wildcard reading of the keyword would accept.
        QTest::newRow("underscore not one char") << "_" << "ab" << false;
        QTest::newRow("backslash") << "\\" << "AC\\DC" << true;
        QTest::newRow("quote") << "'" << "Rock 'n' Roll" << true;
        QTest::newRow("umlaut other case") << QString::fromUtf8("ö") << QString::fromUtf8("BJÖRK") << true;
        QTest::newRow("empty on value") << "" << "x" << true;
        QTest::newRow("empty on blank") << "" << "" << false;
    }

    // Checks the escaped keyword on two paths that must agree: a compiled Like criterion and the
    // expression LikePattern builds.
    void keywordPattern()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, text);
        QFETCH(bool, expected);
        const QString pattern = TFilterCriteria::ContainsPattern(keyword);
        QCOMPARE(Criterion(QStringLiteral("F"), Like, pattern).Matches(text, text), expected);
        // The same pattern through the general matcher.
        QCOMPARE(!text.isEmpty() && TFilterCriteria::LikePattern(pattern).match(text).hasMatch(), expected);
    }

    // (Genre = 1 or Genre = 2) and Year between 1970 and 1999.
    void groups_data()
    {
        QTest::addColumn<int>("genre");
        QTest::addColumn<int>("year");
        QTest::addColumn<bool>("expected");
        QTest::newRow("first genre in range") << 1 << 1980 << true;
        // 1999 is the upper bound of the range and passes; 2000 in the last row is the first year
        // outside it.
        QTest::newRow("second genre in range") << 2 << 1999 << true;
        QTest::newRow("other genre") << 3 << 1980 << false;
        QTest::newRow("out of range") << 2 << 2000 << false;
    }

    void groups()
    {
        QFETCH(int, genre);
        QFETCH(int, year);
        QFETCH(bool, expected);
        TFilterCriteria criteria;
        // The Or group is nested in the outer And, so a row needs one of the genres and the year.
        // Genre 3 in 1980 fails in the Or group; genre 2 in 2000 passes there and fails on the
        // year.
        criteria.SetRoot(TFilterNode::Group(
            TFilterGroupKind::And,
            {TFilterNode::Group(TFilterGroupKind::Or, {TFilterNode::Leaf(Criterion("GenreId", Equal, 1)),
                                                       TFilterNode::Leaf(Criterion("GenreId", Equal, 2))}),
             TFilterNode::Leaf(Criterion("ReleaseYear", Between, 1970, 1999))}));
        // The shown texts stay empty because these operators compare the stored integers.
        const TRow row{{"GenreId", {genre, QString()}}, {"ReleaseYear", {year, QString()}}};
        QCOMPARE(Matches(criteria, row), expected);
        // The callback decides the name under which a criterion is written; here it is the bare
        // field name. The nested group gets brackets of its own and the root does not.
        QCOMPARE(FilterTreeText(criteria.Root(), [](const TFilterCriterion &Item) { return Item.FieldName; }),
                 QString("((GenreId = 1) OR (GenreId = 2)) AND (ReleaseYear between 1970 and 1999)"));
    }

    // Identities stay with their criteria through a rebuilt tree; Remove and Contains reach
    // into groups, and a group left empty goes.
    void identitiesAcrossTheTree()
    {
        TFilterCriteria criteria;
        QSignalSpy changed(&criteria, &TFilterCriteria::Changed);
        const TFilterCriterionId letter = criteria.Add("ViewArtist", "Artist", Like, "A%", "A%");
        const TFilterCriterionId status = criteria.Add("ViewStatusId", "StatusId", Equal, 1, "In collection");
        // Zero is kept for "no criterion", so a real identity is never 0.
        QVERIFY(letter != status && letter != 0);

        // The builder moves the letter into an Or group beside a new criterion.
        TFilterNode root = criteria.Root();
        // The letter was added first and so is the front child. It is copied, identity included,
        // before the erase destroys the original.
        TFilterNode moved = root.Children.front();
        root.Children.erase(root.Children.begin());
        root.Children.push_back(
            TFilterNode::Group(TFilterGroupKind::Or, {moved, TFilterNode::Leaf(Criterion("Artist", Like, "B%"))}));
        // SetRoot must keep the identities already present and give one to the new "B%" leaf,
        // which still has none.
        criteria.SetRoot(root);
        QVERIFY(criteria.Contains(letter));
        QVERIFY(criteria.Contains(status));
        // The new criterion's identity is found by elimination: it is the one that is neither the
        // letter's nor the status's.
        TFilterCriterionId added = 0;
        criteria.Root().ForEachCriterion([&](const TFilterCriterion &Item) {
            if (Item.Id != letter && Item.Id != status)
                added = Item.Id;
        });
        QVERIFY(added != 0 && added != letter && added != status);

        QVERIFY(criteria.Remove(letter));
        QVERIFY(!criteria.Contains(letter));
        // Removing an identity that is gone reports false and leaves the tree alone.
        QVERIFY(!criteria.Remove(letter));
        QCOMPARE(criteria.Root().Children.size(), size_t(2)); // the Or group keeps its other criterion
        QVERIFY(criteria.Remove(added));
        QCOMPARE(criteria.Root().Children.size(), size_t(1)); // the empty group went with it
        QVERIFY(criteria.Root().Find(status));

        // A tree whose one child is an empty group holds no criterion, so it counts as empty.
        criteria.SetRoot(TFilterNode::Group(TFilterGroupKind::And, {TFilterNode::Group(TFilterGroupKind::Or)}));
        QVERIFY(criteria.IsEmpty());
        QVERIFY(!criteria.Contains(status));
        // Six calls above altered the tree: two Add, two SetRoot and two successful Remove. The
        // bound is a minimum, not an exact count.
        QVERIFY(changed.count() >= 5);
    }

    // An active filter without criteria leaves every row; an empty Or group too.
    void emptyFilters()
    {
        TFilterCriteria criteria;
        criteria.SetActive(true);
        // Filtering() needs criteria as well as the active flag.
        QVERIFY(!criteria.Filtering());
        QVERIFY(Matches(criteria, {}));
        // The callback would reject everything, yet the result is true. The usual value of an
        // empty OR is false, and that would hide every row.
        QVERIFY(TFilterNode::Group(TFilterGroupKind::Or).Evaluate([](const TFilterCriterion &) { return false; }));
    }
};

KRV_TEST_MAIN(TestFilterCriteria)
#include "tst_filtercriteria.moc"
