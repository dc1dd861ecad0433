/*
 * Turns a ribbon style, a scheme name and an accent into colours, and those into a palette and a
 * style sheet. MakeRibbonSkin picks a row of the scheme table and derives the shades that the
 * style calls for; MakeRibbonPalette and MakeRibbonStyleSheet then work from that skin alone,
 * apart from the style, which the sheet needs again for its shapes. Pass the sheet the same style
 * that the skin was made with, since corners and gradients come from the skin but group boxes from
 * the style. The functions keep no state between calls besides constant tables.
 */
#include "ui/widgets/ribbon/TRibbonSkin.h"

#include <array>

namespace {

// The colours a scheme brings; the style family decides gradients, boxes and corners.
struct TSchemeColours
{
    // Family and Name together identify a row, as "Blue", "Silver" and "Black" each occur in two
    // families.
    TRibbonStyle Family;
    const char *Name;
    // The colours are kept as text, which lets the table be constexpr; QColor parses them when a
    // skin is made.
    const char *Frame, *FrameText, *Body, *BodyBorder, *Text, *GroupCaptionText;
    const char *Hover, *HoverBorder, *Checked, *CheckedBorder;
};

// One entry per theme of the options dialog; the first entry of a name is its fallback look.
constexpr std::array<TSchemeColours, 9> Schemes{{
    {rs2013, "White", "#ffffff", "#444444", "#ffffff", "#d4d4d4", "#444444", "#666666",
     "#cde6f7", "#92c0e0", "#b0d5f1", "#62a3d6"},
    {rs2013, "DarkGray", "#333333", "#ffffff", "#dcdcdc", "#9a9a9a", "#262626", "#4a4a4a",
     "#c3c3c3", "#8c8c8c", "#aeaeae", "#6e6e6e"},
    {rs2013, "LightGray", "#eeeeee", "#3c3c3c", "#f7f7f7", "#c6c6c6", "#333333", "#5e5e5e",
     "#d5e4f2", "#9fbfdc", "#bcd4ea", "#7aa3c9"},
    {rs2010, "Blue", "#cfddee", "#15428b", "#e4edf8", "#8db2e3", "#15428b", "#3e6aaa",
     "#ffe8a6", "#e0c060", "#ffc865", "#c29b3d"},
    {rs2010, "Black", "#2e2e2e", "#f2f2f2", "#d8d8d8", "#6c6c6c", "#1e1e1e", "#3a3a3a",
     "#ffe8a6", "#e0c060", "#ffc865", "#c29b3d"},
    {rs2010, "Silver", "#e2e6eb", "#3b3b3b", "#f3f4f6", "#a7aeb8", "#3b3b3b", "#5a6068",
     "#ffe8a6", "#e0c060", "#ffc865", "#c29b3d"},
    {rs2007, "Blue", "#bfdbff", "#15428b", "#d3e3f6", "#7fa5d8", "#15428b", "#1e4b8c",
     "#ffe28a", "#dbb445", "#ffb65c", "#c2843a"},
    {rs2007, "Silver", "#d4d8df", "#3b3b3b", "#e4e7ec", "#9aa1ab", "#2e2e2e", "#4a4f57",
     "#ffe28a", "#dbb445", "#ffb65c", "#c2843a"},
    {rs2007, "Black", "#111111", "#ffffff", "#5a5a5a", "#2a2a2a", "#ffffff", "#e6e6e6",
     "#b98a34", "#e8c060", "#d08a1c", "#f0b040"},
}};

// Looks for the row with both the name and the style, then for the first row with the name in any
// style, then takes the first row of the table. For example, rs2013 with "Blue" has no row of its
// own and gets the rs2010 one, which stands before rs2007's, while an unknown name gets "White".
// The order of the table therefore matters.
const TSchemeColours &FindScheme(TRibbonStyle Style, const QString &Name)
{
    const TSchemeColours *fallback = nullptr;
    for (const TSchemeColours &scheme : Schemes) {
        if (Name.compare(QLatin1String(scheme.Name), Qt::CaseInsensitive) != 0)
            continue;
        if (scheme.Family == Style)
            return scheme;
        if (!fallback)
            fallback = &scheme;
    }
    return fallback ? *fallback : Schemes.front();
}

QString Rgb(const QColor &Colour)
{
    return Colour.name(QColor::HexRgb);
}

QString Gradient(const QColor &Top, const QColor &Bottom)
{
    // Equal ends give a plain colour, which is how the flat style comes out without gradients.
    if (Top == Bottom)
        return Rgb(Top);
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)").arg(Rgb(Top), Rgb(Bottom));
}

} // namespace

