// Draws the pictures the program loads from Images/: the blank-CD cover, the three shelf
// backgrounds and the about box logo. The files in the repository were made with it.

#include "core/uImageUtils.h"
#include "core/windows/frmSplash.h"

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QtMath>

namespace {

// Paints back to front on a square of Size pixels: backdrop, shadow, disc, hub, hole, rim.
// Measures other than the shadow offset and pen width follow from Size, so 300 gives a centre of
// 150, 150 and a disc radius of 126.
QImage BlankCD(int Size)
{
    QImage picture(Size, Size, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, Size, Size);
    background.setColorAt(0, QColor(236, 238, 242));
    background.setColorAt(1, QColor(196, 201, 210));
    painter.fillRect(picture.rect(), background);

    const QPointF centre(Size / 2.0, Size / 2.0);
    const qreal radius = Size * 0.42;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 45));
    painter.drawEllipse(centre + QPointF(3, 4), radius, radius);
    QConicalGradient sheen(centre, 30);
    const QColor stops[] = {QColor(226, 229, 235), QColor(250, 250, 252), QColor(205, 220, 240),
                            QColor(240, 226, 236), QColor(226, 229, 235)};
    // Five stops land at 0, 0.25, 0.5, 0.75 and 1. The first and last colours are equal, so the
    // sweep closes without a visible seam.
    for (int i = 0; i < 5; ++i)
        sheen.setColorAt(i / 4.0, stops[i]);
    painter.setBrush(sheen);
    painter.drawEllipse(centre, radius, radius);
    painter.setBrush(QColor(214, 218, 226));
    painter.drawEllipse(centre, radius * 0.3, radius * 0.3);
    painter.setPen(QPen(QColor(170, 176, 188), 1.5));
    // The hole is filled with the same gradient as the backdrop. Its coordinates belong to the
    // whole picture, so the colours match and the disc looks pierced.
    painter.setBrush(background);
    painter.drawEllipse(centre, radius * 0.12, radius * 0.12);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius, radius);
    return picture;
}

// A wall with a wooden board along the bottom, on which the covers stand.
QImage Shelf(int Width, int Height)
{
    QImage picture(Width, Height, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient wall(0, 0, 0, Height);
    wall.setColorAt(0, QColor(232, 222, 206));
    wall.setColorAt(1, QColor(208, 192, 170));
    painter.fillRect(picture.rect(), wall);
    // A tenth of the height, but at least 10 pixels: height 96 gives 10, split into 3 for the top
    // and 7 for the front; height 224 gives 22, split into 7 and 15.
    const int board = qMax(10, Height / 10);
    const QRect top(0, Height - board, Width, board / 3);
    const QRect front(0, Height - board + board / 3, Width, board - board / 3);
    painter.fillRect(top, QColor(196, 150, 100));
    QLinearGradient wood(0, front.top(), 0, front.bottom());
    wood.setColorAt(0, QColor(164, 116, 72));
    wood.setColorAt(1, QColor(112, 74, 42));
    painter.fillRect(front, wood);
    painter.setPen(QColor(96, 62, 36, 120));
    // Grain strokes start every 23 pixels, and x % 3 varies their slope: x = 7, 30 and 53 drop by
    // 1, 0 and 2 pixels.
    for (int x = 7; x < Width; x += 23)
        painter.drawLine(x, front.top() + 2, x + 11, front.top() + 2 + (x % 3));
    return picture;
}

// Uses a format with alpha and clears it first, because a new QImage holds undefined pixels. For
// 128 the drawing gets the point 62, 62 and the size 56.32.
QImage Logo(int Size)
{
    QImage picture(Size, Size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawRecordArtwork(painter, QPointF(Size / 2.0 - 2, Size / 2.0 - 2), Size * 0.44);
    return picture;
}

// Encodes before opening, so a picture that cannot be encoded leaves an existing file untouched. A
// short write counts as failure too.
bool SaveJPEG(const QImage &Picture, const QString &FileName)
{
    QFile file(FileName);
    const QByteArray data = EncodeJPEG(Picture);
    return !data.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace

int main(int argc, char *argv[])
{
    // Must precede the QGuiApplication constructor, which picks the platform plugin. A value
    // already set by the user wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvane-artwork OUTPUT-FOLDER\n");
        return 2;
    }
    const QString folder = QFile::decodeName(argv[1]);
    QDir().mkpath(folder);
    // The chain stops at the first failure; pictures written before it stay in the folder.
    const bool ok = SaveJPEG(BlankCD(300), folder + "/BlankCD.jpg")
                    && SaveJPEG(Shelf(128, 96), folder + "/ShelveSmall.jpg")
                    && SaveJPEG(Shelf(192, 160), folder + "/ShelveMedium.jpg")
                    && SaveJPEG(Shelf(256, 224), folder + "/ShelveLarge.jpg")
                    && Logo(128).save(folder + "/LargeLogo.png");
    if (!ok) {
        std::fprintf(stderr, "korvane-artwork: cannot write the pictures into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
