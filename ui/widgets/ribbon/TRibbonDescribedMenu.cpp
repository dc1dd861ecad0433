/*
 * Draws menu items on two lines, the second being the action's status tip. initStyleOption appends
 * the tip to the item's style text behind a mark character. The menu's own style looks for that
 * mark, makes the item taller and draws it in three passes through the style it wraps: frame,
 * caption, description. Items without the mark go to the wrapped style unchanged.
 */
#include "ui/widgets/ribbon/TRibbonDescribedMenu.h"

#include <QAction>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace {

// Between the caption (with its shortcut) and the description in an item's style text; the
// menu measures the action's own text, so the description adds nothing to the caption's size.
constexpr QChar DescriptionMark(0x1F);
constexpr int DescriptionGap = 2;

// The item's font may be bold, so the weight is reset for both measuring and drawing.
QFont DescriptionFont(const QFont &Caption)
{
    QFont font = Caption;
    font.setBold(false);
    return font;
}

// Draws a described item with the style it wraps: the item's frame and icon over its whole
// height, the caption in bold on the upper line and the description in a softer colour on
// the lower one, both where the style puts an item's text.
class TDescribedItemStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QSize sizeFromContents(ContentsType Type, const QStyleOption *Option, const QSize &Size,
                           const QWidget *Widget) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(Option);
        if (Type != CT_MenuItem || !item || !item->text.contains(DescriptionMark))
            return QProxyStyle::sizeFromContents(Type, Option, Size, Widget);
        const QFontMetrics metrics(DescriptionFont(item->font));
        const QString description = TRibbonDescribedMenu::DescriptionOf(item->text);
        QStyleOptionMenuItem caption = CaptionOption(*item);
        // The wider line decides the width: a caption 120 wide over a description 180 wide asks
        // for 180. With a font height of 15 the result then grows by 15 + 2 = 17 in height.
        const QSize content(qMax(Size.width(), metrics.horizontalAdvance(description)), Size.height());
        return QProxyStyle::sizeFromContents(Type, &caption, content, Widget) +
               QSize(0, metrics.height() + DescriptionGap);
    }

    void drawControl(ControlElement Element, const QStyleOption *Option, QPainter *Painter,
                     const QWidget *Widget) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(Option);
        if (Element != CE_MenuItem || !item || !item->text.contains(DescriptionMark)) {
            QProxyStyle::drawControl(Element, Option, Painter, Widget);
            return;
        }
        const QFontMetrics metrics(DescriptionFont(item->font));
        const int lowerHeight = metrics.height() + DescriptionGap;

        QStyleOptionMenuItem frame = CaptionOption(*item);
        // Without text this pass leaves just the item's background, icon and other marks, over the
        // full height.
        frame.text.clear();
        QProxyStyle::drawControl(Element, &frame, Painter, Widget);

        QStyleOptionMenuItem caption = CaptionOption(*item);
        caption.icon = QIcon();
        caption.menuItemType = QStyleOptionMenuItem::DefaultItem;   // drawn bold
        // With an item on rows 0 to 39 and a font height of 15, lowerHeight is 17: the caption
        // gets rows 0 to 24 and the description rows 22 to 39.
        caption.rect.setBottom(item->rect.bottom() - lowerHeight + DescriptionGap);
        QProxyStyle::drawControl(Element, &caption, Painter, Widget);

        QStyleOptionMenuItem description = caption;
        description.menuItemType = QStyleOptionMenuItem::Normal;
        description.text = TRibbonDescribedMenu::DescriptionOf(item->text);
        description.font = DescriptionFont(item->font);
        description.rect = item->rect;
        description.rect.setTop(item->rect.bottom() - lowerHeight);
        // A selected item keeps its own palette, which goes with the highlight. Otherwise the
        // disabled text colour is written into the group the item is drawn with, for both text
        // roles, as styles differ in the one they use.
        if (!(item->state & State_Selected)) {
            const QPalette::ColorGroup group = item->state & State_Enabled ? QPalette::Active : QPalette::Disabled;
            description.palette.setColor(group, QPalette::Text, item->palette.color(QPalette::Disabled, QPalette::Text));
            description.palette.setColor(group, QPalette::ButtonText,
                                         item->palette.color(QPalette::Disabled, QPalette::ButtonText));
        }
        QProxyStyle::drawControl(Element, &description, Painter, Widget);
    }

private:
    static QStyleOptionMenuItem CaptionOption(const QStyleOptionMenuItem &Item)
    {
        QStyleOptionMenuItem caption(Item);
        caption.text = TRibbonDescribedMenu::CaptionOf(Item.text);
        return caption;
    }
};

} // namespace

TRibbonDescribedMenu::TRibbonDescribedMenu(QWidget *Parent) : QMenu(Parent)
{
    auto *style = new TDescribedItemStyle;
    style->setParent(this);
    setStyle(style);
}

QString TRibbonDescribedMenu::CaptionOf(const QString &ItemText)
{
    // Text without a mark comes back whole.
    return ItemText.section(DescriptionMark, 0, 0);
}

QString TRibbonDescribedMenu::DescriptionOf(const QString &ItemText)
{
    // Takes everything after the first mark; empty when there is none.
    return ItemText.section(DescriptionMark, 1);
}

void TRibbonDescribedMenu::initStyleOption(QStyleOptionMenuItem *Option, const QAction *Action) const
{
    QMenu::initStyleOption(Option, Action);
    // The base call has to come first, as it sets the text that the mark and tip are appended to.
    // An empty status tip adds no mark, so the item stays on one line.
    if (!Action->isSeparator() && !Action->statusTip().isEmpty())
        Option->text += DescriptionMark + Action->statusTip();
}