QStringList RibbonColorSchemeNames()
{
    QStringList names;
    // A name shared by two families is listed once, at its first place in the table.
    for (const TSchemeColours &scheme : Schemes)
        if (!names.contains(QLatin1String(scheme.Name)))
            names << QLatin1String(scheme.Name);
    return names;
}

// True for a name that any family has, even if the style in use lacks it; FindScheme then borrows
// the colours. Both ignore case.
bool IsRibbonColorSchemeName(const QString &Name)
{
    return RibbonColorSchemeNames().contains(Name, Qt::CaseInsensitive);
}

QColor RibbonAccentColor(TRibbonColorSchemeAccent Accent)
{
    // The enum value is the index here, so the order of the colours must follow the order of the
    // accents.
    static const std::array<QColor, RibbonColorSchemeAccentCount> colours{
        QColor("#c28f00"), QColor("#2b579a"), QColor("#217346"), QColor("#d24726"), QColor("#7a3f9d")};
    // A value outside the range is clamped to the first or the last accent, so the index stays
    // inside the array.
    return colours[qBound(0, int(Accent), RibbonColorSchemeAccentCount - 1)];
}

TRibbonSkin MakeRibbonSkin(TRibbonStyle Style, const QString &ColorScheme, TRibbonColorSchemeAccent Accent)
{
    // The row may belong to another family, but the shading below follows Style: rs2013 with
    // "Blue" draws the rs2010 colours flat and with square corners.
    const TSchemeColours &scheme = FindScheme(Style, ColorScheme);
    const QColor body(scheme.Body);
    const QColor hover(scheme.Hover);
    const QColor checked(scheme.Checked);

    TRibbonSkin skin;
    skin.Frame = QColor(scheme.Frame);
    skin.FrameText = QColor(scheme.FrameText);
    skin.BodyBorder = QColor(scheme.BodyBorder);
    skin.Text = QColor(scheme.Text);
    skin.GroupCaptionText = QColor(scheme.GroupCaptionText);
    skin.HoverBorder = QColor(scheme.HoverBorder);
    skin.CheckedBorder = QColor(scheme.CheckedBorder);
    skin.Accent = RibbonAccentColor(Accent);
    skin.AccentText = Qt::white;

    // Each case sets the body, group, hover and checked shades and the radius. A new style needs a
    // case of its own, or these fields keep whatever a fresh TRibbonSkin holds.
    switch (Style) {
    case rs2013: // flat
        skin.BodyTop = skin.BodyBottom = body;
        skin.GroupTop = skin.GroupBottom = skin.GroupCaption = body;
        skin.HoverTop = skin.HoverBottom = hover;
        skin.CheckedTop = skin.CheckedBottom = checked;
        skin.Radius = 0;
        break;
    case rs2010: // soft gradients, groups divided by lines
        // The factors are percentages applied to the HSV value. For the "Blue" body #e4edf8, whose
        // value is 248, the bottom falls to about 238; the top would pass 255, so it is capped
        // there and the excess is taken from the saturation, which moves it towards white.
        skin.BodyTop = body.lighter(106);
        skin.BodyBottom = body.darker(104);
        skin.GroupTop = skin.GroupBottom = skin.GroupCaption = body;
        skin.HoverTop = hover.lighter(108);
        skin.HoverBottom = hover;
        skin.CheckedTop = checked.lighter(108);
        skin.CheckedBottom = checked;
        skin.Radius = 2;
        break;
    case rs2007: // glossy, every group in a rounded box with a caption strip
        // On the "Black" body #5a5a5a, value 90, this runs from 99 at the top to about 82 at the
        // bottom.
        skin.BodyTop = body.lighter(110);
        skin.BodyBottom = body.darker(110);
        skin.GroupTop = body.lighter(112);
        skin.GroupBottom = body.darker(104);
        // Darker than GroupBottom (115 against 104), so the caption strip stands out from the box
        // above it.
        skin.GroupCaption = body.darker(115);
        skin.HoverTop = hover.lighter(115);
        skin.HoverBottom = hover.darker(105);
        skin.CheckedTop = checked.lighter(112);
        skin.CheckedBottom = checked.darker(108);
        skin.Radius = 3;
        break;
    }
    return skin;
}

