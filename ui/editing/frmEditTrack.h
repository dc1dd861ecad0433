#pragma once
// The track editor: one track of whatever data source the caller binds (the tracks of the
// release being edited, or all tracks of the collection), with its credits, lyrics and
// comments. It begins no transaction: opened from the release editor its posts lie in that
// editor's transaction, opened from the main window they are written when posted.

#include "ui/frmRibbonEditor.h"

class QTabWidget;
class TBindingGroup;
class TCreditsGrid;
class TDataSet;
class TDataSetModel;
class TMemoEdit;
class TValueEditor;

class TEditTrackForm : public TRibbonEditorForm
{
    Q_OBJECT
public:
    explicit TEditTrackForm(QWidget *Owner);

    // Binds every field editor to Source; must come before the window is shown.
    void BindDataSource(TDataSetModel *Source);
    void RefreshTrackMusicians();
    void UpdateDocumentName();
    bool IsModified() const override;

    TDataSet *FDataSet = nullptr;
    QTabWidget *pcMain = nullptr;
    TMemoEdit *memLyrics = nullptr;
    TMemoEdit *memComments = nullptr;
    TCreditsGrid *GridMusicians = nullptr;
    QAction *actSave = nullptr;
    QAction *actCancel = nullptr;
    QAction *actNew = nullptr;
    QAction *actDelete = nullptr;
    QAction *actPrevTrack = nullptr;
    QAction *actNextTrack = nullptr;
    QAction *actAddMusician = nullptr;
    QAction *actRemoveMusicians = nullptr;

protected:
    void SaveAndClose() override;
    void CancelQuiet() override;

private:
    void CreateActions();
    void CreateRibbon();
    QWidget *CreateGeneralTab();
    QWidget *CreateTextTab(TMemoEdit *&Memo, const QString &FieldName, const QString &Kind);
    QWidget *CreateCreditsTab();
    void ApplyLanguage();

    void actNewExecute();
    void actDeleteExecute();
    void Move(const TNotifyEvent &Go);
    // The three-way question of New, Prior and Next: Yes posts, No cancels the track; false
    // for Cancel.
    bool SettleTrack();
    void actAddMusicianExecute();
    void actRemoveMusiciansExecute();
    void LoadText(const QString &FieldName);
    void SaveText(TMemoEdit *Memo);
    void ClearText(const QString &FieldName);

    TBindingGroup *FBindings = nullptr;
};
