#pragma once
// The shared look of grids and tree lists: eight styles and three style sheets that the
// views apply to their rows, headers and selection.

#include <memory>

#include <QColor>
#include <QFont>
#include <QString>

struct TZRStyle
{
    QString Name;
    QColor Color;            // background
    QColor TextColor;        // invalid: the view's own text colour
    QFont Font;              // used only when HasFont
    bool HasFont = false;
    int Charset = 1;         // character set of the loaded language (see ApplyLanguageCharset)
};

struct TZRTreeListStyleSheet
{
    QString Name;
    const TZRStyle *Background;
    const TZRStyle *Content;
    const TZRStyle *Selection;
    const TZRStyle *BandHeader;
    const TZRStyle *ColumnHeader;
    const TZRStyle *ContentEven;
    const TZRStyle *ContentOdd;
};

struct TZRGridTableViewStyleSheet
{
    QString Name;
    const TZRStyle *Background;
    const TZRStyle *Content;
    const TZRStyle *ContentEven;
    const TZRStyle *ContentOdd;
    const TZRStyle *Header;
    const TZRStyle *Selection;
};

class TdmZRStyles
{
public:
    TdmZRStyles();
    TdmZRStyles(const TdmZRStyles &) = delete;
    TdmZRStyles &operator=(const TdmZRStyles &) = delete;

    // Gives every style's font the character set of the loaded language. Qt fonts cover
    // every script, so the value is kept only for views that pass it on.
    void ApplyLanguageCharset();

    TZRStyle cxStyleBackground;
    TZRStyle cxStyleColHeader;
    TZRStyle cxStyleContent;
    TZRStyle cxStyleEven;
    TZRStyle cxStyleOdd;
    TZRStyle cxStyleSelection;
    TZRStyle cxStyleBand;
    TZRStyle cxStyleBlank;

    TZRTreeListStyleSheet ZRTreeListStyleSheet;
    TZRTreeListStyleSheet ZRTreeListStyleSheelBlank;
    TZRGridTableViewStyleSheet ZRGridTableViewStyleSheet;

private:
    TZRStyle *StyleRepository[8];
};

// The one instance, alive between CreateZRStyles and FreeZRStyles.
extern TdmZRStyles *dmZRStyles;
void CreateZRStyles();
void FreeZRStyles();
