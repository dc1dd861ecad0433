/*
 * Builds the ribbon from a title row, a tab row and a stack of pages, with tab bar, page stack and
 * FTabs sharing one index. While minimized, the page stack is lent to a pop-up frame and returns
 * to the ribbon when that frame hides; two elapsed timers and a flag tell clicks from
 * double-clicks on the tabs. Caption, screen tips and skin are composed anew from stored fields
 * when one of these changes, and skin changes wait while an update lock is held. Layout and
 * ApplyLayout save and restore the user's arrangement by object names.
 */
#include "ui/widgets/ribbon/TRibbon.h"

#include "core/uZRStrings.h"
#include "ui/widgets/ribbon/TRibbonApplicationMenu.h"
#include "ui/widgets/ribbon/TRibbonGroup.h"
#include "ui/widgets/ribbon/TRibbonKeyboard.h"
#include "ui/widgets/ribbon/TRibbonQuickAccessToolBar.h"
#include "ui/widgets/ribbon/TRibbonTab.h"

#include <functional>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QStyleOption>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// The frame a minimized ribbon shows its active page in. It tells the ribbon when it hides
// and where a press outside it (which closes it) landed, so that a double-click on a tab
// still restores the ribbon.
class TRibbonPopup : public QFrame
{
public:
    explicit TRibbonPopup(QWidget *Parent) : QFrame(Parent, Qt::Popup)
    {
        setObjectName(QStringLiteral("RibbonPopup"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }

    // Callbacks set by the ribbon; an empty one is skipped.
    std::function<void()> OnHidden;
    std::function<void(const QPoint &)> OnPressedOutside;
    std::function<void(QWidget *, const QPoint &)> OnContextMenu;

protected:
    void hideEvent(QHideEvent *Event) override
    {
        QFrame::hideEvent(Event);
        if (OnHidden)
            OnHidden();
    }
    void mousePressEvent(QMouseEvent *Event) override
    {
        // Both values are taken before the base handler, which closes a pop-up pressed outside. By
        // the time OnPressedOutside runs, OnHidden has already run and the pages are back in the
        // ribbon.
        const bool outside = !rect().contains(Event->position().toPoint());
        const QPoint globalPos = Event->globalPosition().toPoint();
        QFrame::mousePressEvent(Event);
        if (outside && OnPressedOutside)
            OnPressedOutside(globalPos);
    }
    void contextMenuEvent(QContextMenuEvent *Event) override
    {
        // childAt gives null over bare ground; the menu then has no command entry.
        if (OnContextMenu)
            OnContextMenu(childAt(Event->pos()), Event->globalPos());
    }
};

namespace {

QToolButton *MakeRowButton(const QString &Name, const QString &Text, QWidget *Parent)
{
    auto *button = new QToolButton(Parent);
    button->setObjectName(Name);
    button->setText(Text);
    button->setAutoRaise(true);
    // Clicking a row button must not take the keyboard focus from the widget being edited.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(16, 16));
    return button;
}

// The command button Target belongs to, if any.
QToolButton *CommandButtonAt(QWidget *Target)
{
    // Climbs from the clicked widget to the nearest tool button. The climb ends there even if that
    // button has no default action, and the result is then null.
    for (QWidget *widget = Target; widget; widget = widget->parentWidget())
        if (auto *button = qobject_cast<QToolButton *>(widget))
            return button->defaultAction() ? button : nullptr;
    return nullptr;
}

} // namespace

// The order of construction matters: the minimize action must exist before BuildTitleRow offers it
// in the quick access toolbar, and the tab bar and application button before TRibbonKeyboard takes
// references to them. UpdateMinimizeButton and ApplySkin come last, when the widgets and texts
// they use are in place.
TRibbon::TRibbon(QWidget *Parent)
    : QWidget(Parent), FLayout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("Ribbon"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->setSpacing(0);

    FMinimizeAction = new QAction(this);
    FMinimizeAction->setCheckable(true);
    // triggered comes from the user's choice, not from setChecked, so UpdateMinimizeButton can set
    // the check mark without coming back here.
    connect(FMinimizeAction, &QAction::triggered, this, [this](bool On) {
        SetMinimized(On);
        emit LayoutChanged();
    });

    BuildTitleRow(FLayout);
    BuildTabRow(FLayout);
    FPages = new QStackedWidget(this);
    FPages->setObjectName(QStringLiteral("RibbonPages"));
    FLayout->addWidget(FPages);

    FPopup = new TRibbonPopup(this);
    FPopup->OnHidden = [this] { PagePopupHidden(); };
    FPopup->OnPressedOutside = [this](const QPoint &GlobalPos) { PressedOutsidePopup(GlobalPos); };
    FPopup->OnContextMenu = [this](QWidget *Target, const QPoint &GlobalPos) { ShowContextMenu(Target, GlobalPos); };
    FKeyboard = new TRibbonKeyboard(*this, *FTabBar, *FApplicationButton);

    // Design-time texts; ApplyLanguage replaces them with the language's.
    FAddToQuickAccessText = QStringLiteral("Add to Quick Access Toolbar");
    FRemoveFromQuickAccessText = QStringLiteral("Remove from Quick Access Toolbar");
    FMinimizeText = QStringLiteral("Minimize the Ribbon");
    FExpandText = QStringLiteral("Expand the Ribbon");
    FMinimizeAction->setText(FMinimizeText);
    FApplicationButton->setText(QStringLiteral("File"));
    FHelpButton->setToolTip(QStringLiteral("Help"));
    FQuickAccess->SetCustomizeTitle(QStringLiteral("Customize Quick Access Toolbar"));
    UpdateMinimizeButton();
    ApplySkin();
}

TRibbon::~TRibbon()
{
    // Children go after this destructor has run; none may call back into the ribbon then.
    delete FKeyboard;
    FPopup->OnHidden = nullptr;
    // An owner may be a child widget, deleted by the base class after the ribbon's own members are
    // gone. Its destroyed signal would then run a lambda that edits FScreenTips and
    // FScreenTipOwners.
    for (QObject *owner : FScreenTipOwners)
        disconnect(owner, nullptr, this, nullptr);
}

void TRibbon::BuildTitleRow(QVBoxLayout *Layout)
{
    FTitleRow = new QWidget(this);
    FTitleRow->setObjectName(QStringLiteral("RibbonTitleRow"));
    FTitleRow->setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(FTitleRow);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(4);
    FQuickAccess = new TRibbonQuickAccessToolBar(FTitleRow);
    FQuickAccess->AddCustomizeAction(FMinimizeAction);
    connect(FQuickAccess, &TRibbonQuickAccessToolBar::ItemsChanged, this, &TRibbon::LayoutChanged);
    FCaptionLabel = new QLabel(FTitleRow);
    FCaptionLabel->setObjectName(QStringLiteral("RibbonCaption"));
    FCaptionLabel->setAlignment(Qt::AlignCenter);
    row->addWidget(FQuickAccess);
    row->addWidget(FCaptionLabel, 1);
    // Balances the quick access toolbar so that the caption stays centred.
    auto *balance = new QWidget(FTitleRow);
    balance->setFixedWidth(1);
    row->addWidget(balance);
    Layout->addWidget(FTitleRow);
}

void TRibbon::BuildTabRow(QVBoxLayout *Layout)
{
    FTabRow = new QWidget(this);
    FTabRow->setObjectName(QStringLiteral("RibbonTabRow"));
    FTabRow->setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(FTabRow);
    row->setContentsMargins(0, 0, 2, 0);
    row->setSpacing(0);

    FApplicationButton = MakeRowButton(QStringLiteral("RibbonApplicationButton"), {}, FTabRow);
    FApplicationButton->setAutoRaise(false);
    FApplicationMenu = new TRibbonApplicationMenu(FApplicationButton);
    FApplicationButton->setMenu(FApplicationMenu);
    FApplicationButton->setPopupMode(QToolButton::InstantPopup);

    FTabBar = new QTabBar(FTabRow);
    FTabBar->setObjectName(QStringLiteral("RibbonTabBar"));
    FTabBar->setDrawBase(false);
    FTabBar->setExpanding(false);
    FTabBar->setFocusPolicy(Qt::NoFocus);
    // The page follows the tab by index, so pages and tabs must be added in the same order; hiding
    // a tab leaves the indexes as they are.
    connect(FTabBar, &QTabBar::currentChanged, this, [this](int Index) { FPages->setCurrentIndex(Index); });
    connect(FTabBar, &QTabBar::tabBarClicked, this, &TRibbon::TabClicked);
    connect(FTabBar, &QTabBar::tabBarDoubleClicked, this, &TRibbon::TabDoubleClicked);

    FMinimizeButton = MakeRowButton(QStringLiteral("RibbonMinimizeButton"), {}, FTabRow);
    connect(FMinimizeButton, &QToolButton::clicked, this, [this] {
        SetMinimized(!FMinimized);
        emit LayoutChanged();
    });
    FHelpButton = MakeRowButton(QStringLiteral("RibbonHelpButton"), QStringLiteral("?"), FTabRow);
    FHelpButton->setIcon(QIcon::fromTheme(QStringLiteral("help-contents")));
    connect(FHelpButton, &QToolButton::clicked, this, &TRibbon::HelpButtonClicked);

    row->addWidget(FApplicationButton);
    row->addWidget(FTabBar, 0, Qt::AlignBottom);
    row->addStretch(1);
    row->addWidget(FMinimizeButton);
    row->addWidget(FHelpButton);
    Layout->addWidget(FTabRow);
}

// Page and FTabs entry are added before the tab, because the first tab becomes current at once and
// currentChanged then selects page 0. The caption goes to the tab bar directly, as CaptionChanged
// is connected only afterwards.
TRibbonTab *TRibbon::AddTab(const QString &Name, const QString &Caption)
{
    auto *tab = new TRibbonTab(Name, FPages);
    tab->SetCaption(Caption);
    FPages->addWidget(tab);
    FTabs << tab;
    FTabBar->addTab(Caption);
    connect(tab, &TRibbonTab::CaptionChanged, this, [this, tab](const QString &Text) {
        // The index is looked up when the caption changes, not captured.
        FTabBar->setTabText(FTabs.indexOf(tab), Text);
    });
    connect(tab, &TRibbonTab::GroupAdded, this, &TRibbon::ConnectGroup);
    return tab;
}

TRibbonTab *TRibbon::FindTab(const QString &Name) const
{
    for (TRibbonTab *tab : FTabs)
        if (tab->objectName() == Name)
            return tab;
    return nullptr;
}

QList<TRibbonGroup *> TRibbon::Groups() const
{
    QList<TRibbonGroup *> groups;
    for (TRibbonTab *tab : FTabs)
        groups << tab->Groups();
    return groups;
}

TRibbonGroup *TRibbon::FindGroup(const QString &Name) const
{
    for (TRibbonGroup *group : Groups())
        if (group->objectName() == Name)
            return group;
    return nullptr;
}

TRibbonTab *TRibbon::ActiveTab() const
{
    // With no current tab the index is -1, for which value returns null instead of failing.
    return FTabs.value(FTabBar->currentIndex(), nullptr);
}

// A null tab or one of another ribbon has index -1 and changes nothing.
void TRibbon::SetActiveTab(TRibbonTab *Tab)
{
    const int index = FTabs.indexOf(Tab);
    if (index >= 0)
        FTabBar->setCurrentIndex(index);
}

void TRibbon::SetTabVisible(TRibbonTab *Tab, bool Visible)
{
    const int index = FTabs.indexOf(Tab);
    if (index >= 0)
        FTabBar->setTabVisible(index, Visible);
}

bool TRibbon::IsTabVisible(TRibbonTab *Tab) const
{
    const int index = FTabs.indexOf(Tab);
    return index >= 0 && FTabBar->isTabVisible(index);
}

// Searches the groups first, then the quick access toolbar's offered items, then the application
// menu; the first match wins, so object names should be unique. An empty name is refused, since it
// would match the first unnamed action.
QAction *TRibbon::FindAction(const QString &Name) const
{
    if (Name.isEmpty())
        return nullptr;
    QList<QAction *> actions;
    for (TRibbonGroup *group : Groups())
        actions << group->Actions();
    actions << FQuickAccess->OfferedItems() << FApplicationMenu->Items() << FApplicationMenu->FooterActions();
    for (QAction *action : actions)
        if (action && action->objectName() == Name)
            return action;
    return nullptr;
}

QMenu *TRibbon::CreateGroupsMenu(QWidget *Parent)
{
    auto *menu = new QMenu(Parent);
    // The entries are built anew at each opening, so they show the current groups, captions and
    // visibility.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        for (TRibbonGroup *group : Groups()) {
            QAction *entry = menu->addAction(group->Caption());
            entry->setCheckable(true);
            // isVisibleTo asks whether the group itself is hidden; isVisible would be false for
            // each group on a page not open now. The mark is set before toggled is connected, so
            // filling the menu changes no group.
            entry->setChecked(group->isVisibleTo(group->parentWidget()));
            // The entry can outlive its group until the menu is next filled, hence the guarded
            // pointer.
            connect(entry, &QAction::toggled, this, [this, Group = QPointer<TRibbonGroup>(group)](bool On) {
                if (!Group)
                    return;
                Group->setVisible(On);
                emit LayoutChanged();
            });
        }
    });
    return menu;
}

