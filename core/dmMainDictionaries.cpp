// Field labels from the language, default values of new releases and the ID/name
// dictionaries of the module.

#include "core/dmMain.h"

#include "core/uZRStrings.h"
#include "core/uZRTypes.h"

namespace {

using TLabels = std::vector<std::pair<QString, QString>>; // field name, language key

// Builds each language key from the prefix and the field name: Artist with cSReleasesField gives
// cSReleasesFieldArtist. Pairs are appended, so several calls can fill one list.
void AddPrefixed(TLabels &Labels, const QString &Prefix, std::initializer_list<const char *> FieldNames)
{
    for (const char *name : FieldNames)
        Labels.emplace_back(QString::fromLatin1(name), Prefix + QString::fromLatin1(name));
}

// For fields whose language key cannot be built from a prefix and the field name.
void Add(TLabels &Labels, const char *FieldName, const char *Key)
{
    Labels.emplace_back(QString::fromLatin1(FieldName), QString::fromLatin1(Key));
}

const QString ReleasesPrefix = QStringLiteral("cSReleasesField");

// Each name serves both as column name and as the end of the language key. Spellings such as
// Orcherstra and ChanellsId therefore have to match both, and changing one here alters both
// look-ups.
void AddReleaseColumns(TLabels &Labels)
{
    AddPrefixed(Labels, ReleasesPrefix,
                {"Artist", "ReleaseName", "MediaTypeId", "GenreId", "Label", "Location", "ReleaseDate", "ReleaseYear",
                 "Barcode", "BuyNowLink", "No", "StatusId", "Quantity", "Rating", "ConditionId", "CountryCode",
                 "DataProvider", "Comments", "Composer", "Composition", "Conductor", "Orcherstra", "Chorus",
                 "ChanellsId", "IsLive", "IsRare", "OwnerId", "Spars", "Price", "Currency", "DatePurchased",
                 "PurchaseStore", "Link"});
}

TLabels ReleasesMainLabels()
{
    TLabels labels;
    AddReleaseColumns(labels);
    AddPrefixed(labels, ReleasesPrefix, {"Release", "ThumbPicture"});
    return labels;
}

TLabels ReleaseInfoLabels()
{
    TLabels labels;
    AddReleaseColumns(labels);
    AddPrefixed(labels, QStringLiteral("cSReleasesInfoField"),
                {"TotalTracksCount", "TotalDiscCount", "TotalTracksLength", "LoanedByFriendId"});
    return labels;
}

TLabels TracksDetailLabels()
{
    TLabels labels;
    AddPrefixed(labels, QStringLiteral("cSTracksField"),
                {"Artist", "TrackNo", "TrackTitle", "TrackLength", "DiscNo", "GenreId", "Rating", "BPM", "Lyrics",
                 "Comments"});
    AddPrefixed(labels, ReleasesPrefix, {"Composer", "Composition", "Conductor", "Chorus", "IsLive"});
    // The tracks column is spelled Orchestra but shares the key of the releases column Orcherstra,
    // so AddPrefixed would build a different key.
    Add(labels, "Orchestra", "cSReleasesFieldOrcherstra");
    return labels;
}

TLabels TracksAllLabels()
{
    // Starts from the labels of qTracksDetail, so a label added there appears in both track lists.
    TLabels labels = TracksDetailLabels();
    AddPrefixed(labels, ReleasesPrefix, {"MediaTypeId", "ReleaseDate", "ReleaseYear"});
    // Beside the track's own artist and title.
    Add(labels, "ReleaseArtist", "cSTracksFieldReleaseArtist");
    Add(labels, "ReleaseName", "cSTracksFieldReleaseName");
    return labels;
}

TLabels MusiciansLabels()
{
    return {{"Musician", "cSMusiciansFieldMusician"}, {"InstrumentId", "cSMusiciansFieldInstrument"}};
}

// The columns of the default values are named differently from those of a release, for example
// Status instead of StatusId, so most are paired with their key by hand.
TLabels DefaultValuesLabels()
{
    TLabels labels = {{"Channel", "cSReleasesFieldChanellsId"}, {"Condition", "cSReleasesFieldConditionId"},
                      {"Genre", "cSTracksFieldGenreId"},        {"Location", "cSReleasesFieldLocation"},
                      {"MediaTypes", "cSReleasesFieldMediaTypeId"}, {"Status", "cSReleasesFieldStatusId"},
                      {"Quantity", "cSReleasesFieldQuantity"},  {"Rating", "cSTracksFieldRating"},
                      {"Country", "cSReleasesFieldCountryCode"}, {"Owner", "cSReleasesFieldOwnerId"}};
    AddPrefixed(labels, ReleasesPrefix, {"Spars", "Currency", "PurchaseStore", "IsLive", "IsRare"});
    Add(labels, "BPM", "cSTracksFieldBPM");
    return labels;
}

TLabels LoansLabels()
{
    TLabels labels;
    AddPrefixed(labels, QStringLiteral("cSLoansField"),
                {"FriendID", "ReleaseId", "LoanDate", "DueDate", "ReturnDate", "Description"});
    return labels;
}

TLabels StatsLabels()
{
    TLabels labels;
    AddPrefixed(labels, QStringLiteral("cSStats"),
                {"ReleaseCount", "TotalTracksCount", "AvgTracksCount", "TotalDiscCount", "AvgDiscCount", "TotalPrice",
                 "AvgPrice", "TotalTracksLength", "AvgTracksLength", "ReleasesOnLoan"});
    return labels;
}

// Views attached to the data set are held back while its labels change, and released
// again whatever happens.
class TControlsDisabled
{
public:
    explicit TControlsDisabled(TDataSet &DataSet) : FDataSet(DataSet) { FDataSet.DisableControls(); }
    ~TControlsDisabled() { FDataSet.EnableControls(); }
    // A copy would call EnableControls a second time for a single DisableControls.
    TControlsDisabled(const TControlsDisabled &) = delete;
    TControlsDisabled &operator=(const TControlsDisabled &) = delete;

private:
    TDataSet &FDataSet;
};

void ApplyLabels(TDataSet &DataSet, const TLabels &Labels)
{
    // The guard needs a name: an unnamed temporary would be destroyed at the end of this
    // statement, before any label is set.
    const TControlsDisabled disabled(DataSet);
    for (const auto &[fieldName, key] : Labels)
        DataSet.FieldDef(fieldName).SetDisplayLabel(Translate(key));
}

// Decides when GetDefaultValue falls back to the default. Besides null, the values false, 0 and an
// empty string count as empty, so a deliberate 0 cannot be told apart from a missing value.
bool IsEmptyValue(const QVariant &Value)
{
    if (!Value.isValid() || Value.isNull())
        return true;
    switch (Value.typeId()) {
    case QMetaType::Bool:
        return !Value.toBool();
    case QMetaType::QString:
        return Value.toString().isEmpty();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return Value.toDouble() == 0;
    // Other types, such as dates and byte arrays, count as filled once they are not null, even if
    // they have no content.
    default:
        return false;
    }
}

} // namespace

