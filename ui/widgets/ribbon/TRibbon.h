#pragma once
// The ribbon bar that every ribbon window of the program shows at its top:
//
//   caption row   quick access toolbar ........ "document - product" (when the ribbon draws it)
//   tab row       [application button] tab tab tab ...............  [minimize] [help]
//   pages         the active tab's groups of large and small buttons, each with its caption
//
// A window declares its ribbon in code, over the actions it owns (actions keep captions,
// icons, shortcuts, check state and radio groups; the ribbon only shows them):
//
//   auto *Ribbon = new TRibbon(this);
//   TRibbonGroup *Group = Ribbon->AddTab("rtGeneral", tr("General"))->AddGroup("BarActions", tr("Actions"));
//   Group->AddLargeButton(actAddMain, rpmAddMusic);      // split button with a drop-down
//   Group->AddSmallButton(actRemoveSelected);
//   Ribbon->QuickAccessToolBar()->AddItem(actOptions);
//   Ribbon->ApplicationMenu()->AddItem(actExit);
//   Ribbon->SetScreenTip(actAddMain, {"ScreenTipAddMusic", Header, Text});
//
// Checkable actions show as check buttons; put them in an exclusive QActionGroup for radio
// buttons. The user may minimize the ribbon (double-click a tab, the minimize button or the
// context menu; a click on a tab then shows its page until a command runs), and add or remove
// quick access commands; TRibbonLayout captures both, with the groups the user hid.

#include "ui/widgets/ribbon/TRibbonScreenTip.h"
#include "ui/widgets/ribbon/TRibbonSkin.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QVBoxLayout;
class TRibbonApplicationMenu;
class TRibbonGroup;
class TRibbonKeyboard;
class TRibbonPopup;
class TRibbonQuickAccessToolBar;
class TRibbonTab;

// What the user changes on a ribbon and the window stores between runs. Commands and groups
// are named by their object names.
struct TRibbonLayout
{
    bool Minimized = false;
    QStringList QuickAccessItems;
    QStringList HiddenGroups;

    bool operator==(const TRibbonLayout &) const = default;
};

class TRibbon : public QWidget
{
    Q_OBJECT
public:
    explicit TRibbon(QWidget *Parent = nullptr);
    ~TRibbon() override;

    // Structure
    TRibbonTab *AddTab(const QString &Name, const QString &Caption = {});
    QList<TRibbonTab *> Tabs() const { return FTabs; }
    TRibbonTab *FindTab(const QString &Name) const;
    QList<TRibbonGroup *> Groups() const;
    TRibbonGroup *FindGroup(const QString &Name) const;
    TRibbonTab *ActiveTab() const;
    void SetActiveTab(TRibbonTab *Tab);
    // A hidden tab keeps its groups and actions; only its tab is gone from the tab row.
    void SetTabVisible(TRibbonTab *Tab, bool Visible);
    bool IsTabVisible(TRibbonTab *Tab) const;
    QToolButton *ApplicationButton() const { return FApplicationButton; }
    TRibbonApplicationMenu *ApplicationMenu() const { return FApplicationMenu; }
    TRibbonQuickAccessToolBar *QuickAccessToolBar() const { return FQuickAccess; }
    QToolButton *HelpButton() const { return FHelpButton; }
    // The action of that object name among the ribbon's buttons, quick access and application
    // menu items; nullptr when there is none.
    QAction *FindAction(const QString &Name) const;
    // A menu with one check entry per group (by caption) that shows or hides the group.
    QMenu *CreateGroupsMenu(QWidget *Parent);

    // Screen tips of actions (every button of the action shows it) and of other widgets of a
    // ribbon (edit boxes, the application button): the tooltip is composed from the tip and
    // the standard footer.
    void SetScreenTip(QAction *Action, const TRibbonScreenTip &Tip);
    void SetScreenTip(QWidget *Widget, const TRibbonScreenTip &Tip);
    TRibbonScreenTip ScreenTip(const QObject *Owner) const;
    // The actions and widgets that have a tip (for re-applying texts after a language change).
    QList<QObject *> ScreenTipOwners() const;
    void SetStandardFooter(const QString &Footer);
    QString StandardFooter() const { return FStandardFooter; }

    // Window caption "document - caption", shown in the window's title and, while the ribbon
    // draws the non-client area, in its caption row.
    void SetCaption(const QString &Caption);
    void SetDocumentName(const QString &DocumentName);
    QString DocumentName() const { return FDocumentName; }
    QString WindowCaption() const;
    static QString ComposeWindowCaption(const QString &DocumentName, const QString &Caption);
    void SetNonClientDrawing(bool On);
    bool NonClientDrawing() const { return FNonClientDrawing; }