void TRibbon::SetScreenTip(QAction *Action, const TRibbonScreenTip &Tip)
{
    SetScreenTipOf(Action, Tip);
}

void TRibbon::SetScreenTip(QWidget *Widget, const TRibbonScreenTip &Tip)
{
    SetScreenTipOf(Widget, Tip);
}

TRibbonScreenTip TRibbon::ScreenTip(const QObject *Owner) const
{
    return FScreenTips.value(Owner);
}

QList<QObject *> TRibbon::ScreenTipOwners() const
{
    return FScreenTipOwners;
}

void TRibbon::SetStandardFooter(const QString &Footer)
{
    FStandardFooter = Footer;
    // The footer is part of each composed tool tip, so the tips already set are composed again.
    for (QObject *owner : FScreenTipOwners)
        ShowScreenTip(owner);
}

// Stores the tip and shows it. A second tip for the same owner replaces the first without a second
// connection to destroyed; a null owner is ignored.
void TRibbon::SetScreenTipOf(QObject *Owner, const TRibbonScreenTip &Tip)
{
    if (!Owner)
        return;
    if (!FScreenTips.contains(Owner)) {
        FScreenTipOwners << Owner;
        // Owner serves only as a key here: the object is already being destroyed and must not be
        // used.
        connect(Owner, &QObject::destroyed, this, [this, Owner] {
            FScreenTips.remove(Owner);
            FScreenTipOwners.removeAll(Owner);
        });
    }
    FScreenTips.insert(Owner, Tip);
    ShowScreenTip(Owner);
}

