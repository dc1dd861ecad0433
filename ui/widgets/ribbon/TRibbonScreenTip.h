#pragma once
// A screen tip: the rich tooltip of a ribbon command, made of a bold header, a description
// and, for most commands, the standard footer that every tip of a window shares.

#include <QString>

struct TRibbonScreenTip
{
    QString Name;                   // e.g. "ScreenTipAddMusic": its texts' language keys derive from it
    QString Header;
    QString Text;
    bool ShowStandardFooter = true;
};

// The tooltip text of a tip: header, description and footer, each left out when empty (the
// footer also when the tip does not show it); empty when nothing is left. The texts are shown
// as written (no markup of their own).
QString ComposeScreenTip(const TRibbonScreenTip &Tip, const QString &StandardFooter);