// Roles that are not set here, such as Base, Text and Highlight, keep the colours of the palette
// passed in.
QPalette MakeSurfacePalette(const QPalette &Base, const QColor &Background, const QColor &Text)
{
    QPalette palette = Base;
    // Disabled text lies halfway between text and background on each channel: black on white gives
    // 127, a middle grey.
    const QColor disabled((Text.red() + Background.red()) / 2, (Text.green() + Background.green()) / 2,
                          (Text.blue() + Background.blue()) / 2);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor text = group == QPalette::Disabled ? disabled : Text;
        palette.setColor(group, QPalette::Window, Background);
        palette.setColor(group, QPalette::Button, Background);
        // The bevel shades follow the background. White cannot get lighter, so Light and Midlight
        // stay white, while Mid, Dark and Shadow come to about 196, 159 and 85.
        palette.setColor(group, QPalette::Light, Background.lighter(150));
        palette.setColor(group, QPalette::Midlight, Background.lighter(125));
        palette.setColor(group, QPalette::Mid, Background.darker(130));
        palette.setColor(group, QPalette::Dark, Background.darker(160));
        palette.setColor(group, QPalette::Shadow, Background.darker(300));
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::ButtonText, text);
    }
    return palette;
}

QPalette MakeWhiteSurfacePalette(const QPalette &Base)
{
    return MakeSurfacePalette(Base, Qt::white, Qt::black);
}

QPalette MakeRibbonPalette(const TRibbonSkin &Skin, const QPalette &Base)
{
    QPalette palette = MakeSurfacePalette(Base, Skin.BodyBottom, Skin.Text);
    // Must follow MakeSurfacePalette, which sets Button to the background. Without a colour group
    // the call covers the active, inactive and disabled states alike.
    palette.setColor(QPalette::Button, Skin.BodyTop);
    palette.setColor(QPalette::Highlight, Skin.Accent);
    palette.setColor(QPalette::HighlightedText, Skin.AccentText);
    return palette;
}

