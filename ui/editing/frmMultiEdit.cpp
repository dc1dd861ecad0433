/*
 * Asks for one field and one value for it, building a value editor to suit each field picked. Two
 * constant tables list the fields on offer, and the combo box is filled in table order, so a
 * position in the list doubles as an index into the table. The list is filled when the window is
 * shown, because FEditTracks, which selects the table and the data set, is set after construction.
 * Each change of the combo's index then runs through cbFieldPropertiesChange to PlaceValueEditor,
 * which swaps the editor in the form's second row.
 */
#include "ui/editing/frmMultiEdit.h"

#include "core/dmMain.h"
#include "core/uDialogs.h"
#include "core/uZRStrings.h"
#include "ui/widgets/editors/TNullableCheckBox.h"
#include "ui/widgets/editors/TRepositoryEditorFactory.h"

#include <span>

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// One entry of the field list: the field and its value editor, either a plain kind or an
// item of the module's editor repository.
struct TMultiEditField
{
    // Passed unchanged to FindField and kept as the combo entry's data, so the spelling must be
    // the data set's own.
    const char *FieldName;
    TValueEditorKind Kind;
    // When set, it decides the editor alone and Kind is not looked at.
    const char *EditorItem = nullptr;
};

using K = TValueEditorKind;

// Entries may be reordered freely, but only here: the list and the editor choice both follow this
// order.
const TMultiEditField ReleaseFields[] = {
    {"Artist", K::Text},
    {"ReleaseName", K::Text},
    {"MediaTypeId", K::Text, "LookupComboBoxItemMediaType"},
    {"GenreId", K::Text, "LookupComboBoxItemGenre"},
    {"Label", K::Text},
    {"Location", K::Text, "LookupComboBoxItemLocations"},
    {"ReleaseDate", K::Date},
    {"ReleaseYear", K::Number},
    {"Barcode", K::Text},
    {"StatusId", K::Text, "LookupComboBoxItemStatus"},
    {"Quantity", K::Number},
    {"Rating", K::Text, "ImageComboBoxItemRating"},
    {"ConditionId", K::Text, "LookupComboBoxItemCondtion"},
    {"CountryCode", K::Text, "ImageComboBoxItemCountries"},
    {"Link", K::Text},
    {"Composer", K::Text},
    {"Composition", K::Text},
    {"Conductor", K::Text},
    {"Orcherstra", K::Text},
    {"Chorus", K::Text},
    {"ChanellsId", K::Text, "LookupComboBoxItemChannels"},
    {"IsLive", K::CheckBox},
    {"IsRare", K::CheckBox},
    {"OwnerId", K::Text, "LookupComboBoxItemFriends"},
    {"Spars", K::Text, "ComboBoxItemSpars"},
    {"Price", K::Currency},
    {"Currency", K::Text},
    {"DatePurchased", K::Date},
    {"PurchaseStore", K::Text},
};

// Indexed like the release table: position 3 in the track list is TrackLength and gets the
// K::TrackLength editor.
const TMultiEditField TrackFields[] = {
    {"Artist", K::Text},
    {"TrackNo", K::Number},
    {"TrackTitle", K::Text},
    {"TrackLength", K::TrackLength},
    {"DiscNo", K::Number},
    {"GenreId", K::Text, "LookupComboBoxItemGenre"},
    {"Rating", K::Text, "ImageComboBoxItemRating"},
    {"Composer", K::Text},
    {"Composition", K::Text},
    {"Conductor", K::Text},
    {"Orchestra", K::Text},
    {"Chorus", K::Text},
    {"IsLive", K::CheckBox},
    {"BPM", K::Number},
};

// Gives nullptr when the repository has no item of that name; the value row then stays empty.
TValueEditor *CreateEntryEditor(const TMultiEditField &Field, QWidget *Parent)
{
    if (Field.EditorItem) {
        const TEditRepositoryItem *item = DataModuleMain->cxEditRepository.Find(QLatin1String(Field.EditorItem));
        return item ? CreateRepositoryEditor(*item, Parent) : nullptr;
    }
    return CreateFieldEditor(Field.Kind, QLatin1String(Field.FieldName), Parent);
}

void FillFields(QComboBox &List, TDataSet &DataSet, std::span<const TMultiEditField> Fields)
{
    // Clearing drops the index to -1, which removes the old editor. The first entry added to the
    // empty list then becomes current, so its editor is already made while the rest are still
    // being added.
    List.clear();
    for (const TMultiEditField &field : Fields) {
        const QString name = QLatin1String(field.FieldName);
        // A field the data set lacks is still listed, under its raw name; skipping it would shift
        // all later positions against the table.
        const TField *dataField = DataSet.FindField(name);
        List.addItem(dataField ? dataField->DisplayLabel() : name, name);
    }
}

} // namespace

