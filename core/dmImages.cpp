/*
 * Makes the program's shared pictures, partly drawn with QPainter and partly read from image
 * files. CreateDataModuleImages builds the single instance: its constructor reads the flags, draws
 * the rating pictures and service icons, then loads the four pictures beside the program. Other
 * code reaches the instance through the DataModuleImages pointer, which is null before creation
 * and after FreeDataModuleImages. The lists are addressed by position, so their builders append
 * one image per entry even when a flag file cannot be read.
 */
#include "core/dmImages.h"

#include "core/uCountries.h"
#include "core/uDialogs.h"
#include "core/uFileUtils.h"
#include "core/uFormat.h"
#include "core/uSplashStatus.h"
#include "core/uZRStrings.h"

#include <memory>

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

// Owns the instance; DataModuleImages is only a plain pointer to the same object.
std::unique_ptr<TDataModuleImages> Instance;

// StarCount times StarSize must equal RatingWidth (5 * 16 = 80), or stars are cut off or leave a
// gap.
constexpr int StarCount = 5;
constexpr int StarSize = 16;

QImage TransparentPicture(int Width, int Height)
{
    QImage picture(Width, Height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    return picture;
}

QImage CentredFlag(const QString &FileName)
{
    QImage picture = TransparentPicture(FlagListSize, FlagListSize);
    const QImage flag(FileName);
    if (flag.isNull())
        return picture;
    QPainter painter(&picture);
    // A 16 x 11 flag lands at x 0 and y (16 - 11) / 2 = 2, which leaves two empty rows above it
    // and three below.
    painter.drawImage((FlagListSize - flag.width()) / 2, (FlagListSize - flag.height()) / 2, flag);
    return picture;
}

QPainterPath StarPath(const QRectF &Box)
{
    QPainterPath path;
    const QPointF centre = Box.center();
    const qreal outer = Box.width() / 2 - 0.5;
    const qreal inner = outer * 0.45;
    // Ten corners, 36 degrees apart, alternate between tip and notch. The first is at -90 degrees,
    // which points up because y grows downwards. A 16-pixel box gives the radii 7.5 and 3.375.
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 == 0 ? outer : inner;
        const qreal angle = qDegreesToRadians(-90.0 + i * 36.0);
        const QPointF point = centre + QPointF(radius * qCos(angle), radius * qSin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

QImage ServiceIcon(int Index)
{
    QImage picture = TransparentPicture(FlagListSize, FlagListSize);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Spreads the hues evenly: index 1 gets 18 and index 18 gets 341, so the hue stays below the
    // limit of 360 that QColor accepts.
    painter.setBrush(QColor::fromHsv(Index * 360 / DataProviderIconCount, 170, 210));
    painter.drawEllipse(QRectF(1, 1, 14, 14));
    painter.setBrush(QColor(255, 255, 255, 220));
    painter.drawEllipse(QRectF(5.5, 5.5, 5, 5));
    return picture;
}

TEditRepositoryItem ThumbPictureItem()
{
    TEditRepositoryItem item;
    item.Name = QStringLiteral("ImageItemThumb");
    item.Kind = TEditItemKind::Image;
    item.PictureMenu = pcCopy | pcSave;
    return item;
}

// Loads one picture under Images/; a failure is reported and leaves it empty.
QImage LoadPicture(const QString &RelativePath)
{
    const QString fileName = GetAppPath() + RelativePath;
    QImageReader reader(fileName);
    QImage picture = reader.read();
    if (picture.isNull())
        MessageDlgZR(nullptr, FormatArgs(Translate(QStringLiteral("cSCannotLoadPicture")), fileName, reader.errorString()),
                     QString(), mtError, mbOK);
    return picture;
}

} // namespace

TDataModuleImages *DataModuleImages = nullptr;

TDataModuleImages::TDataModuleImages()
    : ilCountries(LoadCountryFlags(QLatin1String(FlagFolder))), ImageItemThumb(ThumbPictureItem())
{
    for (int rating = 0; rating < RatingCount; ++rating)
        ilRating.append(MakeRatingPicture(rating));
    for (int index = 0; index < DataProviderIconCount; ++index)
        ilDataProviders.append(ServiceIcon(index));
    DataModuleCreate();
}

void TDataModuleImages::DataModuleCreate()
{
    SplashStatus(Translate(QStringLiteral("cSSplashLoadingImages")));
    ImageBlankCD = LoadPicture(QStringLiteral("Images/BlankCD.jpg"));
    ImageShelveSmall = LoadPicture(QStringLiteral("Images/ShelveSmall.jpg"));
    ImageShelveMedium = LoadPicture(QStringLiteral("Images/ShelveMedium.jpg"));
    ImageShelveLarge = LoadPicture(QStringLiteral("Images/ShelveLarge.jpg"));
}

// The pointer leads into this object, so it must not be kept beyond FreeDataModuleImages.
const QList<QImage> *TDataModuleImages::ImageList(const QString &Name) const
{
    if (Name == QLatin1String("ilCountries"))
        return &ilCountries;
    if (Name == QLatin1String("ilRating"))
        return &ilRating;
    if (Name == QLatin1String("ilDataProviders"))
        return &ilDataProviders;
    return nullptr;
}

QIcon TDataModuleImages::ToolbarIcon(const QString &ThemeName)
{
    return QIcon::fromTheme(ThemeName);
}

void CreateDataModuleImages()
{
    Instance = std::make_unique<TDataModuleImages>();
    DataModuleImages = Instance.get();
}

void FreeDataModuleImages()
{
    // Cleared first, so that the public pointer never refers to a destroyed object.
    DataModuleImages = nullptr;
    Instance.reset();
}

void InstallIconTheme()
{
    QStringList paths = QIcon::themeSearchPaths();
    const QString systemIcons = QStringLiteral("/usr/share/icons");
    // The check keeps a repeated call from adding the folder twice.
    if (!paths.contains(systemIcons))
        paths.append(systemIcons);
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QStringLiteral("breeze"));
}

QList<QImage> LoadCountryFlags(const QString &Folder)
{
    QList<QImage> flags;
    for (const TCountry &country : CountryList())
        flags.append(CentredFlag(IncludeTrailingSlash(Folder) + QString::fromLatin1(country.Code).toLower()
                                 + QStringLiteral(".png")));
    return flags;
}

QImage MakeRatingPicture(int Rating)
{
    QImage picture = TransparentPicture(RatingWidth, RatingHeight);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor gold(245, 184, 0);
    const QColor outline(150, 150, 150);
    for (int star = 0; star < StarCount; ++star) {
        const QRectF box(star * StarSize, 0, StarSize, StarSize);
        const QPainterPath path = StarPath(box);
        // Each star stands for two rating points. Rating 7 gives 7, 5 and 3 for the first three
        // stars (full), 1 for the fourth (half) and -1 for the fifth (outline only).
        const int filled = Rating - star * 2; // 2 or more: full, 1: half
        if (filled >= 2) {
            painter.fillPath(path, gold);
        } else if (filled == 1) {
            // The clip limits the gold to the left half of the star; restore() lifts it again, or
            // the outline and the stars that follow would be cut as well.
            painter.save();
            painter.setClipRect(QRectF(box.left(), box.top(), box.width() / 2, box.height()));
            painter.fillPath(path, gold);
            painter.restore();
        }
        // Drawn after the fill so that the edge lies on top. A half star gets the dark gold edge
        // all round.
        painter.strokePath(path, QPen(filled >= 1 ? gold.darker(130) : outline, 1));
    }
    return picture;
}
