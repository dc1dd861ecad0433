#pragma once
// A drop-down menu whose items show their description (the action's status tip) on a second
// line under the caption, as the ribbon's add-music menu does. Items without a description
// and separators look as in any menu.

#include <QMenu>

class TRibbonDescribedMenu : public QMenu
{
public:
    explicit TRibbonDescribedMenu(QWidget *Parent = nullptr);

    // The caption and the description of an item's text as the menu hands it to its style.
    static QString CaptionOf(const QString &ItemText);
    static QString DescriptionOf(const QString &ItemText);

protected:
    void initStyleOption(QStyleOptionMenuItem *Option, const QAction *Action) const override;
};