TMultiEditForm::TMultiEditForm(QWidget *Owner)
    : QDialog(Owner), gbMain(new QGroupBox(this)), lField(new QLabel(gbMain)), cbField(new QComboBox(gbMain)),
      lValue(new QLabel(gbMain)), btnOK(new QPushButton(this)), btnCancel(new QPushButton(this)),
      FFields(new QFormLayout(gbMain))
{
    setObjectName(QStringLiteral("MultiEditForm"));
    gbMain->setObjectName(QStringLiteral("gbMain"));
    cbField->setObjectName(QStringLiteral("cbField"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOK->setDefault(true);
    // a click leaves the focus in the value editor, which then still holds a text it cannot
    // read for OK to refuse, rather than the value it goes back to on leaving
    btnOK->setFocusPolicy(Qt::TabFocus);
    btnCancel->setFocusPolicy(Qt::TabFocus);
    FFields->addRow(lField, cbField);
    // Reserves row 1 with an empty field cell, the cell PlaceValueEditor fills.
    FFields->addRow(lValue, static_cast<QWidget *>(nullptr));
    FFields->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gbMain);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setFixedSize(380, 150);

    // accept is virtual, so the click reaches the override below and its check of the text.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbField, &QComboBox::currentIndexChanged, this, &TMultiEditForm::cbFieldPropertiesChange);
    FormCreate();
}

void TMultiEditForm::FormCreate()
{
    ApplyLanguage();
}

void TMultiEditForm::ApplyLanguage()
{
    const QString caption = Translate(QStringLiteral("cSMultiEditCaption"));
    setWindowTitle(caption);
    gbMain->setTitle(caption);
    btnOK->setText(Translate(QStringLiteral("cSbtnOK")));
    btnCancel->setText(Translate(QStringLiteral("cSbtnCancel")));
    lField->setText(Translate(QStringLiteral("cSField")));
    lValue->setText(Translate(QStringLiteral("cSValue")));
}

void TMultiEditForm::accept()
{
    // With no editor there is nothing to refuse, and the dialog closes.
    const QString unreadable = FValueEditor ? FValueEditor->UnreadableText() : QString();
    if (unreadable.isEmpty()) {
        QDialog::accept();
        return;
    }
    // The field words the message itself; without a field the bare text is shown.
    const TField *field = ChosenField();
    MessageDlgZR(this, field ? field->InvalidValueText(unreadable) : unreadable, QString(), mtError, mbOK);
}

void TMultiEditForm::showEvent(QShowEvent *Event)
{
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window. Refilling then would throw away the chosen field and the value entered.
    if (!Event->spontaneous())
        FormShow();
    QDialog::showEvent(Event);
}

void TMultiEditForm::FormShow()
{
    if (FEditTracks)
        FillTrackFields();
    else
        FillReleaseFields();
    cbField->setCurrentIndex(cbField->count() > 0 ? 0 : -1);
}

void TMultiEditForm::FillReleaseFields()
{
    FillFields(*cbField, DataModuleMain->qReleasesMain, ReleaseFields);
}

void TMultiEditForm::FillTrackFields()
{
    FillFields(*cbField, DataModuleMain->qTracksAll, TrackFields);
}

TDataSet &TMultiEditForm::EditedDataSet() const
{
    return FEditTracks ? DataModuleMain->qTracksAll : DataModuleMain->qReleasesMain;
}

TField *TMultiEditForm::ChosenField() const
{
    // With no current entry the data is an invalid variant, which turns into an empty name.
    const QString name = cbField->currentData().toString();
    return name.isEmpty() ? nullptr : EditedDataSet().FindField(name);
}

void TMultiEditForm::cbFieldPropertiesChange()
{
    if (FEditTracks)
        CreateTrackValueEditor();
    else
        CreateReleaseValueEditor();
}

void TMultiEditForm::CreateReleaseValueEditor()
{
    const int position = cbField->currentIndex();
    // Position is -1 while the list is empty; nullptr then takes the old editor away without a new
    // one.
    const bool inTable = position >= 0 && position < int(std::size(ReleaseFields));
    PlaceValueEditor(inTable ? CreateEntryEditor(ReleaseFields[position], gbMain) : nullptr);
}

void TMultiEditForm::CreateTrackValueEditor()
{
    const int position = cbField->currentIndex();
    const bool inTable = position >= 0 && position < int(std::size(TrackFields));
    PlaceValueEditor(inTable ? CreateEntryEditor(TrackFields[position], gbMain) : nullptr);
}

void TMultiEditForm::PlaceValueEditor(TValueEditor *Editor)
{
    // The layout refuses a widget for an occupied cell, so the old editor leaves first. Deleting
    // it at once is possible because the change comes from cbField, not from a signal of the
    // editor itself.
    if (FValueEditor) {
        FFields->removeWidget(FValueEditor);
        delete FValueEditor;
    }
    FValueEditor = Editor;
    // A check box carries its own caption, here the label of the chosen field. The cast also
    // yields nullptr for a null Editor.
    if (auto *check = qobject_cast<TNullableCheckBox *>(Editor))
        check->SetCaption(cbField->currentText());
    if (Editor) {
        Editor->setObjectName(QStringLiteral("FValueEditor"));
        // accept depends on this: it can only report a text that the editor has kept.
        Editor->SetKeepsUnreadableText(true);
        FFields->setWidget(1, QFormLayout::FieldRole, Editor);
        // A widget created this late would otherwise come after the buttons in the tab order.
        Editor->JoinTabOrderAfter(cbField);
    }
}