// Reads the stored tip, so it must be in FScreenTips before the call. Owners that are neither
// actions nor widgets get no tool tip.
void TRibbon::ShowScreenTip(QObject *Owner) const
{
    const QString toolTip = ComposeScreenTip(FScreenTips.value(Owner), FStandardFooter);
    if (auto *action = qobject_cast<QAction *>(Owner))
        action->setToolTip(toolTip);
    else if (auto *widget = qobject_cast<QWidget *>(Owner))
        widget->setToolTip(toolTip);
}

void TRibbon::SetCaption(const QString &Caption)
{
    FCaption = Caption;
    UpdateWindowCaption();
}

void TRibbon::SetDocumentName(const QString &DocumentName)
{
    FDocumentName = DocumentName;
    UpdateWindowCaption();
}

QString TRibbon::WindowCaption() const
{
    return ComposeWindowCaption(FDocumentName, FCaption);
}

// "Orders" and "Shop" give "Orders - Shop"; if either is empty, the other stands alone without the
// dash.
QString TRibbon::ComposeWindowCaption(const QString &DocumentName, const QString &Caption)
{
    if (DocumentName.isEmpty())
        return Caption;
    if (Caption.isEmpty())
        return DocumentName;
    return DocumentName + QStringLiteral(" - ") + Caption;
}

