/*
 * Collects several barcodes in a memo and hands them back as lines. OK writes the cleaned text
 * into the memo and then accepts, so the opener runs the dialog and reads Lines() afterwards.
 */
#include "ui/lookup/frmAddBarcodes.h"

#include "core/uZRStrings.h"
#include "lookup/search/uBarcodeLines.h"
#include "ui/uDialogFrame.h"
#include "ui/widgets/ribbon/TRibbonSkin.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TAddBarcodesForm::TAddBarcodesForm(QWidget *Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("AddBarcodesForm"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(427, 307);
    setMinimumSize(399, 249);
    setAutoFillBackground(true);
    setPalette(MakeWhiteSurfacePalette(palette()));

    gbMain = new QGroupBox(this);
    gbMain->setObjectName(QStringLiteral("gbMain"));
    lHeader = new QLabel(gbMain);
    lHeader->setObjectName(QStringLiteral("lHeader"));
    lHeader->setWordWrap(true);
    memMain = new QPlainTextEdit(gbMain);
    memMain->setObjectName(QStringLiteral("memMain"));
    memMain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *group = new QVBoxLayout(gbMain);
    group->addWidget(lHeader);
    group->addWidget(memMain, 1);

    btnOK = new QPushButton(this);
    btnCancel = new QPushButton(this);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    SetUpDialogFrame(*this, gbMain, btnOK, btnCancel);
    ApplyLanguage();
}

void TAddBarcodesForm::ApplyLanguage()
{
    setWindowTitle(Translate(QStringLiteral("cSAddBarcodesCaption")));
    btnOK->setText(Translate(QStringLiteral("cSbtnOK")));
    btnCancel->setText(Translate(QStringLiteral("cSbtnCancel")));
    gbMain->setTitle(Translate(QStringLiteral("cSgbAddBarcodes")));
    lHeader->setText(Translate(QStringLiteral("cSAddBarcodesHeader")));
}

// An empty memo gives an empty list, where split alone would give one empty string. Blank lines in
// between are kept here; CleanBarcodeLines deals with the lines when OK is pressed.
QStringList TAddBarcodesForm::Lines() const
{
    const QString text = memMain->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TAddBarcodesForm::btnOKClick()
{
    // Written back before accept, because Lines() reads the memo and would otherwise return the
    // text as typed.
    memMain->setPlainText(CleanBarcodeLines(Lines()).join(QLatin1Char('\n')));
    accept();
}
