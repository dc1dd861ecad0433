#pragma once
// A UTF-8 text file written in large blocks; a failure to create or write it throws
// std::runtime_error with the reason.

#include <QByteArray>
#include <QFile>
#include <QString>

class TTextFileWriter
{
public:
    explicit TTextFileWriter(const QString &FileName);
    TTextFileWriter &operator<<(const QString &Text);
    TTextFileWriter &operator<<(const char *Text);
    // Writes what is left and closes the file.
    void Close();

private:
    void Flush();
    [[noreturn]] void Fail() const;

    QFile FFile;
    QByteArray FBuffer;
};
