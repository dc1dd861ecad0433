/*
 * Loads the product record in three steps: the file is decoded into memory, the result is parsed
 * as XML, and the root element's attributes are copied through a table pairing each name with a
 * member of TOEMInfo. A further attribute needs only a member and a table row.
 */
#include "core/uOEM.h"

#include "core/Encryption.h"
#include "core/uXMLUtils.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace {

// The attributes in the order they are read; names are exact (letter case counts).
const std::pair<const char *, QString TOEMInfo::*> OEMAttributes[] = {
    {"Name", &TOEMInfo::Name},
    {"HomepageLink", &TOEMInfo::HomepageLink},
    {"OrderLink", &TOEMInfo::OrderLink},
    {"SupportLink", &TOEMInfo::SupportLink},
    {"Company", &TOEMInfo::Company},
    {"ShortCompanyName", &TOEMInfo::ShortCompanyName},
    {"Product", &TOEMInfo::Product},
    {"DISCOGS_API_KEY", &TOEMInfo::DISCOGS_API_KEY},
    {"DISCOGS_API_SECRET_KEY", &TOEMInfo::DISCOGS_API_SECRET_KEY},
    {"AMAZON_API_KEY", &TOEMInfo::AMAZON_API_KEY},
    {"AMAZON_API_KEY_PRIVATE", &TOEMInfo::AMAZON_API_KEY_PRIVATE},
    {"AmazonAffiliateName", &TOEMInfo::AmazonAffiliateName},
    {"HTTPAgent", &TOEMInfo::HTTPAgent},
};

// xmlHasProp gives the attribute itself, or null when it is absent. The cast works because libxml2
// attributes and nodes begin with the same fields.
QString ExactAttributeValue(xmlNode *Element, const char *Name)
{
    return NodeText(reinterpret_cast<xmlNode *>(xmlHasProp(Element, BAD_CAST Name)));
}

} // namespace

void ReadOEMInfo(const QString &FileName, TOEMInfo &Info)
{
    // Cleared before anything can throw, so a failed read leaves an empty record rather than the
    // previous values.
    Info = TOEMInfo();
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2")
                              .arg(QFileInfo(FileName).absoluteFilePath(), file.errorString())
                              .toStdString());
    QBuffer decoded;
    decoded.open(QIODevice::ReadWrite);
    DecodeFileStream(file, decoded, true);

    // Owns the whole tree; root points into it, so document must live until the last attribute is
    // read.
    const TXMLDocPtr document = LoadXMLDocFromBytes(decoded.data());
    xmlNode *root = DocumentElement(document.get());
    if (!root)
        return;
    for (const auto &[name, field] : OEMAttributes)
        Info.*field = ExactAttributeValue(root, name);
}
