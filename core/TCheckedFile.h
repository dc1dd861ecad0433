#pragma once
// A file written through the system's own calls: a write the disk cuts short is carried on
// until it fails, and the first failure keeps its cause, so that nothing is lost unnoticed and
// the user reads why ("The disk is full."). Once a write has failed every later one fails too.

#include <QIODevice>
#include <QString>

// Why writing a file failed, as the user reads it, for the system's error number.
QString WriteFailureText(int ErrorNumber);

class TCheckedFile : public QIODevice
{
public:
    explicit TCheckedFile(const QString &FileName);
    ~TCheckedFile() override;

    const QString &FileName() const { return FFileName; }
    // Creates the file, or empties an existing one, for writing only.
    bool open(OpenMode Mode) override;
    // Closes without the checks of Finish.
    void close() override;
    bool isSequential() const override { return true; }
    // Writes everything to the disk and closes the file; false when any write, the sync or the
    // close failed (errorString() says why).
    bool Finish();
    // The system's error number of the first failure; 0 while none.
    int ErrorNumber() const { return FError; }

protected:
    qint64 readData(char *Data, qint64 Size) override;
    qint64 writeData(const char *Data, qint64 Size) override;

private:
    bool Failed(int ErrorNumber);

    QString FFileName;
    int FHandle = -1;
    int FError = 0;
};
