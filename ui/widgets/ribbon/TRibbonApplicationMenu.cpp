/*
 * Keeps a menu in two parts: items in the order they were added, then a foot with a row of tool
 * buttons. The constructor puts the foot's separator and widget action in first and hides both.
 * Items, sub-menus and separators are inserted before the foot's separator, so they stay above it
 * whatever the order of calls. The first footer button makes the foot visible.
 */
#include "ui/widgets/ribbon/TRibbonApplicationMenu.h"

#include <QHBoxLayout>
#include <QProxyStyle>
#include <QToolButton>
#include <QWidgetAction>

namespace {

constexpr int LargeIconSize = 32;
constexpr int MinimumWidth = 240;

// Menus draw icons at the small icon size; this one shows large items.
class TLargeIconMenuStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric Metric, const QStyleOption *Option, const QWidget *Widget) const override
    {
        if (Metric == PM_SmallIconSize)
            return LargeIconSize;
        return QProxyStyle::pixelMetric(Metric, Option, Widget);
    }
};

} // namespace

TRibbonApplicationMenu::TRibbonApplicationMenu(QWidget *Parent)
    : QMenu(Parent), FFooter(new QWidgetAction(this))
{
    setObjectName(QStringLiteral("RibbonApplicationMenu"));
    auto *style = new TLargeIconMenuStyle;
    // setStyle leaves ownership with the caller, so the menu becomes the parent and deletes the
    // style.
    style->setParent(this);
    setStyle(style);
    setMinimumWidth(MinimumWidth);

    FFooterSeparator = addSeparator();
    auto *footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("RibbonApplicationMenuFooter"));
    FFooterLayout = new QHBoxLayout(footer);
    FFooterLayout->setContentsMargins(4, 2, 4, 2);
    // The stretch comes first, so buttons added later gather at the trailing end of the row.
    FFooterLayout->addStretch();
    FFooter->setDefaultWidget(footer);
    addAction(FFooter);
    FFooterSeparator->setVisible(false);
    FFooter->setVisible(false);
}

void TRibbonApplicationMenu::AddItem(QAction *Action)
{
    insertAction(FFooterSeparator, Action);
    FItems << Action;
}

void TRibbonApplicationMenu::AddSubMenu(QMenu *Menu)
{
    insertMenu(FFooterSeparator, Menu);
    FItems << Menu->menuAction();
}

void TRibbonApplicationMenu::AddItemSeparator()
{
    insertSeparator(FFooterSeparator);
}

void TRibbonApplicationMenu::AddFooterButton(QAction *Action)
{
    auto *button = new QToolButton(FFooter->defaultWidget());
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setDefaultAction(Action);
    // A click on a widget embedded in a menu does not close the menu, so the button has to.
    connect(button, &QToolButton::triggered, this, &QMenu::close);
    FFooterLayout->addWidget(button);
    FFooterActions << Action;
    FFooterSeparator->setVisible(true);
    FFooter->setVisible(true);
}

QList<QAction *> TRibbonApplicationMenu::Items() const
{
    return FItems;
}

QList<QAction *> TRibbonApplicationMenu::FooterActions() const
{
    return FFooterActions;
}
