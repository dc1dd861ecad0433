/*
 * Packs a tab's groups at the start of a row and signals caption changes and new groups.
 */
#include "ui/widgets/ribbon/TRibbonTab.h"

#include "ui/widgets/ribbon/TRibbonGroup.h"

#include <QHBoxLayout>

TRibbonTab::TRibbonTab(const QString &Name, QWidget *Parent)
    : QWidget(Parent), FLayout(new QHBoxLayout(this))
{
    setObjectName(Name);
    FLayout->setContentsMargins(3, 0, 3, 0);
    FLayout->setSpacing(2);
    FLayout->addStretch();
}

void TRibbonTab::SetCaption(const QString &Caption)
{
    // Setting the same caption again emits nothing.
    if (FCaption == Caption)
        return;
    FCaption = Caption;
    emit CaptionChanged(Caption);
}

TRibbonGroup *TRibbonTab::AddGroup(const QString &Name, const QString &Caption)
{
    auto *group = new TRibbonGroup(Name, this);
    group->SetCaption(Caption);
    // The stretch stays last: with two groups count() is 3, so the third enters at index 2.
    FLayout->insertWidget(FLayout->count() - 1, group);
    FGroups << group;
    // Directly connected slots already find the group captioned and listed in Groups().
    emit GroupAdded(group);
    return group;
}
