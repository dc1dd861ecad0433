#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

namespace krvtest {

TTestEnvironment::TTestEnvironment()
    : FDir(QDir::tempPath() + "/korvane-test-XXXXXX")
{
    const QString root = FDir.path();
    // Others may pass through, never list: a test running as root reaches a folder it hands
    // over to an unprivileged user.
    QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ExeGroup | QFileDevice::ExeOther);
    for (const char *sub : {"config", "data", "home", "tmp"})
        QDir(root).mkpath(sub);
    qputenv("XDG_CONFIG_HOME", (root + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (root + "/data").toUtf8());
    qputenv("HOME", (root + "/home").toUtf8());
    qputenv("TMPDIR", (root + "/tmp").toUtf8());
}

QString TestDataPath(const QString &RelativePath)
{
    return QStringLiteral(KRV_TEST_DATA_DIR) + "/" + RelativePath;
}

} // namespace krvtest
