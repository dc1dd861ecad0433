#pragma once
// The built program or bench started by a test, offscreen. The program runs with the test's
// settings and data folders until it quits right after its main window was shown.

#include <QString>
#include <QStringList>

namespace krvtest {

struct TProgramRun
{
    int ExitCode = -1; // -1 also when it crashed or did not finish in time
    QString Errors;    // its stderr, which holds the texts of the message boxes it showed
    QString Output;    // its stdout
};

// The program built next to the tests.
QString BuiltProgram();

TProgramRun RunProgram(const QString &Program = BuiltProgram(), const QStringList &Arguments = {});

// korvane-bench, built next to the tests, run to its end.
TProgramRun RunBench(const QStringList &Arguments);

} // namespace krvtest