// Stores translated text, not keys, in the fields, so a change of language shows only after
// another call.
void TDataModuleMain::TranslateFieldLabels()
{
    const TLabels musicians = MusiciansLabels();
    const std::vector<std::pair<TDataSet *, TLabels>> labels = {
        {&qReleasesMain, ReleasesMainLabels()},
        {&qReleaseInfo, ReleaseInfoLabels()},
        {&qTracksDetail, TracksDetailLabels()},
        {&qTracksAll, TracksAllLabels()},
        {&qMusiciansPerRelease, musicians},
        {&qMusiciansPerTrack, musicians},
        {&qDefaultValues, DefaultValuesLabels()},
        {&qMediaTypes, {{"MediaTypeName", "cSReleasesFieldMediaTypeId"}}},
        {&qStatuses, {{"Status", "cSReleasesFieldStatusId"}}},
        {&qConditions, {{"Condition", "cSReleasesFieldConditionId"}}},
        {&qGenres, {{"Genre", "cSTracksFieldGenreId"}}},
        {&qLocations, {{"Location", "cSReleasesFieldLocation"}}},
        {&qChannels, {{"Chanells", "cSReleasesFieldChanellsId"}}},
        {&qInstruments, {{"Instrument", "cSMusiciansFieldInstrument"}}},
        {&qLoans, LoansLabels()},
        {&qStats, StatsLabels()},
        {&qFriends, {{"Name", "cSFieldName"}, {"Description", "cSLoansFieldDescription"}, {"Picture", "cSPicture"}}},
    };
    for (const auto &[dataSet, fieldLabels] : labels)
        ApplyLabels(*dataSet, fieldLabels);
    // The result of Find is dereferenced at once, so ImageItemLarge must be in the repository
    // before this method runs.
    TEditRepositoryItem &largeImage = *cxEditRepository.Find(QStringLiteral("ImageItemLarge"));
    largeImage.EmptyCaption = Translate(QStringLiteral("cSRightClickToLoadImg"));
}

TField *TDataModuleMain::FindFieldByDisplayLabel(TDataSet &DataSet, const QString &Text)
{
    return DataSet.FindFieldByDisplayLabel(Text);
}

// ColumnName is a column of qDefaultValues, not of the release: Status rather than StatusId. With
// the column Rating, a value of 3 comes back unchanged, while 0 or null is replaced by the Rating
// of the current row in qDefaultValues. That default may itself be null.
QVariant TDataModuleMain::GetDefaultValue(const QVariant &Value, const QString &ColumnName)
{
    if (!IsEmptyValue(Value))
        return Value;
    return qDefaultValues.FieldByName(ColumnName)->Value();
}

// Rebuilds the table from scratch, so entries deleted from the query do not linger; a query
// without rows leaves it empty. The two field pointers are fetched once and read the current row
// as the loop moves on. The query has to be open already, and its cursor is left at the end.
void TDataModuleMain::FillDictionary(THashStringTable &Table, TDataSet &Query, const QString &NameColumn)
{
    Table.Clear();
    const TField *id = Query.FieldByName(QStringLiteral("ID"));
    const TField *name = Query.FieldByName(NameColumn);
    for (Query.First(); !Query.Eof(); Query.Next())
        Table.AddItem(id->AsInteger(), name->AsString());
}

// Moves the cursor of all seven dictionary queries. The tables are copies, so a row changed in a
// query reaches its table only when this runs again. The column names must match the database,
// including Chanells.
void TDataModuleMain::LoadDictionaries()
{
    FillDictionary(*FMediaTypes, qMediaTypes, QStringLiteral("MediaTypeName"));
    FillDictionary(*FStatuses, qStatuses, QStringLiteral("Status"));
    FillDictionary(*FConditions, qConditions, QStringLiteral("Condition"));
    FillDictionary(*FGenres, qGenres, QStringLiteral("Genre"));
    FillDictionary(*FLocations, qLocations, QStringLiteral("Location"));
    FillDictionary(*FInstruments, qInstruments, QStringLiteral("Instrument"));
    FillDictionary(*FChannels, qChannels, QStringLiteral("Chanells"));
}
