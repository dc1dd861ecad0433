/*
 * Builds and fills a fixed-size about box in two passes: the widgets are created and laid out
 * first, then given their logo, colours, product data and translated texts. The product data comes
 * from the global OEMInfo, and the panel colours from the main form when there is one. Each of the
 * two link labels keeps its target in its tooltip, and a single click handler reads it from there.
 * Only http and https targets are passed on to the shell.
 */
#include "ui/dialogs/frmAbout.h"

#include "core/uFileUtils.h"
#include "core/uFormat.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "ui/mainwindow/frmMain.h"
#include "ui/widgets/ribbon/TRibbonSkin.h"

#include <QCoreApplication>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

// ApplyLanguage appends this block untranslated to the memo. The memo takes plain text, so line
// breaks are the only formatting and a blank line separates the entries.
const QString ThirdPartyNotices = QStringLiteral(
    "Qt\nCopyright (C) The Qt Company Ltd. and other contributors\nhttps://www.qt.io\n\n"
    "SQLite\nPublic domain\nhttps://www.sqlite.org\n\n"
    "libxml2 and libxslt\nCopyright (C) Daniel Veillard and contributors\nhttps://gitlab.gnome.org/GNOME/libxml2\n\n"
    "Crypto++\nCopyright (C) Wei Dai and contributors\nhttps://www.cryptopp.com\n\n"
    "libzip\nCopyright (C) Dieter Baron and Thomas Klausner\nhttps://libzip.org\n\n"
    "zlib\nCopyright (C) Jean-loup Gailly and Mark Adler\nhttps://zlib.net\n\n"
    "OpenSSL\nCopyright (C) The OpenSSL Project Authors\nhttps://www.openssl.org\n\n"
    "libxlsxwriter\nCopyright (C) John McNamara\nhttps://libxlsxwriter.github.io\n\n"
    "libdiscid\nCopyright (C) MetaBrainz Foundation and contributors\nhttps://musicbrainz.org/doc/libdiscid\n\n"
    "JSON for Modern C++\nCopyright (C) Niels Lohmann\nhttps://json.nlohmann.me\n\n"
    "MusicBrainz\nData licensed under CC0 and CC BY-NC-SA 3.0\nhttps://musicbrainz.org\n\n"
    "Discogs\nData provided by Discogs\nhttps://www.discogs.com\n");

