#include "core/dmImages.h"
#include "core/dmMain.h"
#include "core/uFileUtils.h"
#include "core/uTypes.h"
#include "support/TMessageBoxes.h"
#include "support/TestEnvironment.h"
#include "ui/editing/frmEditRelease.h"
#include "ui/lists/frmStats.h"
#include "ui/mainwindow/frmMain.h"
#include "ui/mainwindow/frmMainCommands.h"
#include "ui/uThemes.h"
#include "ui/widgets/grid/TGridGroupByBox.h"
#include "ui/widgets/grid/TGridMain.h"
#include "ui/widgets/grid/TGridTableView.h"
#include "ui/widgets/ribbon/TRibbon.h"

#include <cmath>

#include <QDir>
#include <QHash>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

Q_DECLARE_METATYPE(TRibbonStyle)

namespace {

// WCAG 2 relative luminance and contrast ratio (1 to 21).
double Luminance(QRgb Colour)
{
    const auto channel = [](int Value) {
        const double c = Value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(Colour)) + 0.7152 * channel(qGreen(Colour)) + 0.0722 * channel(qBlue(Colour));
}

double ContrastRatio(QRgb A, QRgb B)
{
    const double a = Luminance(A);
    const double b = Luminance(B);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The contrast of the text drawn in Area of a window's picture: the background is the
// area's commonest colour, the text the colour farthest from it (a glyph's full pixels).
double TextContrast(const QImage &Window, const QRect &Area)
{
    QHash<QRgb, int> counts;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            ++counts[Window.pixel(x, y) | 0xff000000];
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, ContrastRatio(it.key(), background));
    return best;
}

QRect AreaIn(const QWidget &Window, const QWidget &Widget, const QRect &Rect)
{
    return QRect(Widget.mapTo(&Window, Rect.topLeft()), Rect.size());
}

// The lowest text contrast among the labels with a text shown on Page.
double LabelsContrast(const QWidget &Window, const QImage &Picture, const QWidget &Page)
{
    double lowest = 21;
    int measured = 0;
    for (const QLabel *label : Page.findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().trimmed().isEmpty() || !label->pixmap().isNull())
            continue;
        lowest = std::min(lowest, TextContrast(Picture, AreaIn(Window, *label, label->contentsRect())));
        ++measured;
    }
    return measured ? lowest : 0;
}

// The lowest text contrast among the captions of a tab bar (inside their borders).
double TabsContrast(const QWidget &Window, const QImage &Picture, const QTabBar &Tabs)
{
    double lowest = 21;
    for (int tab = 0; tab < Tabs.count(); ++tab)
        lowest = std::min(lowest, TextContrast(Picture, AreaIn(Window, Tabs, Tabs.tabRect(tab).adjusted(4, 4, -4, -4))));
    return Tabs.count() ? lowest : 0;
}

// The lowest text contrast among the captions of the tool buttons shown on Box.
double ToolButtonsContrast(const QWidget &Window, const QImage &Picture, const QWidget &Box)
{
    double lowest = 21;
    int measured = 0;
    for (const QToolButton *button : Box.findChildren<QToolButton *>()) {
        if (!button->isVisible() || button->text().isEmpty())
            continue;
        lowest = std::min(lowest, TextContrast(Picture, AreaIn(Window, *button, button->rect().adjusted(3, 3, -3, -3))));
        ++measured;
    }
    return measured ? lowest : 0;
}

// The group-by box's order button ("chip") of a table grouped by one column: the area of its
// order arrow (the icon, at the left of the caption) and of its caption.
struct TChipAreas
{
    QRect Arrow;
    QRect Caption;
};

TChipAreas ChipAreas(const QWidget &Window, const TGridTableView &Table)
{
    const auto *box = Table.findChild<TGridGroupByBox *>();
    for (const QToolButton *chip : box->findChildren<QToolButton *>()) {
        if (!chip->isVisible() || chip->icon().isNull())
            continue;
        const QSize icon = chip->iconSize();
        const QRect face = chip->rect().adjusted(3, 3, -3, -3);
        const QRect arrow(face.left(), (chip->height() - icon.height()) / 2, icon.width() + 2, icon.height());
        const QRect caption = face.adjusted(arrow.width() + 2, 0, 0, 0);
        return {AreaIn(Window, *chip, arrow), AreaIn(Window, *chip, caption)};
    }
    qFatal("no group chip");
}

