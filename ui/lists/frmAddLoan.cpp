/*
 * Lends several releases to one friend in a single step. The caller fills the list through
 * AddRelease, and each checked entry becomes one loan row with the same friend, dates and
 * description. The editors are not bound to the dataset: their values are copied only when OK is
 * executed. actOK holds the enabled state, recomputed by actOKUpdate after each relevant change
 * and mirrored by btnOK. Executing it checks the dates, posts the rows inside a transaction level
 * and then closes the dialog.
 */
#include "ui/lists/frmAddLoan.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/db/TTransactionLevel.h"
#include "core/dmMain.h"
#include "core/uDialogs.h"
#include "core/uZRStrings.h"
#include "ui/uDialogFrame.h"
#include "ui/uHandlerGuard.h"
#include "ui/widgets/editors/TFormattedEdit.h"
#include "ui/widgets/editors/TRepositoryEditorFactory.h"

namespace {

// Without the lookup item a number editor takes its place, and PostLoans writes its value to
// FriendID in the same way.
TValueEditor *CreateFriendBox(QWidget *Parent)
{
    const TEditRepositoryItem *item =
        DataModuleMain ? DataModuleMain->cxEditRepository.Find(QStringLiteral("LookupComboBoxItemFriends")) : nullptr;
    if (item)
        return CreateRepositoryEditor(*item, Parent);
    return CreateRepositoryEditor(TValueEditorKind::Number, Parent);
}

// Adds the colon here because display labels come without one. With no data module, "LoanDate"
// becomes "LoanDate:".
QString LoanFieldLabel(const QString &FieldName)
{
    const QString label = DataModuleMain ? DataModuleMain->qLoans.FieldDef(FieldName).DisplayLabel() : FieldName;
    return label + u':';
}

} // namespace

TAddLoanForm::TAddLoanForm(QWidget *Owner)
    : QDialog(Owner), gbMain(new QGroupBox(this)), lAlbum(new QLabel(gbMain)), clbAlbums(new QListWidget(gbMain)),
      lLoanTo(new QLabel(gbMain)), cbLoanTo(CreateFriendBox(gbMain)), lLoanDate(new QLabel(gbMain)),
      edtLoanDate(CreateRepositoryEditor(TValueEditorKind::Date, gbMain)), lDueDate(new QLabel(gbMain)),
      edtDueDate(CreateRepositoryEditor(TValueEditorKind::Date, gbMain)), lReturnDate(new QLabel(gbMain)),
      edtReturnDate(CreateRepositoryEditor(TValueEditorKind::Date, gbMain)), lDesc(new QLabel(gbMain)),
      memDescription(new QPlainTextEdit(gbMain)), actOK(new QAction(this)), btnOK(new QPushButton(this)),
      btnCancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("AddLoanForm"));
    gbMain->setObjectName(QStringLiteral("gbMain"));
    clbAlbums->setObjectName(QStringLiteral("clbAlbums"));
    cbLoanTo->setObjectName(QStringLiteral("cbLoanTo"));
    edtLoanDate->setObjectName(QStringLiteral("edtLoanDate"));
    edtDueDate->setObjectName(QStringLiteral("edtDueDate"));
    edtReturnDate->setObjectName(QStringLiteral("edtReturnDate"));
    memDescription->setObjectName(QStringLiteral("memDescription"));
    actOK->setObjectName(QStringLiteral("actOK"));
    // Lets a date box hold on to text it cannot read. RefusesUnreadableDate relies on this to
    // quote the text in its message.
    for (TValueEditor *date : DateBoxes())
        date->SetKeepsUnreadableText(true);
    memDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of putting a tab character into the description.
    memDescription->setTabChangesFocus(true);

    auto *fields = new QFormLayout(gbMain);
    fields->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    fields->addRow(lAlbum, clbAlbums);
    fields->addRow(lLoanTo, cbLoanTo);
    fields->addRow(lLoanDate, edtLoanDate);
    fields->addRow(lDueDate, edtDueDate);
    fields->addRow(lReturnDate, edtReturnDate);
    fields->addRow(lDesc, memDescription);

    SetUpDialogFrame(*this, gbMain, btnOK, btnCancel);
    setFixedSize(379, 373);

    // The button only triggers the action, and the action's state flows back to the button below.
    // Enabling or disabling therefore has to be done on actOK, since the next change of the action
    // overwrites a state set on btnOK directly.
    connect(btnOK, &QPushButton::clicked, actOK, &QAction::trigger);
    connect(actOK, &QAction::triggered, this, Guarded(this, [this] { actOKExecute(); }));
    connect(actOK, &QAction::changed, this, [this] { btnOK->setEnabled(actOK->isEnabled()); });
    // Checking or unchecking a release arrives as an item change and may enable or disable OK.
    connect(clbAlbums, &QListWidget::itemChanged, this, &TAddLoanForm::actOKUpdate);
    connect(cbLoanTo, &TValueEditor::ValueChanged, this, &TAddLoanForm::actOKUpdate);
    // a loan date typed but not read enables OK too, which then says what it cannot read
    connect(qobject_cast<TFormattedEdit *>(edtLoanDate)->LineEdit(), &QLineEdit::textChanged, this,
            &TAddLoanForm::actOKUpdate);
    FormCreate();
}

void TAddLoanForm::FormCreate()
{
    ApplyLanguage();
    clbAlbums->clear();
    // The list is empty at this point, so OK starts out disabled.
    actOKUpdate();
}

