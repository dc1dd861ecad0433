#pragma once
// The command surface of the main window: its 59 actions (caption, shortcut, icon, check and
// radio groups), the ribbon's tabs and groups, the quick access toolbar, the application
// menu, the drop-down and pop-up menus and the two status-bar toolbars. TMainCommands
// creates all of it for the window that owns it; the window binds the handlers.
//
// Actions whose handlers have not been written yet are created disabled (Ready false).

#include <array>

#include <QList>
#include <QtCore/qnamespace.h>
#include <QPointer>
#include <QString>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QToolBar;
class QWidget;
class TRibbon;

// Check behaviour of an action.
enum class TMainActionCheck : quint8 {
    None,          // plain command
    Toggle,        // checkable on its own
    Views,         // one of the five view commands (radio group)
    Panes,         // one of the three details-pane places (radio group)
    StatusFilter   // "All" of the status filter; the status entries join its radio group
};

struct TMainActionDef
{
    const char *Name;
    const char *Caption;     // the English text of the form; the language replaces it
    const char *Shortcut;    // portable key sequence text; empty for none
    const char *Icon;        // freedesktop icon name; empty for none
    TMainActionCheck Check;
    bool CheckedAtStart;
    bool Ready;              // its handler exists; the others stay disabled for now
};

inline constexpr int MainActionCount = 59;

// The role of edtSearchBy's entries that holds the entry's field name.
inline constexpr int SearchByFieldRole = Qt::UserRole + 1;
extern const std::array<TMainActionDef, MainActionCount> MainActionDefs;

// The cards view keeps Shift+F2, which the form also gave the multi-edit command; multi-edit
// has this key of its own.
inline constexpr const char *MultiEditShortcut = "Ctrl+M";

// Language key of an action's caption: "cS" + name, except where the language file shares
// a key with a bar item; empty for the actions whose captions are not translated (the three
// pane places).
QString MainActionCaptionKey(const QString &ActionName);

// A screen tip of the main window and the object it belongs to (an action, a bar item action
// or a widget, by object name).
struct TMainScreenTipDef
{
    const char *Name;
    const char *Target;
    bool ShowStandardFooter;
};
extern const std::array<TMainScreenTipDef, 56> MainScreenTipDefs;

class TMainCommands
{
public:
    // Creates the actions, bar items, menus and widgets, all owned by Owner.
    explicit TMainCommands(QWidget *Owner);
    TMainCommands(const TMainCommands &) = delete;
    TMainCommands &operator=(const TMainCommands &) = delete;

    // The action or bar-item action of that object name; nullptr when there is none.
    QAction *Action(const QString &Name) const;
    QList<QAction *> Actions() const { return FActions; }   // the 59, in table order
    // The object (action or widget) a screen tip belongs to; nullptr when unknown (the
    // application button is known once BuildRibbon has run).
    QObject *ScreenTipTarget(const QString &TargetName) const;

    // Fills Ribbon with the tabs, groups, quick access toolbar and application menu, and
    // makes "General" the active tab.
    void BuildRibbon(TRibbon *Ribbon);

    QActionGroup *ViewGroup = nullptr;
    QActionGroup *PaneGroup = nullptr;
    QActionGroup *StatusFilterGroup = nullptr;   // actFilterStatusAll and the status entries
    QActionGroup *ThumbSizeGroup = nullptr;      // the three entries of the thumb-size list

    // Bar items that are not actions of the action list.
    QAction *btnSelectToolbars = nullptr;
    QAction *btnThumbSizeSmall = nullptr;
    QAction *btnThumbSizeMedium = nullptr;
    QAction *btnThumbSizeLarge = nullptr;
    QAction *BarSearchCaptionButtons0 = nullptr;        // the filter builder
    QAction *BarDictionariesCaptionButtons0 = nullptr;  // all dictionaries in one dialog

    // Menus; their separators are named actions (sepAddTop...) whose texts the language sets.
    QMenu *rpmAddMusic = nullptr;     // shows its items' descriptions; title follows actAddMain
    QMenu *rpmExport = nullptr;       // title: btnExportTo
    QMenu *rpmPrint = nullptr;        // title follows actPrint
    QMenu *rpmThumbSize = nullptr;    // title follows actThumbSize
    QMenu *rpmStatusFilter = nullptr; // btnFilterByStatus: "All", sepStatus, then the statuses
    QMenu *rpmGrid = nullptr;         // the grid's pop-up menu
    // The ribbon's groups, the quick access toolbar and the status bar's toolbars to show;
    // made by BuildRibbon.
    QMenu *rpmSelectToolbars = nullptr;
    QAction *sepStatus = nullptr;

    // Keyword search of the BarSearch group.
    // Entries: a field's display label; Qt::UserRole its editor item (or nothing),
    // SearchByFieldRole its field name.
    QComboBox *edtSearchBy = nullptr;
    // Holds the keyword editor, which the window replaces as the "search by" entry asks.
    QWidget *edtSearch = nullptr;
    QLabel *lSearchBy = nullptr;
    QLabel *lSearch = nullptr;

    // Status-bar toolbars: the five views and the three pane places.
    QToolBar *BarCurrentViewStatusBar = nullptr;
    QToolBar *BarStatusBar = nullptr;

private:
    void CreateActions(QWidget *Owner);
    void CreateBarItems(QWidget *Owner);
    void CreateMenus(QWidget *Owner);
    void CreateSearchWidgets(QWidget *Owner);
    void CreateStatusBarToolbars(QWidget *Owner);
    QAction *AddSeparator(QMenu *Menu, const char *Name);
    void AddToolbarEntries();
    QAction *Act(const char *Name) const;

    QList<QAction *> FActions;
    QList<QAction *> FBarItems;
    QPointer<TRibbon> FRibbon;
};