// The area of the glyph of a push button with an icon: alone it stands in the middle, beside a
// caption the two stand together in the middle.
QRect GlyphArea(const QWidget &Window, const QPushButton &Button)
{
    const QSize icon = Button.iconSize();
    const int captionWidth = Button.text().isEmpty() ? -4 : Button.fontMetrics().horizontalAdvance(Button.text());
    const int labelWidth = icon.width() + 4 + captionWidth;
    const QPoint centre = Button.rect().center();
    const QRect glyph(centre.x() - labelWidth / 2, centre.y() - icon.height() / 2 + 1, icon.width(), icon.height());
    return AreaIn(Window, Button, glyph.adjusted(-1, -1, 1, 1));
}

QImage Shown(QWidget &Window)
{
    Window.show();
    if (!QTest::qWaitForWindowExposed(&Window))
        qFatal("window not exposed");
    QCoreApplication::processEvents();
    return Window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// WCAG's least contrast of text, and of the graphics one needs to see (arrows, glyphs).
double LeastContrast(const QString &Kind)
{
    return Kind.contains(QLatin1String("arrow")) || Kind.contains(QLatin1String("glyph")) ? 3 : 4.5;
}

// The themes whose windows are light, whose contrast every theme keeps.
constexpr std::array LightThemes{0, 2, 3, 5, 6, 7};

} // namespace

class TestTheme : public QObject
{
    Q_OBJECT

    // Text contrast of each kind of text, by theme.
    using TContrasts = QMap<QString, double>;
    QMap<int, TContrasts> FContrasts;
    QStringList FMessages;

    // The release editor's labels on two pages and its page tabs, the A-Z letters of the main
    // window, the statistics window's tabs, all under Theme.
    TContrasts MeasureContrasts(int Theme)
    {
        ThemeIndex = Theme;
        ColorSchemeAccentIndex = 0;
        TContrasts contrasts;
        TDataModuleMain module;
        TKRVMainForm form;
        form.Commands->Action(QStringLiteral("actQuickFilter"))->trigger();
        const QImage main = Shown(form);
        // All letters at once: a thin one alone ("I") may have no pixel of full colour.
        QRect letters;
        for (const QToolButton *letter : form.btnLetters)
            letters |= AreaIn(form, *letter, letter->rect().adjusted(3, 3, -3, -3));
        contrasts["A-Z letters"] = TextContrast(main, letters);
        MeasureGroupChipAndFilterBox(form, Theme, contrasts);
        {
            TReleaseEditForm editor(&form);
            editor.resize(900, 650);
            auto *pages = editor.findChild<QTabWidget *>();
            QImage picture = Shown(editor);
            contrasts["editor tabs"] = TabsContrast(editor, picture, *pages->tabBar());
            contrasts["editor labels, general"] = LabelsContrast(editor, picture, *pages->currentWidget());
            pages->setCurrentIndex(1);
            picture = Shown(editor);
            contrasts["editor labels, additional"] = LabelsContrast(editor, picture, *pages->currentWidget());
            MeasureTrackButtons(editor, contrasts);
            editor.reject();
        }
        {
            TStatsForm stats(&form);
            stats.resize(900, 600);
            const QImage picture = Shown(stats);
            contrasts["statistics tabs"] = TabsContrast(stats, picture, *stats.GridStats->tabBar());
        }
        return contrasts;
    }

    // The album table grouped by status, with the status filter on: the group chip's caption and
    // arrow, made under Theme and made under "White" before a switch to Theme, and the filter
    // box's text and buttons.
    static void MeasureGroupChipAndFilterBox(TKRVMainForm &Form, int Theme, TContrasts &Contrasts)
    {
        Form.Commands->Action(QLatin1String(ViewActionNames[mvAlbumTable]))->trigger();
        auto &table = static_cast<TGridTableView &>(*Form.GridMain->View(mvAlbumTable));
        const QString status = table.Name() + QStringLiteral("StatusId");
        table.GroupBy(status);
        const QList<QAction *> statuses = Form.Commands->rpmStatusFilter->actions();
        const auto inCollection = std::find_if(statuses.begin(), statuses.end(), [](const QAction *Status) {
            return !Status->isSeparator() && Status->data().toInt() == 1;
        });
        QVERIFY(inCollection != statuses.end());
        (*inCollection)->trigger();
        QImage picture = Shown(Form);
        TChipAreas chip = ChipAreas(Form, table);
        Contrasts["group chip arrow"] = TextContrast(picture, chip.Arrow);
        Contrasts["group chip caption"] = TextContrast(picture, chip.Caption);
        const auto &filterBox = *table.findChild<QWidget *>(QStringLiteral("GridFilterBox"));
        Contrasts["filter box text"] = LabelsContrast(Form, picture, filterBox);
        Contrasts["filter box buttons"] = ToolButtonsContrast(Form, picture, filterBox);

        Form.ApplyRibbonTheme(0, 0);
        table.Ungroup(status);
        table.GroupBy(status);
        Form.ApplyRibbonTheme(Theme, 0);
        picture = Shown(Form);
        chip = ChipAreas(Form, table);
        Contrasts["group chip arrow, made under White"] = TextContrast(picture, chip.Arrow);
        Contrasts["group chip caption, made under White"] = TextContrast(picture, chip.Caption);
    }

