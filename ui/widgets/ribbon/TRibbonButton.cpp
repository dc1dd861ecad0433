#include "ui/widgets/ribbon/TRibbonButton.h"

#include <QAction>
#include <QActionEvent>
#include <QMenu>

namespace {

constexpr int LargeIconSize = 32;
constexpr int SmallIconSize = 16;
constexpr int LargeButtonMinWidth = 44;
constexpr int CaptionButtonSize = 14;
constexpr int MenuArrowRoom = 8; // the styles draw the arrow in about 7 pixels
const QChar CaptionButtonGlyph(0x2198); // arrow to the lower right

} // namespace

TRibbonButton::TRibbonButton(QAction *Action, TRibbonButtonSize Size, QWidget *Parent)
    : QToolButton(Parent), FSize(Size)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    if (FSize == TRibbonButtonSize::Large) {
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        setIconSize(QSize(LargeIconSize, LargeIconSize));
        setMinimumWidth(LargeButtonMinWidth);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    } else if (FSize == TRibbonButtonSize::CaptionButton) {
        setObjectName(QStringLiteral("RibbonCaptionButton"));
        setToolButtonStyle(Qt::ToolButtonTextOnly);
        setFixedSize(CaptionButtonSize, CaptionButtonSize);
    } else {
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        setIconSize(QSize(SmallIconSize, SmallIconSize));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    setDefaultAction(Action);
    UpdateCaption();
}

void TRibbonButton::SetDropDownMenu(QMenu *Menu, TRibbonPopupMode Mode)
{
    setMenu(Menu);
    setPopupMode(Mode == TRibbonPopupMode::Split ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
}

// A large button that only opens its menu draws the menu arrow in its lower right corner,
// beside the caption's second line. The caption is centred, so room for the arrow on both
// sides keeps it clear of the caption.
QSize TRibbonButton::sizeHint() const
{
    QSize size = QToolButton::sizeHint();
    if (FSize == TRibbonButtonSize::Large && menu() && popupMode() == QToolButton::InstantPopup)
        size.rwidth() += 2 * MenuArrowRoom;
    return size;
}

QString TRibbonButton::TwoLineCaption(const QString &Caption)
{
    const QString text = Caption.simplified();
    const qsizetype middle = text.size() / 2;
    qsizetype best = -1;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char(' ') && (best < 0 || qAbs(i - middle) < qAbs(best - middle)))
            best = i;
    if (best < 0)
        return text + QLatin1Char('\n');
    return text.left(best) + QLatin1Char('\n') + text.mid(best + 1);
}

void TRibbonButton::actionEvent(QActionEvent *Event)
{
    QToolButton::actionEvent(Event);
    if (Event->type() == QEvent::ActionChanged && Event->action() == defaultAction())
        UpdateCaption();
}

void TRibbonButton::UpdateCaption()
{
    if (!defaultAction())
        return;
    if (FSize == TRibbonButtonSize::Large)
        setText(TwoLineCaption(defaultAction()->iconText()));
    else if (FSize == TRibbonButtonSize::CaptionButton)
        setText(QString(CaptionButtonGlyph));
}
