#pragma once
// The product configuration record read from reg.enc beside the executable.

#include <QString>

#include <stdexcept>

// reg.enc cannot be opened; the message names the file's full path and the reason.
class EFOpenError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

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

// Fills Info from the file's document element, attributes by their exact names. A file that
// cannot be opened throws EFOpenError; a damaged envelope throws the errors of
// DecodeFileStream (Encryption.h), all std::runtime_error with a message for the user.
// Content without an XML document leaves the fields empty.
void ReadOEMInfo(const QString &FileName, TOEMInfo &Info);
