/*
 * Feeds Format with one table row at a time: formats_data supplies a format string, its arguments
 * and the expected text, and Qt Test runs formats once for each row.
 */
#include "core/uFormat.h"
#include "support/TestEnvironment.h"

class TestFormat : public QObject
{
    Q_OBJECT
private slots:
    void formats_data()
    {
        QTest::addColumn<QString>("fmt");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("strings") << "[%s] %s" << QVariantList{"a", "b"} << "[a] b";
        QTest::newRow("zero padded") << "%.2d-%.2d" << QVariantList{5, 12} << "05-12";
        QTest::newRow("negative padded") << "%.3d" << QVariantList{-7} << "-007";
        QTest::newRow("percent") << "100%% %d" << QVariantList{1} << "100% 1";
        QTest::newRow("float") << "%.2f" << QVariantList{3.14159} << "3.14";
        // Without a precision %f gives two decimals, where C's printf would give six.
        QTest::newRow("float default") << "%f" << QVariantList{2.5} << "2.50";
        QTest::newRow("grouped") << "%.0n" << QVariantList{1234567} << "1,234,567";
        QTest::newRow("width") << "[%5s|%-5s]" << QVariantList{"ab", "cd"} << "[   ab|cd   ]";
        QTest::newRow("hex") << "%x" << QVariantList{255} << "FF";
        QTest::newRow("missing argument") << "%s and %s" << QVariantList{"one"} << "one and ";
        // The doubled percent sign becomes one and takes no argument, so 3A is plain text and 9
        // and 4 go to the two %.2d.
        QTest::newRow("escaped colon") << "%.2d%%3A%.2d" << QVariantList{9, 4} << "09%3A04";
    }
    void formats()
    {
        QFETCH(QString, fmt);
        QFETCH(QVariantList, args);
        QFETCH(QString, expected);
        QCOMPARE(Format(fmt, args), expected);
    }
};

KRV_TEST_MAIN(TestFormat)
#include "tst_format.moc"
