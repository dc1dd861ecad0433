#pragma once
// UTF-8 text written to an open file in large blocks; a failed write throws
// std::runtime_error with the file's reason.

#include <QByteArray>
#include <QString>

class QIODevice;

class TTextFileWriter
{
public:
    explicit TTextFileWriter(QIODevice &Output);
    TTextFileWriter &operator<<(const QString &Text);
    TTextFileWriter &operator<<(const char *Text);
    // Writes what is left.
    void Close();

private:
    void Flush();

    QIODevice &FOutput;
    QByteArray FBuffer;
};
