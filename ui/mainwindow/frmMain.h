#pragma once
// The program's main window: the ribbon over the collection's grid, the details pane beside
// the grid on a splitter the user can close, and a status bar of six panels:
//
//   0 item count | 1 progress (hidden) | 2 view buttons | 3 empty | 4 keyboard | 5 pane buttons
//
// The window restores its layout (geometry, pane side and size, closed splitter, view,
// thumbnail size, ribbon) when it is created and stores it when it closes. It answers the
// program's messages WM_APP_STARTED, WM_APP_THEME_CHANGED (wParam theme, lParam accent) and
// WM_APP_LANGUAGE_CHANGED, posted to it as TAppMessageEvent.

#include "core/uFileDialog.h"
#include "ui/widgets/export/TGridExport.h"
#include "ui/widgets/grid/TFilterCriteria.h"

#include <array>
#include <memory>

#include <QColor>
#include <QMainWindow>
#include <QVariant>

class QAction;
class QPagedPaintDevice;
class QActionGroup;
class QComboBox;
class QKeyEvent;
class QLabel;
class QToolButton;
class QProgressBar;
class TAppMessageEvent;
class TDataSet;
class TDetailsFrame;
class TDetailsSplitter;
class TGridMain;
class TKeyboardStatePanel;
class TMainCommands;
class TRibbon;
class TValueEditor;
struct TGridItem;

// The places of the details pane (the InfoPaneLocation setting).
enum TInfoPaneLocation : int { iplBottom = 0, iplRight = 1, iplTop = 2 };
// The views of the grid (the CurrentView setting).
enum TMainView : int { mvThumbs = 0, mvCards = 1, mvShelve = 2, mvAlbumTable = 3, mvTracks = 4 };
inline constexpr int MainViewCount = 5;
// The window's commands that show each view, in the order of TMainView.
inline constexpr std::array<const char *, MainViewCount> ViewActionNames{
    "actThumbView", "actCardsView", "actShelveView", "actAlbumTableView", "actTracksView"};

// Colours of the ribbon's theme that the window and the about box take over.
struct TStyleRibbonBackground
{
    QColor Color;
    QColor TextColor;
};

class TKRVMainForm : public QMainWindow
{
    Q_OBJECT
public:
    // Opens the add-music window on ribbon tab TabIndex (-1: every tab) and stores the
    // releases chosen there; the ones that cannot be stored are listed in one warning.
    void AddMusic(int TabIndex);
    // Builds the window and runs its creation steps: layout, language, service definitions,
    // theme, document name, and opening the collection named by DBPath. Needs DataModuleMain.
    explicit TKRVMainForm(QWidget *Parent = nullptr);
    ~TKRVMainForm() override;

    void LoadLayout();
    void SaveLayout();
    void ApplyRibbonTheme(int Theme, int Accent);
    // Every text of the window from the language file (frmMainLanguage.cpp), and Qt's own
    // texts in the language's locale.
    void ApplyLanguage();
    // Shows View (0 to 4) in the grid and fills the "search by" list with its searchable
    // fields, keeping the chosen field where the new view has it ("Artist" otherwise).
    void SwitchView(int View);

    // The status submenu: "All", the separator, then one radio entry per status of the
    // dictionary, in its order (entries of empty names left out). Run again after the
    // statuses were edited.
    void BuildStatusFilterMenu();
    // Checks the entry of the status the filter holds, "All" when it holds none.
    void CheckStatusFilterEntry();
    // A status entry was chosen: the focused view's filter keeps only that status criterion.
    void StatusFilterItemClick(QAction *Sender);
    // Removes the criterion Item names from whichever view's filter holds it; Item is 0
    // afterwards in every case.
    void RemoveFilterItem(TFilterCriterionId &Item);
    // The focused view's first item bound to FieldName (exact); nullptr when none.
    TGridItem *FindGridItemByFieldName(const QString &FieldName) const;

    // Moving through the focused view's records, for the editors (their OnCanGoNext... events).
    void CanGoNext(QObject *Sender, bool &Allowed) const;
    void CanGoPrior(QObject *Sender, bool &Allowed) const;
    // True when the focus moved.
    bool GoNext(QObject *Sender);
    bool GoPrior(QObject *Sender);

    // The details pane's side and whether its splitter is closed.
    TInfoPaneLocation PaneLocation() const { return FPaneLocation; }
    bool IsPaneClosed() const;
    void SetPaneClosed(bool Closed);
    // The view the grid shows (0 to 4).
    int FocusedView() const;

