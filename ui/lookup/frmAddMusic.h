#pragma once
// The add-music window: the user searches services by barcode, artist/release or audio CD,
// looks at the cards found, and chooses the releases the main window then stores. The window
// only arranges and forwards: searching, answers and cards are TAddMusicSearch's.

#include "ui/frmRibbonEditor.h"

#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class QMenu;
class QProgressBar;
class QSplitter;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TAddMusicSearch;
class TAlbumRelease;
class TResultCardRows;
class TResultCardView;
class TSearchThroughList;
struct TDetailsNode;

class TAddMusicForm : public TRibbonEditorForm
{
    Q_OBJECT
public:
    explicit TAddMusicForm(QWidget *Owner = nullptr);
    ~TAddMusicForm() override;

    // The releases chosen, in the order they were chosen; the main window takes them.
    std::vector<std::unique_ptr<TAlbumRelease>> FSelectedReleases;

    std::unique_ptr<TAddMusicSearch> FSearch;

    QTabWidget *SearchGrid = nullptr;
    QTreeWidget *tvDetails = nullptr;
    QSplitter *Splitter = nullptr;
    QLineEdit *edtBarcode = nullptr;
    QLineEdit *edtArtist = nullptr;
    QLineEdit *edtRelease = nullptr;
    QComboBox *dxBarComboCDROM = nullptr;
    TSearchThroughList *ccbUPCSearchServices = nullptr;
    TSearchThroughList *ccbArtistRelease = nullptr;
    TSearchThroughList *ccbCDROMSearchThrough = nullptr;
    QProgressBar *StatusProgressBar = nullptr;
    QMenu *rpmGrid = nullptr;
    QMenu *rpmTabs = nullptr;
    QMenu *rpmClearResults = nullptr;
    // The rows of every tab's cards, as the user arranged them.
    TResultCardRows *CardRows = nullptr;

    QAction *actSearchByBarcode = nullptr;
    QAction *actSearchByArtistOrRelease = nullptr;
    QAction *actSearchByCD = nullptr;
    QAction *actAddBarcodes = nullptr;
    QAction *actStop = nullptr;
    QAction *actClear = nullptr;
    QAction *actClearAllTabs = nullptr;
    QAction *actSaveAndContinue = nullptr;
    QAction *actSaveAndClose = nullptr;
    QAction *actNewTab = nullptr;
    QAction *actCloseTab = nullptr;
    QAction *actCloseAllTabs = nullptr;
    QAction *actSelectAll = nullptr;
    QAction *actClearSelection = nullptr;
    QAction *actRemoveSelection = nullptr;
    QAction *actProxySettings = nullptr;
    QAction *actTestConnection = nullptr;
    QAction *actEjectCD = nullptr;
    QAction *actCustomizeRows = nullptr;

    // The card view of the current tab; null when there is none.
    TResultCardView *CurrentView() const;
    // Runs one search of Kind into View's tab (View is the current tab's).
    void RunSearch(quint8 Kind, TResultCardView *View);
    // One new tab and one barcode search per line, in order.
    void SearchBarcodes(const QStringList &Lines);

protected:
    void SaveAndClose() override {}
    void CancelQuiet() override;
    void CloseUnmodified() override;
    // Every way of closing ends here: the current tab cleared, the queue stopped.
    void done(int Result) override;
    // Escape closes nothing: the cards not yet added would go with the window.
    void keyPressEvent(QKeyEvent *Event) override;

private:
    void CreateActions();
    void CreateRibbon();
    void CreateBody();
    void CreateMenus();
    void BindSearch();
    void FillSearchThroughLists();
    void FillDataProviderItems();
    void LoadLayout();
    void ApplyLanguage();

    TResultCardView *ViewOfTab(qint64 TabId) const;
    TResultCardView *AddTab(const QString &Caption);
    void CloseTab(TResultCardView *View);
    void ClearView(TResultCardView *View);
    bool DownloadRunning() const;
    bool CanAdd() const;
    void HandOverSelected();

    void actSearchByArtistOrReleaseExecute();
    void actSearchByCDExecute();
    // The drive list names a drive (the machine has one).
    bool HasDrive() const;
    void actAddBarcodesExecute();
    void actClearAllTabsExecute();
    void actCloseTabExecute();
    void actCloseAllTabsExecute();
    void actRemoveSelectionExecute();
    void actProxySettingsExecute();
    void actTestConnectionExecute();
    void CardFocused();
    void ShowDetails(const TAlbumRelease &Release);
    // The focused card's release, or an empty tree when no card is focused.
    void ShowFocusedDetails();
    void AddDetailsNode(QTreeWidgetItem *Parent, const TDetailsNode &Node, const TAlbumRelease &Release);
    static QImage DetailsCover(const TAlbumRelease &Release);
    static void ShowAsCategory(QTreeWidgetItem &Item);
    void DetailsClicked(QTreeWidgetItem *Item, int Column);
    void DetailsDoubleClicked(QTreeWidgetItem *Item);
    void DownloadStatus(int Panel, const QString &Text);
    void DownloadsDone();
    const TAlbumRelease *FocusedRelease() const;

    bool FClosing = false;
};
