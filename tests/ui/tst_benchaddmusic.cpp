// korvane-bench addmusic with three barcodes on a new collection: the whole path through its
// in-process fake service and the add-music window runs, the releases are stored, and the
// figures are its last line.

#include "support/TNewCollection.h"
#include "support/TProgramRun.h"
#include "support/TestEnvironment.h"

#include <QRegularExpression>

class TestBenchAddMusic : public QObject
{
    Q_OBJECT

private slots:
    void printsItsLine()
    {
        krvtest::TNewCollection collection;
        collection.Module.Disconnect();

        const krvtest::TProgramRun bench = krvtest::RunBench(
            {QStringLiteral("addmusic"), collection.Path(), QStringLiteral("--barcodes"), QStringLiteral("3")});
        QVERIFY2(bench.ExitCode == 0, qPrintable(bench.Errors));
        QVERIFY2(!bench.Errors.contains(QStringLiteral("message:")), qPrintable(bench.Errors));
        const QStringList lines = bench.Output.trimmed().split(u'\n');
        static const QRegularExpression figures(
            QStringLiteral("^search_s=[0-9.]+ store_s=[0-9.]+ per_release_ms=[0-9.]+$"));
        QVERIFY2(figures.match(lines.last()).hasMatch(), qPrintable(lines.last()));
        QVERIFY2(lines.join(u'\n').contains(QStringLiteral("added=3")), qPrintable(lines.join(u'\n')));
        // The bench works on a copy.
        QCOMPARE(collection.Count(QStringLiteral("Releases")), 0);
    }
};

KRV_TEST_MAIN(TestBenchAddMusic)
#include "tst_benchaddmusic.moc"
