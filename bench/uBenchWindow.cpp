#include "bench/uBenchWindow.h"

#include "core/uDialogs.h"

#include <cstdio>
#include <stdexcept>

TPrivateUserFolders::TPrivateUserFolders()
{
    if (!FRoot.isValid())
        throw std::runtime_error("no temporary folder");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(FRoot.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(FRoot.filePath(QStringLiteral("data"))));
}

void PrintMessageBoxes()
{
    SetMessageDlgHandler([](QWidget *, const QString &Text, const QString &, TMsgDlgType, TMsgDlgButtons) {
        std::fprintf(stderr, "korvane-bench: message: %s\n", qPrintable(Text));
        return int(mrOk);
    });
}
