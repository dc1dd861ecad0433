#pragma once
// The values of a data source as the views show them: each field with its editor item of
// the database module's repository (dictionary names, flags, rating pictures, links, track
// lengths, Booleans as check marks) and the price with the currency symbol. One model per
// data source, shared by the views on it, with the cache of its decoded pictures.

#include "ui/widgets/grid/TPictureCache.h"

#include <QElapsedTimer>
#include <QHash>
#include <QIdentityProxyModel>
#include <QSet>
#include <functional>
#include <vector>

class TDataSet;
class TDataSetModel;
struct TEditRepositoryItem;

class TGridDisplayModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    enum TRole : int {
        // The value the views sort and group by: the shown name of a lookup, else the value.
        SortRole = Qt::UserRole + 20,
        // True for hyperlinks (opened by a click).
        LinkRole,
        // The value as text where no picture or check mark can go (group rows, exported
        // files): a Boolean as "True" or "False", a rating by its number, else the shown text.
        PlainTextRole
    };

    explicit TGridDisplayModel(TDataSetModel *Source, QObject *Parent = nullptr);

    TDataSetModel *DataSource() const { return FSource; }
    TDataSet *DataSet() const;
    int ColumnOf(const QString &FieldName) const;
    QString FieldNameAt(int Column) const;

    // The editor item (by its repository name) that shows a field's values.
    void SetFieldEditor(const QString &FieldName, const QString &EditorItemName);
    const TEditRepositoryItem *FieldEditor(int Column) const;
    // The text shown for a field's NULL values and for values that would show empty; a value
    // shown by its own picture (a rating) needs no text.
    void SetEmptyText(const QString &FieldName, const QString &Text);
    // The field shown as a price (currency symbol in front).
    void SetPriceField(const QString &FieldName);
    const QString &PriceField() const { return FPriceField; }
    // A number field shown on the left, as text is (numbers are shown on the right).
    void SetLeftAligned(const QString &FieldName);
    // A field whose shown text is computed from its data row (a status from other fields).
    using TRowText = std::function<QString(int Row)>;
    void SetFieldText(const QString &FieldName, TRowText Text);

    QVariant data(const QModelIndex &Index, int Role = Qt::DisplayRole) const override;
    // The stored value of a data row's field and the text the views show for it, read
    // straight from the data set (filters read every row this way).
    QVariant RowValue(int Row, int Column) const;
    QString RowText(int Row, int Column) const;
    // The same into Text, reusing its storage: a plain text field is read as it is stored.
    void RowText(int Row, int Column, QString &Text) const;

    // The picture of a data row's field fitted into Bounds, decoded on demand (null until
    // ready: PictureReady follows). A picture that cannot be read stays null and is logged.
    QPixmap Picture(int Row, int Column, const QSize &Bounds);
    TPictureCache &Pictures() { return FPictures; }

private:
    struct TColumnInfo
    {
        const TEditRepositoryItem *Editor = nullptr;
        bool IsPrice = false;
        bool IsBoolean = false;
        bool IsNumber = false;
        bool LeftAligned = false;
        QString EmptyText;
        TRowText Text;
    };
    void RebuildColumns();
    const TColumnInfo *Column(int Index) const;
    // True when the shown text is the stored text itself (or EmptyText for an empty one).
    static bool ShowsStoredText(const TColumnInfo &Info);
    QVariant DisplayValue(const TColumnInfo &Info, const QVariant &Value) const;
    QVariant Decoration(const TColumnInfo &Info, const QVariant &Value) const;
    bool IsChecked(const QModelIndex &Index) const;
    QString PlainText(const TColumnInfo &Info, const QModelIndex &Index) const;
    void ForgetPictures(int First, int Last);

    TDataSetModel *FSource;
    QHash<QString, QString> FFieldEditors;
    QHash<QString, QString> FEmptyTexts;
    QString FPriceField;
    QHash<QString, TRowText> FFieldTexts;
    QSet<QString> FLeftAligned;
    std::vector<TColumnInfo> FColumns;
    TPictureCache FPictures;
    QElapsedTimer FReadPause;   // running since the last picture that could not be read
};
