/*
 * Shows one stored picture in a dialog and writes its bytes to a file on request. ShowPicture
 * keeps the bytes beside the decoded image: the context menu copies the image to the clipboard but
 * saves the bytes, so a saved picture is not encoded a second time. The format name is taken from
 * what QImageReader finds in the content, and serves both the status panel and the file name
 * suggested for saving.
 */
#include "ui/dialogs/frmShowPicture.h"

#include "core/uDialogs.h"
#include "core/uFileUtils.h"
#include "core/uFormat.h"
#include "core/uZRStrings.h"
#include "ui/widgets/grid/TGridTexts.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// The name of a format as QImageReader reports it ("Unknown" for an empty one).
QString FormatName(const QByteArray &ReaderFormat)
{
    // Lower case on both sides makes the comparison below independent of the case the caller uses;
    // "JPG" and "jpeg" both come out as "JPEG".
    const QByteArray format = ReaderFormat.toLower();
    const std::pair<const char *, const char *> names[] = {
        {"jpeg", "JPEG"}, {"jpg", "JPEG"}, {"png", "PNG"}, {"bmp", "BMP"}, {"tif", "TIFF"},
        {"tiff", "TIFF"}, {"gif", "GIF"},  {"ico", "Icon"}, {"cur", "Icon"}};
    for (const auto &[reader, name] : names) {
        if (format == reader)
            return QLatin1String(name);
    }
    return QStringLiteral("Unknown");
}

} // namespace

QString PictureFormatName(const QByteArray &Bytes)
{
    if (Bytes.isEmpty())
        return FormatName({});
    QBuffer buffer;
    // The data goes in before open, because QBuffer ignores setData while it is open.
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    return FormatName(QImageReader(&buffer).format());
}

TShowPictureForm::TShowPictureForm(QWidget *Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("ShowPictureForm"));
    setMinimumSize(50, 50);
    resize(268, 221);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Image = new QLabel(this);
    Image->setAlignment(Qt::AlignCenter);
    Image->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(Image, 1);
    StatusBar = new QStatusBar(this);
    StatusBar->setSizeGripEnabled(false);
    FStatusPanel = new QLabel(StatusBar);
    FStatusPanel->setMinimumWidth(50);
    StatusBar->addWidget(FStatusPanel);
    layout->addWidget(StatusBar);
    // The menu is built anew for each request, so its entries follow the picture shown at that
    // moment. Bytes that could not be decoded can still be saved, though there is no image to
    // copy.
    connect(Image, &QWidget::customContextMenuRequested, this, [this](const QPoint &Pos) {
        QMenu menu(this);
        menu.addAction(GridText("cSPictureCopy", "Copy"), this, &TShowPictureForm::CopyPicture)
            ->setEnabled(!FPicture.isNull());
        menu.addAction(GridText("cSPictureSaveAs", "Save as..."), this, [this] { SavePictureToFile(this, FBytes); })
            ->setEnabled(!FBytes.isEmpty());
        menu.exec(Image->mapToGlobal(Pos));
    });
    FormCreate();
}

void TShowPictureForm::FormCreate()
{
    ApplyLanguage();
}

void TShowPictureForm::ApplyLanguage()
{
    setWindowTitle(Translate(QStringLiteral("cSFieldCover")));
}

void TShowPictureForm::ShowPicture(const QByteArray &Bytes)
{
    FBytes = Bytes;
    // One reader for the format and the picture.
    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QString formatName = FormatName(reader.format());
    FPicture = reader.read();
    // With a status bar hint of 22, a 300 by 200 picture gives a window of 325 by 257. An
    // unreadable picture counts as 0 by 0, and the minimum size then raises the width from 25 to
    // 50.
    resize(FPicture.width() + 25, FPicture.height() + StatusBar->sizeHint().height() + 35);
    Image->setPixmap(QPixmap::fromImage(FPicture));
    FStatusPanel->setText(Format(QStringLiteral("%s: %dpx x %dpx"), {formatName, FPicture.width(), FPicture.height()}));
}

QString TShowPictureForm::StatusText() const
{
    return FStatusPanel->text();
}

void TShowPictureForm::CopyPicture()
{
    QGuiApplication::clipboard()->setImage(FPicture);
}

void SavePictureToFile(QWidget *Owner, const QByteArray &Bytes)
{
    // JPEG bytes suggest "picture.jpeg" and PNG bytes "picture.png".
    const QString suffix = PictureFormatName(Bytes).toLower();
    TFileDialogRequest request;
    request.Kind = TFileDialogKind::Save;
    request.FileName = QStringLiteral("picture.") + suffix;
    const QString fileName = ExecuteFileDialog(Owner, request);
    // Without a file name nothing is written and no message appears.
    if (fileName.isEmpty())
        return;
    QString cause;
    if (!WriteFileWhole(fileName, Bytes, &cause))
        MessageDlgZR(Owner, Format(Translate(QStringLiteral("cSCannotWritePicture")), {fileName, cause}), QString(),
                     mtError, mbOK);
}
