/*
 * Supplies the frame that ribbon dialogs derive from: the constructor builds ribbon, body and
 * status bar, and the derived window adds its content and then calls FinishCreation. A triggered
 * action goes through Run and then UpdateActions, which a timer also repeats so that enabled
 * states follow changes made elsewhere. Closing passes through reject, which leaves saving and
 * discarding to the derived class. AddFieldRow collects captions that ApplyFieldCaptions fills in
 * later, so labels can be set again without rebuilding the form. The object name ties the window
 * to its stored ribbon layout, read in FinishCreation and written in the destructor.
 */
#include "ui/frmRibbonEditor.h"

#include "core/dmImages.h"
#include "core/dmMain.h"
#include "core/uDialogs.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "ui/uGlyphButton.h"
#include "ui/uHandlerGuard.h"
#include "ui/uThemes.h"
#include "ui/widgets/editors/TBindingGroup.h"
#include "ui/widgets/editors/TNullableCheckBox.h"
#include "ui/widgets/editors/TRepositoryEditorFactory.h"
#include "ui/widgets/editors/TValueEditor.h"
#include "ui/widgets/ribbon/TKeyboardStatePanel.h"
#include "ui/widgets/ribbon/TRibbon.h"
#include "ui/widgets/ribbon/TRibbonLayoutStore.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int UpdateIntervalMs = 100;
constexpr int TextPanelWidth = 150;
constexpr int KeyboardPanelWidth = 127;

TFileDialogRequest TextFileRequest(TFileDialogKind Kind, const QString &Folder)
{
    TFileDialogRequest request;
    request.Kind = Kind;
    request.Filters = {QStringLiteral("Text files (*.txt)"), QStringLiteral("All files (*)")};
    request.DefaultSuffix = QStringLiteral("txt");
    request.Folder = Folder;
    return request;
}

} // namespace

// No virtual method is called while this runs, since the derived part does not exist yet. The
// actions only store lambdas that reach the overrides once they are triggered. The theme and the
// stored layout wait for FinishCreation.
TRibbonEditorForm::TRibbonEditorForm(QWidget *Owner, const QString &ObjectName) : QDialog(Owner)
{
    setObjectName(ObjectName);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Ribbon = new TRibbon(this);
    Ribbon->ApplicationButton()->hide();
    layout->addWidget(Ribbon);
    Body = new QWidget(this);
    Body->setObjectName(QStringLiteral("LayoutControl"));
    layout->addWidget(Body, 1);
    StatusBar = new QStatusBar(this);
    StatusBar->setSizeGripEnabled(true);
    StatusPanelText = new QLabel(StatusBar);
    StatusPanelText->setMinimumWidth(TextPanelWidth);
    StatusBar->addWidget(StatusPanelText, 1);
    StatusPanelKeyboard = new TKeyboardStatePanel(StatusBar);
    StatusPanelKeyboard->setMinimumWidth(KeyboardPanelWidth);
    StatusBar->addPermanentWidget(StatusPanelKeyboard);
    layout->addWidget(StatusBar);

    actCancelQuiet = AddAction(QStringLiteral("actCancelQuiet"), {}, {}, [this] { CancelQuiet(); });
    // The lambda reads FHelpTopic when help is asked for, so SetHelpTopic may be called at any
    // time after construction.
    actHelp = AddAction(QStringLiteral("actHelp"), {}, QStringLiteral("help-contents"),
                        [this] { ShowHelpTopic(this, GetHelpFilePath(), FHelpTopic); }, QKeySequence(Qt::Key_F1));
    actHelp->setText(QStringLiteral("Help")); // the one caption no language changes
    connect(Ribbon, &TRibbon::HelpButtonClicked, actHelp, &QAction::trigger);

    FUpdateTimer = new QTimer(this);
    connect(FUpdateTimer, &QTimer::timeout, this, [this] { UpdateActions(); });
    FUpdateTimer->start(UpdateIntervalMs);
}

// The child widgets are deleted later, by the base class destructor, so Ribbon still exists while
// its layout is saved.
TRibbonEditorForm::~TRibbonEditorForm()
{
    SaveRibbonLayout(*Ribbon, LayoutKey());
}

// Loading and saving both build the key here. Changing the object name between them would store
// the layout under a key that the next window does not read.
QString TRibbonEditorForm::LayoutKey() const
{
    return RibbonLayoutKey(SettingsKeyPath, objectName());
}

void TRibbonEditorForm::FinishCreation()
{
    ApplyTheme();
    Ribbon->SetStandardFooter(Translate(QStringLiteral("cSScreenTipStandardFooter")));
    LoadRibbonLayout(*Ribbon, LayoutKey());
    // Sets the enabled states at once; otherwise they would wait for the first timer tick, up to
    // 100 ms later.
    UpdateActions();
}

