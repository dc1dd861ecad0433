#pragma once
// The release editor: the current release of qReleasesMain with its tracks, credits,
// pictures, comments, store links and loan, edited inside a transaction level of its own
// that Save commits and Cancel rolls back. New, Prior and Next settle the level (Yes posts
// and commits, No cancels and rolls back) before they move, then begin a new one.

#include "core/db/TTransactionLevel.h"
#include "ui/lists/frmDictionaries.h"
#include "ui/frmRibbonEditor.h"

#include <functional>
#include <memory>

class QMenu;
class QTabWidget;
class QToolButton;
class TBindingGroup;
class TCreditsGrid;
class TDataSet;
class TGridDisplayModel;
class TGridTableView;
class TMemoEdit;
class TPictureEdit;
class TPictureStrip;
class TValueEditor;

class TReleaseEditForm : public TRibbonEditorForm
{
    Q_OBJECT
public:
    explicit TReleaseEditForm(QWidget *Owner);
    ~TReleaseEditForm() override;

    bool IsModified() const override;
    void UpdateDocumentName();

    // The four callbacks handed to the track editor.
    void TracksCanGoNext(QObject *Sender, bool &Allowed);
    void TracksCanGoPrior(QObject *Sender, bool &Allowed);
    void TracksGoNext(QObject *Sender);
    void TracksGoPrior(QObject *Sender);

    QTabWidget *LayoutControlGroup_Root = nullptr;
    TPictureEdit *imgLargePic = nullptr;
    TGridTableView *GridTracksDBTableView = nullptr;
    TCreditsGrid *GridMusicians = nullptr;
    TPictureStrip *vgOtherPics = nullptr;
    TMemoEdit *memComments = nullptr;
    QToolButton *btnBuyNow = nullptr;
    QMenu *pmBuyNow = nullptr;
    QMenu *pmTracks = nullptr;

    QAction *actSaveAndClose = nullptr;
    QAction *actCancel = nullptr;
    QAction *actNew = nullptr;
    QAction *actDel = nullptr;
    QAction *actPrev = nullptr;
    QAction *actNext = nullptr;
    QAction *actLoanManager = nullptr;
    QAction *actLoanAlbumTo = nullptr;
    QAction *actBuyNow = nullptr;
    QAction *actAddTrack = nullptr;
    QAction *actEditTrack = nullptr;
    QAction *actRemoveTrack = nullptr;
    QAction *actMoveTrackUp = nullptr;
    QAction *actMoveTrackDown = nullptr;
    QAction *actCustomizeTracksGrid = nullptr;
    QAction *actAddMusician = nullptr;
    QAction *actRemoveMusician = nullptr;
    QAction *actAddPic = nullptr;
    QAction *actRemovePic = nullptr;
    QAction *actCommentsLoad = nullptr;
    QAction *actCommentsSave = nullptr;
    QAction *actCommentsClear = nullptr;

    // Open a store's product page for the release's ASIN (suffix "com", "co.uk"...).
    void OpenStore(const QString &Suffix);
    // Whether the track may move within its disc (never across discs).
    bool CanMoveTrack(int Step) const;

protected:
    void SaveAndClose() override;
    void CancelQuiet() override;
    void CloseUnmodified() override;

private:
    // frmEditRelease.cpp: window, fields, saving
    void CreateActions();
    void CreateRibbon();
    QWidget *CreateGeneralTab();
    QWidget *CreateAdditionalTab();
    TValueEditor *AddField(class QFormLayout *Form, const QString &FieldName, TValueEditor *Editor,
                           QWidget *Beside = nullptr);
    // A "..." button opening a list window nested in the editor's level.
    QWidget *ListButton(const QString &Name, QWidget *Parent, std::function<void()> Open);
    QWidget *DictionaryButton(const QString &Name, QWidget *Parent, TDictionaryLevel Level);
    void OpenDictionary(TDictionaryLevel Level);
    void OpenFriends();
    void actLoanManagerExecute();
    bool actLoanAlbumToUpdate() const;
    void actLoanAlbumToExecute();
    void ApplyLanguage();
    void FollowRelease();
    void PostAll();
    void CancelAll();
    void RefreshAfterRollback();
    // The three-way question of New, Prior and Next; false for Cancel.
    bool SettleLevel();
    void actNewExecute();
    void actDelExecute();
    void Move(const TNotifyEvent &Go);
    void PostReleaseIfInserting();
    static qint64 CurrentReleaseId();
    void FollowPostedRelease();

    // frmEditReleaseTracks.cpp: tracks, credits, pictures, comments, store
    QWidget *CreateTracksTab();
    QWidget *CreateCreditsTab();
    QWidget *CreatePicturesTab();
    QWidget *CreateCommentsTab();
    void CreateDetailActions();
    void PrepareTracksView();
    void actAddTrackExecute();
    void actEditTrackExecute();
    void actRemoveTrackExecute();
    void MoveTrack(int Step);
    void actAddMusicianExecute();
    void actRemoveMusicianExecute();
    void actAddPicExecute();
    void actRemovePicExecute();
    void actCommentsLoadExecute();
    void actCommentsSaveExecute();
    void imgLargePicClick();
    QString ASINText() const;

    TTransactionLevel FLevel;
    // A list window wrote inside the level: a rollback leaves its lists stale.
    bool FListDialogRan = false;
    TBindingGroup *FBindings = nullptr;
    TBindingGroup *FInfoBindings = nullptr;
    TBindingGroup *FCoverBindings = nullptr;
    std::unique_ptr<TGridDisplayModel> FTracksDisplay;
    std::vector<std::pair<class QLabel *, QString>> FFieldCaptions;
};