    // --- search and filters (frmMainSearch.cpp) ---
    // A button of the A-Z panel: a letter replaces the A-Z criterion, Show all removes it.
    void btnAClick(QObject *Sender);
    // Shows the A-Z panel exactly while the quick filter command is checked.
    void actQuickFilterExecute();
    // The "search by" entry changed: the keyword editor takes the entry's editor item.
    void edtSearchByPropertiesEditValueChanged();
    // The keyword editor's text changed: it becomes the keyword the search reads.
    void edtSearchPropertiesChange();
    // Enter in the keyword editor runs the search; true when the key was taken.
    bool edtSearchKeyDown(QKeyEvent *Key);
    // Replaces the keyword criterion by one on the chosen "search by" entry.
    void actSearchExecute();
    // Empties the focused view's filter.
    void actShowAllExecute();
    // Opens the filter builder on the focused view's whole filter.
    void actAdvancedSearchExecute();
    void BarSearchCaptionButtons0Click();
    // The keyword the search reads (the value of edtSearch).
    const QVariant &SearchKeyword() const { return FSearchKeyword; }
    // The keyword editor inside edtSearch: plain text, or the editor of the "search by"
    // entry's editor item.
    TValueEditor *SearchEditor() const { return FSearchEditor; }

    TRibbon *Ribbon = nullptr;
    std::unique_ptr<TMainCommands> Commands;
    QWidget *pnlMain = nullptr;
    QWidget *pnlExtraInfo = nullptr;     // the details pane
    TDetailsSplitter *splDetails = nullptr;   // between the grid area and the details pane
    QWidget *pnlGridArea = nullptr;
    QWidget *pnlQuickFilter = nullptr;   // the A-Z panel, hidden until the quick filter shows it
    QLabel *lQuickSearchBy = nullptr;
    QComboBox *cbQuickSearchBy = nullptr;   // "Artist" or "Release"
    std::array<QToolButton *, 26> btnLetters{};   // btnA ... btnZ
    QToolButton *btnShowAll = nullptr;
    TGridMain *GridMain = nullptr;       // the five views
    TDetailsFrame *FrameDetails = nullptr;
    QLabel *StatusPanelItems = nullptr;  // panel 0
    QWidget *StatusPanelProgress = nullptr;
    QProgressBar *StatusProgressBar = nullptr;
    QLabel *StatusPanelEmpty = nullptr;  // panel 3, empty
    TKeyboardStatePanel *StatusPanelKeyboard = nullptr;
    TStyleRibbonBackground StyleRibbonBackground;
    // The one save dialog of the database and export commands, and the one open dialog.
    TFileDialog SaveDialog{TFileDialogKind::Save};
    TFileDialog OpenDialog{TFileDialogKind::Open};

