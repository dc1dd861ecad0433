#pragma once
// The about box: logo, company, product and version, links to the homepage and to technical
// support, and the notices of the libraries and data services the program uses.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QFrame;

class TAboutForm : public QDialog
{
public:
    explicit TAboutForm(QWidget *Owner = nullptr);

    QFrame *pnlTop = nullptr;
    QFrame *pnlBottom = nullptr;
    QLabel *imgLogo = nullptr;
    QLabel *lCompany = nullptr;
    QLabel *lProductName = nullptr;
    QLabel *lVersion = nullptr;
    QLabel *lVisitHomepage = nullptr;
    QLabel *lTechSupport = nullptr;
    QLabel *lThanksTo = nullptr;
    QPlainTextEdit *memThanksTo = nullptr;
    QPushButton *btnOK = nullptr;

private:
    void CreateControls();
    void FormCreate();
    void ApplyLanguage();
    void lVisitHomepageClick(const QLabel *Link);
};

// The notices the memo lists under the copyright line and the thanks.
extern const QString ThirdPartyNotices;
