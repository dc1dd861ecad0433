/*
 * Turns text, bytes or files into libxml2 trees and looks up elements and attributes in them by
 * qualified name. Each way of loading ends in ParseMemory, which gives back a document only when
 * it has a document element. The nodes and attributes found belong to the document and must not be
 * used after its TXMLDocPtr is gone, while names and texts come back as independent QString
 * copies.
 */
#include "core/uXMLUtils.h"

#include <mutex>

#include <QFile>
#include <QFileInfo>

#include <libxml/parser.h>

namespace {

void EnsureParserInitialized()
{
    // When several threads parse for the first time at once, call_once makes the others wait until
    // libxml2 is set up.
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

char AsciiUpper(char C)
{
    return (C >= 'a' && C <= 'z') ? char(C - 'a' + 'A') : C;
}

// Both texts are UTF-8; bytes outside A-Z/a-z only match themselves.
bool SameAsciiCaseInsensitive(const QByteArray &A, const QByteArray &B)
{
    // Folding maps one byte to one byte, so texts of different length cannot match; the check also
    // keeps B[i] in range below.
    if (A.size() != B.size())
        return false;
    for (qsizetype i = 0; i < A.size(); ++i)
        if (AsciiUpper(A[i]) != AsciiUpper(B[i]))
            return false;
    return true;
}

// Uses the prefix as the document writes it, not the namespace address: "xsl:template" keeps its
// prefix, while an element in a default namespace gives its local name alone.
QByteArray QualifiedName(const xmlNs *Ns, const xmlChar *Name)
{
    QByteArray result;
    if (Ns && Ns->prefix)
        result = QByteArray(reinterpret_cast<const char *>(Ns->prefix)) + ':';
    if (Name)
        result += reinterpret_cast<const char *>(Name);
    return result;
}

// Takes ownership of Text: libxml2 allocated it, so it must be released with xmlFree once copied.
QString TakeXmlString(xmlChar *Text)
{
    if (!Text)
        return {};
    const QString result = QString::fromUtf8(reinterpret_cast<const char *>(Text));
    xmlFree(Text);
    return result;
}

TXMLDocPtr KeepWithDocumentElement(xmlDoc *Doc)
{
    // Owning Doc before the check means that a document without a document element is freed on the
    // early return.
    TXMLDocPtr result(Doc);
    if (!DocumentElement(result.get()))
        return nullptr;
    return result;
}

TXMLDocPtr ParseMemory(const QByteArray &Bytes, const char *Url, const char *Encoding, int ExtraOptions)
{
    EnsureParserInitialized();
    if (Bytes.isEmpty())
        return nullptr;
    return KeepWithDocumentElement(xmlReadMemory(Bytes.constData(), int(Bytes.size()), Url, Encoding,
                                                 SafeXMLParseOptions() | ExtraOptions));
}

} // namespace

void TXMLDocDeleter::operator()(xmlDoc *Doc) const
{
    xmlFreeDoc(Doc);
}

int SafeXMLParseOptions()
{
    return XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
}

TXMLDocPtr CreateXMLDocFromText(const QString &Text)
{
    return CreateXMLDocFromText(Text, {}, 0);
}

TXMLDocPtr CreateXMLDocFromText(const QString &Text, const QByteArray &BaseURL, int ExtraOptions)
{
    // The bytes are UTF-8 from here on, so a declaration saying encoding="windows-1252" must not
    // make libxml2 decode them again.
    return ParseMemory(Text.toUtf8(), BaseURL.isEmpty() ? nullptr : BaseURL.constData(), "UTF-8",
                       XML_PARSE_IGNORE_ENC | ExtraOptions);
}

TXMLDocPtr LoadXMLDocFromBytes(const QByteArray &Bytes)
{
    return ParseMemory(Bytes, nullptr, nullptr, 0);
}

TXMLDocPtr LoadXMLDocFromFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    // The path is the base for relative references (style sheet includes).
    const QByteArray url = QFileInfo(FileName).absoluteFilePath().toUtf8();
    return ParseMemory(file.readAll(), url.constData(), nullptr, 0);
}

xmlNodePtr DocumentElement(xmlDoc *Doc)
{
    return Doc ? xmlDocGetRootElement(Doc) : nullptr;
}

bool NodeNameIs(xmlNodePtr Node, const QString &Name)
{
    return Node && Node->type == XML_ELEMENT_NODE
        && SameAsciiCaseInsensitive(QualifiedName(Node->ns, Node->name), Name.toUtf8());
}

xmlNodePtr FindChildNode(xmlNodePtr Node, const QString &Name)
{
    if (!Node)
        return nullptr;
    const QByteArray wanted = Name.toUtf8();
    // Node itself wins over a child of the same name; below it only direct children are searched,
    // not deeper descendants.
    if (Node->type == XML_ELEMENT_NODE && SameAsciiCaseInsensitive(QualifiedName(Node->ns, Node->name), wanted))
        return Node;
    for (xmlNodePtr child = Node->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && SameAsciiCaseInsensitive(QualifiedName(child->ns, child->name), wanted))
            return child;
    return nullptr;
}

xmlAttrPtr FindAttributeNode(xmlNodePtr Node, const QString &Name)
{
    // Only element nodes have the properties list that the loop walks.
    if (!Node || Node->type != XML_ELEMENT_NODE)
        return nullptr;
    const QByteArray wanted = Name.toUtf8();
    for (xmlAttrPtr attr = Node->properties; attr; attr = attr->next)
        if (SameAsciiCaseInsensitive(QualifiedName(attr->ns, attr->name), wanted))
            return attr;
    return nullptr;
}

QString GetAttributeValue(xmlNodePtr Node, const QString &Name, const QString &Default)
{
    const xmlAttrPtr attr = FindAttributeNode(Node, Name);
    if (!attr)
        return Default;
    // libxml2 lets an attribute be passed as a node here; the content is a new buffer, which
    // TakeXmlString frees.
    const QString value = TakeXmlString(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attr)));
    return value.isEmpty() ? Default : value;
}

QString NodeName(xmlNodePtr Node)
{
    return Node ? QString::fromUtf8(QualifiedName(Node->ns, Node->name)) : QString();
}

QString NodeText(xmlNodePtr Node)
{
    return Node ? TakeXmlString(xmlNodeGetContent(Node)) : QString();
}