void TRibbon::SetNonClientDrawing(bool On)
{
    FNonClientDrawing = On;
    FCaptionLabel->setVisible(On);
}

// Does nothing if the state is unchanged. LayoutChanged is left to the callers that act for the
// user, so ApplyLayout doesn't report this step as a user's change.
void TRibbon::SetMinimized(bool Minimized)
{
    if (FMinimized == Minimized)
        return;
    FMinimized = Minimized;
    // FMinimized must already be set: hiding the pop-up runs PagePopupHidden, which moves the
    // pages back and shows or hides them by that field.
    HidePagePopup();
    FPages->setVisible(!Minimized);
    // No tab looks open while the pages are folded away.
    FTabBar->setProperty("folded", Minimized);
    // The style sheet isn't evaluated again when a property changes; taking the style off and
    // putting it on does that.
    FTabBar->style()->unpolish(FTabBar);
    FTabBar->style()->polish(FTabBar);
    UpdateMinimizeButton();
    emit MinimizedChanged(Minimized);
}

bool TRibbon::IsPagePopupShown() const
{
    return FPopup->isVisible();
}

void TRibbon::ShowPagePopup()
{
    if (!FMinimized || FPopup->isVisible())
        return;
    // Adding the stack to the pop-up's layout takes it out of the ribbon. It needs its own show,
    // as SetMinimized hid it.
    FPopup->layout()->addWidget(FPages);
    FPages->show();
    FPopup->setFixedSize(width(), FPages->sizeHint().height());
    // Places the pop-up right under the tab row. bottom() is the last row inside: a tab row at y
    // 24, 26 high, has bottom 49, so the pop-up starts at 50.
    FPopup->move(mapToGlobal(QPoint(0, FTabRow->geometry().bottom() + 1)));
    // PressedOutsidePopup measures the double-click interval from this moment.
    FPopupShownAt.start();
    FPopup->show();
}

