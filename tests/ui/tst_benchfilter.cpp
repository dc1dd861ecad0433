// korvane-bench filter on a small collection: it runs the window's filters to the end and
// prints its figures as its last line.

#include "support/TNewCollection.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QProcess>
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
            " ('Yes', 'Fragile', 5, 1, 1971), ('Cher', 'Believe', 6, 4, 1998)"));
        collection.Module.Disconnect();

        QProcess bench;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        bench.setProcessEnvironment(environment);
        bench.start(QCoreApplication::applicationDirPath() + QStringLiteral("/korvane-bench"),
                    {QStringLiteral("filter"), collection.Path()});
        QVERIFY(bench.waitForFinished(120000));
        const QString errors = QString::fromLocal8Bit(bench.readAllStandardError());
        QVERIFY2(bench.exitStatus() == QProcess::NormalExit && bench.exitCode() == 0, qPrintable(errors));
        QVERIFY2(!errors.contains(QStringLiteral("message:")), qPrintable(errors));
        const QStringList lines = QString::fromLocal8Bit(bench.readAllStandardOutput()).trimmed().split(u'\n');
        static const QRegularExpression figures(QStringLiteral(
            "^keystroke_ms=[0-9.]+ az_ms=[0-9.]+ status_ms=[0-9.]+ builder_ms=[0-9.]+ raw_like_ms=[0-9.]+$"));
        QVERIFY2(figures.match(lines.last()).hasMatch(), qPrintable(lines.last()));
        // The builder's tree: genres 5 or 6, 1970 to 1999, an "e" in the artist.
        QVERIFY2(lines.join(u'\n').contains(QStringLiteral("builder_rows=4")), qPrintable(lines.join(u'\n')));
    }
};

KRV_TEST_MAIN(TestBenchFilter)
#include "tst_benchfilter.moc"
