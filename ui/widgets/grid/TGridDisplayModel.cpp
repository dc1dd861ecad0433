/*
 * Stands between a data set's model and the views and turns stored values into what a cell shows:
 * text, icon, check state, alignment, link look, sort value and picture. Settings are kept by
 * field name, and RebuildColumns folds them into one entry per column, which the reading methods
 * look up by number. Setters and model resets rebuild these entries. Pictures come from a cache
 * under the record's key, so they are dropped when their rows change. Rows are counted as in the
 * data set, before a view sorts or filters.
 */
#include "ui/widgets/grid/TGridDisplayModel.h"

#include "core/db/TDataSet.h"
#include "core/db/TDataSetModel.h"
#include "core/dmImages.h"
#include "core/dmMain.h"
#include "core/uDebug.h"
#include "core/uEditRepository.h"
#include "ui/widgets/grid/TGridDisplayText.h"

#include <QFont>
#include <QStringDecoder>
#include <QTimer>

namespace {

// Large changes (a refresh of every row) drop all pictures at once.
constexpr int PictureInvalidateLimit = 64;
// Pause after a picture could not be read before the views ask again.
constexpr int PictureReadPauseMs = 5000;

const TImageComboItem *ImageComboEntry(const TEditRepositoryItem &Item, const QVariant &Value)
{
    if (Value.isNull())
        return nullptr;
    // Compared as text, so a stored number 3 finds an entry whose value is the string "3".
    const QString text = Value.toString();
    for (const TImageComboItem &entry : Item.Items) {
        if (entry.Value.toString() == text)
            return &entry;
    }
    return nullptr;
}

const QImage *ImageComboPicture(const TEditRepositoryItem &Item, const QVariant &Value)
{
    const QList<QImage> *images = DataModuleImages ? DataModuleImages->ImageList(Item.Images) : nullptr;
    if (!images)
        return nullptr;
    const TImageComboItem *entry = ImageComboEntry(Item, Value);
    // A value without an entry, NULL included, falls back to the item's default picture. An index
    // outside the image list gives no picture.
    const int index = entry ? entry->ImageIndex : Item.DefaultImageIndex;
    return index >= 0 && index < images->size() ? &images->at(index) : nullptr;
}

} // namespace

TGridDisplayModel::TGridDisplayModel(TDataSetModel *Source, QObject *Parent)
    : QIdentityProxyModel(Parent), FSource(Source)
{
    // Done before the signals are connected, so the reset it causes reaches no handler here; the
    // constructor therefore builds the columns itself at the end.
    setSourceModel(Source);
    // Connected in the constructor, this runs ahead of the views that connect later, and they find
    // the new columns when the reset reaches them.
    connect(this, &QAbstractItemModel::modelReset, this, [this] {
        RebuildColumns();
        FPictures.Clear();
    });
    connect(this, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &TopLeft, const QModelIndex &BottomRight) {
                ForgetPictures(TopLeft.row(), BottomRight.row());
            });
    RebuildColumns();
}

TDataSet *TGridDisplayModel::DataSet() const
{
    return FSource->DataSet();
}

int TGridDisplayModel::ColumnOf(const QString &FieldName) const
{
    // A closed data set keeps its fields but shows no columns.
    const int column = FSource->ColumnOf(FieldName);
    // The card view takes -1 as the sign to leave the item out.
    return column < FSource->columnCount() ? column : -1;
}

QString TGridDisplayModel::FieldNameAt(int Column) const
{
    const TField *field = FSource->FieldAt(Column);
    return field ? field->FieldName() : QString();
}

void TGridDisplayModel::SetFieldEditor(const QString &FieldName, const QString &EditorItemName)
{
    // Kept by field name, the setting outlives a reset that brings other columns or another order.
    FFieldEditors.insert(FieldName, EditorItemName);
    RebuildColumns();
}

void TGridDisplayModel::SetEmptyText(const QString &FieldName, const QString &Text)
{
    FEmptyTexts.insert(FieldName, Text);
    RebuildColumns();
}

void TGridDisplayModel::SetPriceField(const QString &FieldName)
{
    FPriceField = FieldName;
    RebuildColumns();
}

void TGridDisplayModel::SetLeftAligned(const QString &FieldName)
{
    FLeftAligned.insert(FieldName);
    RebuildColumns();
}

void TGridDisplayModel::SetFieldText(const QString &FieldName, TRowText Text)
{
    FFieldTexts.insert(FieldName, std::move(Text));
    RebuildColumns();
}