void TAddLoanForm::ApplyLanguage()
{
    const QString caption = Translate(QStringLiteral("cSAddLoan"));
    setWindowTitle(caption);
    gbMain->setTitle(caption);
    lAlbum->setText(Translate(QStringLiteral("cSAlbums")));
    lLoanTo->setText(LoanFieldLabel(QStringLiteral("FriendID")));
    lLoanDate->setText(LoanFieldLabel(QStringLiteral("LoanDate")));
    lDueDate->setText(LoanFieldLabel(QStringLiteral("DueDate")));
    lReturnDate->setText(LoanFieldLabel(QStringLiteral("ReturnDate")));
    lDesc->setText(LoanFieldLabel(QStringLiteral("Description")));
    actOK->setText(Translate(QStringLiteral("cSbtnOK")));
    btnOK->setText(actOK->text());
    btnCancel->setText(Translate(QStringLiteral("cSbtnCancel")));
}

// Releases start out checked, so the user only has to uncheck the ones to leave out. An ID added
// twice gives two entries and, if both stay checked, two loans.
void TAddLoanForm::AddRelease(int ID, const QString &Caption)
{
    auto *item = new QListWidgetItem(Caption);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    // PostLoans reads the ID back from this role and stores it as ReleaseId; the caption is for
    // display only.
    item->setData(Qt::UserRole, ID);
    clbAlbums->addItem(item);
    // The item was set up before it joined the list, so those settings sent no itemChanged signal
    // and the state has to be updated here.
    actOKUpdate();
}

bool TAddLoanForm::AnyReleaseChecked() const
{
    for (int row = 0; row < clbAlbums->count(); ++row) {
        if (clbAlbums->item(row)->checkState() == Qt::Checked)
            return true;
    }
    return false;
}

// OK needs a checked release, a friend and some loan date text. Due date and return date may stay
// empty. With two releases checked and a date typed but no friend chosen, OK stays disabled.
void TAddLoanForm::actOKUpdate()
{
    const bool loanDate = !edtLoanDate->IsEmpty() || !edtLoanDate->UnreadableText().isEmpty();
    actOK->setEnabled(AnyReleaseChecked() && !cbLoanTo->IsEmpty() && loanDate);
}

void TAddLoanForm::actOKExecute()
{
    // Recomputes the state instead of relying on the last signal, so nothing is posted on an
    // outdated one.
    actOKUpdate();
    if (!actOK->isEnabled() || RefusesUnreadableDate())
        return;
    PostLoans();
    // Reached only when every row was stored: PostLoans throws on a failure, and the dialog then
    // stays open with its entries.
    accept();
}

// The order has to match the field names in RefusesUnreadableDate, which pairs the two lists by
// index.
std::array<TValueEditor *, 3> TAddLoanForm::DateBoxes() const
{
    return {edtLoanDate, edtDueDate, edtReturnDate};
}

// Reports one box at a time, in list order, and returns true if it found one. If due date and
// return date are both unreadable, index 0 is skipped, index 1 names the due date and gets the
// focus, and the return date comes up at the next OK.
bool TAddLoanForm::RefusesUnreadableDate()
{
    static const char *const fields[] = {"LoanDate", "DueDate", "ReturnDate"};
    const std::array<TValueEditor *, 3> boxes = DateBoxes();
    for (std::size_t each = 0; each < boxes.size(); ++each) {
        const QString text = boxes[each]->UnreadableText();
        if (text.isEmpty())
            continue;
        const QString label = DataModuleMain->qLoans.FieldDef(QLatin1String(fields[each])).DisplayLabel();
        MessageDlgZR(this, TField::InvalidValueText(text, label), QString(), mtError, mbOK);
        boxes[each]->setFocus();
        return true;
    }
    return false;
}

// One level of its own around the rows, so a refused row leaves none of them stored.
void TAddLoanForm::PostLoans()
{
    TDataSet &loans = DataModuleMain->qLoans;
    TTransactionLevel level(DataModuleMain->ADConnection);
    // Begun outside the try block: if Begin itself throws, there is no level to roll back.
    level.Begin();
    try {
        for (int row = 0; row < clbAlbums->count(); ++row) {
            const QListWidgetItem *item = clbAlbums->item(row);
            // Unchecked entries are passed over. With three releases listed and the second
            // unchecked, rows 0 and 2 give two loans.
            if (item->checkState() != Qt::Checked)
                continue;
            loans.Append();
            loans.FieldByName(QStringLiteral("ReleaseId"))->SetValue(item->data(Qt::UserRole));
            loans.FieldByName(QStringLiteral("FriendID"))->SetValue(cbLoanTo->Value());
            loans.FieldByName(QStringLiteral("LoanDate"))->SetValue(edtLoanDate->Value());
            loans.FieldByName(QStringLiteral("DueDate"))->SetValue(edtDueDate->Value());
            loans.FieldByName(QStringLiteral("ReturnDate"))->SetValue(edtReturnDate->Value());
            loans.FieldByName(QStringLiteral("Description"))->SetValue(memDescription->toPlainText());
            loans.Post();
        }
        level.Commit();
    } catch (...) {
        // The order matters. The row still being filled is dropped first, then the rollback undoes
        // the rows already posted, and the refresh then brings the dataset back in line with the
        // database, as it would otherwise go on showing them.
        TDataModuleMain::CancelIfEditing(loans);
        level.Rollback();
        loans.Refresh();
        // Passes the error on, so actOKExecute does not reach accept and the guard around the
        // handler receives it.
        throw;
    }
}
