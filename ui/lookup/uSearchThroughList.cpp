/*
 * Offers a tool button whose menu of checkable items stands for a 32-bit mask. The menu's actions
 * are the only state: Mask reads the ticks, SetMask writes them, and the button's text lists the
 * ticked items. OnChange reports single toggles but stays silent for SetMask.
 */
#include "ui/lookup/uSearchThroughList.h"

#include "core/uStringUtils.h"

#include <QMenu>

namespace {
constexpr int MaskBits = 32;
}

TSearchThroughList::TSearchThroughList(const QString &Name, QWidget *Parent) : QToolButton(Parent)
{
    setObjectName(Name);
    setPopupMode(QToolButton::InstantPopup);
    setMenu(new QMenu(this));
    setMinimumWidth(140);
}

void TSearchThroughList::SetItems(const QStringList &Captions)
{
    // The old actions go together with their ticks, so a mask must be set again after the items
    // are replaced.
    menu()->clear();
    for (const QString &caption : Captions) {
        QAction *item = menu()->addAction(EscapeMnemonics(caption));
        item->setCheckable(true);
        // the mask has no bit for it, so it could never be asked
        item->setEnabled(menu()->actions().size() <= MaskBits);
        connect(item, &QAction::toggled, this, [this] {
            ShowCaption();
            if (OnChange)
                OnChange(Mask());
        });
    }
    ShowCaption();
}

quint32 TSearchThroughList::Mask() const
{
    quint32 mask = 0;
    const QList<QAction *> items = menu()->actions();
    // Items 0 and 2 ticked give 1 + 4 = 5.
    for (int i = 0; i < std::min<int>(items.size(), MaskBits); ++i)
        if (items[i]->isChecked())
            mask |= quint32(1) << i;
    return mask;
}

void TSearchThroughList::SetMask(quint32 Mask)
{
    const QList<QAction *> items = menu()->actions();
    for (int i = 0; i < items.size(); ++i) {
        const QSignalBlocker quiet(items[i]);
        // The index test comes first because shifting a 32-bit value by 32 or more is undefined.
        items[i]->setChecked(i < MaskBits && (Mask & (quint32(1) << i)));
    }
    ShowCaption();
}

void TSearchThroughList::ShowCaption()
{
    QStringList ticked;
    for (const QAction *item : menu()->actions())
        if (item->isChecked())
            ticked.append(item->text());
    setText(ticked.join(QStringLiteral(", ")));
}
