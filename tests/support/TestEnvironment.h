#pragma once
// Every test process runs with its own settings, data and temporary folders, so tests never
// touch the user's files and never see each other's.

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

namespace krvtest {

// Points XDG_CONFIG_HOME, XDG_DATA_HOME, HOME and TMPDIR at a fresh folder that lives as
// long as the returned object.
class TTestEnvironment
{
public:
    TTestEnvironment();

private:
    QTemporaryDir FDir;
};

// Path of a fixture under tests/data.
QString TestDataPath(const QString &RelativePath);

} // namespace krvtest

// Like QTEST_MAIN, with the private folders set up before the application exists.
#define KRV_TEST_MAIN(TestClass)                                  \
    int main(int argc, char **argv)                               \
    {                                                             \
        krvtest::TTestEnvironment environment;                    \
        QApplication app(argc, argv);                             \
        app.setAttribute(Qt::AA_Use96Dpi, true);                  \
        TestClass tc;                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                \
        return QTest::qExec(&tc, argc, argv);                     \
    }
