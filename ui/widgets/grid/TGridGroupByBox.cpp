/*
 * Shows the grouping columns as pairs of buttons and turns clicks and dropped column headers into
 * requests that carry an item name. The box never regroups anything or edits its own entries: the
 * owner handles the signal and hands the new state to SetEntries, which rebuilds all buttons. The
 * order arrows are painted separately by DrawOrderArrows, from the flags kept in FOrderButtons, so
 * they can be renewed without a rebuild.
 */
#include "ui/widgets/grid/TGridGroupByBox.h"

#include "ui/widgets/grid/TGridTexts.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QToolButton>

namespace {

// The arrow a column header shows for the order, drawn by the style as the header has it drawn:
// a header hands the style an ascending order as SortDown.
QIcon OrderArrow(const QWidget &Box, bool Descending)
{
    QStyleOptionHeader option;
    option.initFrom(&Box);
    option.sortIndicator = Descending ? QStyleOptionHeader::SortUp : QStyleOptionHeader::SortDown;
    const int extent = Box.style()->pixelMetric(QStyle::PM_HeaderMarkSize, &option, &Box);
    option.rect = QRect(0, 0, extent, extent);
    const qreal ratio = Box.devicePixelRatioF();
    // The pixmap is sized in device pixels but painted in logical ones: an extent of 12 at a ratio
    // of 2 gives 24 by 24 pixels, which keeps the arrow sharp.
    QPixmap arrow(option.rect.size() * ratio);
    arrow.setDevicePixelRatio(ratio);
    // A new pixmap's contents are undefined, and the style paints only the arrow itself.
    arrow.fill(Qt::transparent);
    QPainter painter(&arrow);
    Box.style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &option, &painter, &Box);
    return QIcon(arrow);
}

} // namespace

TGridGroupByBox::TGridGroupByBox(QWidget *Parent)
    : QFrame(Parent), FLayout(new QHBoxLayout(this)), FHint(new QLabel(this))
{
    setObjectName(QStringLiteral("GridGroupByBox"));
    setAutoFillBackground(true);
    setAcceptDrops(true);
    setMinimumHeight(30);
    FLayout->setContentsMargins(6, 3, 6, 3);
    FLayout->setSpacing(4);
    FLayout->addWidget(FHint);
    FLayout->addStretch(1);
    ApplyLanguage();
}

void TGridGroupByBox::ApplyLanguage()
{
    FHint->setText(GridText("cSGridGroupByBox", "Drag a column header here to group by that column"));
}

void TGridGroupByBox::SetEntries(const QList<TEntry> &Entries)
{
    // Later: the button clicked may be the one that asked for this.
    for (QWidget *button : std::as_const(FButtons)) {
        // Hidden at once, since deleteLater leaves the button in the box until control returns to
        // the event loop.
        button->hide();
        button->deleteLater();
    }
    FButtons.clear();
    // Cleared together with FButtons, or DrawOrderArrows would set icons on buttons already due
    // for deletion.
    FOrderButtons.clear();
    FHint->setVisible(Entries.isEmpty());
    int position = 0;
    for (const TEntry &entry : Entries) {
        auto *order = new QToolButton(this);
        order->setText(entry.Caption);
        order->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        order->setToolTip(GridText("cSGridToggleGroupOrder", "Reverse the order of the groups"));
        // The name is captured by value because Entries need not outlive this call, while the
        // button does.
        connect(order, &QToolButton::clicked, this, [this, name = entry.ItemName] { emit OrderToggled(name); });
        auto *remove = new QToolButton(this);
        remove->setText(QStringLiteral("\u00D7"));
        remove->setAutoRaise(true);
        remove->setToolTip(GridText("cSGridUngroup", "Ungroup"));
        connect(remove, &QToolButton::clicked, this, [this, name = entry.ItemName] { emit UngroupRequested(name); });
        // Inserting from position 0 puts the new buttons in group order ahead of the hint, the
        // stretch and old buttons still awaiting deletion.
        FLayout->insertWidget(position++, order);
        FLayout->insertWidget(position++, remove);
        FButtons << order << remove;
        FOrderButtons.append({order, entry.Descending});
    }
    DrawOrderArrows();
}

void TGridGroupByBox::DrawOrderArrows()
{
    for (const auto &[button, descending] : std::as_const(FOrderButtons))
        button->setIcon(OrderArrow(*this, descending));
}

void TGridGroupByBox::changeEvent(QEvent *Event)
{
    QFrame::changeEvent(Event);
    // The icons are finished pixmaps and do not follow a new palette or style by themselves.
    if (Event->type() == QEvent::PaletteChange || Event->type() == QEvent::StyleChange)
        DrawOrderArrows();
}

void TGridGroupByBox::dragEnterEvent(QDragEnterEvent *Event)
{
    // Qt delivers a drop only to a widget that accepted the drag on entry, so this test keeps
    // other data out of dropEvent.
    if (Event->mimeData()->hasFormat(QLatin1String(GridColumnMimeType)))
        Event->acceptProposedAction();
}

void TGridGroupByBox::dropEvent(QDropEvent *Event)
{
    // The payload is the item's name in UTF-8. It is passed on as it is; whether that column can
    // be grouped is left to the receiver.
    const QString itemName = QString::fromUtf8(Event->mimeData()->data(QLatin1String(GridColumnMimeType)));
    if (itemName.isEmpty())
        return;
    Event->acceptProposedAction();
    emit GroupRequested(itemName);
}
