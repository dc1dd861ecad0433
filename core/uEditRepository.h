#pragma once
// The shared editor settings of the database module. Grid columns and editors of the windows
// name an item as their editor; the user interface builds the real editor from the item's
// kind and settings. Lists come from the module's data sources and the image module's image
// lists, named here as the windows name them.

#include "core/uCountries.h"

#include <vector>

#include <QString>
#include <QStringList>
#include <QVariant>

enum class TEditItemKind : quint8 {
    LookupComboBox, // picks a row of a data source: shows ListField, stores KeyField
    Image,          // picture editor for any format QImageReader reads
    HyperLink,      // shows a link and opens it
    ImageComboBox,  // fixed list of values shown with an image (and a description)
    MaskEdit,       // text edit restricted by a regular expression
    TimeEdit,       // time of day; track lengths are stored as fractions of a day
    ComboBox,       // fixed list of texts
    CheckBox
};

// The commands a picture editor's pop-up menu can offer.
enum TPictureCommand : quint8 {
    pcCut = 0x01,
    pcCopy = 0x02,
    pcPaste = 0x04,
    pcDelete = 0x08,
    pcLoad = 0x10,
    pcSave = 0x20,
    pcAll = 0x3F
};

struct TLookupSettings
{
    QString ListSource;            // data source of the list, e.g. "dsGenres"
    QString ListField;             // column shown
    QString KeyField = "ID";       // column stored
    bool ShowHeader = false;
    bool GridLines = false;
    bool UserSortable = true;      // the user may re-sort the list by clicking
    bool SortAscending = false;    // the list is shown sorted ascending by ListField
    int DropDownWidth = 0;         // pixels; 0 = as wide as the editor
    bool DropDownSizeable = false;
};

struct TImageComboItem
{
    QVariant Value;
    QString Description;
    int ImageIndex = -1;           // -1: no image
};

struct TEditRepositoryItem
{
    QString Name;
    TEditItemKind Kind = TEditItemKind::CheckBox;
    bool LeftAligned = false;      // otherwise the editor's own default alignment
    bool ReadOnly = false;

    TLookupSettings Lookup;        // LookupComboBox

    QString EmptyCaption;          // Image: shown while there is no picture
    quint8 PictureMenu = pcAll;    // Image: TPictureCommand bits of its pop-up menu

    bool SingleClick = false;      // HyperLink: opens on a single click

    QString Images;                // ImageComboBox: image list of the image module (small)
    QString LargeImages;           // ImageComboBox: image list for the large size
    std::vector<TImageComboItem> Items;
    bool ShowDescriptions = true;
    int DefaultImageIndex = -1;

    QString RegExpMask;            // MaskEdit
    int MaxLength = 0;             // MaskEdit: 0 = no limit

    QStringList ComboItems;        // ComboBox
    bool PostOnChoice = false;     // ComboBox: a choice is posted at once
};

class TEditRepository
{
public:
    // Builds every item; the country list is sorted as the picker shows it.
    TEditRepository();

    const std::vector<TEditRepositoryItem> &Items() const { return FItems; }
    const TEditRepositoryItem *Find(const QString &Name) const;
    TEditRepositoryItem *Find(const QString &Name);

private:
    std::vector<TEditRepositoryItem> FItems;
};