void TGridDisplayModel::RebuildColumns()
{
    // Starts from blank entries, so nothing of a former column stays behind. Pointers obtained
    // from Column() are void after this.
    FColumns.assign(size_t(FSource->columnCount()), TColumnInfo());
    for (int column = 0; column < int(FColumns.size()); ++column) {
        const TField *field = FSource->FieldAt(column);
        TColumnInfo &info = FColumns[size_t(column)];
        const QString editorName = FFieldEditors.value(field->FieldName());
        // Without the main data module or an editor name the column has no editor and shows its
        // plain value.
        if (!editorName.isEmpty() && DataModuleMain)
            info.Editor = DataModuleMain->cxEditRepository.Find(editorName);
        info.EmptyText = FEmptyTexts.value(field->FieldName());
        info.Text = FFieldTexts.value(field->FieldName());
        info.IsPrice = !FPriceField.isEmpty() && field->FieldName() == FPriceField;
        info.IsBoolean = field->DataType() == ftBoolean;
        info.LeftAligned = FLeftAligned.contains(field->FieldName());
        info.IsNumber = field->DataType() == ftInteger || field->DataType() == ftLargeInt ||
                        field->DataType() == ftFloat || field->DataType() == ftSingle;
    }
}

const TGridDisplayModel::TColumnInfo *TGridDisplayModel::Column(int Index) const
{
    return Index >= 0 && Index < int(FColumns.size()) ? &FColumns[size_t(Index)] : nullptr;
}

const TEditRepositoryItem *TGridDisplayModel::FieldEditor(int Column) const
{
    const TColumnInfo *info = this->Column(Column);
    return info ? info->Editor : nullptr;
}

QVariant TGridDisplayModel::DisplayValue(const TColumnInfo &Info, const QVariant &Value) const
{
    // The order decides: a price field is formatted as a price whatever editor it has, and a flag
    // gives no text because its check state shows it.
    if (Info.IsPrice)
        return PriceDisplayText(Value);
    if (Info.IsBoolean)
        return QVariant();
    QVariant text = Info.Editor ? EditorItemText(*Info.Editor, Value) : PlainValueText(Value);
    // A picture of its own (a rating) shows the value without any text.
    const bool pictured = Info.Editor && Info.Editor->Kind == TEditItemKind::ImageComboBox
                          && ImageComboEntry(*Info.Editor, Value);
    // NULL is no value at all, not even an editor item of the empty value (the country
    // list's "Empty").
    if (!Info.EmptyText.isEmpty() && (Value.isNull() || text.toString().isEmpty()) && !pictured)
        return Info.EmptyText;
    return text;
}

QVariant TGridDisplayModel::Decoration(const TColumnInfo &Info, const QVariant &Value) const
{
    if (!Info.Editor || Info.Editor->Kind != TEditItemKind::ImageComboBox)
        return {};
    const QImage *image = ImageComboPicture(*Info.Editor, Value);
    return image ? QVariant(*image) : QVariant();
}

// An empty flag is shown unchecked.
bool TGridDisplayModel::IsChecked(const QModelIndex &Index) const
{
    return QIdentityProxyModel::data(Index, Qt::EditRole).toBool();
}

QString TGridDisplayModel::PlainText(const TColumnInfo &Info, const QModelIndex &Index) const
{
    // A flag has no display text and a picture-only editor shows none, so these two need words of
    // their own; the rest reads as displayed.
    if (Info.IsBoolean)
        return IsChecked(Index) ? QStringLiteral("True") : QStringLiteral("False");
    if (ShowsPictureOnly(Info.Editor))
        return PlainValueText(QIdentityProxyModel::data(Index, Qt::EditRole));
    return data(Index, Qt::DisplayRole).toString();
}

QVariant TGridDisplayModel::RowValue(int Row, int Column) const
{
    const TDataSet *dataSet = DataSet();
    // Rows or columns out of range give an invalid value and never reach the data set.
    if (!dataSet || Row < 0 || Row >= dataSet->RowCount() || Column < 0 || Column >= dataSet->FieldCount())
        return {};
    return dataSet->RowValue(Row, Column);
}

bool TGridDisplayModel::ShowsStoredText(const TColumnInfo &Info)
{
    // An editor, a price format, a flag or a computed text would each make the shown text differ
    // from the stored one.
    return !Info.Editor && !Info.IsPrice && !Info.IsBoolean && !Info.Text;
}

void TGridDisplayModel::RowText(int Row, int Column, QString &Text) const
{
    const TColumnInfo *info = this->Column(Column);
    const TDataSet *dataSet = DataSet();
    // The quick way for reading many rows: the stored bytes are decoded straight into the caller's
    // string, whose memory is reused. Whatever does not qualify takes the slower way at the end.
    if (info && ShowsStoredText(*info) && dataSet && Row >= 0 && Row < dataSet->RowCount()) {
        if (const std::optional<QByteArrayView> stored = dataSet->RowStoredText(Row, Column)) {
            // Decoded as QString::fromUtf8 does, without a new string per row.
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            // UTF-8 never decodes to more UTF-16 units than it has bytes, so the byte count is
            // room enough. The 4 bytes of "Zoë" become 3 units, and the string is then cut to that
            // length.
            Text.resize(stored->size());
            Text.truncate(decoder.appendToBuffer(Text.data(), *stored) - Text.constData());
            if (Text.isEmpty() && !info->EmptyText.isEmpty())
                Text = info->EmptyText;
            return;
        }
    }
    Text = RowText(Row, Column);
}

