#pragma once
// The product configuration record read from reg.enc beside the executable.

#include <QString>

struct TOEMInfo
{
    QString Name;
    QString Company;
    QString ShortCompanyName;
    QString Product;
    QString HomepageLink;
    QString OrderLink;
    QString SupportLink;
    QString DISCOGS_API_KEY;
    QString DISCOGS_API_SECRET_KEY;
    QString AMAZON_API_KEY;
    QString AMAZON_API_KEY_PRIVATE;
    QString AmazonAffiliateName;
    QString HTTPAgent;
};

// Fills Info from the file; a missing or damaged envelope throws (std::runtime_error with
// a message for the user), content without an XML document leaves the fields empty.
void ReadOEMInfo(const QString &FileName, TOEMInfo &Info);
