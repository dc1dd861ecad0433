/*
 * Builds the styles and style sheets that views share and publishes them through dmZRStyles. The
 * sheets point at style members of the same object, so nothing taken from them may be used after
 * FreeZRStyles. The constructor reads the application palette and the loaded language's character
 * set, so both should be in place before CreateZRStyles; after a later language change,
 * ApplyLanguageCharset must run again.
 */
#include "core/uZRStyles.h"

#include "core/uZRStrings.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// The number is red + 256 * green + 65536 * blue: 215 + 54784 + 13893632 = 13948631.
const QColor HeaderGray(215, 214, 212);  // 13948631
const QColor EvenRowBlue(228, 241, 250); // 16445924
const QColor SkyBlue(166, 202, 240);

std::unique_ptr<TdmZRStyles> Instance;

TZRStyle ColorStyle(const char *Name, const QColor &Color)
{
    TZRStyle style;
    style.Name = QLatin1String(Name);
    style.Color = Color;
    return style;
}

QColor ButtonTextColor()
{
    return QGuiApplication::palette().color(QPalette::ButtonText);
}

QFont BlankFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    return font;
}

} // namespace

TdmZRStyles *dmZRStyles = nullptr;

// The blank tree list sheet uses cxStyleOdd for both even and odd rows, so its rows do not
// alternate, and cxStyleBlank for the selection.
TdmZRStyles::TdmZRStyles()
    : cxStyleBackground(ColorStyle("cxStyleBackground", Qt::white)),
      cxStyleColHeader(ColorStyle("cxStyleColHeader", HeaderGray)),
      cxStyleContent(ColorStyle("cxStyleContent", ButtonTextColor())),
      cxStyleEven(ColorStyle("cxStyleEven", EvenRowBlue)),
      cxStyleOdd(ColorStyle("cxStyleOdd", Qt::white)),
      cxStyleSelection(ColorStyle("cxStyleSelection", SkyBlue)),
      cxStyleBand(ColorStyle("cxStyleBand", HeaderGray)),
      cxStyleBlank(ColorStyle("cxStyleBlank", EvenRowBlue)),
      ZRTreeListStyleSheet{QStringLiteral("ZRTreeListStyleSheet"), &cxStyleBackground, &cxStyleContent,
                           &cxStyleSelection, &cxStyleBand, &cxStyleColHeader, &cxStyleEven, &cxStyleOdd},
      ZRTreeListStyleSheelBlank{QStringLiteral("ZRTreeListStyleSheelBlank"), &cxStyleBackground, &cxStyleContent,
                                &cxStyleBlank, &cxStyleBand, &cxStyleColHeader, &cxStyleOdd, &cxStyleOdd},
      ZRGridTableViewStyleSheet{QStringLiteral("ZRGridTableViewStyleSheet"), &cxStyleBackground, &cxStyleContent,
                                &cxStyleEven, &cxStyleOdd, &cxStyleColHeader, &cxStyleSelection},
      StyleRepository{&cxStyleBackground, &cxStyleColHeader, &cxStyleContent, &cxStyleEven,
                      &cxStyleOdd, &cxStyleSelection, &cxStyleBand, &cxStyleBlank}
{
    cxStyleBlank.Font = BlankFont();
    cxStyleBlank.HasFont = true;
    cxStyleBlank.TextColor = Qt::black;
    ApplyLanguageCharset();
}

void TdmZRStyles::ApplyLanguageCharset()
{
    const int charset = GetLanguageCharset();
    // Reaches only styles listed in StyleRepository, so a new style must be added there.
    for (TZRStyle *style : StyleRepository)
        style->Charset = charset;
}

void CreateZRStyles()
{
    Instance = std::make_unique<TdmZRStyles>();
    dmZRStyles = Instance.get();
}

void FreeZRStyles()
{
    // Cleared first, so the public pointer never refers to a destroyed object.
    dmZRStyles = nullptr;
    Instance.reset();
}