QString TGridDisplayModel::RowText(int Row, int Column) const
{
    const TColumnInfo *info = this->Column(Column);
    if (!info)
        return RowValue(Row, Column).toString();
    if (info->Editor && info->Editor->Kind == TEditItemKind::Image)
        return {};
    if (info->Text)
        return info->Text(Row);
    return DisplayValue(*info, RowValue(Row, Column)).toString();
}

QVariant TGridDisplayModel::data(const QModelIndex &Index, int Role) const
{
    const TColumnInfo *info = Column(Index.column());
    if (!info || !Index.isValid())
        return QIdentityProxyModel::data(Index, Role);
    const bool isLink = info->Editor && info->Editor->Kind == TEditItemKind::HyperLink;
    const bool isPicture = info->Editor && info->Editor->Kind == TEditItemKind::Image;
    // A computed text replaces the stored value for both showing and sorting, so the order matches
    // what is read.
    if (info->Text && (Role == Qt::DisplayRole || Role == SortRole))
        return info->Text(Index.row());
    switch (Role) {
    case Qt::DisplayRole:
        if (isPicture)
            return {};
        // Asks the base for the raw value, because DisplayValue does its own formatting.
        return DisplayValue(*info, QIdentityProxyModel::data(Index, Qt::EditRole));
    case Qt::DecorationRole:
        return Decoration(*info, QIdentityProxyModel::data(Index, Qt::EditRole));
    case Qt::CheckStateRole:
        if (!info->IsBoolean)
            return {};
        return IsChecked(Index) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        // Only bare numbers go to the right; an editor, a price format or an explicit setting
        // keeps the column on the left.
        if (info->IsNumber && !info->Editor && !info->IsPrice && !info->LeftAligned)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        return isLink ? QVariant(QColor(Qt::blue)) : QVariant();
    case Qt::FontRole:
        if (isLink) {
            QFont font;
            font.setUnderline(true);
            return font;
        }
        return {};
    case SortRole:
        if (isPicture)
            return {};
        // an empty flag shows unchecked: it sorts and groups with the unchecked ones
        if (info->IsBoolean)
            return IsChecked(Index);
        // A lookup column sorts by the text it shows and not by the key it stores.
        if (info->Editor && info->Editor->Kind == TEditItemKind::LookupComboBox)
            return DisplayValue(*info, QIdentityProxyModel::data(Index, Qt::EditRole));
        // Raw values keep numbers in numeric order, 9 before 10, where texts would put "10" first.
        return QIdentityProxyModel::data(Index, Qt::EditRole);
    case LinkRole:
        return isLink;
    case PlainTextRole:
        return PlainText(*info, Index);
    default:
        return QIdentityProxyModel::data(Index, Role);
    }
}

QPixmap TGridDisplayModel::Picture(int Row, int Column, const QSize &Bounds)
{
    // Records are known to the cache by key and not by row, so a picture stays with its record
    // when rows move. A row without a key has no picture.
    const std::optional<qint64> key = DataSet()->RowKey(Row);
    if (!key || (FReadPause.isValid() && !FReadPause.hasExpired(PictureReadPauseMs)))
        return {};
    try {
        return FPictures.Picture(*key, Bounds, [this, Row, Column] {
            return DataSet()->RowValue(Row, Column).toByteArray();
        });
    } catch (const std::exception &Error) {
        // Painting shows no message. Each read waits out the file's busy time, so while the
        // file is locked the covers stay empty and are asked for again after a pause, not
        // at every paint.
        DebugLogFmt(QStringLiteral("Picture not read: %s"), QString::fromUtf8(Error.what()));
        FReadPause.start();
        // A ready signal without a real picture makes the views repaint and so ask again. Bound to
        // this object, the timer does nothing once the model is gone.
        QTimer::singleShot(PictureReadPauseMs, this, [this] { emit FPictures.PictureReady(0); });
        return {};
    }
}

void TGridDisplayModel::ForgetPictures(int First, int Last)
{
    // Both ends count: rows 0 to 63 are forgotten singly, rows 0 to 64 empty the whole cache.
    if (Last - First >= PictureInvalidateLimit) {
        FPictures.Clear();
        return;
    }
    for (int row = First; row <= Last; ++row) {
        if (const std::optional<qint64> key = DataSet()->RowKey(row))
            FPictures.Invalidate(*key);
    }
}
