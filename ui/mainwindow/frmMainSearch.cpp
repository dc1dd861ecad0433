// The main window's search and filters: the A-Z panel, the keyword search, Show all and the
// filter builder. Criteria are found by field name and told apart by identity, never by a
// caption, so that empty or equal captions cannot pick the wrong item or button.

#include "ui/mainwindow/frmMain.h"

#include "core/dmMain.h"
#include "core/uEditRepository.h"
#include "core/uZRStrings.h"
#include "ui/mainwindow/frmMainCommands.h"
#include "ui/uHandlerGuard.h"
#include "ui/widgets/editors/TRepositoryEditorFactory.h"
#include "ui/widgets/editors/TValueEditor.h"
#include "ui/widgets/grid/TGridMain.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

namespace {

// The fields of cbQuickSearchBy's entries, in their order.
const char *const QuickSearchFields[] = {"Artist", "ReleaseName"};

// Hands Enter in the keyword editor to the window.
class TSearchKeyFilter : public QObject
{
public:
    TSearchKeyFilter(TKRVMainForm &Form, QObject *Parent) : QObject(Parent), FForm(Form) {}

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::KeyPress && FForm.edtSearchKeyDown(static_cast<QKeyEvent *>(Event)))
            return true;
        return QObject::eventFilter(Watched, Event);
    }

private:
    TKRVMainForm &FForm;
};

QToolButton *MakePanelButton(QWidget *Panel, const QString &Name, const QString &Caption)
{
    auto *button = new QToolButton(Panel);
    button->setObjectName(Name);
    button->setText(Caption);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

} // namespace

void TKRVMainForm::CreateQuickFilterPanel()
{
    auto *layout = new QHBoxLayout(pnlQuickFilter);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(1);
    lQuickSearchBy = new QLabel(QStringLiteral("Search by:"), pnlQuickFilter);
    lQuickSearchBy->setObjectName(QStringLiteral("lQuickSearchBy"));
    cbQuickSearchBy = new QComboBox(pnlQuickFilter);
    cbQuickSearchBy->setObjectName(QStringLiteral("cbQuickSearchBy"));
    cbQuickSearchBy->addItems({QStringLiteral("Artist"), QStringLiteral("Release")});
    cbQuickSearchBy->setCurrentIndex(0);
    lQuickSearchBy->setBuddy(cbQuickSearchBy);
    layout->addWidget(lQuickSearchBy);
    layout->addSpacing(4);
    layout->addWidget(cbQuickSearchBy);
    layout->addSpacing(8);
    for (size_t i = 0; i < btnLetters.size(); ++i) {
        const QString letter(QChar(u'A' + int(i)));
        btnLetters[i] = MakePanelButton(pnlQuickFilter, QStringLiteral("btn") + letter, letter);
        btnLetters[i]->setFixedWidth(22);
        layout->addWidget(btnLetters[i]);
    }
    layout->addSpacing(8);
    btnShowAll = MakePanelButton(pnlQuickFilter, QStringLiteral("btnShowAll"), QStringLiteral("Show all"));
    layout->addWidget(btnShowAll);
    layout->addStretch(1);
}

void TKRVMainForm::ApplySearchLanguage()
{
    // Texts the language lacks stay English: the panel never shows an empty button.
    lQuickSearchBy->setText(TranslateOr(QStringLiteral("cSlQuickSearchBy"), QStringLiteral("Search by:")));
    btnShowAll->setText(TranslateOr(QStringLiteral("cSbtnShowAll"), QStringLiteral("Show all")));
}

void TKRVMainForm::BindSearchCommands()
{
    for (QToolButton *button : btnLetters)
        connect(button, &QToolButton::clicked, this, Guarded(this, [this, button](auto &&...) { btnAClick(button); }));
    connect(btnShowAll, &QToolButton::clicked, this, Guarded(this, [this](auto &&...) { btnAClick(btnShowAll); }));

    QAction *quickFilter = Commands->Action(QStringLiteral("actQuickFilter"));
    quickFilter->setEnabled(true);
    connect(quickFilter, &QAction::toggled, this, [this] { actQuickFilterExecute(); });

    const auto bind = [this](const char *Name, void (TKRVMainForm::*Handler)()) {
        QAction *action = Commands->Action(QLatin1String(Name));
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, Guarded(this, [this, Handler](auto &&...) { (this->*Handler)(); }));
    };
    bind("actSearch", &TKRVMainForm::actSearchExecute);
    bind("actShowAll", &TKRVMainForm::actShowAllExecute);
    bind("actAdvancedSearch", &TKRVMainForm::actAdvancedSearchExecute);
    Commands->BarSearchCaptionButtons0->setEnabled(true);
    connect(Commands->BarSearchCaptionButtons0, &QAction::triggered, this,
            Guarded(this, [this](auto &&...) { BarSearchCaptionButtons0Click(); }));

    connect(Commands->edtSearchBy, &QComboBox::currentIndexChanged, this,
            Guarded(this, [this](auto &&...) { edtSearchByPropertiesEditValueChanged(); }));
    SetSearchEditor(QString());
}

