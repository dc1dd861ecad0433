/*
 * Shows a frameless start-up window whose picture is painted in code. ShowSplashForm creates the
 * one TSplashForm; its constructor lays the labels over the picture, fills them from OEMInfo and
 * registers a handler that passes status texts to ShowStatus. FreeSplashForm deletes the window,
 * and the destructor removes the handler and clears the global. OEMInfo is read only during
 * construction, so later changes to it do not show.
 */
#include "core/windows/frmSplash.h"

#include "core/uFileUtils.h"
#include "core/uSplashStatus.h"
#include "core/uTypes.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QRadialGradient>
#include <QScreen>

namespace {

constexpr int ClientWidth = 425;
constexpr int ClientHeight = 223;
constexpr int RightEdge = 417;

QFont PixelFont(const char *Family, int PixelSize)
{
    QFont font{QString::fromLatin1(Family)};
    font.setPixelSize(PixelSize);
    return font;
}

QLabel *NewLabel(QWidget *Parent, const char *Name)
{
    auto *label = new QLabel(Parent);
    label->setObjectName(QLatin1String(Name));
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

// Right-aligned label sized to its text, its right edge at RightEdge.
void PlaceRightAligned(QLabel *Label, int Top)
{
    Label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // The size hint depends on text and font, so both must be set before. A hint 120 wide puts the
    // left edge at 417 - 120 = 297.
    const QSize size = Label->sizeHint();
    Label->setGeometry(RightEdge - size.width(), Top, size.width(), size.height());
}

} // namespace

TSplashForm *SplashForm = nullptr;

void DrawRecordArtwork(QPainter &Painter, const QPointF &Centre, qreal Radius)
{
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(QColor(0, 0, 0, 40));
    Painter.drawEllipse(Centre + QPointF(4, 5), Radius, Radius);
    QRadialGradient vinyl(Centre, Radius);
    vinyl.setColorAt(0, QColor(40, 40, 46));
    vinyl.setColorAt(1, QColor(12, 12, 16));
    Painter.setBrush(vinyl);
    Painter.drawEllipse(Centre, Radius, Radius);
    Painter.setBrush(Qt::NoBrush);
    // The grooves start outside the label, whose radius is 0.34 of the whole. With Radius 84 they
    // run from 35.28 in steps of 4 to 79.28, which makes 12 circles.
    for (qreal groove = Radius * 0.42; groove < Radius - 3; groove += 4) {
        Painter.setPen(QPen(QColor(70, 70, 80, 150), 0.8));
        Painter.drawEllipse(Centre, groove, groove);
    }
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(QColor(232, 120, 34));
    Painter.drawEllipse(Centre, Radius * 0.34, Radius * 0.34);
    Painter.setBrush(QColor(250, 196, 90));
    Painter.drawEllipse(Centre, Radius * 0.2, Radius * 0.2);
    Painter.setBrush(QColor(244, 247, 252));
    Painter.drawEllipse(Centre, 4, 4);
}

QPixmap MakeSplashArtwork(const QSize &Size)
{
    QPixmap picture(Size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, Size.height());
    background.setColorAt(0, QColor(252, 253, 255));
    background.setColorAt(1, QColor(214, 226, 243));
    // A new QPixmap has undefined content, so this first fill has to cover all of it.
    painter.fillRect(picture.rect(), background);
    // In the splash's picture, 227 high, the band starts at 195. Shifted by -2 in the window that
    // is 193, so the status line at 203 lies on the band.
    painter.fillRect(QRect(0, Size.height() - 32, Size.width(), 32), QColor(196, 210, 232));
    painter.setPen(QPen(QColor(0, 0, 128), 2));
    painter.drawLine(0, Size.height() - 33, Size.width(), Size.height() - 33);
    // Centre and radius are fixed, so only the background follows Size.
    DrawRecordArtwork(painter, QPointF(108, 98), 84);
    return picture;
}

// SplashImage is created first and therefore lies below its sibling labels; created later, it
// would cover the texts.
TSplashForm::TSplashForm()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint),
      SplashImage(NewLabel(this, "SplashImage")),
      lText(NewLabel(this, "lText")),
      lVersion(NewLabel(this, "lVersion")),
      lProd(NewLabel(this, "lProd")),
      lCompany(NewLabel(this, "lCompany"))
{
    setObjectName(QStringLiteral("SplashForm"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(ClientWidth, ClientHeight);

    // Four pixels larger than the window and placed at -2, -2, so the picture reaches two pixels
    // past each edge.
    const QPixmap artwork = MakeSplashArtwork(QSize(ClientWidth + 4, ClientHeight + 4));
    SplashImage->setPixmap(artwork);
    SplashImage->setGeometry(QRect(QPoint(-2, -2), artwork.size()));
    // Takes no clicks; a disabled QLabel would grey its picture.
    SplashImage->setAttribute(Qt::WA_TransparentForMouseEvents);

    lText->setText(QStringLiteral("Program is loading..."));
    lText->setGeometry(8, 203, RightEdge - 8, lText->sizeHint().height());

    lVersion->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lVersion->setGeometry(RightEdge - 78, 158, 78, 17);

    lProd->setFont(PixelFont("Tahoma", 25));
    QPalette navy = lProd->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lProd->setPalette(navy);

    lCompany->setFont(PixelFont("Verdana", 15));

    // Follows the font settings because FormCreate measures lProd and lCompany to place them.
    FormCreate();
    // The handler captures this, so it must not outlive the form; the destructor removes it. Texts
    // that arrive while the window is hidden are ignored.
    SetSplashStatusHandler([this](const QString &Text) {
        if (isVisible())
            ShowStatus(Text);
    });
}

TSplashForm::~TSplashForm()
{
    SetSplashStatusHandler(nullptr);
    if (SplashForm == this)
        SplashForm = nullptr;
}

void TSplashForm::FormCreate()
{
    lProd->setText(OEMInfo.Product);
    PlaceRightAligned(lProd, 121);
    lCompany->setText(OEMInfo.Company);
    PlaceRightAligned(lCompany, 8);
    lVersion->setText(QStringLiteral("v ") + GetFileVersionText(QCoreApplication::applicationFilePath()));
}

void TSplashForm::ShowStatus(const QString &Text)
{
    // Handles what is already waiting, and the second call below paints the new text without a
    // running event loop. Other queued events run here too, so callers must expect their handlers
    // to be entered.
    QCoreApplication::processEvents();
    lText->setText(Text);
    QCoreApplication::processEvents();
}

TSplashForm *ShowSplashForm()
{
    if (!SplashForm) {
        SplashForm = new TSplashForm();
        // An available area of 1920 x 1040 at the origin has its centre at 959, 519; less the
        // window's own centre 212, 111 the window goes to 747, 408. Without a screen the position
        // is left alone.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            SplashForm->move(screen->availableGeometry().center() - SplashForm->rect().center());
        SplashForm->show();
    }
    return SplashForm;
}

void FreeSplashForm()
{
    delete SplashForm; // clears the global
}