void TRibbonEditorForm::ApplyTheme()
{
    // The ribbon gets its theme first because both palettes below take their colours from it.
    SetRibbonTheme(Ribbon, ThemeIndex, ColorSchemeAccentIndex);
    Ribbon->SetNonClientDrawing(NonClientDrawing);
    // Starts from the application palette and not from the window's own, so applying a theme again
    // does not build on the colours of the previous one.
    setPalette(MakeSurfacePalette(QApplication::palette(), Ribbon->BackgroundColor(), Ribbon->TextColor()));
    StatusBar->setAutoFillBackground(true);
    StatusBar->setPalette(MakeSurfacePalette(QApplication::palette(), Ribbon->Skin().BodyBottom, Ribbon->Skin().Text));
}

QAction *TRibbonEditorForm::AddAction(const QString &Name, const QString &CaptionKey, const QString &IconName,
                                      std::function<void()> Handler, const QKeySequence &Shortcut)
{
    auto *action = new QAction(this);
    action->setObjectName(Name);
    if (!CaptionKey.isEmpty())
        action->setText(Translate(CaptionKey));
    if (!IconName.isEmpty())
        action->setIcon(TDataModuleImages::ToolbarIcon(IconName));
    if (!Shortcut.isEmpty()) {
        action->setShortcut(Shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        // A shortcut works only while its action belongs to a widget. Attaching it to the window
        // makes the key work even if no menu or button shows the action.
        addAction(action);
    }
    connect(action, &QAction::triggered, this, [this, Handler = std::move(Handler)] {
        Run(Handler);
        // Runs whatever Run returned, so the actions also match the state that a failed command
        // left behind.
        UpdateActions();
    });
    return action;
}

void TRibbonEditorForm::SetUpdateRule(QAction *Action, std::function<bool()> Rule)
{
    FUpdateRules.push_back({Action, std::move(Rule)});
}

// Rules are evaluated in full on each pass. At one pass per 100 ms that is about ten times a
// second, so a rule should be cheap and must not change any state.
void TRibbonEditorForm::UpdateActions()
{
    for (const TUpdateRule &each : FUpdateRules) {
        // Set anew for each action, so a rule that throws cannot inherit the result of the one
        // before it.
        bool enabled = false;
        // a rule that fails (a closed collection) leaves its action disabled, silently:
        // the update pass runs while idle and must not show a box every 100 ms
        try {
            enabled = each.Rule();
        } catch (const std::exception &) {
        }
        each.Action->setEnabled(enabled);
    }
}

bool TRibbonEditorForm::Run(const std::function<void()> &Handler)
{
    return GuardHandler(this, Handler);
}

// The texts are translated once, at the time of the call, so a new language needs another call.
// For TipName "ScreenTipSave" the keys are "cSScreenTipSaveHeader" and "cSScreenTipSaveText". A
// target that is neither action nor widget gets no tip.
void TRibbonEditorForm::SetScreenTip(QObject *Target, const QString &TipName, bool StandardFooter)
{
    const TRibbonScreenTip tip{TipName, Translate(QStringLiteral("cS") + TipName + QStringLiteral("Header")),
                               Translate(QStringLiteral("cS") + TipName + QStringLiteral("Text")), StandardFooter};
    if (auto *action = qobject_cast<QAction *>(Target))
        Ribbon->SetScreenTip(action, tip);
    else if (auto *widget = qobject_cast<QWidget *>(Target))
        Ribbon->SetScreenTip(widget, tip);
}

bool TRibbonEditorForm::CanGo(const TCanGoEvent &Event)
{
    // Stays false when no handler is set or the handler does not touch it, so navigation has to be
    // allowed explicitly.
    bool allowed = false;
    if (Event)
        Event(this, allowed);
    return allowed;
}

int TRibbonEditorForm::AskSaveChanges()
{
    return MessageDlgZR(this, Translate(QStringLiteral("cSConfirmSaveChanges")), QString(), mtConfirmation, mbYesNoCancel);
}

bool TRibbonEditorForm::Confirm(const QString &Key)
{
    // An answer other than Yes counts as a refusal.
    return MessageDlgZR(this, Translate(Key), QString(), mtConfirmation, mbYesNo) == mrYes;
}

// Only the unmodified branch closes the dialog here. After Yes or No the derived SaveAndClose or
// CancelQuiet has to close it, and calling reject again while IsModified still returns true would
// ask the question a second time.
void TRibbonEditorForm::reject()
{
    if (!IsModified()) {
        Run([this] { CloseUnmodified(); });
        // Reached whatever Run returned, so the result of CloseUnmodified does not keep the window
        // open.
        QDialog::reject();
        return;
    }
    switch (AskSaveChanges()) {
    case mrYes:
        Run([this] { SaveAndClose(); });
        break;
    case mrNo:
        Run([this] { CancelQuiet(); });
        break;
    // Cancel leaves both the window and the unsaved changes as they are.
    default:
        break;
    }
}

QString TRibbonEditorForm::ChooseTextFileToOpen()
{
    const QString fileName = ExecuteFileDialog(this, TextFileRequest(TFileDialogKind::Open, FLastTextFolder));
    // Opening and saving share this folder: after "C:/Lyrics/a.txt" either dialog starts in
    // "C:/Lyrics". Cancelling gives an empty name and keeps the former folder.
    if (!fileName.isEmpty())
        FLastTextFolder = QFileInfo(fileName).absolutePath();
    return fileName;
}

QString TRibbonEditorForm::ChooseTextFileToSave()
{
    const QString fileName = ExecuteFileDialog(this, TextFileRequest(TFileDialogKind::Save, FLastTextFolder));
    if (!fileName.isEmpty())
        FLastTextFolder = QFileInfo(fileName).absolutePath();
    return fileName;
}

TValueEditor *TRibbonEditorForm::RepositoryEditor(const QString &ItemName, QWidget *Parent)
{
    const TEditRepositoryItem *item = DataModuleMain ? DataModuleMain->cxEditRepository.Find(ItemName) : nullptr;
    TValueEditor *editor = item ? CreateRepositoryEditor(*item, Parent) : nullptr;
    // Falls back to a plain text editor when there is no data module, no item of that name or no
    // editor for the item, so the caller need not handle those cases.
    return editor ? editor : CreateRepositoryEditor(TValueEditorKind::Text, Parent);
}

QPushButton *TRibbonEditorForm::ActionButton(QAction *Action, QWidget *Parent)
{
    auto *button = new TGlyphButton(Action->icon(), Action->text(), Parent);
    // Swaps the three-letter prefix of the action's name: "actHelp" gives "btnHelp". Action names
    // therefore have to start with "act".
    button->setObjectName(QStringLiteral("btn") + Action->objectName().mid(3));
    // Enter in a field of the window must not run the first button
    button->setAutoDefault(false);
    button->setEnabled(Action->isEnabled());
    connect(button, &QPushButton::clicked, Action, &QAction::trigger);
    // The signal reports later changes only, which is why caption and enabled state were also read
    // at creation. With the button as context the connection ends when the button is deleted.
    connect(Action, &QAction::changed, button, [button, Action] {
        button->setEnabled(Action->isEnabled());
        button->setText(Action->text());
    });
    return button;
}

TValueEditor *TRibbonEditorForm::AddFieldRow(QFormLayout *Form, TBindingGroup *Bindings, const QString &FieldName,
                                             TValueEditor *Editor, QWidget *Beside)
{
    // A name given by the caller is kept; otherwise the field "Title" gives "edtTitle".
    if (Editor->objectName().isEmpty())
        Editor->setObjectName(QStringLiteral("edt") + FieldName);
    Bindings->Bind(Editor, FieldName);
    QWidget *field = Editor;
    if (Beside) {
        // Built apart and then put in place, the row joins the Tab order after the rows before
        // it, its boxes left to right, also when Beside was made before Editor: a widget that
        // comes into another window goes to the end of that window's Tab order.
        field = new QWidget;
        auto *row = new QHBoxLayout(field);
        row->setContentsMargins(0, 0, 0, 0);
        // Has to be read before the next line, which makes the still parentless row widget the
        // editor's parent.
        QWidget *parent = Editor->parentWidget();
        Editor->setParent(field);
        Beside->setParent(field);
        row->addWidget(Editor, 1);
        row->addWidget(Beside);
        field->setParent(parent);
    }
    // A check box takes the whole row and is stored as its own caption. Other editors get an empty
    // label, which stays blank until ApplyFieldCaptions runs.
    if (qobject_cast<TNullableCheckBox *>(Editor)) {
        Form->addRow(field);
        FFieldCaptions.push_back({Editor, FieldName});
    } else {
        auto *caption = new QLabel(Form->parentWidget());
        Form->addRow(caption, field);
        FFieldCaptions.push_back({caption, FieldName});
    }
    return Editor;
}

void TRibbonEditorForm::ApplyFieldCaptions(TDataSet &Labels)
{
    for (const TFieldCaption &each : FFieldCaptions) {
        TField *field = Labels.FindField(each.FieldName);
        // Uses the field object when the dataset has one and the field's definition otherwise.
        const QString label = field ? field->DisplayLabel() : Labels.FieldDef(each.FieldName).DisplayLabel();
        if (auto *check = qobject_cast<TNullableCheckBox *>(each.Caption))
            check->SetCaption(label);
        else if (auto *caption = qobject_cast<QLabel *>(each.Caption))
            caption->setText(label);
    }
}