namespace {

// Leaves the text empty; ApplyLanguage sets it as an HTML anchor, without which the label would
// not emit linkActivated.
QLabel *MakeLink(QWidget *Parent)
{
    auto *link = new QLabel(Parent);
    link->setFixedWidth(134);
    link->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(QStringLiteral("color: blue; font-weight: bold; text-decoration: underline;"));
    return link;
}

// Navy with white text is the starting look, and it stays when no main form exists to supply theme
// colours. Auto-fill is needed for the frame to paint its palette's background.
QFrame *MakePanel(QWidget *Parent, int Height)
{
    auto *panel = new QFrame(Parent);
    panel->setFixedHeight(Height);
    panel->setAutoFillBackground(true);
    panel->setPalette(MakeSurfacePalette(panel->palette(), QColor(0, 0, 128), Qt::white));
    return panel;
}

bool IsWebLink(const QString &Link)
{
    const QUrl url(Link, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

} // namespace

// CreateControls has to run first, because FormCreate writes through the widget pointers it sets.
TAboutForm::TAboutForm(QWidget *Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("AboutForm"));
    CreateControls();
    FormCreate();
}

void TAboutForm::CreateControls()
{
    // The notices memo is 400 wide and centred, which leaves 8 pixels on either side of the 416.
    setFixedSize(416, 440);
    setAutoFillBackground(true);
    // Set before the children are built, since the memo further down copies this palette.
    setPalette(MakeWhiteSurfacePalette(palette()));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    pnlTop = MakePanel(this, 89);
    auto *top = new QHBoxLayout(pnlTop);
    top->setContentsMargins(12, 8, 12, 8);
    lCompany = new QLabel(pnlTop);
    QFont companyFont(QStringLiteral("Tahoma"));
    companyFont.setPixelSize(21);
    lCompany->setFont(companyFont);
    top->addWidget(lCompany, 1, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(pnlTop);

    // Blue links read on the white part of the box, beside the logo.
    auto *logoRow = new QHBoxLayout;
    logoRow->setContentsMargins(0, 0, 12, 0);
    imgLogo = new QLabel(this);
    imgLogo->setContentsMargins(8, 0, 8, 0);
    logoRow->addWidget(imgLogo, 0, Qt::AlignLeft);
    // The stretch takes up the spare width, so the logo stays at the left edge and the links at
    // the right.
    logoRow->addStretch(1);
    auto *links = new QVBoxLayout;
    lVisitHomepage = MakeLink(this);
    lTechSupport = MakeLink(this);
    links->addWidget(lVisitHomepage);
    links->addWidget(lTechSupport);
    links->addStretch(1);
    logoRow->addLayout(links);
    layout->addLayout(logoRow);

    auto *product = new QHBoxLayout;
    product->setContentsMargins(8, 0, 8, 0);
    lProductName = new QLabel(this);
    QFont productFont(QStringLiteral("Tahoma"));
    productFont.setPixelSize(24);
    productFont.setBold(true);
    lProductName->setFont(productFont);
    lVersion = new QLabel(this);
    lVersion->setFixedWidth(128);
    lVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    product->addWidget(lProductName);
    product->addWidget(lVersion);
    product->addStretch(1);
    layout->addLayout(product);
    // Spare height collects here, which keeps the notices and the bottom panel at the lower edge.
    layout->addStretch(1);

    lThanksTo = new QLabel(QStringLiteral("Notices:"), this);
    QFont bold = lThanksTo->font();
    bold.setBold(true);
    lThanksTo->setFont(bold);
    lThanksTo->setContentsMargins(8, 0, 8, 0);
    layout->addWidget(lThanksTo);
    memThanksTo = new QPlainTextEdit(this);
    memThanksTo->setReadOnly(true);
    memThanksTo->setFrameShape(QFrame::NoFrame);
    memThanksTo->setFixedSize(400, 105);
    memThanksTo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memThanksTo->setPalette(palette());
    memThanksTo->setBackgroundVisible(false);
    layout->addWidget(memThanksTo, 0, Qt::AlignHCenter);

    pnlBottom = MakePanel(this, 42);
    auto *bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(8, 6, 8, 6);
    bottom->addStretch(1);
    btnOK = new QPushButton(pnlBottom);
    btnOK->setDefault(true);
    bottom->addWidget(btnOK);
    layout->addWidget(pnlBottom);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    // Both labels share one handler. The lambda copies the pointer, so each connection remembers
    // its own label after the loop ends.
    for (QLabel *link : {lVisitHomepage, lTechSupport})
        connect(link, &QLabel::linkActivated, this, [this, link] { lVisitHomepageClick(link); });
}

// Fills the finished controls. The values set here do not depend on the language; the texts that
// do are left to ApplyLanguage at the end.
void TAboutForm::FormCreate()
{
    // A missing or broken logo leaves the picture empty; the rest is filled all the same.
    const QPixmap logo(GetAppPath() + QStringLiteral("Images/LargeLogo.png"));
    if (!logo.isNull()) {
        imgLogo->setPixmap(logo);
        // The extra 16 make up for the label's left and right margins of 8 each: a logo of 128 by
        // 128 gets a label of 144 by 128, so it is not cut off.
        imgLogo->setFixedSize(logo.size() + QSize(16, 0));
    }
    // Without a main form the panels keep the colours given by MakePanel.
    if (KRVMainForm) {
        const TStyleRibbonBackground &theme = KRVMainForm->StyleRibbonBackground;
        for (QFrame *panel : {pnlTop, pnlBottom})
            panel->setPalette(MakeSurfacePalette(panel->palette(), theme.Color, theme.TextColor));
    }
    lCompany->setText(OEMInfo.Company);
    lProductName->setText(OEMInfo.Product);
    lVersion->setText(QStringLiteral("v ") + GetFileVersionText(QCoreApplication::applicationFilePath()));
    // The tooltip is more than a hint: lVisitHomepageClick takes the address to open from it, so
    // changing this text changes the target.
    lVisitHomepage->setToolTip(OEMInfo.HomepageLink);
    lTechSupport->setToolTip(OEMInfo.SupportLink);
    ApplyLanguage();
}

void TAboutForm::ApplyLanguage()
{
    setWindowTitle(Translate(QStringLiteral("cSAbout")));
    btnOK->setText(Translate(QStringLiteral("cSbtnOK")));
    lThanksTo->setText(Translate(QStringLiteral("cSNotices")));
    const QString copyright =
        FormatArgs(Translate(QStringLiteral("cSCopyrightWarning")), QString::number(QDate::currentDate().year()),
                   OEMInfo.Company);
    memThanksTo->setPlainText(copyright + QStringLiteral("\n\n") + Translate(QStringLiteral("cSThanksTo")) +
                              QStringLiteral("\n\n") + ThirdPartyNotices);
    // A link label shows its text as a link; what it opens is its hint.
    const auto linkText = [](const QString &Text) {
        // The text is escaped because the label renders HTML, so a "&" or "<" in a translation
        // shows as typed. The "#" is just a dummy target that makes the anchor clickable.
        return QStringLiteral("<a href=\"#\" style=\"color: blue;\">") + Text.toHtmlEscaped() + QStringLiteral("</a>");
    };
    lVisitHomepage->setText(linkText(Translate(QStringLiteral("cSVisitHomepage"))));
    lTechSupport->setText(linkText(Translate(QStringLiteral("cSTechSupport"))));
}

// A target that is empty or not a web link makes the click do nothing.
void TAboutForm::lVisitHomepageClick(const QLabel *Link)
{
    const QString target = Link->toolTip().trimmed();
    if (IsWebLink(target))
        ShellOpen(target);
}
