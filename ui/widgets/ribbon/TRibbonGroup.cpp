/*
 * Builds a ribbon group as a fixed-height row of columns above a caption row. Small buttons and
 * captioned widgets stack through AddToSmallColumn, which opens a new column when none is open or
 * the open one is full. Large buttons, separators and breaks call StartColumn, so the next small
 * item begins a fresh column to their right. Buttons made by AddButton are recorded in FButtons,
 * from which Actions is answered, and pass their triggered signal on as ItemClicked.
 */
#include "ui/widgets/ribbon/TRibbonGroup.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int SmallRowHeight = 22;
// Three rows of 22 plus 4 make 70 pixels; the 1-pixel margins above and below the columns leave
// 68, enough for the 66 of a full column.
constexpr int ContentHeight = SmallRowHeight * 3 + 4;

} // namespace

TRibbonGroup::TRibbonGroup(const QString &Name, QWidget *Parent)
    : QFrame(Parent)
{
    setObjectName(Name);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 0);
    outer->setSpacing(0);

    auto *content = new QWidget(this);
    content->setFixedHeight(ContentHeight);
    FColumns = new QHBoxLayout(content);
    FColumns->setContentsMargins(2, 1, 2, 1);
    FColumns->setSpacing(1);
    outer->addWidget(content);

    auto *captionRow = new QFrame(this);
    captionRow->setObjectName(QStringLiteral("RibbonGroupCaption"));
    auto *captionLayout = new QHBoxLayout(captionRow);
    captionLayout->setContentsMargins(4, 0, 1, 1);
    captionLayout->setSpacing(0);
    FCaption = new QLabel(captionRow);
    FCaption->setAlignment(Qt::AlignCenter);
    // No stretch factor: it would make the group take a share of the free width of its tab.
    captionLayout->addWidget(FCaption);
    outer->addWidget(captionRow);
}

QString TRibbonGroup::Caption() const
{
    return FCaption->text();
}

void TRibbonGroup::SetCaption(const QString &Caption)
{
    FCaption->setText(Caption);
}

TRibbonButton *TRibbonGroup::AddLargeButton(QAction *Action, QMenu *Menu, TRibbonPopupMode Mode)
{
    TRibbonButton *button = AddButton(Action, TRibbonButtonSize::Large, Menu, Mode);
    StartColumn();
    FColumns->addWidget(button);
    return button;
}

TRibbonButton *TRibbonGroup::AddSmallButton(QAction *Action, QMenu *Menu, TRibbonPopupMode Mode)
{
    TRibbonButton *button = AddButton(Action, TRibbonButtonSize::Small, Menu, Mode);
    button->setFixedHeight(SmallRowHeight);
    AddToSmallColumn(button, Qt::AlignLeft);
    return button;
}

void TRibbonGroup::AddWidget(QWidget *Widget, QLabel *Caption)
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(4);
    if (Caption)
        layout->addWidget(Caption);
    layout->addWidget(Widget, 1);
    row->setFixedHeight(SmallRowHeight);
    // Without an alignment the row fills the width of its column, while a small button, aligned
    // left, keeps its own width.
    AddToSmallColumn(row, {});
}

void TRibbonGroup::AddSeparator()
{
    StartColumn();
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    FColumns->addWidget(line);
}

void TRibbonGroup::AddColumnBreak()
{
    StartColumn();
}

TRibbonButton *TRibbonGroup::SetCaptionButton(QAction *Action)
{
    // A second call replaces the first button; on the first call the pointer is null and the
    // delete does nothing.
    delete FCaptionButton;
    FCaptionButton = new TRibbonButton(Action, TRibbonButtonSize::CaptionButton, FCaption->parentWidget());
    FCaption->parentWidget()->layout()->addWidget(FCaptionButton);
    connect(FCaptionButton, &QToolButton::triggered, this, &TRibbonGroup::ItemClicked);
    return FCaptionButton;
}

QList<QAction *> TRibbonGroup::Actions() const
{
    QList<QAction *> actions;
    for (TRibbonButton *button : FButtons)
        actions << button->defaultAction();
    // The caption button is not in FButtons, so its action is added here, after the others.
    if (FCaptionButton)
        actions << FCaptionButton->defaultAction();
    return actions;
}

void TRibbonGroup::AddToSmallColumn(QWidget *Row, Qt::Alignment Alignment)
{
    if (!FSmallColumn || FSmallRows == RowsPerColumn) {
        StartColumn();
        FSmallColumn = new QVBoxLayout;
        FSmallColumn->setSpacing(0);
        FSmallColumn->setContentsMargins(0, 0, 0, 0);
        // Rows keep to the top of their column, as on a ribbon with fewer than three of them.
        FSmallColumn->addStretch();
        FColumns->addLayout(FSmallColumn);
    }
    // The stretch is the last item of the column, so the row count is the index just before it:
    // with rows at 0 and 1 the third goes in at 2 and the stretch moves to 3.
    FSmallColumn->insertWidget(FSmallRows, Row, 0, Alignment);
    ++FSmallRows;
}

void TRibbonGroup::StartColumn()
{
    // The column only stops being the current one; its layout and rows stay in FColumns.
    FSmallColumn = nullptr;
    FSmallRows = 0;
}

TRibbonButton *TRibbonGroup::AddButton(QAction *Action, TRibbonButtonSize Size, QMenu *Menu, TRibbonPopupMode Mode)
{
    auto *button = new TRibbonButton(Action, Size, this);
    if (Menu)
        button->SetDropDownMenu(Menu, Mode);
    connect(button, &QToolButton::triggered, this, &TRibbonGroup::ItemClicked);
    FButtons << button;
    return button;
}
