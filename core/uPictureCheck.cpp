/*
 * Turns picture bytes into the JPEG thumbnail to be stored. ThumbnailOf has DecodeThumbnail check
 * the announced size, decode and shrink, then encodes the result; failures surface as
 * EDatabaseError with a translatable text.
 */
#include "core/uPictureCheck.h"

#include "core/db/EDatabaseError.h"
#include "core/db/uDBTexts.h"
#include "core/uFormat.h"
#include "core/uImageUtils.h"
#include "core/uTypes.h"

#include <QBuffer>
#include <QImageReader>

namespace {

[[noreturn]] void ThrowUnreadablePicture(const QString &Reason)
{
    throw EDatabaseError(Format(DBText("cSPictureNotDecodable", "The picture cannot be read (%s)."), {Reason}));
}

} // namespace

void CheckAllocationLimit(const QSize &Size)
{
    // The limit is in megabytes, 0 meaning none, and a pixel counts as 4 bytes. With a limit of
    // 256, 8192 x 8192 just passes and one more row is refused. The 64-bit factor comes first so
    // the product cannot overflow an int.
    const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (limitBytes > 0 && qint64(Size.width()) * Size.height() * 4 > limitBytes) {
        const QString text = DBText("cSPictureTooLarge", "The picture of %d x %d pixels is too large to be read.");
        throw EDatabaseError(Format(text, {Size.width(), Size.height()}));
    }
}

QImage DecodeThumbnail(const QByteArray &Bytes, const QSize &Bounds)
{
    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // Some formats cannot tell their size before decoding; they skip this block.
    if (size.isValid()) {
        CheckAllocationLimit(size);
        if (size.width() > Bounds.width() || size.height() > Bounds.height())
            reader.setScaledSize(Bounds); // JPEG decodes straight to about that size
    }
    QImage image = reader.read();
    if (image.isNull())
        ThrowUnreadablePicture(reader.errorString());
    // Catches pictures the reader was not asked to scale because their size was unknown.
    if (image.width() > Bounds.width() || image.height() > Bounds.height())
        image = image.scaled(Bounds, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QVariant ThumbnailOf(const QByteArray &Picture)
{
    if (Picture.isEmpty())
        return {};
    const QByteArray jpeg = EncodeJPEG(DecodeThumbnail(Picture, QSize(LargeWidth, LargeHeight)), 90);
    if (jpeg.isEmpty())
        ThrowUnreadablePicture(QStringLiteral("JPEG"));
    return jpeg;
}