void TRibbon::HidePagePopup()
{
    if (FPopup->isVisible())
        FPopup->hide();
}

// Runs however the pop-up was closed. The pages go back to the end of the layout, below the title
// and tab rows, and stay hidden if the ribbon is still minimized.
void TRibbon::PagePopupHidden()
{
    FLayout->addWidget(FPages);
    FPages->setVisible(!FMinimized);
}

void TRibbon::PressedOutsidePopup(const QPoint &GlobalPos)
{
    // The press that closed the pop-up may be the second click of a double-click on a tab.
    const int tab = FTabBar->tabAt(FTabBar->mapFromGlobal(GlobalPos));
    // Only a press on the current tab soon after the opening counts as a second click. With an
    // interval of 400 ms, a press after 250 ms restores the ribbon, while one after 600 ms leaves
    // it minimized with the pop-up closed.
    if (tab < 0 || tab != FTabBar->currentIndex() || FPopupShownAt.elapsed() > QApplication::doubleClickInterval())
        return;
    SetMinimized(false);
    // The tab bar may still receive the double-click event of this press.
    FRestoredAt.start();
    emit LayoutChanged();
}

void TRibbon::TabClicked(int Index)
{
    // This is the click that follows a double-click; it is used up once.
    if (FSkipTabClick) {
        FSkipTabClick = false;
        return;
    }
    // With the ribbon open the tab bar switches pages by itself; only a minimized ribbon needs the
    // pop-up.
    if (Index < 0 || !FMinimized)
        return;
    FTabBar->setCurrentIndex(Index);
    ShowPagePopup();
}

void TRibbon::TabDoubleClicked(int Index)
{
    // If PressedOutsidePopup has just restored the ribbon, this double-click is the same gesture
    // and would minimize it again. The timer is invalid until the first such restore.
    if (Index < 0 || (FRestoredAt.isValid() && FRestoredAt.elapsed() <= QApplication::doubleClickInterval()))
        return;
    // The tab bar reports the double-click as a click too, right after it; that click must
    // not open the pages of the ribbon just minimized.
    FSkipTabClick = true;
    // Clears the flag once control is back in the event loop, so that it can't swallow a later,
    // separate click.
    QTimer::singleShot(0, this, [this] { FSkipTabClick = false; });
    SetMinimized(!FMinimized);
    emit LayoutChanged();
}

// Brings check mark, chevron and tool tip in line with FMinimized; the tool tip names what a click
// would do next.
void TRibbon::UpdateMinimizeButton()
{
    FMinimizeAction->setChecked(FMinimized);
    FMinimizeButton->setText(QString(QChar(FMinimized ? 0x2228 : 0x2227))); // logical or / and: chevrons
    FMinimizeButton->setToolTip(FMinimized ? FExpandText : FMinimizeText);
}

void TRibbon::UpdateWindowCaption()
{
    const QString caption = WindowCaption();
    FCaptionLabel->setText(caption);
    // Without a parent the ribbon would be its own window, so there is no title to set yet; the
    // label gets the text in either case.
    if (parentWidget())
        window()->setWindowTitle(caption);
}

void TRibbon::SetStyle(TRibbonStyle Style)
{
    FStyle = Style;
    ApplySkin();
}

void TRibbon::SetColorSchemeName(const QString &Name)
{
    // An unknown name leaves the current scheme in place.
    if (!IsRibbonColorSchemeName(Name))
        return;
    FColorSchemeName = Name;
    ApplySkin();
}

void TRibbon::SetColorSchemeAccent(TRibbonColorSchemeAccent Accent)
{
    FAccent = Accent;
    ApplySkin();
}

// Locks may be nested: after two calls, one EndUpdate brings the count from 2 to 1 and painting
// stays off.
void TRibbon::BeginUpdate()
{
    if (FLockCount++ == 0)
        setUpdatesEnabled(false);
}

void TRibbon::EndUpdate()
{
    // An EndUpdate without a BeginUpdate is ignored, so the count can't fall below zero.
    if (FLockCount == 0 || --FLockCount > 0)
        return;
    // The pending skin is applied with the count at 0, or ApplySkin would put it off again, and
    // before painting resumes, so the old skin isn't painted in between.
    if (FSkinPending)
        ApplySkin();
    setUpdatesEnabled(true);
}

