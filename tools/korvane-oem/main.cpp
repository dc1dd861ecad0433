// korvane-oem: writes and reads the BINARYSTREAM envelope of reg.enc with the build's key.
//   korvane-oem encode IN OUT   compressed and enciphered (method 3, default key)
//   korvane-oem decode IN OUT   the data of an envelope

#include "core/Encryption.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

const char *const Usage = "Usage: korvane-oem encode IN OUT\n"
                          "       korvane-oem decode IN OUT\n"
                          "encode writes IN as a compressed and enciphered envelope (method 3,\n"
                          "the build's default key); decode writes the data of the envelope IN.\n";

// Carries the message as UTF-8 up to main, which prints it and returns ExitFailure.
class EToolError : public std::runtime_error
{
public:
    explicit EToolError(const QString &Message)
        : std::runtime_error(Message.toStdString())
    {
    }
};

void OpenInput(QFile &Input)
{
    if (!Input.open(QIODevice::ReadOnly))
        throw EToolError(QStringLiteral("Cannot open file \"%1\". %2")
                             .arg(Input.fileName(), Input.errorString()));
}

// Refuses empty input before anything is written. The caller has already opened both files and
// commits the output afterwards.
void Encode(QFile &Input, QSaveFile &Output)
{
    if (Input.size() == 0)
        throw EToolError(QStringLiteral("\"%1\" is empty: nothing to encode")
                             .arg(Input.fileName()));
    TEncryption::Encode(Input, Output, QByteArray(), true, tetTwoFish);
}

void Decode(QFile &Input, QSaveFile &Output)
{
    // peek leaves the read position at the start, so TEncryption::Decode still sees the 12-byte
    // mark. A file shorter than the mark fails this test as well.
    if (!Input.peek(12).startsWith("BINARYSTREAM"))
        throw EToolError(QStringLiteral("\"%1\" is not a BINARYSTREAM envelope")
                             .arg(Input.fileName()));
    TEncryption::Decode(Input, Output, QByteArray());
}

// Expects a command already checked by main, since anything other than "encode" is decoded.
// QSaveFile collects the output in a temporary file that replaces OUT only on commit; an exception
// before that discards it and leaves an earlier OUT as it was.
void Run(const QString &Command, const QString &InputName, const QString &OutputName)
{
    QFile input(InputName);
    OpenInput(input);
    QSaveFile output(OutputName);
    if (!output.open(QIODevice::WriteOnly))
        throw EToolError(QStringLiteral("Cannot create file \"%1\". %2")
                             .arg(OutputName, output.errorString()));
    if (Command == QLatin1String("encode"))
        Encode(input, output);
    else
        Decode(input, output);
    // Write errors that QSaveFile noted along the way also surface here, so this result decides
    // whether the run succeeded.
    if (!output.commit())
        throw EToolError(QStringLiteral("Cannot write file \"%1\". %2")
                             .arg(OutputName, output.errorString()));
}

} // namespace

int main(int argc, char *argv[])
{
    const QString command = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // The count is tested first, which guarantees that argv[2] and argv[3] exist when Run is
    // called below.
    if (argc != 4 || (command != QLatin1String("encode") && command != QLatin1String("decode"))) {
        std::fputs(Usage, stderr);
        return ExitUsage;
    }
    // Errors thrown by the encryption code end here too if they derive from std::exception, and
    // give exit code 1 rather than the 2 for wrong usage.
    try {
        Run(command, QFile::decodeName(argv[2]), QFile::decodeName(argv[3]));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "korvane-oem: %s\n", error.what());
        return ExitFailure;
    }
    return 0;
}
