#pragma once
// The add-barcodes dialog: several barcodes typed or scanned at once, one a line.

#include <QDialog>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TAddBarcodesForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAddBarcodesForm(QWidget *Owner = nullptr);

    QGroupBox *gbMain = nullptr;
    QLabel *lHeader = nullptr;
    QPlainTextEdit *memMain = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    // The memo's lines, as cleaned by OK.
    QStringList Lines() const;

private:
    void ApplyLanguage();
    void btnOKClick();
};