// Fills a template whose placeholders start with a percent sign. The whole sheet is put together
// first and the names are replaced at the end, so text appended on the way may use them as well.
QString MakeRibbonStyleSheet(TRibbonStyle Style, const TRibbonSkin &Skin)
{
    const QString radius = QString::number(Skin.Radius);
    const QString activeTabText = Rgb(Style == rs2013 ? Skin.Accent : Skin.Text);
    const QString hover = Gradient(Skin.HoverTop, Skin.HoverBottom);
    const QString checked = Gradient(Skin.CheckedTop, Skin.CheckedBottom);
    QString groupBox;
    // Only rs2007 boxes its groups. The other styles draw just a line at the right of each group
    // and stay transparent, so the page's background runs through.
    if (Style == rs2007)
        groupBox = QStringLiteral("border: 1px solid %1; border-radius: %2px; margin: 2px 1px 2px 1px; background: %3;")
                       .arg(Rgb(Skin.BodyBorder), radius, Gradient(Skin.GroupTop, Skin.GroupBottom));
    else
        groupBox = QStringLiteral("border: none; border-right: 1px solid %1; margin: 3px 0px 2px 0px; background: transparent;")
                       .arg(Rgb(Skin.BodyBorder));
    // The rs2007 button has a fixed rounding of its own; the others use the skin's radius, 0 for
    // rs2013 and 2 for rs2010.
    const QString appButtonShape =
        Style == rs2007 ? QStringLiteral("border-radius: 12px; padding: 3px 12px; margin: 2px 4px 2px 4px;")
                        : QStringLiteral("border-radius: %1px; padding: 3px 16px; margin: 0px 2px 0px 0px;").arg(radius);

    // Order matters among rules of equal weight, as the later one wins: the accent border for a
    // focused group button has to come after the rule it shares with hover. The selector
    // popupMode="1" matches MenuButtonPopup, the buttons with a separate arrow, and pads them to
    // make room for it. The keyFocus property is set by TRibbonKeyboard, which polishes the tab
    // bar again so that the rule takes effect.
    QString sheet = QStringLiteral(R"(
TRibbon, #RibbonTitleRow, #RibbonTabRow { background: %Frame; }
#RibbonCaption { color: %FrameText; }
#RibbonTitleRow QToolButton, #RibbonTabRow QToolButton { color: %FrameText; background: transparent;
    border: 1px solid transparent; border-radius: %R px; padding: 1px; }
#RibbonTitleRow QToolButton:hover, #RibbonTabRow QToolButton:hover { background: %Hover; border-color: %HoverBorder; color: %Text; }
#RibbonQuickAccess QToolButton[popupMode="1"] { padding-right: 10px; }
#RibbonQuickAccess QToolButton::menu-button { border: none; background: transparent; width: 10px; }
QTabBar#RibbonTabBar { background: transparent; }
QTabBar#RibbonTabBar::tab { color: %FrameText; background: transparent; border: 1px solid transparent;
    border-bottom: none; border-top-left-radius: %R px; border-top-right-radius: %R px;
    padding: 4px 14px 4px 14px; margin: 2px 1px 0px 1px; }
QTabBar#RibbonTabBar::tab:hover:!selected { border-color: %BodyBorder; }
QTabBar#RibbonTabBar::tab:selected { background: %BodyTop; color: %ActiveTabText; border-color: %BodyBorder; }
QTabBar#RibbonTabBar[folded="true"]::tab:selected { background: transparent; color: %FrameText; border-color: transparent; }
QTabBar#RibbonTabBar[keyFocus="true"]::tab:selected { border-color: %Accent; text-decoration: underline; }
#RibbonPages, #RibbonPopup { background: %Body; border: 1px solid %BodyBorder; }
TRibbonTab { background: transparent; }
TRibbonGroup { %GroupBox }
QLabel { color: %Text; background: transparent; border: none; }
QFrame#RibbonGroupCaption { background: %GroupCaption; border: none;
    border-bottom-left-radius: %R px; border-bottom-right-radius: %R px; }
#RibbonGroupCaption QLabel { color: %GroupCaptionText; padding: 1px 6px 1px 6px; }
TRibbonGroup QToolButton { color: %Text; background: transparent; border: 1px solid transparent;
    border-radius: %R px; padding: 1px 2px 1px 2px; }
