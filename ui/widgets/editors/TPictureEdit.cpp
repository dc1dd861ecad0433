/*
 * Holds a picture twice, as the bytes that are the value and as the decoded image that is painted.
 * Bytes come in through SetValue from stored data, or through LoadBytes from a file or the
 * clipboard; both decode them with PictureProblem and pass the result to Show, which replaces the
 * two together and reports the change. They differ on bytes that do not decode: SetValue keeps
 * them and shows an empty frame, while LoadBytes gives a message and leaves the old value in
 * place. The pop-up menu starts the commands, and read-only turns off those that would change the
 * value.
 */
#include "ui/widgets/editors/TPictureEdit.h"

#include "core/uDialogs.h"
#include "core/uFormat.h"
#include "core/uImageUtils.h"
#include "core/uZRStrings.h"
#include "ui/dialogs/frmShowPicture.h"
#include "ui/uHandlerGuard.h"

#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QMenu>
#include <QMimeData>
#include <QPainter>

QString PictureProblem(const QByteArray &Bytes, QImage *Picture)
{
    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    // The size is asked for before the pixels are decoded, so an oversized picture gets its own
    // message. At 4 bytes a pixel, 10000 x 10000 needs 400,000,000 bytes, more than a limit of 256
    // MB (268,435,456). A limit of 0 means none, and the product is taken in 64 bits so that it
    // cannot overflow an int.
    if (size.isValid() && limitBytes > 0 && qint64(size.width()) * size.height() * 4 > limitBytes)
        return Format(Translate(QStringLiteral("cSPictureTooLarge")), {size.width(), size.height()});
    const QImage image = reader.read();
    if (image.isNull())
        return Format(Translate(QStringLiteral("cSPictureNotDecodable")), {reader.errorString()});
    if (Picture)
        *Picture = image;
    return QString();
}

TPictureEdit::TPictureEdit(QWidget *Parent) : TValueEditor(Parent)
{
    setFocusPolicy(Qt::ClickFocus);
    setMinimumSize(32, 32);
}

QVariant TPictureEdit::Value() const
{
    return FBytes.isEmpty() ? QVariant() : QVariant(FBytes);
}

void TPictureEdit::SetValue(const QVariant &Value)
{
    const QByteArray bytes = Value.toByteArray();
    // Equal bytes are neither decoded again nor reported, which keeps it cheap for a picture strip
    // to set every editor anew after a change to one row.
    if (bytes == FBytes)
        return;
    QImage picture;
    PictureProblem(bytes, &picture); // a stored picture that cannot be read shows empty
    Show(bytes, picture);
}

void TPictureEdit::Show(const QByteArray &Bytes, const QImage &Picture)
{
    // Both fields are set before the signal, because a receiver may read Value at once, as the
    // picture strip does.
    FBytes = Bytes;
    FPicture = Picture;
    update();
    emit ValueChanged();
}

bool TPictureEdit::LoadBytes(const QByteArray &Bytes)
{
    QImage picture;
    const QString problem = PictureProblem(Bytes, &picture);
    if (!problem.isEmpty()) {
        MessageDlgZR(this, problem, QString(), mtError, mbOK);
        return false;
    }
    Show(Bytes, picture);
    return true;
}

void TPictureEdit::LoadFromFile()
{
    if (const std::optional<QByteArray> bytes = PictureFileBytes(this))
        LoadBytes(*bytes);
}

void TPictureEdit::PasteFromClipboard()
{
    if (const QByteArray bytes = ClipboardPictureBytes(); !bytes.isEmpty())
        LoadBytes(bytes);
}

void TPictureEdit::SaveToFile()
{
    if (!FBytes.isEmpty())
        SavePictureToFile(this, FBytes);
}

void TPictureEdit::SetHighlighted(bool Highlighted)
{
    FHighlighted = Highlighted;
    update();
}

void TPictureEdit::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The frame is inset by 1 to leave room for the 2-pixel highlight pen, and the picture by 2,
    // so that it does not cover the frame.
    painter.setPen(QPen(palette().color(FHighlighted ? QPalette::Highlight : QPalette::Mid), FHighlighted ? 2 : 1));
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
    if (FPicture.isNull())
        return;
    const QRect inner = rect().adjusted(2, 2, -2, -2);
    QRect target(QPoint(), FittedPictureSize(FPicture.size(), inner.size()));
    target.moveCenter(inner.center());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, FPicture);
}

void TPictureEdit::mouseReleaseEvent(QMouseEvent *Event)
{
    TValueEditor::mouseReleaseEvent(Event);
    // A button pressed here but released outside the editor is no click.
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
        emit Clicked();
}

void TPictureEdit::contextMenuEvent(QContextMenuEvent *Event)
{
    QMenu menu(this);
    const bool hasPicture = !FBytes.isEmpty();
    menu.addAction(Translate(QStringLiteral("cSPictureLoad")), this, [this] { LoadFromFile(); })->setEnabled(!FReadOnly);
    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
    menu.addAction(Translate(QStringLiteral("cSPicturePaste")), this, [this] { PasteFromClipboard(); })
        ->setEnabled(!FReadOnly && clipboard && clipboard->hasImage());
    menu.addAction(Translate(QStringLiteral("cSPictureDelete")), this, [this] { Clear(); })
        ->setEnabled(!FReadOnly && hasPicture);
    menu.addSeparator();
    menu.addAction(Translate(QStringLiteral("cSPictureSaveAs")), this, [this] { SaveToFile(); })->setEnabled(hasPicture);
    menu.exec(Event->globalPos());
}

std::optional<QByteArray> PictureFileBytes(QWidget *Owner)
{
    TFileDialogRequest request;
    request.Kind = TFileDialogKind::Open;
    request.Filters = {Translate(QStringLiteral("cSPictureFilter"))};
    const QString fileName = ExecuteFileDialog(Owner, request);
    if (fileName.isEmpty())
        return std::nullopt;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        MessageDlgZR(Owner, Format(Translate(QStringLiteral("cSCannotLoadPicture")), {fileName, file.errorString()}),
                     QString(), mtError, mbOK);
        return std::nullopt;
    }
    // An empty file gives an empty array, not nullopt, so LoadBytes refuses it with a message
    // instead of taking it for a cancelled dialog.
    return file.readAll();
}

QByteArray ClipboardPictureBytes()
{
    const QImage image = QGuiApplication::clipboard()->image();
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The clipboard hands over a decoded image without file bytes, so it is encoded here; PNG
    // loses nothing of the pixels.
    image.save(&buffer, "PNG");
    return bytes;
}
