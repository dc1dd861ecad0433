#include "TCommaLocale.h"

#include <clocale>

#include <QLocale>
#include <QProcess>

namespace krvtest {

namespace {

const char *const GermanLocale = "de_DE.UTF-8";

// An installed German locale, else one built into Folder and found through LOCPATH.
bool MakeGermanAvailable(const QString &Folder, int Category)
{
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8"})
        if (std::setlocale(Category, name))
            return true;
    const int rc = QProcess::execute(QStringLiteral("localedef"),
        {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
         Folder + QLatin1Char('/') + QLatin1String(GermanLocale)});
    if (rc < 0)
        return false;
    qputenv("LOCPATH", Folder.toLocal8Bit());
    return std::setlocale(Category, GermanLocale) != nullptr;
}

} // namespace

bool SetCommaNumericLocale(const QString &Folder)
{
    return MakeGermanAvailable(Folder, LC_NUMERIC);
}

TCommaLocale::TCommaLocale(const QString &Folder)
    : FOldLocale(std::setlocale(LC_ALL, nullptr)), FOldLcAll(qgetenv("LC_ALL")), FOldLocPath(qgetenv("LOCPATH"))
{
    FSet = MakeGermanAvailable(Folder, LC_ALL);
    if (!FSet)
        return;
    // As QCoreApplication does at start: the C library's locale from the environment.
    qputenv("LC_ALL", GermanLocale);
    FSet = std::setlocale(LC_ALL, "") != nullptr;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

TCommaLocale::~TCommaLocale()
{
    QLocale::setDefault(QLocale::c());
    qputenv("LC_ALL", FOldLcAll);
    if (FOldLocPath.isNull())
        qunsetenv("LOCPATH");
    else
        qputenv("LOCPATH", FOldLocPath);
    std::setlocale(LC_ALL, FOldLocale.c_str());
}

} // namespace krvtest
