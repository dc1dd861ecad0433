#pragma once
// The parts of korvane-bench bulk that edit, regenerate and print (bench_bulkedit.cpp); each
// runs the program on the prepared collection File and returns its key=value figures.

#include <QString>
#include <QStringList>

QStringList MultiEditFigures(const QString &File);
// Works on a 2,000-release collection of its own, generated beside File.
QStringList RegenFigures(const QString &File);
QStringList CardPrintFigures(const QString &File);