    // --- database files, export and printing (frmMainFiles.cpp) ---
    // Writes what the focused view shows to FileName (no dialogs, no opening afterwards).
    void ExportFocusedView(TExportFormat Format, const QString &FileName);
    // Renders the focused view as printed pages on Printer (a QPrinter or QPdfWriter set up
    // by SetUpReportPage); Title above the first page's rows when not empty.
    void PrintFocusedView(QPagedPaintDevice &Printer, const QString &Title = QString());

public slots:
    // The splitter moved, was closed or reopened: FrameClosed and the pane's size.
    void splDetailsMoved();

protected:
    bool event(QEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void moveEvent(QMoveEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;

private:
    void CreateComponents();
    void CreateStatusBar();
    void BindCommands();
    void FormCreate();
    void FormShow();
    void FormResize();
    void WMMoving();
    void WMAppStarted();
    void WMThemeChanged(const TAppMessageEvent &Message);
    void WMLanguageChanged();
    void LoadServiceDefinitions();
    void OpenCollection();
    void PlaceDetailsPane(TInfoPaneLocation Location);
    void ApplyPaneSize();
    void ViewCommand(int View);
    void GridMainDBThumbViewFocusedRecordChanged(int PreviousRecord, int NewRecord);
    // The ID of qReleasesMain's current release; 0 when there is none.
    int CurrentReleaseId() const;
    // Points the details pane's queries at ReleaseId (0: an empty pane); Reread reads them again
    // even where they are on that release already.
    void ShowReleaseDetails(int ReleaseId, bool PictureEnabled, bool Reread = false);
    // The details pane shows the focused record of the release view in front, or nothing when
    // it has none; the tracks view leaves it as it is. Its queries run only when that release
    // changed, or always when Reread (a command wrote the release, or left the queries on
    // another; with the tracks view in front, once a release view is). Scheduled runs once
    // when control returns to the event loop.
    void DetailsFollowTheView(bool Reread = false);
    void ScheduleDetailsFollowTheView();
    void UpdateItemCount();
    void actThumbSizeExecute();
    void actThumbSizeUpdate();
    void actFilterStatusAllExecute();
    void actStatusFilterUpdate();
    void actHelpExecute();
    // The options and about commands (frmMainOptions.cpp).
    void actOptionsExecute();
    // After the options dialog: the language (taken back unless Accepted), views and theme.
    void ApplyOptionsOutcome(const QString &PreviousLanguage, bool Accepted);
    void actAboutExecute();
    void ApplyScreenTips();
    void FillSearchByList();
    void CreateQuickFilterPanel();
    void ApplySearchLanguage();
    // Puts the editor of the repository item EditorItem (empty: plain text) into edtSearch.
    void SetSearchEditor(const QString &EditorItem);
    void BindSearchCommands();

    // Sorting, selection, columns and multi-edit of the focused view (frmMainSorting.cpp).
    void BindSortingCommands();
    void actSortExecute();
    void actSortAscExecute();
    void actSortDescExecute();
    void actSortAscUpdate();
    void actSortDescUpdate();
    void actClearSortingExecute();
    void actCustomizeColumnsExecute();
    void actSelectAllExecute();
    void actClearSelectionExecute();
    void actMultiEditExecute();
    // Multi-edit's loop: Value into the field of each record of Keys, posted one by one; the
    // first refused post ends it with a message of how many were written.
    void WriteToEachRecord(TGridView &View, TDataSet &DataSet, const std::vector<qint64> &Keys,
                           const QString &FieldName, const QVariant &Value);

    // Adding, editing and removing items, refreshing, thumbnails (frmMainEdit.cpp).
    void BindEditCommands();
    void BindAddMusicCommands();
    // The online add commands: enabled while a collection is open.
    void actAddMusicUpdate();
    void actAddReleaseManuallyExecute();
    void actEditItemExecute();
    void actEditItemUpdate();
    void actAddReleaseManuallyUpdate();
    void actRemoveSelectedExecute();
    void actRemoveSelectedUpdate();
    void actRefreshExecute();
    void actRegenerateThumbnailsExecute();
    // Lending and the side windows of the collection (frmMainLending.cpp).
    void BindLendingCommands();
    void actLoanSelectedExecute();
    void actLoanManagerExecute();
    // The pane reads the shown release's loan again after a dialog stored loans.
    void ReadLoanOfTheShownRelease();
    void actEditFriendsExecute();
    void actShowStatsExecute();
    // The dictionaries dialog on Level (a TDictionaryLevel), alone or with all on tabs.
    void EditDictionaries(int Level, bool Single);

    // frmMainFiles.cpp
    void BindFileCommands();
    void actSaveDatabaseExecute();
    void actNewDatabaseExecute();
    void actOpenDatabaseExecute();
    void actSaveDatabaseAsExecute();
    void actVacuumDBExecute();
    void actExportExecute(TExportFormat Format);
    void actExportToPDFExecute();
    void actExportUpdate();
    void actPrintExecute();
    void actQuickPrintExecute();
    void actPrintPreviewExecute();
    // False, after saying so, when no collection is open.
    bool CheckConnected();
    void SetUpDatabaseDialog(TFileDialog &Dialog);
    // Opens FileName through the database module; afterwards the document name, the status
    // menu and the window's criteria follow whatever collection is open.
    void OpenCollectionFile(const QString &FileName);
    void CollectionOpened();

    bool FStartMaximized = false;
    bool FShown = false;
    TInfoPaneLocation FPaneLocation = iplBottom;
    int FPaneHeight = 250;   // pane size at the bottom or top
    int FPaneWidth = 350;    // pane size at the right
    QString FDefinitionsError;   // logged once the window is the application's main window
    // Criteria the window added to a view's filter (0: none). They belong to the filter;
    // these only name them.
    TFilterCriterionId FStatusFilterItem = 0;
    TFilterCriterionId FQuickFilterItem = 0;
    TFilterCriterionId FSearchFilterItem = 0;
    int FDetailsReleaseId = -1;   // the release the details pane shows; -1 when not known
    bool FDetailsFollowPending = false;
    QVariant FSearchKeyword;
    TValueEditor *FSearchEditor = nullptr;
    QString FSearchEditorItem;   // the repository item of FSearchEditor; empty for plain text
};

// The one main window, while it exists.
extern TKRVMainForm *KRVMainForm;

// The Qt locale whose translations serve a language file's LocaleId (a Windows locale ID),
// e.g. 1031 -> "de"; empty when Qt's texts stay English.
QString QtLocaleNameOfLocaleId(int LocaleId);