    // The glyphs of the buttons beside (move up and down) and under (add, edit, remove) the
    // release editor's tracks, with the middle one of three tracks focused, so that all of them
    // are enabled.
    static void MeasureTrackButtons(TReleaseEditForm &Editor, TContrasts &Contrasts)
    {
        auto *pages = Editor.findChild<QTabWidget *>();
        pages->setCurrentWidget(Editor.findChild<QWidget *>(QStringLiteral("tsTracks")));
        QVERIFY(Editor.GridTracksDBTableView->FocusRecord(1));
        const QStringList names{"btnAddTrack", "btnEditTrack", "btnRemoveTrack", "btnMoveTrackUp", "btnMoveTrackDown"};
        for (const QString &name : names) {
            auto *button = Editor.findChild<QPushButton *>(name);
            QVERIFY2(button, qPrintable(name));
            QTRY_VERIFY2(button->isEnabled(), qPrintable(name));
        }
        const QImage picture = Shown(Editor);
        for (const QString &name : names) {
            const auto &button = *Editor.findChild<QPushButton *>(name);
            Contrasts["tracks button glyph " + name] = TextContrast(picture, GlyphArea(Editor, button));
        }
    }

private slots:
    void initTestCase()
    {
        InstallIconTheme();
        InitializeGlobals();
        krvtest::RecordMessages(FMessages);
        DBPath = QDir(GetTempFolder()).filePath(QStringLiteral("themes.db"));
        TDataModuleMain module;
        module.CreateDatabase(DBPath, TDataModuleMain::GetNewDatabaseScript());
        module.OpenDatabase(DBPath);
        module.ExecSQL(QStringLiteral("INSERT INTO Releases (Artist, ReleaseName, StatusId) VALUES ('Miles Davis', 'Kind of Blue', 1);"
                                      "INSERT INTO Tracks (ReleaseId, TrackNo, TrackTitle) VALUES"
                                      " (1, 1, 'So What'), (1, 2, 'Freddie Freeloader'), (1, 3, 'Blue in Green')"));
    }
    void cleanupTestCase() { FinalizeGlobals(); }

    // Every theme draws the editor's labels, tabs and track buttons' glyphs, the A-Z letters,
    // the album table's group chip and filter box and the statistics tabs with at least the
    // contrast (WCAG) of the light themes, and never below WCAG's least.
    void textContrast_data()
    {
        QTest::addColumn<int>("theme");
        for (int theme = 0; theme < int(RibbonThemes.size()); ++theme)
            QTest::newRow(RibbonThemes[theme].Caption) << theme;
    }
    void textContrast()
    {
        QFETCH(int, theme);
        if (FContrasts.isEmpty())
            for (int light : LightThemes)
                FContrasts[light] = MeasureContrasts(light);
        const TContrasts contrasts = FContrasts.contains(theme) ? FContrasts[theme] : MeasureContrasts(theme);
        QStringList unreadable;
        for (auto it = contrasts.cbegin(); it != contrasts.cend(); ++it) {
            double floor = 21;
            for (int light : LightThemes)
                floor = std::min(floor, FContrasts[light][it.key()]);
            QVERIFY2(floor >= LeastContrast(it.key()), qPrintable(it.key() + QStringLiteral(": %1").arg(floor)));
            if (it.value() < floor)
                unreadable << QStringLiteral("%1: %2 against the light themes' %3")
                                  .arg(it.key()).arg(it.value(), 0, 'f', 2).arg(floor, 0, 'f', 2);
        }
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral("; "))));
        QVERIFY(FMessages.isEmpty());
    }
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
