#include "core/TCheckedFile.h"
#include "core/uTypes.h"
#include "ui/widgets/export/TExportTable.h"
#include "ui/widgets/export/TExportWriters.h"

#include <locale.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <cerrno>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

namespace {

// The C library formats the workbook's numbers under the thread's numeric locale, which the
// toolkit takes from the user's environment: "23,4" is no number in a workbook.
class TCNumbers
{
public:
    TCNumbers() : FC(newlocale(LC_ALL_MASK, "C", locale_t(nullptr)))
    {
        if (!FC)
            throw std::runtime_error("The C locale cannot be loaded.");
        FOld = uselocale(FC);
    }
    ~TCNumbers()
    {
        uselocale(FOld);
        freelocale(FC);
    }
    TCNumbers(const TCNumbers &) = delete;
    TCNumbers &operator=(const TCNumbers &) = delete;

private:
    locale_t FC;
    locale_t FOld = locale_t(nullptr);
};

// A price is an amount of money: whole cents, without the rest that sums of binary fractions
// leave (8.140000000000002 is 8.14).
double Cents(double Amount)
{
    return std::round(Amount * 100.0) / 100.0;
}

// The longest text a cell holds.
constexpr qsizetype MaxCellText = 32767;

QByteArray CellText(const QString &Text)
{
    if (Text.size() <= MaxCellText)
        return Text.toUtf8();
    qsizetype length = MaxCellText;
    if (Text.at(length - 1).isHighSurrogate())
        --length;
    return Text.left(length).toUtf8();
}

// Excel counts days from 1900 to 9999; other dates go in as the view's text.
bool HasDayNumber(const QDate &Date)
{
    return Date.isValid() && Date.year() >= 1900 && Date.year() <= 9999;
}

// Excel's number format text: the symbol quoted, so that its characters are not codes.
QByteArray CurrencyFormat()
{
    QString symbol = CurrencySymbol;
    symbol.replace(QLatin1Char('"'), QString());
    return QStringLiteral("\"%1\"#,##0.00").arg(symbol).toUtf8();
}

class TWorkbook
{
public:
    TWorkbook(const QString &FileName, const QByteArray &TempFolder)
        : FFileName(QFile::encodeName(FileName)), FTempFolder(TempFolder)
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = FTempFolder.data();
        options.use_zip64 = LXW_TRUE;
        FBook = workbook_new_opt(FFileName.constData(), &options);
        if (!FBook)
            throw std::runtime_error("The workbook cannot be created.");
    }
    ~TWorkbook()
    {
        // Not closed: the half-written file is dropped by the export.
        if (FBook)
            workbook_close(FBook);
    }
    lxw_workbook *Book() const { return FBook; }
    void Close()
    {
        errno = 0;
        const lxw_error error = workbook_close(FBook);
        const int cause = errno;
        FBook = nullptr;
        // The library's own report of a failed file operation names errno as its cause.
        if ((error == LXW_ERROR_ZIP_FILE_OPERATION || error == LXW_ERROR_CREATING_XLSX_FILE) && cause != 0)
            throw std::runtime_error(WriteFailureText(cause).toStdString());
        if (error != LXW_NO_ERROR)
            throw std::runtime_error(lxw_strerror(error));
    }

private:
    QByteArray FFileName;
    QByteArray FTempFolder;
    lxw_workbook *FBook = nullptr;
};

void Check(lxw_error Error)
{
    if (Error != LXW_NO_ERROR)
        throw std::runtime_error(lxw_strerror(Error));
}

class TSheetWriter
{
public:
    TSheetWriter(lxw_workbook *Book, const TExportTable &Table) : FTable(Table)
    {
        FSheet = workbook_add_worksheet(Book, nullptr);
        FBold = workbook_add_format(Book);
        format_set_bold(FBold);
        FDate = workbook_add_format(Book);
        format_set_num_format(FDate, "yyyy-mm-dd");
        FDateTime = workbook_add_format(Book);
        format_set_num_format(FDateTime, "yyyy-mm-dd hh:mm:ss");
        FPrice = workbook_add_format(Book);
        FPriceFormat = CurrencyFormat();
        format_set_num_format(FPrice, FPriceFormat.constData());
        if (!FSheet || !FBold || !FDate || !FDateTime || !FPrice)
            throw std::runtime_error("The worksheet cannot be created.");
    }

