#pragma once
// The one exception type of the database layer: every failure of the file, the connection,
// a statement or a data-set operation reaches the caller as EDatabaseError with a message
// the user can read.

#include <stdexcept>

#include <QString>

class EDatabaseError : public std::runtime_error
{
public:
    // ErrorCode is SQLite's extended result code, or 0 when the error is the layer's own.
    explicit EDatabaseError(const QString &Message, int ErrorCode = 0)
        : std::runtime_error(Message.toStdString()), FMessage(Message), FErrorCode(ErrorCode)
    {
    }
    const QString &Message() const { return FMessage; }
    int ErrorCode() const { return FErrorCode; }

private:
    QString FMessage;
    int FErrorCode;
};
