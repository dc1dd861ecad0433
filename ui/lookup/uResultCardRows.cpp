/*
 * Holds the order and visibility of the rows on result cards and supplies their captions and
 * texts. A fixed table gives the default order and, for each row, its kind, caption key and value
 * function; the live items refer back to it by field name. Customize and Restore both end in
 * SetItems, which replaces the list and emits Changed so that views can lay out their cards again.
 * Store and Restore keep the arrangement in the registry under a key built from the window's name.
 */
#include "ui/lookup/uResultCardRows.h"

#include "core/uObjs.h"
#include "core/uRegistry.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "lookup/search/uResultTabs.h"
#include "ui/widgets/grid/TGridCustomizationDialog.h"
#include "ui/widgets/grid/TGridItemLayout.h"

namespace {

const QString ViewName = QStringLiteral("SearchGridCardView");
const QString LayoutValueName = QStringLiteral("Layout");

// Value is a plain function pointer, so the lambdas in the table below must not capture anything.
struct TRowDefinition
{
    const char *FieldName;
    const char *CaptionKey;
    TGridItemKind Kind;
    QString (*Value)(const TResultCard &Card);
};

// A card without a release yields an empty text, which in turn makes ShownRows leave the row out.
QString ReleaseText(const TResultCard &Card, QString TAlbumRelease::*Field)
{
    return Card.Release ? (*Card.Release).*Field : QString();
}

// The design order.
const TRowDefinition RowDefinitions[] = {
    {"Cover", "cSReleasesFieldThumbPicture", TGridItemKind::Picture, [](const TResultCard &) { return QString(); }},
    {"DataProvider", "cSReleasesFieldDataProvider", TGridItemKind::Caption,
     [](const TResultCard &Card) { return Card.DataProvider; }},
    {"Artist", "cSReleasesFieldArtist", TGridItemKind::Data,
     [](const TResultCard &Card) { return ReleaseText(Card, &TAlbumRelease::Artist); }},
    {"ReleaseName", "cSReleasesFieldReleaseName", TGridItemKind::Data,
     [](const TResultCard &Card) { return ReleaseText(Card, &TAlbumRelease::ReleaseTitle); }},
    {"ReleaseDate", "cSReleasesFieldReleaseDate", TGridItemKind::Data,
     [](const TResultCard &Card) { return ReleaseText(Card, &TAlbumRelease::ReleaseDate); }},
    {"Label", "cSReleasesFieldLabel", TGridItemKind::Data,
     [](const TResultCard &Card) { return ReleaseText(Card, &TAlbumRelease::Label); }},
    {"Type", "cSReleasesFieldMediaTypeId", TGridItemKind::Data,
     [](const TResultCard &Card) { return ReleaseText(Card, &TAlbumRelease::ReleaseType); }},
};

// Returns nullptr for a field name the table lacks; Caption then falls back to the field name and
// Value to an empty text.
const TRowDefinition *DefinitionOf(const TGridItem &Row)
{
    for (const TRowDefinition &definition : RowDefinitions)
        if (Row.FieldName == QLatin1String(definition.FieldName))
            return &definition;
    return nullptr;
}

} // namespace

TResultCardRows::TResultCardRows(QObject *Parent) : QObject(Parent)
{
    for (const TRowDefinition &definition : RowDefinitions) {
        TGridItem row;
        row.FieldName = QLatin1String(definition.FieldName);
        row.Name = ViewName + QStringLiteral("Row") + row.FieldName;
        row.Kind = definition.Kind;
        row.Filterable = false;
        FItems.push_back(row);
    }
}

void TResultCardRows::SetItems(std::vector<TGridItem> Items)
{
    FItems = std::move(Items);
    emit Changed();
}

// The pointers lead into FItems, so they hold only until the next SetItems. A value of blanks
// alone counts as none: a card with a provider but no release shows just the cover and the
// provider row, if both are visible.
std::vector<const TGridItem *> TResultCardRows::ShownRows(const TResultCard &Card) const
{
    std::vector<const TGridItem *> rows;
    for (const TGridItem &row : FItems)
        if (row.Visible && (row.Kind == TGridItemKind::Picture || !Value(row, Card).trimmed().isEmpty()))
            rows.push_back(&row);
    return rows;
}

QString TResultCardRows::Caption(const TGridItem &Row)
{
    const TRowDefinition *definition = DefinitionOf(Row);
    return definition ? Translate(QLatin1String(definition->CaptionKey)) : Row.FieldName;
}

QString TResultCardRows::Value(const TGridItem &Row, const TResultCard &Card)
{
    const TRowDefinition *definition = DefinitionOf(Row);
    return definition ? definition->Value(Card) : QString();
}

void TResultCardRows::Customize(QWidget *Parent)
{
    TGridCustomizationDialog dialog(FItems, &TResultCardRows::Caption, Parent);
    dialog.setObjectName(QStringLiteral("CardRowsCustomization"));
    if (dialog.exec() == QDialog::Accepted)
        SetItems(dialog.Result());
}

QString TResultCardRows::LayoutKey(const QString &WindowObjectName)
{
    // A window named "Main" gets a key ending in "\Layout\Main.SearchGridCardView".
    return SettingsKeyPath + QStringLiteral("\\Layout\\") + WindowObjectName + QLatin1Char('.') + ViewName;
}

void TResultCardRows::Store(const QString &Key) const
{
    RegistryWriteBinary(HKEY_CURRENT_USER, Key, LayoutValueName, GridItemsLayoutData(FItems));
}

bool TResultCardRows::Restore(const QString &Key)
{
    // Reading works on a copy of the current rows, so a read that fails halfway cannot disturb
    // FItems, and Changed is emitted only on success.
    std::vector<TGridItem> items = FItems;
    if (!ReadGridItemsLayout(RegistryReadBinary(HKEY_CURRENT_USER, Key, LayoutValueName), items))
        return false;
    SetItems(std::move(items));
    return true;
}
