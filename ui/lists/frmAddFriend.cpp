/*
 * Shows the name, description and picture of the current friend row through bindings to the
 * friends data source, so the dialog keeps no copy of the row itself. The caller has to put the
 * dataset into append or edit state first. OK then posts that row, and reject cancels it. Both end
 * the dialog only after they have dealt with the dataset.
 */
#include "ui/lists/frmAddFriend.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "core/dmMain.h"
#include "core/uDialogs.h"
#include "core/uZRStrings.h"
#include "ui/uDialogFrame.h"
#include "ui/uHandlerGuard.h"
#include "ui/widgets/editors/TBindingGroup.h"
#include "ui/widgets/editors/TMemoEdit.h"
#include "ui/widgets/editors/TPictureEdit.h"
#include "ui/widgets/editors/TRepositoryEditorFactory.h"

namespace {

// Without a data module the bare field name serves as the label, so the dialog can still be built.
QString FriendFieldLabel(const QString &FieldName)
{
    return DataModuleMain ? DataModuleMain->qFriends.FieldDef(FieldName).DisplayLabel() : FieldName;
}

} // namespace

// Members are initialised in the order the class declares them, not in the order written here.
// gbMain has to stay declared before the widgets that take it as their parent.
TAddFriendForm::TAddFriendForm(QWidget *Owner)
    : QDialog(Owner), gbMain(new QGroupBox(this)), lFriend(new QLabel(gbMain)),
      edtName(CreateRepositoryEditor(TValueEditorKind::Text, gbMain)), lDesc(new QLabel(gbMain)),
      memDesc(new TMemoEdit(gbMain)), imgPic(new TPictureEdit(gbMain)), btnOK(new QPushButton(this)),
      btnCancel(new QPushButton(this)),
      FBindings(new TBindingGroup(this, DataModuleMain ? &DataModuleMain->dsFriends : nullptr))
{
    setObjectName(QStringLiteral("AddFriendForm"));
    gbMain->setObjectName(QStringLiteral("gbMain"));
    edtName->setObjectName(QStringLiteral("edtName"));
    memDesc->setObjectName(QStringLiteral("memDesc"));
    imgPic->setObjectName(QStringLiteral("imgPic"));
    imgPic->setFixedSize(112, 116);

    auto *fields = new QGridLayout(gbMain);
    fields->addWidget(lFriend, 0, 0);
    fields->addWidget(edtName, 0, 1);
    fields->addWidget(lDesc, 1, 0, Qt::AlignTop);
    fields->addWidget(memDesc, 1, 1);
    // The picture spans both rows beside the name and the description.
    fields->addWidget(imgPic, 0, 2, 2, 1, Qt::AlignTop);
    fields->setColumnStretch(1, 1);
    // Spare height goes to the description row, so the name keeps its single line.
    fields->setRowStretch(1, 1);

    SetUpDialogFrame(*this, gbMain, btnOK, btnCancel);
    setFixedSize(481, 202);

    // The bindings name fields of the friends dataset, so these strings have to match its field
    // names exactly.
    FBindings->Bind(edtName, QStringLiteral("Name"));
    FBindings->Bind(memDesc, QStringLiteral("Description"));
    FBindings->Bind(imgPic, QStringLiteral("Picture"));
    connect(btnOK, &QPushButton::clicked, this, Guarded(this, [this] { btnOKClick(); }));
    FormCreate();
}

void TAddFriendForm::FormCreate()
{
    ApplyLanguage();
}

void TAddFriendForm::ApplyLanguage()
{
    setWindowTitle(Translate(QStringLiteral("cSAddFriendCaption")));
    gbMain->setTitle(Translate(QStringLiteral("cSgbAddFriend")));
    lFriend->setText(FriendFieldLabel(QStringLiteral("Name")));
    lDesc->setText(FriendFieldLabel(QStringLiteral("Description")));
    btnOK->setText(Translate(QStringLiteral("cSbtnOK")));
    btnCancel->setText(Translate(QStringLiteral("cSbtnCancel")));
}

// The name is stored as typed, surrounding blanks included; only a blank name is refused.
void TAddFriendForm::btnOKClick()
{
    TDataSet &friends = DataModuleMain->qFriends;
    // Trimming serves the test only: "   " is refused, while " Ann " passes and keeps its blanks.
    // After a refusal the row stays in edit state and the dialog stays open.
    if (friends.FieldByName(QStringLiteral("Name"))->AsString().trimmed().isEmpty()) {
        MessageDlgZR(this, Translate(QStringLiteral("cSNameMissing")), QString(), mtInformation, mbOK);
        return;
    }
    // Posting comes before accept, so an exception here leaves the dialog open instead of
    // reporting success.
    TDataModuleMain::PostIfEditing(friends);
    accept();
}

void TAddFriendForm::reject()
{
    GuardHandler(this, [] {
        if (DataModuleMain)
            TDataModuleMain::CancelIfEditing(DataModuleMain->qFriends);
    });
    // Stands after the guarded call, so the row is cancelled before the caller regains control.
    QDialog::reject();
}
