// korvane-bench filter on a small collection: it runs the window's filters to the end and
// prints its figures as its last line.

#include "support/TNewCollection.h"
#include "support/TProgramRun.h"
#include "support/TestEnvironment.h"

#include <QRegularExpression>

class TestBenchFilter : public QObject
{
    Q_OBJECT

private slots:
    void printsItsLine()
    {
        krvtest::TNewCollection collection;
        collection.Module.ExecSQL(QStringLiteral(
            "INSERT INTO Releases (Artist, ReleaseName, GenreId, StatusId, ReleaseYear) VALUES"
            " ('Heart', 'Dreamboat Annie', 5, 1, 1976), ('Eels', 'Beautiful Freak', 6, 3, 1996),"
            " ('Yes', 'Fragile', 5, 1, 1971), ('Cher', 'Believe', 6, 4, 1998);"
            "INSERT INTO Tracks (ReleaseId, Artist, TrackNo, TrackTitle) SELECT ID, Artist, n, 'Track' FROM Releases,"
            " (SELECT 1 AS n UNION ALL SELECT 2)"));
        collection.Module.Disconnect();

        const krvtest::TProgramRun bench = krvtest::RunBench({QStringLiteral("filter"), collection.Path()});
        QVERIFY2(bench.ExitCode == 0, qPrintable(bench.Errors));
        QVERIFY2(!bench.Errors.contains(QStringLiteral("message:")), qPrintable(bench.Errors));
        const QStringList lines = bench.Output.trimmed().split(u'\n');
        static const QRegularExpression figures(QStringLiteral(
            "^keystroke_ms=[0-9.]+ narrowing_ms=[0-9.]+ az_ms=[0-9.]+ status_ms=[0-9.]+ builder_ms=[0-9.]+ raw_like_ms=[0-9.]+"
            " selected_albums_ms=[0-9.]+ selected_tracks_ms=[0-9.]+ selected_thumbs_ms=[0-9.]+"
            " selected_cards_ms=[0-9.]+ selected_grouped_ms=[0-9.]+$"));
        QVERIFY2(figures.match(lines.last()).hasMatch(), qPrintable(lines.last()));
        // The builder's tree: genres 5 or 6, 1970 to 1999, an "e" in the artist.
        QVERIFY2(lines.join(u'\n').contains(QStringLiteral("builder_rows=4")), qPrintable(lines.join(u'\n')));
        // The search by artist for "H" keeps Heart and Cher: their releases, and their tracks,
        // stay selected through Show all in every view.
        QVERIFY2(lines.join(u'\n').contains(QStringLiteral("selected_albums=2 selected_tracks=4 selected_thumbs=2 "
                                                            "selected_cards=2 selected_grouped=2")),
                 qPrintable(lines.join(u'\n')));
    }
};

KRV_TEST_MAIN(TestBenchFilter)
#include "tst_benchfilter.moc"
