#include "support/TestEnvironment.h"
#include "ui/uThemes.h"
#include "ui/widgets/ribbon/TRibbon.h"

#include <QSet>
#include <QSignalSpy>

Q_DECLARE_METATYPE(TRibbonStyle)

class TestTheme : public QObject
{
    Q_OBJECT
private slots:
    // Each theme from a ribbon that shows theme 4 (2010, "Black") with the purple accent.
    void themeTable_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<TRibbonStyle>("style");
        QTest::addColumn<QString>("scheme");
        QTest::newRow("0") << 0 << rs2013 << "White";
        QTest::newRow("1") << 1 << rs2013 << "DarkGray";
        QTest::newRow("2") << 2 << rs2013 << "LightGray";
        QTest::newRow("3") << 3 << rs2010 << "Blue";
        QTest::newRow("4") << 4 << rs2010 << "Black";
        QTest::newRow("5") << 5 << rs2010 << "Silver";
        QTest::newRow("6") << 6 << rs2007 << "Blue";
        QTest::newRow("7") << 7 << rs2007 << "Silver";
        QTest::newRow("8") << 8 << rs2007 << "Black";
        QTest::newRow("9 keeps the scheme") << 9 << rs2013 << "Black";
        QTest::newRow("-1 keeps the scheme") << -1 << rs2013 << "Black";
        QTest::newRow("INT_MIN keeps the scheme") << std::numeric_limits<int>::min() << rs2013 << "Black";
        QTest::newRow("INT_MAX keeps the scheme") << std::numeric_limits<int>::max() << rs2013 << "Black";
    }
    void themeTable()
    {
        QFETCH(int, theme);
        QFETCH(TRibbonStyle, style);
        QFETCH(QString, scheme);
        TRibbon ribbon;
        SetRibbonTheme(&ribbon, 4, rcsaPurple);
        SetRibbonTheme(&ribbon, theme, rcsaPurple);
        QCOMPARE(ribbon.Style(), style);
        QCOMPARE(ribbon.ColorSchemeName(), scheme);
        QCOMPARE(ribbon.ColorSchemeAccent(), rcsaPurple);
    }

    // Accents from a ribbon that shows the green accent.
    void accentTable_data()
    {
        QTest::addColumn<int>("accent");
        QTest::addColumn<int>("expected");
        QTest::newRow("yellow") << 0 << int(rcsaYellow);
        QTest::newRow("blue") << 1 << int(rcsaBlue);
        QTest::newRow("green") << 2 << int(rcsaGreen);
        QTest::newRow("orange") << 3 << int(rcsaOrange);
        QTest::newRow("purple") << 4 << int(rcsaPurple);
        QTest::newRow("5 keeps the accent") << 5 << int(rcsaGreen);
        QTest::newRow("-1 keeps the accent") << -1 << int(rcsaGreen);
        QTest::newRow("large keeps the accent") << 1000 << int(rcsaGreen);
    }
    void accentTable()
    {
        QFETCH(int, accent);
        QFETCH(int, expected);
        TRibbon ribbon;
        SetRibbonTheme(&ribbon, 0, rcsaGreen);
        SetRibbonTheme(&ribbon, 3, accent);
        QCOMPARE(int(ribbon.ColorSchemeAccent()), expected);
        QCOMPARE(ribbon.Style(), rs2010);
    }

    void theme4WithAccent2IsBlack2010Green()
    {
        TRibbon ribbon;
        SetRibbonTheme(&ribbon, 4, 2);
        QCOMPARE(ribbon.Style(), rs2010);
        QCOMPARE(ribbon.ColorSchemeName(), QStringLiteral("Black"));
        QCOMPARE(ribbon.ColorSchemeAccent(), rcsaGreen);
        QCOMPARE(ribbon.Skin().Accent, RibbonAccentColor(rcsaGreen));
    }

    // The nine themes and five accents are nine and five different looks; the window colours
    // that the main window takes over follow the theme.
    void themesLookDifferent()
    {
        TRibbon ribbon;
        QSet<QString> sheets;
        QSet<QRgb> backgrounds;
        for (int theme = 0; theme < int(RibbonThemes.size()); ++theme) {
            SetRibbonTheme(&ribbon, theme, 0);
            sheets << ribbon.styleSheet();
            backgrounds << ribbon.BackgroundColor().rgb();
            QVERIFY(ribbon.BackgroundColor() != ribbon.TextColor());
        }
        QCOMPARE(sheets.size(), 9);
        QCOMPARE(backgrounds.size(), 9);
        QSet<QRgb> accents;
        for (int accent = 0; accent < RibbonColorSchemeAccentCount; ++accent) {
            SetRibbonTheme(&ribbon, 0, accent);
            accents << ribbon.Skin().Accent.rgb();
        }
        QCOMPARE(accents.size(), RibbonColorSchemeAccentCount);
    }

    // The ribbon is locked while the theme is set: restyled once, unlocked afterwards.
    void restyledOnceAndUnlocked()
    {
        TRibbon ribbon;
        QSignalSpy restyled(&ribbon, &TRibbon::SkinChanged);
        SetRibbonTheme(&ribbon, 7, 3);
        QCOMPARE(restyled.count(), 1);
        QVERIFY(!ribbon.IsLocked());
        QVERIFY(ribbon.updatesEnabled());
        SetRibbonTheme(nullptr, 7, 3); // no ribbon: nothing happens
    }

    void unknownSchemeNameIsIgnored()
    {
        TRibbon ribbon;
        ribbon.SetColorSchemeName(QStringLiteral("Silver"));
        ribbon.SetColorSchemeName(QStringLiteral("Chartreuse"));
        QCOMPARE(ribbon.ColorSchemeName(), QStringLiteral("Silver"));
    }
};

KRV_TEST_MAIN(TestTheme)
#include "tst_theme.moc"