// Builds the skin from style, scheme and accent. Under a lock it only notes the need: BeginUpdate,
// SetStyle, SetColorSchemeAccent and EndUpdate build it once, not twice.
void TRibbon::ApplySkin()
{
    if (FLockCount > 0) {
        FSkinPending = true;
        return;
    }
    FSkinPending = false;
    FSkin = MakeRibbonSkin(FStyle, FColorSchemeName, FAccent);
    // Starts from the application's palette, not the ribbon's own, so repeated changes don't build
    // on an earlier skin.
    setPalette(MakeRibbonPalette(FSkin, QApplication::palette()));
    setStyleSheet(MakeRibbonStyleSheet(FStyle, FSkin));
    emit SkinChanged();
}

TRibbonLayout TRibbon::Layout() const
{
    TRibbonLayout layout;
    layout.Minimized = FMinimized;
    for (QAction *action : FQuickAccess->Items())
        if (!action->objectName().isEmpty())
            layout.QuickAccessItems << action->objectName();
    for (TRibbonGroup *group : Groups())
        if (!group->isVisibleTo(group->parentWidget()))
            layout.HiddenGroups << group->objectName();
    return layout;
}

void TRibbon::ApplyLayout(const TRibbonLayout &Layout)
{
    QList<QAction *> items;
    // Keeps the saved order and drops names that no longer match an action.
    for (const QString &name : Layout.QuickAccessItems)
        if (QAction *action = FindAction(name))
            items << action;
    FQuickAccess->SetItems(items);
    for (TRibbonGroup *group : Groups())
        group->setVisible(!Layout.HiddenGroups.contains(group->objectName()));
    SetMinimized(Layout.Minimized);
}

// Call again after a change of language. The texts are stored because the context menu and
// UpdateMinimizeButton pick from them later; UpdateMinimizeButton comes last to use the new ones.
void TRibbon::ApplyLanguage()
{
    FAddToQuickAccessText = Translate(QStringLiteral("cSRibbonAddToQuickAccess"));
    FRemoveFromQuickAccessText = Translate(QStringLiteral("cSRibbonRemoveFromQuickAccess"));
    FMinimizeText = Translate(QStringLiteral("cSRibbonMinimize"));
    FExpandText = Translate(QStringLiteral("cSRibbonExpand"));
    FMinimizeAction->setText(FMinimizeText);
    FApplicationButton->setText(Translate(QStringLiteral("cSRibbonApplicationButton")));
    FHelpButton->setToolTip(Translate(QStringLiteral("cSRibbonHelp")));
    FQuickAccess->SetCustomizeTitle(Translate(QStringLiteral("cSRibbonCustomizeQuickAccess")));
    UpdateMinimizeButton();
}

// Serves the ribbon itself; the pop-up is a separate window and passes its requests on through
// OnContextMenu.
void TRibbon::contextMenuEvent(QContextMenuEvent *Event)
{
    ShowContextMenu(childAt(Event->pos()), Event->globalPos());
}

// A plain QWidget subclass must draw PE_Widget itself for its style sheet background to appear.
void TRibbon::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

// Using an item closes the pop-up page; with the ribbon open, HidePagePopup has nothing to do.
void TRibbon::ConnectGroup(TRibbonGroup *Group)
{
    connect(Group, &TRibbonGroup::ItemClicked, this, &TRibbon::HidePagePopup);
}

void TRibbon::ShowContextMenu(QWidget *Target, const QPoint &GlobalPos)
{
    QMenu menu(this);
    QToolButton *button = CommandButtonAt(Target);
    QAction *command = button ? button->defaultAction() : nullptr;
    // A button placed directly in the quick access toolbar can be removed; other command buttons
    // can be added.
    if (command && button->parentWidget() == FQuickAccess) {
        menu.addAction(FRemoveFromQuickAccessText, this, [this, command] { FQuickAccess->RemoveItem(command); });
    } else if (command) {
        QAction *add = menu.addAction(FAddToQuickAccessText, this, [this, command] { FQuickAccess->AddItem(command); });
        // Disabled for commands already there and for those without an object name, which Layout
        // couldn't save.
        add->setEnabled(!FQuickAccess->ContainsItem(command) && !command->objectName().isEmpty());
    }
    if (!menu.isEmpty())
        menu.addSeparator();
    menu.addAction(FMinimizeAction);
    menu.exec(GlobalPos);
}
