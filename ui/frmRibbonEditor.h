#pragma once
// The base of the program's ribbon dialogs (release and track editors, loan manager,
// statistics, add music): a ribbon over a body, a status bar with a text panel and the
// keyboard-state panel, the theme and window colour of the ribbon, the stored ribbon layout,
// help, screen tips, the modified state with the close question (close box and Escape),
// navigation events for Prior/Next, one update pass that enables every action, every handler
// run through GuardHandler and the text-file dialogs through the file dialog seam.

#include <functional>
#include <vector>

#include <QDialog>
#include <QStringList>

class QAction;
class QLabel;
class QStatusBar;
class QTimer;
class TKeyboardStatePanel;
class TRibbon;

// Asked whether a prior or next record exists (Allowed set by the handler).
using TCanGoEvent = std::function<void(QObject *Sender, bool &Allowed)>;
using TNotifyEvent = std::function<void(QObject *Sender)>;

class TRibbonEditorForm : public QDialog
{
    Q_OBJECT
public:
    // ObjectName names the stored layout ("ReleaseEditForm" -> ...\Layout\ReleaseEditForm.BarManager).
    TRibbonEditorForm(QWidget *Owner, const QString &ObjectName);
    ~TRibbonEditorForm() override;

    TCanGoEvent OnCanGoNext;
    TCanGoEvent OnCanGoPrior;
    TNotifyEvent OnGoNext;
    TNotifyEvent OnGoPrior;

    bool FModified = false;
    // True when anything is unsaved: FModified and whatever the derived window adds.
    virtual bool IsModified() const { return FModified; }

    TRibbon *Ribbon = nullptr;
    QWidget *Body = nullptr; // the area between ribbon and status bar
    QStatusBar *StatusBar = nullptr;
    QLabel *StatusPanelText = nullptr;
    TKeyboardStatePanel *StatusPanelKeyboard = nullptr;
    QAction *actCancelQuiet = nullptr; // never shown: leaves without the question
    QAction *actHelp = nullptr;

    // Enables every action by its update rule; runs by itself after each command and while idle.
    void UpdateActions();
    // The close question: Escape and the close box end here.
    void reject() override;

protected:
    // Saving and discarding, for the close question's Yes and No.
    virtual void SaveAndClose() = 0;
    virtual void CancelQuiet() = 0;
    // Closing while nothing is modified.
    virtual void CloseUnmodified() {}

    // An action of the window: caption from the language key (empty: no caption), icon from
    // the icon theme, Handler run through GuardHandler, then the update pass.
    QAction *AddAction(const QString &Name, const QString &CaptionKey, const QString &IconName,
                       std::function<void()> Handler, const QKeySequence &Shortcut = {});
    // Enabled exactly while Rule returns true (checked in the update pass).
    void SetUpdateRule(QAction *Action, std::function<bool()> Rule);
    // Runs Handler through GuardHandler (for handlers of widgets that are no action).
    bool Run(const std::function<void()> &Handler);
    // The tip named ScreenTipX with its texts from "cSScreenTipXHeader"/"...Text".
    void SetScreenTip(QObject *Target, const QString &TipName, bool StandardFooter);

    bool CanGo(const TCanGoEvent &Event);
    // The three-way question; mrYes, mrNo or mrCancel.
    int AskSaveChanges();
    bool Confirm(const QString &Key);

    // Text files (lyrics, comments): the chosen name or empty when cancelled.
    QString ChooseTextFileToOpen();
    QString ChooseTextFileToSave();

    // The editor of the database module's repository item ItemName.
    static class TValueEditor *RepositoryEditor(const QString &ItemName, QWidget *Parent);
    // A push button that runs Action and follows its caption and enabled state.
    static class QPushButton *ActionButton(QAction *Action, QWidget *Parent);
    // A row of Form: the field's caption (set by ApplyFieldCaptions) and Editor bound to the
    // field, with Beside after it; a check box is its own caption.
    TValueEditor *AddFieldRow(class QFormLayout *Form, class TBindingGroup *Bindings, const QString &FieldName,
                              TValueEditor *Editor, QWidget *Beside = nullptr);
    // The captions of AddFieldRow from the display labels of Labels' fields.
    void ApplyFieldCaptions(class TDataSet &Labels);

    void SetHelpTopic(const QString &Topic) { FHelpTopic = Topic; }
    // Theme, window colour, stored layout and the standard footer; derived windows call it
    // at the end of their creation.
    void FinishCreation();

private:
    void ApplyTheme();
    QString LayoutKey() const;

    struct TUpdateRule
    {
        QAction *Action;
        std::function<bool()> Rule;
    };
    std::vector<TUpdateRule> FUpdateRules;
    QTimer *FUpdateTimer = nullptr;
    QString FHelpTopic;
    QString FLastTextFolder;
    struct TFieldCaption
    {
        QWidget *Caption; // a label, or the check box itself
        QString FieldName;
    };
    std::vector<TFieldCaption> FFieldCaptions;
};
