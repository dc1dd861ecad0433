#pragma once
// A command button of the ribbon, showing one action: large (32-pixel icon, caption under
// it on up to two lines), small (16-pixel icon, caption beside it) or a group's caption
// button (a small arrow; the action's caption shows in its tip). A menu makes it a
// drop-down button (the whole button opens the menu) or a split button (the main part runs
// the action, the arrow opens the menu).

#include <QToolButton>

class QMenu;

enum class TRibbonButtonSize : quint8 { Large, Small, CaptionButton };
enum class TRibbonPopupMode : quint8 { DropDown, Split };

class TRibbonButton : public QToolButton
{
    Q_OBJECT
public:
    TRibbonButton(QAction *Action, TRibbonButtonSize Size, QWidget *Parent = nullptr);

    void SetDropDownMenu(QMenu *Menu, TRibbonPopupMode Mode);

    // The caption of a large button on two lines, broken at the space nearest the middle; a
    // caption of one word keeps an empty second line so that all large buttons line up.
    static QString TwoLineCaption(const QString &Caption);

    QSize sizeHint() const override;

protected:
    void actionEvent(QActionEvent *Event) override;

private:
    void UpdateCaption();

    TRibbonButtonSize FSize;
};
