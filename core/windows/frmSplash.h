#pragma once
// The window shown while the program starts: product, company, version and one status line.

#include <QWidget>

class QLabel;
class QPainter;

class TSplashForm : public QWidget
{
    Q_OBJECT
public:
    TSplashForm();
    ~TSplashForm() override;

    // Puts Text into the status line and lets it paint while start-up goes on.
    void ShowStatus(const QString &Text);

    QLabel *SplashImage;
    QLabel *lText;
    QLabel *lVersion;
    QLabel *lProd;
    QLabel *lCompany;

private:
    void FormCreate();
};

// The splash window from its creation until the main window is first shown.
extern TSplashForm *SplashForm;
// Creates SplashForm and shows it centred on the screen.
TSplashForm *ShowSplashForm();
// Frees SplashForm and clears it (the main window does this when it is first shown).
void FreeSplashForm();

// The splash picture, drawn for the window's size.
QPixmap MakeSplashArtwork(const QSize &Size);
// The program's emblem, a record with its shadow, centred at Centre (also the about box logo).
void DrawRecordArtwork(QPainter &Painter, const QPointF &Centre, qreal Radius);
