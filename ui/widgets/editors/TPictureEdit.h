#pragma once
// A picture value: the bytes of the picture file as loaded (never re-encoded), shown fitted
// to the editor. Load, Paste, Clear and Save from its pop-up menu; a file that is not a
// readable picture is refused with a message and the value stays. Clicked, it reports
// Clicked (the release editor opens the viewer).

#include "ui/widgets/editors/TValueEditor.h"

#include <optional>

#include <QByteArray>
#include <QImage>

class TPictureEdit : public TValueEditor
{
    Q_OBJECT
public:
    explicit TPictureEdit(QWidget *Parent = nullptr);

    QVariant Value() const override;
    void SetValue(const QVariant &Value) override;
    QString DisplayText() const override { return QString(); }
    void SetReadOnly(bool ReadOnly) override { FReadOnly = ReadOnly; }
    const QImage &Picture() const { return FPicture; }
    const QByteArray &Bytes() const { return FBytes; }
    // Framed in the highlight colour (the current picture of a strip).
    void SetHighlighted(bool Highlighted);

    // The commands of the pop-up menu; failures are shown in a message.
    void LoadFromFile();
    // Sets the value to Bytes when they are a readable picture; otherwise says why.
    bool LoadBytes(const QByteArray &Bytes);
    void PasteFromClipboard();
    void SaveToFile();

signals:
    void Clicked();

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void contextMenuEvent(QContextMenuEvent *Event) override;

private:
    void Show(const QByteArray &Bytes, const QImage &Picture);

    QByteArray FBytes;
    QImage FPicture;
    bool FReadOnly = false;
    bool FHighlighted = false;
};

// Why Bytes are no picture this program can show (not decodable, too large); empty when
// they are one. Picture receives the decoded picture.
QString PictureProblem(const QByteArray &Bytes, QImage *Picture = nullptr);
// The bytes of a picture file the user picks; none when cancelled or (after saying so) when
// the file cannot be read.
std::optional<QByteArray> PictureFileBytes(QWidget *Owner);
// The picture on the clipboard as PNG bytes; empty when it holds none.
QByteArray ClipboardPictureBytes();
