#include "core/TCheckedFile.h"
#include "core/uTypes.h"
#include "ui/widgets/export/TExportTable.h"
#include "ui/widgets/export/TExportWriters.h"

#include <locale.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <stdexcept>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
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

} // namespace

void WriteXlsxExport(const TExportTable &Table, TCheckedFile &Output)
{
    const TCNumbers numbers;
    // The workbook's spill files in a hidden folder only this user can read, removed afterwards,
    // on the workbook's own disk: the library does not check its writes there, so a spill cut
    // short by a full disk must leave that disk full for the workbook's own writes, which it checks.
    const QTemporaryDir spill(QFileInfo(Output.FileName()).absolutePath() + QStringLiteral("/.korvane-xlsx-XXXXXX"));
    if (!spill.isValid())
        throw std::runtime_error(qPrintable(spill.errorString()));
    TWorkbook book(Output.FileName(), QFile::encodeName(spill.path()));
    TSheetWriter(book.Book(), Table).Write();
    book.Close();
}
