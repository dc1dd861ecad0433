#pragma once
// XML documents through libxml2 and case-insensitive look-ups in their node trees. Names of
// elements and attributes are compared without regard to the case of A-Z only; every other
// character must match exactly. Documents are parsed without network access, without entity
// substitution and without loading external DTDs.

#include <memory>

#include <QByteArray>
#include <QString>

#include <libxml/tree.h>

struct TXMLDocDeleter
{
    void operator()(xmlDoc *Doc) const;
};
using TXMLDocPtr = std::unique_ptr<xmlDoc, TXMLDocDeleter>;

// The options every document of the program is parsed with.
int SafeXMLParseOptions();

// Null when the text does not parse or has no document element; parse errors are swallowed.
// The text is already decoded, so an encoding named in its declaration is ignored.
TXMLDocPtr CreateXMLDocFromText(const QString &Text);
// The same with BaseURL (empty: none) for relative references and ExtraOptions (XML_PARSE_*)
// added to SafeXMLParseOptions().
TXMLDocPtr CreateXMLDocFromText(const QString &Text, const QByteArray &BaseURL, int ExtraOptions);
// The encoding comes from the byte-order mark or the declaration (UTF-8 when neither).
TXMLDocPtr LoadXMLDocFromBytes(const QByteArray &Bytes);
// Null when the file cannot be read or does not parse.
TXMLDocPtr LoadXMLDocFromFile(const QString &FileName);

xmlNodePtr DocumentElement(xmlDoc *Doc);

// True when Node is an element and its qualified name matches Name; false for null.
bool NodeNameIs(xmlNodePtr Node, const QString &Name);

// Node itself when its own name matches, else its first child element whose name matches.
xmlNodePtr FindChildNode(xmlNodePtr Node, const QString &Name);
xmlAttrPtr FindAttributeNode(xmlNodePtr Node, const QString &Name);
// Default when the attribute is missing or its value is empty.
QString GetAttributeValue(xmlNodePtr Node, const QString &Name, const QString &Default);

// Qualified name ("prefix:local" when the node has a namespace prefix); empty for null.
QString NodeName(xmlNodePtr Node);
// The text content of the node and its descendants; empty for null.
QString NodeText(xmlNodePtr Node);
