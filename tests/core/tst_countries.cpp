/*
 * Checks the country table and the picker list made from it. The table must ascend strictly by
 * code, because a code's place in it is the index of its flag image; the picker must open with an
 * entry that has no code and no flag, then run by description. Lookups by code and by name are
 * tested apart from the picker. The picker tests share one repository and find rows through one
 * position helper.
 */
#include "core/uCountries.h"
#include "core/uEditRepository.h"
#include "support/TestEnvironment.h"

// The country picker as the editor repository holds it: "Empty" first, then by description.
class TestCountries : public QObject
{
    Q_OBJECT

    static const std::vector<TImageComboItem> &Picker()
    {
        // Built on first use and kept until the program ends, so the reference returned stays
        // valid across the tests.
        static const TEditRepository repository;
        return repository.Find("ImageComboBoxItemCountries")->Items;
    }

    static qsizetype PositionOf(const QString &Description)
    {
        const auto &items = Picker();
        const auto found = std::find_if(items.begin(), items.end(),
                                        [&](const TImageComboItem &Item) { return Item.Description == Description; });
        // A description that is missing gives -1. In the neighbour test that can never equal the
        // expected position, which is at least 1 once the first name is found.
        return found == items.end() ? -1 : found - items.begin();
    }

private slots:
    void codesAreTheFlagOrder()
    {
        const auto list = CountryList();
        QCOMPARE(list.size(), std::size_t(241));
        // Strictly less, so a code listed twice fails as well as one out of order.
        for (std::size_t i = 1; i < list.size(); ++i)
            QVERIFY2(qstrcmp(list[i - 1].Code, list[i].Code) < 0, list[i].Code);
        QCOMPARE(CountryImageIndex("AD"), 0);
        QCOMPARE(CountryImageIndex("CS"), 48);
        QCOMPARE(CountryImageIndex("ZW"), 240);
        QCOMPARE(CountryImageIndex("zw"), -1);
        QCOMPARE(CountryImageIndex(""), -1);
    }

    void pickerStartsWithEmptyThenAlphabetical()
    {
        const auto &items = Picker();
        QCOMPARE(items.size(), std::size_t(242));
        const QStringList expected = {"Empty", "Afghanistan", "Aland Islands", "Albania", "Algeria"};
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(items[i].Description, expected[i]);
        QCOMPARE(items[0].Value.toString(), QString());
        QCOMPARE(items[0].ImageIndex, -1);
        QCOMPARE(items.back().Description, QString("Zimbabwe"));
    }

    void neighbours_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("Ukraine after Uganda") << "Uganda" << "Ukraine";
        QTest::newRow("Ukraine before UAE") << "Ukraine" << "United Arab Emirates";
        // The second characters decide: '.' (0x2E) comes before 'g' (0x67).
        QTest::newRow("dot before letters") << "U.S. Virgin Islands" << "Uganda";
        QTest::newRow("case ignored") << "The Gambia" << "Timor-Leste";
        // The first 14 characters agree, the blank included, so the shorter text comes first.
        QTest::newRow("trailing blank shorter") << "United States " << "United States Minor Outlying Islands";
        QTest::newRow("comma before letters") << "Congo" << "Congo, Democratic Republic";
    }
    void neighbours()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QVERIFY2(PositionOf(before) >= 0, qPrintable(before));
        QCOMPARE(PositionOf(after), PositionOf(before) + 1);
    }

    void itemsKeepValueAndFlag_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("image");
        QTest::newRow("first code") << "Andorra" << "AD" << 0;
        QTest::newRow("withdrawn code") << "Netherlands Antilles" << "AN" << 7;
        QTest::newRow("trailing blank") << "Bhutan " << "BT" << 30;
        QTest::newRow("last code") << "Zimbabwe" << "ZW" << 240;
    }
    void itemsKeepValueAndFlag()
    {
        QFETCH(QString, description);
        QFETCH(QString, code);
        QFETCH(int, image);
        const qsizetype position = PositionOf(description);
        // Rejects a missing description (-1) and also position 0, which belongs to the "Empty"
        // entry.
        QVERIFY(position > 0);
        QCOMPARE(Picker()[position].Value.toString(), code);
        QCOMPARE(Picker()[position].ImageIndex, image);
    }

    void shortListsStayAsTheyAre()
    {
        // One item has no neighbour to be compared with, so sorting must leave it as it is.
        std::vector<TCountryItem> one = {{"ZW", "Zimbabwe", 240}};
        SortCountryItems(one);
        QCOMPARE(one.front().Value, QString("ZW"));
    }

    // Services name countries where the collection stores codes.
    void codeOfName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        // The rows below expect letter case and outer blanks to be ignored, and an empty code for
        // whatever is not a whole description, be it a prefix or a code itself.
        QTest::newRow("description") << "Sweden" << "SE";
        QTest::newRow("letter case") << "united KINGDOM" << "GB";
        QTest::newRow("description with a trailing blank") << "United States" << "US";
        QTest::newRow("blanks around the name") << "  Iran " << "IR";
        QTest::newRow("withdrawn code") << "Serbia and Montenegro" << "CS";
        QTest::newRow("region") << "Europe" << "";
        QTest::newRow("short name the table lacks") << "UK" << "";
        QTest::newRow("code") << "SE" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("prefix of a description") << "United" << "";
    }
    void codeOfName()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QCOMPARE(CountryCodeOfName(name), code);
    }
};

KRV_TEST_MAIN(TestCountries)
#include "tst_countries.moc"