TRibbonGroup QToolButton:hover, TRibbonGroup QToolButton:focus { background: %Hover; border-color: %HoverBorder; }
TRibbonGroup QToolButton:pressed, TRibbonGroup QToolButton:checked { background: %Checked; border-color: %CheckedBorder; }
TRibbonGroup QToolButton:focus { border-color: %Accent; }
TRibbonGroup QToolButton:disabled { color: %DisabledText; }
TRibbonGroup QToolButton[popupMode="1"] { padding-right: 14px; }
TRibbonGroup QToolButton::menu-button { border: 1px solid transparent; width: 12px; }
TRibbonGroup QToolButton::menu-button:hover { border-left-color: %HoverBorder; }
TRibbonGroup #RibbonCaptionButton { color: %GroupCaptionText; padding: 0px; border-radius: 0px; }
QToolButton#RibbonApplicationButton { background: %Accent; color: %AccentText; border: none; font-weight: bold; %AppButtonShape }
QToolButton#RibbonApplicationButton:hover { background: %AccentHover; color: %AccentText; }
QToolButton#RibbonApplicationButton:focus { background: %AccentHover; color: %AccentText; text-decoration: underline; }
#RibbonApplicationButton::menu-indicator, #RibbonQuickAccessCustomize::menu-indicator { image: none; width: 0px; }
QMenu { background: %MenuBack; color: %MenuText; border: 1px solid %BodyBorder; }
QMenu::item:selected { background: %Hover; color: %Text; }
QMenu::item:disabled { color: %DisabledText; }
QMenu::separator { height: 1px; background: %BodyBorder; margin: 3px 4px 3px 4px; }
QMenu#RibbonApplicationMenu::item { padding: 6px 32px 6px 8px; }
)");
    // Dark icons stay readable on a dark caption row.
    if (Skin.Frame.lightnessF() < 0.45)
        sheet += QStringLiteral("#RibbonQuickAccess QToolButton, QToolButton#RibbonMinimizeButton, QToolButton#RibbonHelpButton"
                                " { background: rgba(255, 255, 255, 150); }\n");
    // Tested apart from the frame, as the two can differ: rs2013 "DarkGray" has a dark frame,
    // #333333, over a light body, #dcdcdc. The rs2007 "Black" body ends near 0.32 and counts as
    // dark. The flag also chooses the menu colours below, the skin's own on a dark body and
    // near-black on white otherwise.
    const bool darkBody = Skin.BodyBottom.lightnessF() < 0.45;
    // On a dark body disabled text is a dimmed form of the normal text, so white becomes about
    // #9f9f9f.
    const QColor disabled = darkBody ? Skin.Text.darker(160) : QColor("#9a9a9a");
    // Longer names first, so that no name replaces the start of another.
    const std::array<std::pair<const char *, QString>, 21> values{{
        {"%ActiveTabText", activeTabText},
        {"%AppButtonShape", appButtonShape},
        {"%AccentHover", Rgb(Skin.Accent.lighter(118))},
        {"%AccentText", Rgb(Skin.AccentText)},
        {"%Accent", Rgb(Skin.Accent)},
        {"%BodyBorder", Rgb(Skin.BodyBorder)},
        {"%BodyTop", Rgb(Skin.BodyTop)},
        {"%Body", Gradient(Skin.BodyTop, Skin.BodyBottom)},
        {"%CheckedBorder", Rgb(Skin.CheckedBorder)},
        {"%Checked", checked},
        {"%DisabledText", Rgb(disabled)},
        {"%FrameText", Rgb(Skin.FrameText)},
        {"%Frame", Rgb(Skin.Frame)},
        {"%GroupBox", groupBox},
        {"%GroupCaptionText", Rgb(Skin.GroupCaptionText)},
        {"%GroupCaption", Rgb(Skin.GroupCaption)},
        {"%HoverBorder", Rgb(Skin.HoverBorder)},
        {"%Hover", hover},
        {"%MenuBack", Rgb(darkBody ? Skin.BodyTop : QColor(Qt::white))},
        {"%MenuText", Rgb(darkBody ? Skin.Text : QColor("#1e1e1e"))},
        {"%Text", Rgb(Skin.Text)},
    }};
    // The replacement runs in the order of the array. Were "%Accent" handled before
    // "%AccentHover", the latter would end up as a colour followed by the word Hover. The inserted
    // values hold no placeholders themselves, so none is replaced twice.
    for (const auto &[name, value] : values)
        sheet.replace(QLatin1String(name), value);
    // The space belongs to the placeholder and goes with it: with a radius of 2, "%R px" becomes
    // "2px".
    sheet.replace(QLatin1String("%R px"), radius + QLatin1String("px"));
    return sheet;
}
