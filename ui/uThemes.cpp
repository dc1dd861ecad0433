/*
 * Applies a theme and an accent to a ribbon from two plain indexes, and opens a help page through
 * the shell. Both indexes are checked against the tables here before use.
 */
#include "ui/uThemes.h"

#include "core/uFileUtils.h"
#include "ui/widgets/ribbon/TRibbon.h"

// The position of a row is its index, so moving one changes which theme a given index selects.
const std::array<TRibbonTheme, 9> RibbonThemes{{
    {rs2013, "White", "Office 2013 - White"},
    {rs2013, "DarkGray", "Office 2013 - Dark gray"},
    {rs2013, "LightGray", "Office 2013 - Light gray"},
    {rs2010, "Blue", "Office 2010 - Blue"},
    {rs2010, "Black", "Office 2010 - Black"},
    {rs2010, "Silver", "Office 2010 - Silver"},
    {rs2007, "Blue", "Office 2007 - Blue"},
    {rs2007, "Silver", "Office 2007 - Silver"},
    {rs2007, "Black", "Office 2007 - Black"},
}};

const std::array<const char *, RibbonColorSchemeAccentCount> RibbonAccentCaptions{
    "Yellow", "Blue", "Green", "Orange", "Purple"};

void SetRibbonTheme(TRibbon *Ribbon, int ThemeIndex, int AccentIndex)
{
    if (!Ribbon)
        return;
    const TRibbonUpdateLock lock(*Ribbon);
    // Taken as unsigned, a negative index is out of range as well.
    const auto theme = static_cast<unsigned>(ThemeIndex);
    if (theme < RibbonThemes.size()) {
        Ribbon->SetStyle(RibbonThemes[theme].Style);
        Ribbon->SetColorSchemeName(QLatin1String(RibbonThemes[theme].ColorScheme));
    } else {
        Ribbon->SetStyle(rs2013);
    }
    // Checked apart from the theme: a valid accent is applied even when the theme index was out of
    // range.
    if (AccentIndex >= 0 && AccentIndex < RibbonColorSchemeAccentCount)
        Ribbon->SetColorSchemeAccent(static_cast<TRibbonColorSchemeAccent>(AccentIndex));
}

void ShowHelpTopic(QWidget *Window, const QString &HelpFile, const QString &Topic)
{
    if (Topic.isEmpty()) {
        ShellOpen(HelpFile, Window);
        return;
    }
    // Keeps the slash: "help/index.htm" with "loan-manager" opens "help/loan-manager.htm". Without
    // a slash, lastIndexOf gives -1 and the folder is empty.
    const QString folder = HelpFile.left(HelpFile.lastIndexOf(QLatin1Char('/')) + 1);
    ShellOpen(folder + Topic + QStringLiteral(".htm"), Window);
}
