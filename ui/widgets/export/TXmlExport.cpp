/*
 * Streams a table as an indented XML document: an Export element with the column list, then the
 * records, nested in Group elements where the table is grouped. TXmlFileWriter passes libxml2's
 * output to the checked file and turns a failed call into an exception. Each Start needs its End,
 * and Finish must come last, since the writer buffers.
 */
#include "core/TCheckedFile.h"
#include "ui/widgets/export/TExportTable.h"
#include "ui/widgets/export/TExportWriters.h"

#include <libxml/tree.h>
#include <libxml/xmlwriter.h>

#include <memory>
#include <stdexcept>


namespace {

bool XmlAllowed(char32_t C)
{
    return C == 0x9 || C == 0xA || C == 0xD || (C >= 0x20 && C <= 0xD7FF) || (C >= 0xE000 && C <= 0xFFFD) ||
           (C >= 0x10000 && C <= 0x10FFFF);
}

// The pointer is into the byte array; a temporary passed here lasts until the end of the full
// expression, long enough for the libxml2 call around it.
const xmlChar *X(const QByteArray &Utf8)
{
    return reinterpret_cast<const xmlChar *>(Utf8.constData());
}

// The element of a field: its name when that is a valid XML name.
QByteArray ElementName(const QString &FieldName)
{
    const QByteArray name = FieldName.toUtf8();
    return !name.isEmpty() && xmlValidateName(X(name), 0) == 0 ? name : QByteArrayLiteral("Field");
}

// Output callback of libxml2: a negative result from the file's write is passed on as the error.
int WriteToFile(void *Context, const char *Data, int Size)
{
    return int(static_cast<TCheckedFile *>(Context)->write(Data, Size));
}

class TXmlFileWriter
{
public:
    // No close callback is given, so freeing the writer leaves the file open for the caller.
    explicit TXmlFileWriter(TCheckedFile &Output)
        : FOutput(Output), FWriter(xmlNewTextWriter(xmlOutputBufferCreateIO(WriteToFile, nullptr, &Output, nullptr)),
                                   xmlFreeTextWriter)
    {
        if (!FWriter)
            throw std::runtime_error("The XML writer cannot be created.");
        Check(xmlTextWriterSetIndent(FWriter.get(), 1));
        Check(xmlTextWriterStartDocument(FWriter.get(), "1.0", "UTF-8", nullptr));
    }
    void Start(const QByteArray &Name) { Check(xmlTextWriterStartElement(FWriter.get(), X(Name))); }
    void End() { Check(xmlTextWriterEndElement(FWriter.get())); }
    void Attribute(const char *Name, const QString &Value)
    {
        Check(xmlTextWriterWriteAttribute(FWriter.get(), BAD_CAST Name, X(XmlSafeText(Value).toUtf8())));
    }
    void Element(const QByteArray &Name, const QString &Text)
    {
        Check(xmlTextWriterWriteElement(FWriter.get(), X(Name), X(XmlSafeText(Text).toUtf8())));
    }
    void Finish()
    {
        Check(xmlTextWriterEndDocument(FWriter.get()));
        Check(xmlTextWriterFlush(FWriter.get()));
    }

private:
    // libxml2 reports failure as a negative number without the reason; the file's own error is
    // preferred when it has one.
    void Check(int Result) const
    {
        if (Result >= 0)
            return;
        if (FOutput.ErrorNumber() != 0)
            throw std::runtime_error(FOutput.errorString().toStdString());
        throw std::runtime_error("Writing the XML document failed.");
    }
    TCheckedFile &FOutput;
    std::unique_ptr<xmlTextWriter, decltype(&xmlFreeTextWriter)> FWriter;
};

} // namespace

QString XmlSafeText(const QString &Text)
{
    QString safe;
    safe.reserve(Text.size());
    // Taken by code point, so a character outside the BMP is tested whole and not as two
    // surrogates, which XmlAllowed would drop.
    for (const char32_t c : Text.toUcs4())
        if (XmlAllowed(c))
            safe += QString::fromUcs4(&c, 1);
    return safe;
}

void WriteXmlExport(const TExportTable &Table, TCheckedFile &Output)
{
    TXmlFileWriter xml(Output);
    xml.Start("Export");
    xml.Attribute("view", Table.ViewName());
    xml.Start("Columns");
    // Runs parallel to Table.Columns(): a record's value i goes into elements[i], so each column
    // must add exactly one name.
    std::vector<QByteArray> elements;
    for (const TExportColumn &column : Table.Columns()) {
        xml.Start("Column");
        xml.Attribute("field", column.FieldName);
        xml.Attribute("caption", column.Caption);
        xml.End();
        elements.push_back(ElementName(column.FieldName));
    }
    xml.End();
    // Counts the open Group elements. Group levels 0, 1, 0 take it to 1, then 2; the third group
    // closes both before it opens and leaves 1. Records leave it alone and land in the innermost
    // open group.
    int openGroups = 0;
    for (const TExportRow &row : Table.Rows()) {
        if (row.IsGroup()) {
            // A group closes the groups of its own level and deeper.
            for (; openGroups > row.Level; --openGroups)
                xml.End();
            xml.Start("Group");
            xml.Attribute("caption", row.GroupCaption);
            xml.Attribute("value", row.GroupValue);
            ++openGroups;
            continue;
        }
        xml.Start("Record");
        for (size_t i = 0; i < Table.Columns().size(); ++i)
            xml.Element(elements[i], Table.Text(row.Record, Table.Columns()[i]));
        xml.End();
    }
    for (; openGroups > 0; --openGroups)
        xml.End();
    xml.End();
    xml.Finish();
}
