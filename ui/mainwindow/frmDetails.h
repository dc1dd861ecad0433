#pragma once
// The details pane of the focused release: its large picture, a card with its main facts
// (qReleaseInfo) and its track list grouped by disc (qTracksDetail), in a panel that
// scrolls as a whole. A click on the picture opens it in the picture viewer; its pop-up
// menu copies, saves, loads, pastes and deletes it. A changed picture is stored with its
// thumbnail when the picture is left: at once after the menu's change, or on losing focus.

#include <QColor>
#include <QFrame>
#include <QVariant>

#include <memory>

class QGridLayout;
class QLabel;
class QScrollArea;
class QTreeView;
class TDataModuleMain;
class TGridDisplayModel;
class TGroupingProxyModel;
class TLargePictureBox;
class TTrackListModel;

// The line of one track: "1. Artist - Title (00:03:45)"; a track without a length shows
// "1. Artist - Title".
QString TrackLineText(const QVariant &TrackNo, const QString &Artist, const QString &Title,
                      const QVariant &TrackLength);
// The count of a disc group: the language's "cSTrackCount", ": " and the count with
// thousands separators.
QString TrackCountText(int Count);

class TDetailsFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TDetailsFrame(TDataModuleMain &Module, QWidget *Parent = nullptr);
    ~TDetailsFrame() override;

    // The frame and its texts take Color as background.
    void SetBackgroundColor(const QColor &Color);
    // The track table as high as its rows, so that the panel scrolls instead of the table.
    void GridTracksTableViewDataControllerDataChanged();
    // The main window enables the picture while a release is focused.
    void SetLargePictureEnabled(bool Enabled);
    void ApplyLanguage();

    // What the card shows for a field of qReleaseInfo (empty without a release), and the
    // caption of its row.
    QString InfoText(const QString &FieldName) const;
    QString InfoCaption(const QString &FieldName) const;
    // The lines of the track list in order: group rows and track lines.
    QStringList TrackLines() const;
    // The large picture's stored bytes.
    QByteArray LargePictureBytes() const;

    QScrollArea *ScrollBox = nullptr;
    TLargePictureBox *imgLargePic = nullptr;
    QWidget *GridInfo = nullptr;
    QTreeView *GridTracks = nullptr;

    void imgLargePicDblClick();
    void imgLargePicExit();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    struct TInfoRow;
    void CreateInfoCard();
    void FillInfoCard();
    // Fills the card once control returns to the event loop, however often it is asked.
    void ScheduleFillInfoCard();
    void ShowLargePicture();
    void SetPictureBytes(const QByteArray &Bytes);
    void ResizeContent();

    TDataModuleMain &FModule;
    std::unique_ptr<TGridDisplayModel> FInfo;
    std::unique_ptr<TTrackListModel> FTrackList;
    std::unique_ptr<TGroupingProxyModel> FTrackGroups;
    QWidget *FContent = nullptr;
    QGridLayout *FInfoLayout = nullptr;
    std::vector<TInfoRow> FInfoRows;
    bool FInfoCardPending = false;
    bool FLeavingPicture = false;
    // The bytes the large picture was decoded from.
    QByteArray FShownPictureBytes;
};
