/*
 * Shows a filter's text and on/off state and passes the user's clicks on as signals. The box does
 * not change the filter itself: after a click on the clear button its text stays until the owner
 * calls SetFilter with the new state.
 */
#include "ui/widgets/grid/TGridFilterBox.h"

#include "ui/widgets/grid/TGridTexts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

TGridFilterBox::TGridFilterBox(QWidget *Parent)
    : QFrame(Parent), FActive(new QCheckBox(this)), FText(new QLabel(this)), FClear(new QToolButton(this)),
      FBuilder(new QToolButton(this))
{
    setObjectName(QStringLiteral("GridFilterBox"));
    setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(FClear);
    layout->addWidget(FActive);
    layout->addWidget(FText, 1);
    layout->addWidget(FBuilder);
    FBuilder->setObjectName(QStringLiteral("btnFilterBuilder"));
    FBuilder->setAutoRaise(true);
    FClear->setText(QStringLiteral("\u00D7"));
    FClear->setAutoRaise(true);
    // Criteria may hold characters such as "<"; the label's automatic format could take them for
    // markup.
    FText->setTextFormat(Qt::PlainText);
    connect(FActive, &QCheckBox::toggled, this, &TGridFilterBox::ActiveToggled);
    connect(FClear, &QToolButton::clicked, this, &TGridFilterBox::ClearClicked);
    connect(FBuilder, &QToolButton::clicked, this, &TGridFilterBox::BuilderClicked);
    ApplyLanguage();
}

void TGridFilterBox::SetFilter(const QString &Text, bool Active)
{
    FText->setText(Text);
    // toggled is forwarded as ActiveToggled, so without the blocker showing a state would look
    // like a click by the user. The blocker ends with the method.
    const QSignalBlocker blocker(FActive);
    FActive->setChecked(Active);
}

QString TGridFilterBox::Text() const
{
    return FText->text();
}

void TGridFilterBox::ApplyLanguage()
{
    FClear->setToolTip(GridText("cSGridClearFilter", "Clear the filter"));
    FBuilder->setText(GridText("cSGridCustomizeFilter", "Customize..."));
    FBuilder->setToolTip(GridText("cSFilterBuilderCaption", "Filter builder"));
    FActive->setToolTip(GridText("cSGridFilterActive", "Filter on or off"));
}
