#pragma once
// The writers of the export formats. Each writes a whole file of Table to Output (the
// export's open working file) and throws std::runtime_error with the cause on any failure.

#include <QString>

class TCheckedFile;
class TExportTable;

// An .xlsx workbook in constant-memory mode: a header row of captions, values in native
// types, texts always as strings (never formulas), group rows bold.
void WriteXlsxExport(const TExportTable &Table, TCheckedFile &Output);
// A UTF-8 HTML table with th headers; group rows span all columns; every value escaped.
void WriteHtmlExport(const TExportTable &Table, TCheckedFile &Output);
// UTF-8 text: a header line, then one line per row, LF line ends, values separated by tabs.
void WriteTextExport(const TExportTable &Table, TCheckedFile &Output);
// <Export view=...><Columns><Column field=... caption=.../>...</Columns> then <Record>s, each
// group a <Group caption=... value=...> around its records.
void WriteXmlExport(const TExportTable &Table, TCheckedFile &Output);

// Text without the characters XML 1.0 forbids.
QString XmlSafeText(const QString &Text);