    void Write()
    {
        const auto &columns = FTable.Columns();
        for (size_t c = 0; c < columns.size(); ++c)
            Check(worksheet_write_string(FSheet, 0, lxw_col_t(c), CellText(columns[c].Caption).constData(), FBold));
        lxw_row_t row = 1;
        for (const TExportRow &record : FTable.Rows()) {
            if (record.IsGroup())
                Check(worksheet_write_string(FSheet, row, 0, CellText(record.GroupText).constData(), FBold));
            else
                for (size_t c = 0; c < columns.size(); ++c)
                    WriteCell(row, lxw_col_t(c), record.Record, columns[c]);
            ++row;
        }
    }

private:
    void WriteCell(lxw_row_t Row, lxw_col_t Col, int Record, const TExportColumn &Column)
    {
        if (Column.Kind == TExportValueKind::Boolean) {
            Check(worksheet_write_boolean(FSheet, Row, Col, FTable.Checked(Record, Column), nullptr));
            return;
        }
        const QVariant value = FTable.Value(Record, Column);
        if (value.isNull() && Column.Kind != TExportValueKind::Text)
            return;
        bool number = false;
        switch (Column.Kind) {
        case TExportValueKind::Number:
        case TExportValueKind::Price: {
            double amount = value.toDouble(&number);
            if (number) {
                if (Column.Kind == TExportValueKind::Price)
                    amount = Cents(amount);
                Check(worksheet_write_number(FSheet, Row, Col, amount,
                                             Column.Kind == TExportValueKind::Price ? FPrice : nullptr));
                return;
            }
            break;
        }
        case TExportValueKind::Date: {
            QDateTime when = value.toDateTime();
            if (!when.isValid())
                when = QDateTime(value.toDate(), QTime(0, 0));
            if (HasDayNumber(when.date())) {
                const QDate d = when.date();
                const QTime t = when.time();
                lxw_datetime cell{d.year(), d.month(), d.day(), t.hour(), t.minute(), double(t.second())};
                Check(worksheet_write_datetime(FSheet, Row, Col, &cell, t == QTime(0, 0) ? FDate : FDateTime));
                return;
            }
            break;
        }
        case TExportValueKind::Boolean:
        case TExportValueKind::Text:
            break;
        }
        const QString text = FTable.Text(Record, Column);
        if (!text.isEmpty())
            Check(worksheet_write_string(FSheet, Row, Col, CellText(text).constData(), nullptr));
    }

    const TExportTable &FTable;
    lxw_worksheet *FSheet = nullptr;
    lxw_format *FBold = nullptr;
    lxw_format *FDate = nullptr;
    lxw_format *FDateTime = nullptr;
    lxw_format *FPrice = nullptr;
    QByteArray FPriceFormat;
};

[[noreturn]] void ThrowZipError(zip_error_t *Error)
{
    const std::string text = zip_error_strerror(Error);
    zip_error_fini(Error);
    throw std::runtime_error(text);
}

// The sheet's cell values (<v>…</v>) that are numbers, in the shortest text that reads back as
// the same number: the workbook library writes 16 significant digits, "8.140000000000001" for
// the number nearest 8.14. Other values (an error such as #N/A) stay as they are; texts stand
// in other elements, and their "<" is written as "&lt;".
QByteArray WithShortestNumbers(const QByteArray &Sheet)
{
    static const QByteArray Open("<v>"), Close("</v>");
    QByteArray result;
    result.reserve(Sheet.size());
    qsizetype from = 0;
    for (qsizetype start = Sheet.indexOf(Open); start >= 0; start = Sheet.indexOf(Open, from)) {
        const qsizetype value = start + Open.size();
        const qsizetype end = Sheet.indexOf(Close, value);
        if (end < 0)
            break;
        result += QByteArrayView(Sheet).sliced(from, value - from);
        const QByteArray text = Sheet.sliced(value, end - value);
        bool number = false;
        const double parsed = text.toDouble(&number);
        result += number ? QByteArray::number(parsed, 'g', QLocale::FloatingPointShortest) : text;
        from = end;
    }
    result += QByteArrayView(Sheet).sliced(from);
    return result;
}

