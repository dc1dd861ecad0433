#pragma once
// The looks of the ribbon: three style families (2007 glossy, 2010 soft gradients, 2013 flat),
// six colour schemes and five accents. A skin is a plain set of colours; the ribbon turns it
// into a palette and a style sheet.

#include <QColor>
#include <QPalette>
#include <QString>
#include <QStringList>

enum TRibbonStyle : quint8 { rs2007, rs2010, rs2013 };

// In the order the options dialog lists the accents.
enum TRibbonColorSchemeAccent : quint8 { rcsaYellow, rcsaBlue, rcsaGreen, rcsaOrange, rcsaPurple };
constexpr int RibbonColorSchemeAccentCount = 5;

struct TRibbonSkin
{
    QColor Frame;              // caption row, tab row and the window around the ribbon
    QColor FrameText;
    QColor BodyTop;            // the tab pages: a gradient from top to bottom
    QColor BodyBottom;
    QColor BodyBorder;
    QColor Text;               // button texts on the body
    QColor GroupTop;           // group boxes (2007 only draws them)
    QColor GroupBottom;
    QColor GroupCaption;       // group caption strip and its text
    QColor GroupCaptionText;
    QColor HoverTop;           // a button under the mouse
    QColor HoverBottom;
    QColor HoverBorder;
    QColor CheckedTop;         // a pressed or checked button
    QColor CheckedBottom;
    QColor CheckedBorder;
    QColor Accent;             // application button, active tab
    QColor AccentText;
    int Radius = 0;            // corner radius of buttons and groups
};

// Colour schemes that have a look of their own ("White", "DarkGray", "LightGray", "Blue",
// "Black", "Silver").
QStringList RibbonColorSchemeNames();
bool IsRibbonColorSchemeName(const QString &Name);

QColor RibbonAccentColor(TRibbonColorSchemeAccent Accent);

// The look of Style in the colours of ColorScheme; a scheme that the style family does not
// know borrows the colours of the family that does. Unknown names give "White".
TRibbonSkin MakeRibbonSkin(TRibbonStyle Style, const QString &ColorScheme, TRibbonColorSchemeAccent Accent);

// Base with every surface that text is drawn on (window, buttons, tabs, headers and their
// bevels) in Background and every text on those in Text; disabled text lies between the two.
// Input boxes and lists (Base, Text, Highlight) keep Base's colours. A window or panel
// takes a theme's colours only through this, so no text role is left in another theme's
// colour (dark text on a dark window).
QPalette MakeSurfacePalette(const QPalette &Base, const QColor &Background, const QColor &Text);
// The white surface with black text that some windows and panes keep under every theme.
QPalette MakeWhiteSurfacePalette(const QPalette &Base);

// Palette of the ribbon's own widgets, starting from Base.
QPalette MakeRibbonPalette(const TRibbonSkin &Skin, const QPalette &Base);

// Style sheet of a ribbon widget tree (see TRibbon for the object names it addresses).
QString MakeRibbonStyleSheet(TRibbonStyle Style, const TRibbonSkin &Skin);