void TKRVMainForm::btnAClick(QObject *Sender)
{
    const auto letter = std::find(btnLetters.begin(), btnLetters.end(), Sender);
    const int entry = cbQuickSearchBy->currentIndex();
    if (letter == btnLetters.end() || entry < 0 || entry >= int(std::size(QuickSearchFields))) {
        RemoveFilterItem(FQuickFilterItem); // Show all, or anything that is no letter of the panel
        return;
    }
    const QString pattern = QString(QChar(u'A' + int(letter - btnLetters.begin()))) + u'%';
    // A view without the field gets no criterion, and the old one stays removed.
    GridMain->ReplaceFilterItem(FQuickFilterItem, QLatin1String(QuickSearchFields[entry]), TFilterOperator::Like,
                                pattern, pattern);
}

void TKRVMainForm::actQuickFilterExecute()
{
    pnlQuickFilter->setVisible(Commands->Action(QStringLiteral("actQuickFilter"))->isChecked());
}

void TKRVMainForm::SetSearchEditor(const QString &EditorItem)
{
    delete FSearchEditor;
    const TEditRepositoryItem *item = DataModuleMain->cxEditRepository.Find(EditorItem);
    FSearchEditor = item ? CreateRepositoryEditor(*item, Commands->edtSearch) : nullptr;
    if (!FSearchEditor)
        FSearchEditor = CreateRepositoryEditor(TValueEditorKind::Text, Commands->edtSearch);
    FSearchEditorItem = item ? EditorItem : QString();
    Commands->edtSearch->layout()->addWidget(FSearchEditor);
    FSearchEditor->JoinTabOrderAfter(Commands->edtSearchBy);
    connect(FSearchEditor, &TValueEditor::ValueChanged, this, [this] { edtSearchPropertiesChange(); });
    // Enter reaches the editor's inner widgets, not the editor.
    auto *keys = new TSearchKeyFilter(*this, FSearchEditor);
    for (QWidget *inner : FSearchEditor->findChildren<QWidget *>())
        inner->installEventFilter(keys);
    edtSearchPropertiesChange();
}

void TKRVMainForm::edtSearchByPropertiesEditValueChanged()
{
    const QComboBox *searchBy = Commands->edtSearchBy;
    if (searchBy->currentIndex() < 0)
        return; // a text that is no entry leaves the editor as it is
    const QString editorItem = searchBy->currentData().toString();
    if (editorItem != FSearchEditorItem)
        SetSearchEditor(editorItem); // an empty keyword, in the editor the entry asks for
}

void TKRVMainForm::edtSearchPropertiesChange()
{
    FSearchKeyword = FSearchEditor->Value();
}

bool TKRVMainForm::edtSearchKeyDown(QKeyEvent *Key)
{
    if (Key->key() != Qt::Key_Return && Key->key() != Qt::Key_Enter)
        return false;
    Commands->Action(QStringLiteral("actSearch"))->trigger();
    return true;
}

void TKRVMainForm::actSearchExecute()
{
    const QString fieldName = Commands->edtSearchBy->currentData(SearchByFieldRole).toString();
    if (fieldName.isEmpty()) {
        RemoveFilterItem(FSearchFilterItem);
        return;
    }
    // Lists compare the chosen value: a lookup its key, shown with its name. The like of the
    // views reads shown texts, so a pattern could never find a country by its code.
    const TEditRepositoryItem *item = DataModuleMain->cxEditRepository.Find(FSearchEditorItem);
    if (item && (item->Kind == TEditItemKind::LookupComboBox || item->Kind == TEditItemKind::ImageComboBox ||
                 item->Kind == TEditItemKind::ComboBox)) {
        GridMain->ReplaceFilterItem(FSearchFilterItem, fieldName, TFilterOperator::Equal, FSearchKeyword,
                                    FSearchEditor->DisplayText());
        return;
    }
    const QString keyword = FSearchKeyword.toString();
    GridMain->ReplaceFilterItem(FSearchFilterItem, fieldName, TFilterOperator::Like,
                                TFilterCriteria::ContainsPattern(keyword), u'%' + keyword + u'%');
}

void TKRVMainForm::actShowAllExecute()
{
    GridMain->ClearFocusedFilter({&FQuickFilterItem, &FStatusFilterItem, &FSearchFilterItem});
    CheckStatusFilterEntry();
}

void TKRVMainForm::actAdvancedSearchExecute()
{
    GridMain->ShowFilterBuilder();
}

void TKRVMainForm::BarSearchCaptionButtons0Click()
{
    actAdvancedSearchExecute();
}