QByteArray ReadEntry(zip_t *Archive, zip_uint64_t Index)
{
    zip_stat_t stat;
    if (zip_stat_index(Archive, Index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        ThrowZipError(zip_get_error(Archive));
    std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> entry(zip_fopen_index(Archive, Index, 0), zip_fclose);
    if (!entry)
        ThrowZipError(zip_get_error(Archive));
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    if (zip_fread(entry.get(), bytes.data(), stat.size) != zip_int64_t(stat.size))
        ThrowZipError(zip_file_get_error(entry.get()));
    return bytes;
}

// The workbook with every sheet's numbers in their shortest text, rebuilt in memory.
QByteArray WorkbookWithShortestNumbers(const QByteArray &Workbook)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(Workbook.constData(), zip_uint64_t(Workbook.size()), 0, &error);
    if (!source)
        ThrowZipError(&error);
    std::unique_ptr<zip_source_t, void (*)(zip_source_t *)> kept(source, zip_source_free);
    zip_source_keep(source); // the archive's closing must not free what holds the result
    std::unique_ptr<zip_t, void (*)(zip_t *)> archive(zip_open_from_source(source, 0, &error), zip_discard);
    if (!archive) {
        zip_source_free(source);
        ThrowZipError(&error);
    }
    std::vector<QByteArray> sheets; // each held until the archive is written
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const QByteArray name = zip_get_name(archive.get(), zip_uint64_t(i), 0);
        if (!name.startsWith("xl/worksheets/sheet") || !name.endsWith(".xml"))
            continue;
        sheets.push_back(WithShortestNumbers(ReadEntry(archive.get(), zip_uint64_t(i))));
        zip_source_t *sheet = zip_source_buffer(archive.get(), sheets.back().constData(), zip_uint64_t(sheets.back().size()), 0);
        if (!sheet || zip_file_replace(archive.get(), zip_uint64_t(i), sheet, 0) != 0) {
            zip_source_free(sheet);
            ThrowZipError(zip_get_error(archive.get()));
        }
    }
    if (zip_close(archive.get()) != 0)
        ThrowZipError(zip_get_error(archive.get()));
    archive.release();
    zip_stat_t stat;
    if (zip_source_stat(source, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || zip_source_open(source) != 0)
        ThrowZipError(zip_source_error(source));
    QByteArray result(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_source_read(source, result.data(), stat.size);
    zip_source_close(source);
    if (read != zip_int64_t(stat.size))
        ThrowZipError(zip_source_error(source));
    return result;
}

} // namespace

void WriteXlsxExport(const TExportTable &Table, TCheckedFile &Output)
{
    const TCNumbers numbers;
    // The workbook and its spill files in a hidden folder only this user can read, removed
    // afterwards, on the workbook's own disk: the library does not check its writes there, so a
    // spill cut short by a full disk must leave that disk full for the workbook's own writes,
    // which it checks.
    const QTemporaryDir spill(QFileInfo(Output.FileName()).absolutePath() + QStringLiteral("/.korvane-xlsx-XXXXXX"));
    if (!spill.isValid())
        throw std::runtime_error(qPrintable(spill.errorString()));
    const QString built = QDir(spill.path()).filePath(QStringLiteral("book.xlsx"));
    {
        TWorkbook book(built, QFile::encodeName(spill.path()));
        TSheetWriter(book.Book(), Table).Write();
        book.Close();
    }
    QFile workbook(built);
    if (!workbook.open(QIODevice::ReadOnly))
        throw std::runtime_error(qPrintable(workbook.errorString()));
    const QByteArray builtBytes = workbook.readAll();
    if (workbook.error() != QFileDevice::NoError)
        throw std::runtime_error(qPrintable(workbook.errorString()));
    const QByteArray bytes = WorkbookWithShortestNumbers(builtBytes);
    if (Output.write(bytes) != bytes.size())
        throw std::runtime_error(qPrintable(Output.errorString()));
}
