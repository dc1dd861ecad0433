#pragma once
// A group of a ribbon tab: a row of columns of commands with the group's caption under them
// and, optionally, a caption button at the caption's right (opens the group's dialog).
// A large button takes a whole column; small buttons and captioned widgets (combo boxes,
// edit boxes) stack up to three to a column; AddSeparator starts a new column after a line.
// The group's object name identifies it in stored layouts (e.g. "BarActions").

#include "ui/widgets/ribbon/TRibbonButton.h"

#include <QFrame>
#include <QList>

class QAction;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

class TRibbonGroup : public QFrame
{
    Q_OBJECT
public:
    explicit TRibbonGroup(const QString &Name, QWidget *Parent = nullptr);

    QString Caption() const;
    void SetCaption(const QString &Caption);

    TRibbonButton *AddLargeButton(QAction *Action, QMenu *Menu = nullptr,
                                  TRibbonPopupMode Mode = TRibbonPopupMode::Split);
    TRibbonButton *AddSmallButton(QAction *Action, QMenu *Menu = nullptr,
                                  TRibbonPopupMode Mode = TRibbonPopupMode::Split);
    // Puts Widget in a row of the current column, after Caption when given (both are
    // reparented to the group).
    void AddWidget(QWidget *Widget, QLabel *Caption = nullptr);
    void AddSeparator();
    // Ends the current column of small items, so that the next one starts a column.
    void AddColumnBreak();
    // The small button at the right of the caption; one per group.
    TRibbonButton *SetCaptionButton(QAction *Action);

    QList<TRibbonButton *> Buttons() const { return FButtons; }
    // Every action the group shows, its caption button's included.
    QList<QAction *> Actions() const;

signals:
    // A button of the group ran its action or opened its menu item.
    void ItemClicked();

private:
    void AddToSmallColumn(QWidget *Row, Qt::Alignment Alignment);
    void StartColumn();
    TRibbonButton *AddButton(QAction *Action, TRibbonButtonSize Size, QMenu *Menu, TRibbonPopupMode Mode);

    static constexpr int RowsPerColumn = 3;

    QHBoxLayout *FColumns = nullptr;
    QVBoxLayout *FSmallColumn = nullptr;   // column being filled with small items, if any (ends in a stretch)
    int FSmallRows = 0;
    QLabel *FCaption = nullptr;
    TRibbonButton *FCaptionButton = nullptr;
    QList<TRibbonButton *> FButtons;
};
