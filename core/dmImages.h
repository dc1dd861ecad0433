#pragma once
// The shared pictures: country flags, rating pictures, service icons, the toolbar icons of
// the icon theme, and the pictures loaded from Images/ beside the program.

#include "core/uEditRepository.h"

#include <vector>

#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>

inline constexpr const char *FlagFolder = "/usr/share/flags/countries/16x11/";
inline constexpr int FlagListSize = 16;
inline constexpr int RatingWidth = 80;
inline constexpr int RatingHeight = 16;
inline constexpr int RatingCount = 11;
inline constexpr int DataProviderIconCount = 19;

class TDataModuleImages
{
public:
    // Shows the splash status and loads the four pictures under Images/.
    TDataModuleImages();
    TDataModuleImages(const TDataModuleImages &) = delete;
    TDataModuleImages &operator=(const TDataModuleImages &) = delete;

    QList<QImage> ilCountries;      // 16 x 16; image i is the flag of CountryList()[i]
    QList<QImage> ilRating;         // 80 x 16; image i shows the rating i (0 to 10)
    QList<QImage> ilDataProviders;  // 16 x 16; image i is the icon of the i-th service
    // Items of the service picker; the add-music window fills them.
    std::vector<TImageComboItem> ImageComboBoxDataProviders;
    // The picture editor of thumbnails: any picture QImageReader reads; its pop-up menu
    // offers only copying and saving the picture.
    const TEditRepositoryItem ImageItemThumb;

    QImage ImageBlankCD;
    QImage ImageShelveSmall;
    QImage ImageShelveMedium;
    QImage ImageShelveLarge;

    // An image list by its name ("ilCountries", "ilRating", "ilDataProviders"); null when unknown.
    const QList<QImage> *ImageList(const QString &Name) const;
    // A toolbar or menu icon of the icon theme by its freedesktop name.
    static QIcon ToolbarIcon(const QString &ThemeName);

private:
    void DataModuleCreate();
};

// The one instance, alive between CreateDataModuleImages and FreeDataModuleImages.
extern TDataModuleImages *DataModuleImages;
void CreateDataModuleImages();
void FreeDataModuleImages();

// Makes the breeze icon theme the one QIcon::fromTheme reads (minimal and offscreen
// platforms name none).
void InstallIconTheme();

// One flag per country of CountryList(), each 16 x 11 file centred on 16 x 16; a missing
// or unreadable file gives a transparent picture.
QList<QImage> LoadCountryFlags(const QString &Folder);
// Five stars, Rating / 2 full and Rating % 2 half; the rest outlined.
QImage MakeRatingPicture(int Rating);
