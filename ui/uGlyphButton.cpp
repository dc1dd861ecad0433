/*
 * Recolours an icon by its shape alone, so one glyph serves the normal and the disabled look.
 * DrawGlyph paints both variants from the kept original, and changeEvent repeats that when the
 * palette changes.
 */
#include "ui/uGlyphButton.h"

#include <QEvent>
#include <QPainter>

namespace {

// Glyph's shape at Size (device pixels by Ratio), filled with Colour.
QPixmap Painted(const QIcon &Glyph, const QSize &Size, qreal Ratio, const QColor &Colour)
{
    QPixmap pixmap = Glyph.pixmap(Size, Ratio);
    QPainter painter(&pixmap);
    // SourceIn keeps the pixmap's alpha and takes the fill's colour, so transparent parts stay
    // transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // The painter counts in device-independent units: 32 pixels at ratio 2 are filled as 16.
    painter.fillRect(QRect(QPoint(), pixmap.deviceIndependentSize().toSize()), Colour);
    return pixmap;
}

} // namespace

TGlyphButton::TGlyphButton(const QIcon &Glyph, const QString &Text, QWidget *Parent)
    : QPushButton(Text, Parent), FGlyph(Glyph)
{
    DrawGlyph();
}

void TGlyphButton::DrawGlyph()
{
    if (FGlyph.isNull()) {
        setIcon(FGlyph);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    QIcon icon;
    icon.addPixmap(Painted(FGlyph, iconSize(), ratio, palette().color(QPalette::Active, QPalette::ButtonText)),
                   QIcon::Normal);
    icon.addPixmap(Painted(FGlyph, iconSize(), ratio, palette().color(QPalette::Disabled, QPalette::ButtonText)),
                   QIcon::Disabled);
    setIcon(icon);
}

void TGlyphButton::changeEvent(QEvent *Event)
{
    QPushButton::changeEvent(Event);
    if (Event->type() == QEvent::PaletteChange)
        DrawGlyph();
}
