#pragma once
// The picture viewer: a modal window sized to one picture, with the picture's format and
// pixel size in its status bar. The caller creates it, calls ShowPicture, shows it modally
// and frees it.

#include <QByteArray>
#include <QDialog>
#include <QImage>

class QLabel;
class QStatusBar;

// The name of the format of a picture's bytes: "JPEG", "PNG", "BMP", "TIFF", "GIF" or
// "Icon"; "Unknown" for anything else, nothing included.
QString PictureFormatName(const QByteArray &Bytes);

// Asks for a file name and writes the picture's bytes there as they are; a file that cannot
// be written is reported.
void SavePictureToFile(QWidget *Owner, const QByteArray &Bytes);

class TShowPictureForm : public QDialog
{
    Q_OBJECT
public:
    explicit TShowPictureForm(QWidget *Owner = nullptr);

    // Shows the picture held in Bytes (the stored file) and sizes the window to it.
    void ShowPicture(const QByteArray &Bytes);
    QString StatusText() const;
    const QImage &Picture() const { return FPicture; }

    QLabel *Image = nullptr;
    QStatusBar *StatusBar = nullptr;

private:
    void FormCreate();
    void ApplyLanguage();
    void CopyPicture();

    QLabel *FStatusPanel = nullptr;
    QByteArray FBytes;
    QImage FPicture;
};
