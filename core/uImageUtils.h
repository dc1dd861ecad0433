#pragma once
// Pictures as bitmaps, as JPEG files and as hexadecimal SQL literals.

#include <QByteArray>
#include <QImage>
#include <QString>

class QIODevice;

// Every byte from the start of Stream as two upper-case hexadecimal digits, read in blocks
// of 1024 bytes until a block comes back shorter.
QString StreamToHex(QIODevice &Stream);
// The bytes of a JPEG file as hexadecimal digits.
QString JPEGToHex(const QByteArray &JPEGData);
// Image encoded as a baseline full-colour JPEG of quality 90, as hexadecimal digits.
QString ImageToJPEGHex(const QImage &Image);

// Image as a baseline JPEG file (full colour; transparent parts on white). Empty on failure.
QByteArray EncodeJPEG(const QImage &Image, int Quality = 90);

// Bitmap := a white picture of Graphic's size with Graphic drawn over it. False when that
// fails (a null Graphic included); Bitmap is set in both cases.
bool GraphicToBitmap(const QImage &Graphic, QImage &Bitmap);

// The size a picture of Size is shown at within Bounds: its own, or shrunk with its
// proportions kept where it is larger (pictures are never enlarged).
QSize FittedPictureSize(const QSize &Size, const QSize &Bounds);

// The picture compiled into the program as ":/bitmaps/<Name>.png" (or .bmp), without
// transparency; a null image when there is none.
QImage LoadBitmapResource(const QString &Name);