    // Minimizing: only the tab row stays; a tab click shows its page as a pop-up.
    bool IsMinimized() const { return FMinimized; }
    void SetMinimized(bool Minimized);
    bool IsPagePopupShown() const;
    void ShowPagePopup();
    void HidePagePopup();

    // Look. Changes while the ribbon is locked (BeginUpdate) take effect at the last EndUpdate.
    TRibbonStyle Style() const { return FStyle; }
    void SetStyle(TRibbonStyle Style);
    QString ColorSchemeName() const { return FColorSchemeName; }
    // A name RibbonColorSchemeNames() does not list is ignored.
    void SetColorSchemeName(const QString &Name);
    TRibbonColorSchemeAccent ColorSchemeAccent() const { return FAccent; }
    void SetColorSchemeAccent(TRibbonColorSchemeAccent Accent);
    const TRibbonSkin &Skin() const { return FSkin; }
    // The theme's window background and text colours, for the window around the ribbon.
    QColor BackgroundColor() const { return FSkin.Frame; }
    QColor TextColor() const { return FSkin.FrameText; }
    void BeginUpdate();
    void EndUpdate();
    bool IsLocked() const { return FLockCount > 0; }

    // Layout the user made. ApplyLayout skips names it does not know.
    TRibbonLayout Layout() const;
    void ApplyLayout(const TRibbonLayout &Layout);

    // The ribbon's own texts (context menu, minimize and help buttons, application button)
    // from the language file.
    void ApplyLanguage();

signals:
    void HelpButtonClicked();
    void MinimizedChanged(bool Minimized);
    void SkinChanged();
    // The user changed the quick access toolbar, minimized state or shown groups.
    void LayoutChanged();

protected:
    void contextMenuEvent(QContextMenuEvent *Event) override;
    void paintEvent(QPaintEvent *Event) override;

private:
    void BuildTitleRow(QVBoxLayout *Layout);
    void BuildTabRow(QVBoxLayout *Layout);
    void ConnectGroup(TRibbonGroup *Group);
    void TabClicked(int Index);
    void TabDoubleClicked(int Index);
    void PagePopupHidden();
    void PressedOutsidePopup(const QPoint &GlobalPos);
    void ShowContextMenu(QWidget *Target, const QPoint &GlobalPos);
    void SetScreenTipOf(QObject *Owner, const TRibbonScreenTip &Tip);
    void ShowScreenTip(QObject *Owner) const;
    void UpdateMinimizeButton();
    void UpdateWindowCaption();
    void ApplySkin();

    QVBoxLayout *FLayout = nullptr;
    QWidget *FTitleRow = nullptr;
    QLabel *FCaptionLabel = nullptr;
    TRibbonQuickAccessToolBar *FQuickAccess = nullptr;
    QWidget *FTabRow = nullptr;
    QToolButton *FApplicationButton = nullptr;
    TRibbonApplicationMenu *FApplicationMenu = nullptr;
    QTabBar *FTabBar = nullptr;
    QToolButton *FMinimizeButton = nullptr;
    QToolButton *FHelpButton = nullptr;
    QStackedWidget *FPages = nullptr;
    TRibbonPopup *FPopup = nullptr;
    TRibbonKeyboard *FKeyboard = nullptr;
    QAction *FMinimizeAction = nullptr;
    QList<TRibbonTab *> FTabs;
    QHash<const QObject *, TRibbonScreenTip> FScreenTips;
    QList<QObject *> FScreenTipOwners;
    QString FStandardFooter;
    QString FCaption;
    QString FDocumentName;
    QString FAddToQuickAccessText;
    QString FRemoveFromQuickAccessText;
    QString FMinimizeText;
    QString FExpandText;
    bool FNonClientDrawing = true;
    bool FMinimized = false;
    bool FSkipTabClick = false;
    QElapsedTimer FPopupShownAt;
    QElapsedTimer FRestoredAt;   // when a press on the active tab closed the pop-up and restored the ribbon
    TRibbonStyle FStyle = rs2013;
    QString FColorSchemeName = QStringLiteral("White");
    TRibbonColorSchemeAccent FAccent = rcsaYellow;
    TRibbonSkin FSkin;
    int FLockCount = 0;
    bool FSkinPending = false;
};

// Locks a ribbon for updating for its lifetime.
class TRibbonUpdateLock
{
public:
    explicit TRibbonUpdateLock(TRibbon &Ribbon) : FRibbon(Ribbon) { FRibbon.BeginUpdate(); }
    ~TRibbonUpdateLock() { FRibbon.EndUpdate(); }
    TRibbonUpdateLock(const TRibbonUpdateLock &) = delete;
    TRibbonUpdateLock &operator=(const TRibbonUpdateLock &) = delete;

private:
    TRibbon &FRibbon;
};
