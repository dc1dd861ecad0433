/*
 * Converts pictures between images, JPEG bytes and hexadecimal text. ImageToJPEGHex runs the whole
 * chain: GraphicToBitmap flattens the image onto white, EncodeJPEG compresses it in memory and
 * StreamToHex spells out the bytes. A failed encoding yields empty bytes and therefore an empty
 * text.
 */
#include "core/uImageUtils.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

namespace {

constexpr qint64 HexBlockSize = 1024;

} // namespace

QString StreamToHex(QIODevice &Stream)
{
    QByteArray bytes;
    // A sequential device cannot seek, so it is read from where it stands.
    if (!Stream.isSequential())
        Stream.seek(0);
    for (;;) {
        const QByteArray block = Stream.read(HexBlockSize);
        bytes += block;
        // Data of exactly 1024 bytes takes a second, empty read to end the loop.
        if (block.size() < HexBlockSize)
            break;
    }
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QString JPEGToHex(const QByteArray &JPEGData)
{
    QByteArray data = JPEGData;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return StreamToHex(buffer);
}

QByteArray EncodeJPEG(const QImage &Image, int Quality)
{
    if (Image.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(Quality);
    writer.setProgressiveScanWrite(false);
    writer.setOptimizedWrite(false);
    // Full colour without alpha: transparent parts become white.
    QImage opaque;
    if (!GraphicToBitmap(Image, opaque) || !writer.write(opaque))
        return {};
    return data;
}

QString ImageToJPEGHex(const QImage &Image)
{
    return JPEGToHex(EncodeJPEG(Image));
}

bool GraphicToBitmap(const QImage &Graphic, QImage &Bitmap)
{
    // Bitmap is cleared before Graphic is read, so the two must not be the same object.
    Bitmap = QImage();
    if (Graphic.isNull())
        return false;
    Bitmap = QImage(Graphic.size(), QImage::Format_RGB32);
    if (Bitmap.isNull())
        return false;
    // A new QImage has uninitialised pixels, which would show through transparent parts.
    Bitmap.fill(Qt::white);
    QPainter painter(&Bitmap);
    painter.drawImage(Bitmap.rect(), Graphic);
    return painter.end();
}

QImage LoadBitmapResource(const QString &Name)
{
    if (Name.isEmpty())
        return {};
    // The .png is tried first and wins when both exist.
    for (const char *extension : {".png", ".bmp"}) {
        const QImage image(QStringLiteral(":/bitmaps/") + Name + QLatin1String(extension));
        if (!image.isNull())
            return image.convertToFormat(QImage::Format_RGB32);
    }
    return {};
}

// A 400 x 200 picture within 100 x 100 is shown at 100 x 50.
QSize FittedPictureSize(const QSize &Size, const QSize &Bounds)
{
    if (Size.width() <= Bounds.width() && Size.height() <= Bounds.height())
        return Size;
    return Size.scaled(Bounds, Qt::KeepAspectRatio);
}
