// korvane-bench sort on a small collection: it sorts in every view to the end, keeps the
// selection it times, and prints its figures as its last line.

#include "support/TNewCollection.h"
#include "support/TProgramRun.h"
#include "support/TestEnvironment.h"

#include <QRegularExpression>

class TestBenchSort : public QObject
{
    Q_OBJECT

private slots:
    void printsItsLine()
    {
        krvtest::TNewCollection collection;
        collection.Module.ExecSQL(QStringLiteral(
            "INSERT INTO Releases (Artist, ReleaseName, GenreId) VALUES"
            " ('Heart', 'Dreamboat Annie', 5), ('Eels', 'Beautiful Freak', 6), ('Yes', 'Fragile', 5),"
            " ('Cher', 'Believe', 6);"
            "INSERT INTO Tracks (ReleaseId, Artist, TrackNo, TrackTitle) SELECT ID, Artist, n, 'Track' FROM Releases,"
            " (SELECT 1 AS n UNION ALL SELECT 2)"));
        collection.Module.Disconnect();

        const krvtest::TProgramRun bench = krvtest::RunBench({QStringLiteral("sort"), collection.Path()});
        QVERIFY2(bench.ExitCode == 0, qPrintable(bench.Errors));
        QVERIFY2(!bench.Errors.contains(QStringLiteral("message:")), qPrintable(bench.Errors));
        const QStringList lines = bench.Output.trimmed().split(u'\n');
        static const QRegularExpression figures(QStringLiteral(
            "^albums_ms=[0-9.]+ albums_selected_ms=[0-9.]+ tracks_ms=[0-9.]+ tracks_selected_ms=[0-9.]+"
            " thumbs_ms=[0-9.]+ thumbs_selected_ms=[0-9.]+ cards_ms=[0-9.]+ cards_selected_ms=[0-9.]+"
            " grouped_ms=[0-9.]+ grouped_selected_ms=[0-9.]+ group_ms=[0-9.]+ group_selected_ms=[0-9.]+"
            " raw_tracks_ms=[0-9.]+ raw_albums_ms=[0-9.]+$"));
        QVERIFY2(figures.match(lines.last()).hasMatch(), qPrintable(lines.last()));
        // The search by artist for "H" keeps Heart and Cher: their releases, and their tracks,
        // stay selected through the sort in every view.
        QVERIFY2(lines.join(u'\n').contains(QStringLiteral(
                     "selected_albums=2 kept_albums=2 selected_tracks=4 kept_tracks=4 selected_thumbs=2 kept_thumbs=2"
                     " selected_cards=2 kept_cards=2 selected_grouped=2 kept_grouped=2 selected_group=2 kept_group=2")),
                 qPrintable(lines.join(u'\n')));
    }
};

KRV_TEST_MAIN(TestBenchSort)
#include "tst_benchsort.moc"
