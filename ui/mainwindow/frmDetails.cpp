/*
 * Shows one release in a scrolling panel: a picture box, a card of labels and a track tree, all
 * fed by the data module's data sets. Changes in the card's data are gathered into one queued
 * fill, changes of the picture set decode the picture again if its bytes differ, and a reset of
 * the grouped tracks expands and measures the tree. Card fills and track measurements end in
 * ResizeContent, which places everything by hand. A picture change puts the picture set into edit
 * state, and leaving the picture posts it in a transaction.
 */
#include "ui/mainwindow/frmDetails.h"

#include "core/db/TDataSet.h"
#include "core/db/TDataSetModel.h"
#include "core/dmMain.h"
#include "core/uDialogs.h"
#include "core/uFormat.h"
#include "core/uImageUtils.h"
#include "core/uZRStrings.h"
#include "ui/dialogs/frmShowPicture.h"
#include "ui/uHandlerGuard.h"
#include "ui/widgets/editors/TPictureEdit.h"
#include "ui/widgets/grid/TGridDisplayModel.h"
#include "ui/widgets/grid/TGridDisplayText.h"
#include "ui/widgets/grid/TGridTexts.h"
#include "ui/widgets/grid/TGroupingProxyModel.h"
#include "ui/widgets/grid/TPictureCache.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeView>
#include <QWheelEvent>

namespace {

constexpr int LargePictureSide = 228;
// The designed panel: picture and card side by side above the tracks. A narrower pane (at
// the window's right) puts the card under the picture, as wide as the pane.
constexpr int Margin = 13;
// Margin 13 plus the picture's 228 leaves a gap of 6 before the card. Its right edge, 247 + 288 =
// 535, is also that of the tracks, 13 + 522.
constexpr int DesignInfoLeft = 247;
constexpr int DesignInfoTop = 6;
constexpr int DesignInfoWidth = 288;
constexpr int DesignInfoHeight = 268;
constexpr int DesignTracksWidth = 522;
// 13 + 522 + 6 = 541: a viewport narrower than this gets the stacked arrangement in ResizeContent.
constexpr int DesignContentWidth = Margin + DesignTracksWidth + 6;
const QString PictureField = QStringLiteral("Picture");

QFont StyleFont(int PixelHeight, bool Bold, bool Italic)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(PixelHeight);
    font.setBold(Bold);
    font.setItalic(Italic);
    return font;
}

// Runs Slot whenever Model changes its rows.
template <typename TSlot>
void OnRowsChanged(const QAbstractItemModel *Model, const QObject *Context, TSlot Slot)
{
    // Slot must be callable without arguments, since these signals carry different ones. One
    // change can run it more than once, so it should be cheap or repeatable. Context ends the
    // connections when it is destroyed.
    QObject::connect(Model, &QAbstractItemModel::modelReset, Context, Slot);
    QObject::connect(Model, &QAbstractItemModel::layoutChanged, Context, Slot);
    QObject::connect(Model, &QAbstractItemModel::rowsInserted, Context, Slot);
    QObject::connect(Model, &QAbstractItemModel::rowsRemoved, Context, Slot);
    QObject::connect(Model, &QAbstractItemModel::dataChanged, Context, Slot);
}

} // namespace

// TrackLength is a fraction of a day: 225 seconds are 225 / 86400, about 0.0026, which reads
// 00:03:45.
QString TrackLineText(const QVariant &TrackNo, const QString &Artist, const QString &Title, const QVariant &TrackLength)
{
    const QString number = PlainValueText(TrackNo);
    // Only a null length drops the brackets; a stored length of 0 is still written as a time.
    if (TrackLength.isNull())
        return Format(QStringLiteral("%s. %s - %s"), {number, Artist, Title});
    return Format(QStringLiteral("%s. %s - %s (%s)"), {number, Artist, Title, DaysToTimeText(TrackLength.toDouble())});
}

// Handed to the grouping proxy as a function. The caption is translated on each call, so a text
// made after a change of language uses the new one.
QString TrackCountText(int Count)
{
    return Translate(QStringLiteral("cSTrackCount")) + QStringLiteral(": ") + Format(QStringLiteral("%.0n"), {Count});
}

// ---------------------------------------------------------------------------------------
// The tracks of the release as two columns: the track line and the disc it is on.
class TTrackListModel : public QAbstractTableModel
{
public:
    // The values are the model's column numbers. The disc column is hidden in the tree, but the
    // proxy groups by it.
    enum TColumn : int { DisplayNameColumn = 0, DiscNoColumn = 1 };

    // Source is kept by reference and has to outlive this model.
    explicit TTrackListModel(TDataSetModel &Source) : FSource(Source)
    {
        // Few rows: any change rebuilds the list.
        OnRowsChanged(&FSource, this, [this] {
            // The source has changed already when this runs, so nothing happens between the two
            // calls; the pair only tells the users of this model to read everything again.
            beginResetModel();
            endResetModel();
        });
    }

    int rowCount(const QModelIndex &Parent = QModelIndex()) const override
    {
        // A flat table: a row has no children, otherwise a tree view would find the whole list
        // again under each track.
        return Parent.isValid() ? 0 : FSource.rowCount();
    }
    int columnCount(const QModelIndex &Parent = QModelIndex()) const override { return Parent.isValid() ? 0 : 2; }

    QVariant data(const QModelIndex &Index, int Role) const override
    {
        if (!Index.isValid())
            return {};
        if (Index.column() == DiscNoColumn) {
            if (Role == Qt::DisplayRole)
                return PlainValueText(Value(Index.row(), QStringLiteral("DiscNo")));
            // The stored value instead of its text: numbers put disc 10 after disc 2, while as
            // text "10" comes before "2".
            if (Role == TGridDisplayModel::SortRole)
                return Value(Index.row(), QStringLiteral("DiscNo"));
            return {};
        }
        if (Role != Qt::DisplayRole)
            return {};
        return TrackLineText(Value(Index.row(), QStringLiteral("TrackNo")),
                             Value(Index.row(), QStringLiteral("Artist")).toString(),
                             Value(Index.row(), QStringLiteral("TrackTitle")).toString(),
                             Value(Index.row(), QStringLiteral("TrackLength")));
    }

    // Only the disc column has a caption. It is read from the field at each call, so it follows a
    // changed display label.
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override
    {
        if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section != DiscNoColumn)
            return {};
        const TField *field = FSource.DataSet()->FindField(QStringLiteral("DiscNo"));
        return field ? field->DisplayLabel() : QString();
    }

private:
    // A field the data set does not have gives a null value, not an error. For TrackLength this
    // leads to a track line without a time.
    QVariant Value(int Row, const QString &FieldName) const
    {
        const TField *field = FSource.DataSet()->FindField(FieldName);
        return field ? FSource.DataSet()->RowValue(Row, field->Index()) : QVariant();
    }

    TDataSetModel &FSource;
};

// The track table: row heights for sizing the table to its rows.
class TTracksTree : public QTreeView
{
public:
    using QTreeView::QTreeView;
    // QTreeView keeps indexRowSizeHint protected; this opens it to the frame, which adds up the
    // heights.
    int RowHeight(const QModelIndex &Index) const { return indexRowSizeHint(Index); }
};

// The large picture: fitted into its box, the empty text while there is none.
class TLargePictureBox : public QWidget
{
public:
    TLargePictureBox(TDetailsFrame &Owner, QWidget *Parent) : QWidget(Parent), FOwner(Owner)
    {
        setCursor(Qt::PointingHandCursor);
        // Focus is what makes leaving noticeable: without it no focusOutEvent would come to store
        // a changed picture.
        setFocusPolicy(Qt::ClickFocus);
        setContextMenuPolicy(Qt::DefaultContextMenu);
    }

    // A null image is the state without a picture: the box then paints the empty text and the menu
    // turns off what needs a picture.
    void SetPicture(const QImage &Picture)
    {
        FPicture = Picture;
        update();
    }
    void SetEmptyText(const QString &Text)
    {
        FEmptyText = Text;
        update();
    }
    const QImage &Picture() const { return FPicture; }

    // The menu calls these without testing them, and an empty std::function throws when called.
    // The frame's constructor sets all five right after creating the box.
    std::function<void()> OnLoad, OnPaste, OnDelete, OnSave, OnCopy;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (FPicture.isNull()) {
            // The hint offers the menu, which a disabled box (no release) does not open.
            if (isEnabled()) {
                painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
                painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, FEmptyText);
            }
            return;
        }
        QRect target(QPoint(), FittedPictureSize(FPicture.size(), size()));
        target.moveCenter(rect().center());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, FPicture);
    }

    void mouseReleaseEvent(QMouseEvent *Event) override
    {
        // A button let go outside the box does nothing, so a click can be abandoned by moving off
        // the picture.
        if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
            FOwner.imgLargePicDblClick();
    }

    void mouseDoubleClickEvent(QMouseEvent *Event) override
    {
        if (Event->button() == Qt::LeftButton)
            FOwner.imgLargePicDblClick();
    }

    void focusOutEvent(QFocusEvent *Event) override
    {
        QWidget::focusOutEvent(Event);
        // This comes for an unchanged picture too; imgLargePicExit returns at once when the data
        // set is not being edited.
        FOwner.imgLargePicExit();
    }

    void contextMenuEvent(QContextMenuEvent *Event) override
    {
        setFocus(Qt::MouseFocusReason);
        QMenu menu(this);
        const bool hasPicture = !FPicture.isNull();
        menu.addAction(GridText("cSPictureCut", "Cut"), this, [this] {
            // Copying comes first: it takes the image the box holds, and deleting empties the box.
            OnCopy();
            OnDelete();
        })->setEnabled(hasPicture);
        menu.addAction(GridText("cSPictureCopy", "Copy"), this, [this] { OnCopy(); })->setEnabled(hasPicture);
        // Judged once, when the menu opens. The clipboard may have no data object, so that is
        // tested before asking for an image.
        menu.addAction(GridText("cSPicturePaste", "Paste"), this, [this] { OnPaste(); })
            ->setEnabled(QGuiApplication::clipboard()->mimeData() &&
                         QGuiApplication::clipboard()->mimeData()->hasImage());
        menu.addAction(GridText("cSPictureDelete", "Delete"), this, [this] { OnDelete(); })->setEnabled(hasPicture);
        menu.addSeparator();
        menu.addAction(GridText("cSPictureLoad", "Load..."), this, [this] { OnLoad(); });
        menu.addAction(GridText("cSPictureSaveAs", "Save as..."), this, [this] { OnSave(); })->setEnabled(hasPicture);
        menu.exec(Event->globalPos());
    }

private:
    TDetailsFrame &FOwner;
    QImage FPicture;
    QString FEmptyText;
};

// ---------------------------------------------------------------------------------------

struct TDetailsFrame::TInfoRow
{
    // The key of the row: FInfo's column, and through it both value and caption, is looked up by
    // this name. The labels belong to GridInfo as their parent; the row only points to them.
    QString FieldName;
    QLabel *Caption = nullptr; // none for the artist and the title
    QLabel *Value = nullptr;
};

// Creates the widgets, then connects the models, then fills everything once by hand, because data
// that was there before the connections sends no signal. Module is kept by reference and must
// outlive the frame.
TDetailsFrame::TDetailsFrame(TDataModuleMain &Module, QWidget *Parent)
    : QFrame(Parent), FModule(Module), FInfo(std::make_unique<TGridDisplayModel>(&Module.dsReleaseInfo)),
      FTrackList(std::make_unique<TTrackListModel>(Module.dsTracksDetail)),
      FTrackGroups(std::make_unique<TGroupingProxyModel>())
{
    setObjectName(QStringLiteral("FrameDetails"));
    // Names the editor FInfo uses for each of these fields; FillInfoCard reads the outcome through
    // the display and decoration roles.
    for (const auto &[field, editor] : {std::pair{"GenreId", "LookupComboBoxItemGenre"},
                                        {"Rating", "ImageComboBoxItemRating"},
                                        {"MediaTypeId", "LookupComboBoxItemMediaType"},
                                        {"StatusId", "LookupComboBoxItemStatus"},
                                        {"TotalTracksLength", "TimeItemTrackLength"},
                                        {"LoanedByFriendId", "LookupComboBoxItemFriends"}})
        FInfo->SetFieldEditor(QLatin1String(field), QLatin1String(editor));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ScrollBox = new QScrollArea(this);
    ScrollBox->setFrameShape(QFrame::NoFrame);
    ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Used by the scroll bar's own steps; the wheel is handled in eventFilter with its own
    // distance.
    ScrollBox->verticalScrollBar()->setSingleStep(49);
    // The content keeps the size ResizeContent gives it. Resized by the scroll area, it would lose
    // the height that makes the panel scroll.
    ScrollBox->setWidgetResizable(false);
    layout->addWidget(ScrollBox);
    FContent = new QWidget;
    ScrollBox->setWidget(FContent);
    ScrollBox->viewport()->installEventFilter(this);

    auto *picture = new TLargePictureBox(*this, FContent);
    imgLargePic = picture;
    picture->setObjectName(QStringLiteral("imgLargePic"));
    picture->setGeometry(Margin, 14, LargePictureSide, LargePictureSide);
    // Disabled until SetLargePictureEnabled is told of a release; a disabled box gets no clicks,
    // opens no menu and paints no hint.
    picture->setEnabled(false);
    picture->OnCopy = [picture] { QGuiApplication::clipboard()->setImage(picture->Picture()); };
    picture->OnSave = [this] { GuardHandler(this, [this] { SavePictureToFile(this, LargePictureBytes()); }); };
    // Empty bytes stand for deleting: SetPictureBytes clears the field for them.
    picture->OnDelete = [this] { SetPictureBytes(QByteArray()); };
    // A clipboard without usable bytes must stop here, since passing the empty array on would
    // delete the present picture.
    picture->OnPaste = [this] {
        if (const QByteArray bytes = ClipboardPictureBytes(); !bytes.isEmpty())
            SetPictureBytes(bytes);
    };
    picture->OnLoad = [this] {
        // No value means there is nothing to load, and the picture stays. Bytes that
        // PictureProblem objects to are reported and never reach the data set.
        const std::optional<QByteArray> bytes = PictureFileBytes(this);
        if (!bytes)
            return;
        if (const QString problem = PictureProblem(*bytes); !problem.isEmpty()) {
            MessageDlgZR(this, problem, QString(), mtError, mbOK);
            return;
        }
        SetPictureBytes(*bytes);
    };

    CreateInfoCard();

    auto *tracks = new TTracksTree(FContent);
    GridTracks = tracks;
    GridTracks->setGeometry(13, 278, 522, 330);
    GridTracks->setFrameShape(QFrame::NoFrame);
    GridTracks->setHeaderHidden(true);
    GridTracks->setRootIsDecorated(false);
    GridTracks->setItemsExpandable(false);
    GridTracks->setSelectionMode(QAbstractItemView::NoSelection);
    GridTracks->setFocusPolicy(Qt::NoFocus);
    // The mouse sees through the table, so the wheel turned above it ends at the viewport, where
    // eventFilter scrolls the whole panel.
    GridTracks->setAttribute(Qt::WA_TransparentForMouseEvents);
    GridTracks->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GridTracks->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GridTracks->setUniformRowHeights(false);
    FTrackGroups->SetSourceModel(FTrackList.get());
    FTrackGroups->SetGroupColumns({TTrackListModel::DiscNoColumn});
    FTrackGroups->SetSummaryText(TrackCountText);
    FTrackGroups->SetGroupTextColor(palette().color(QPalette::Highlight));
    GridTracks->setModel(FTrackGroups.get());
    // Only after setModel: a header has no sections to hide before it knows the model's columns.
    GridTracks->setColumnHidden(TTrackListModel::DiscNoColumn, true);
    // A reset collapses the tree, so the groups are opened again before the height is measured.
    // The connection is made after setModel, which lets the tree handle the reset itself first.
    connect(FTrackGroups.get(), &QAbstractItemModel::modelReset, this, [this] {
        GridTracks->expandAll();
        GridTracksTableViewDataControllerDataChanged();
    });

    // A refresh of the release sends several of these at once: the card is filled once after them.
    OnRowsChanged(FInfo.get(), this, [this] { ScheduleFillInfoCard(); });
    connect(FInfo.get(), &QAbstractItemModel::headerDataChanged, this, [this] { ScheduleFillInfoCard(); });
    connect(&Module.dsReleaseInfo, &TDataSetModel::CurrentRowChanged, this, [this] { ScheduleFillInfoCard(); });
    // The picture's bytes are read from the file when shown.
    const auto showLargePicture = Guarded(this, [this] { ShowLargePicture(); });
    OnRowsChanged(&Module.dsLargeImages, this, showLargePicture);
    connect(&Module.dsLargeImages, &TDataSetModel::CurrentRowChanged, this, showLargePicture);
    connect(&Module.qLargeImages, &TDataSet::DataChanged, this, showLargePicture);

    ApplyLanguage(); // fills the card
    showLargePicture();
    GridTracks->expandAll();
    GridTracksTableViewDataControllerDataChanged();
    SetBackgroundColor(Qt::white);
}

// Members are destroyed before QWidget deletes the child widgets, so without the explicit delete
// the tree would still exist when FTrackGroups and FTrackList are gone. Deleting a child also
// takes it off its parent, so it is not deleted twice.
TDetailsFrame::~TDetailsFrame()
{
    // The track table goes before the models it shows.
    delete GridTracks;
}

// Adds one FInfoRows entry per field, in the order shown. The labels stay empty until FillInfoCard
// runs.
void TDetailsFrame::CreateInfoCard()
{
    GridInfo = new QWidget(FContent);
    GridInfo->setGeometry(DesignInfoLeft, DesignInfoTop, DesignInfoWidth, DesignInfoHeight);
    GridInfo->setAttribute(Qt::WA_TransparentForMouseEvents);
    FInfoLayout = new QGridLayout(GridInfo);
    FInfoLayout->setContentsMargins(7, 7, 7, 7);
    FInfoLayout->setHorizontalSpacing(8);
    FInfoLayout->setVerticalSpacing(2);
    FInfoLayout->setColumnStretch(1, 1);

    const auto addRow = [this](const QString &FieldName, const QFont &ValueFont, bool WithCaption) {
        TInfoRow row;
        row.FieldName = FieldName;
        const int line = FInfoLayout->rowCount();
        row.Value = new QLabel(GridInfo);
        row.Value->setFont(ValueFont);
        // Texts from the collection are shown as typed; a title with "<b>" in it must not be read
        // as markup.
        row.Value->setTextFormat(Qt::PlainText);
        // Wrapping makes the height depend on the width, which is why ResizeContent asks the
        // layout for its height at a given width.
        row.Value->setWordWrap(true);
        if (WithCaption) {
            row.Caption = new QLabel(GridInfo);
            row.Caption->setFont(StyleFont(11, false, true));
            FInfoLayout->addWidget(row.Caption, line, 0, Qt::AlignLeft | Qt::AlignTop);   // beside a value's first line
            FInfoLayout->addWidget(row.Value, line, 1);
        } else {
            FInfoLayout->addWidget(row.Value, line, 0, 1, 2);
        }
        FInfoRows.push_back(row);
    };
    addRow(QStringLiteral("Artist"), StyleFont(16, true, false), false);
    addRow(QStringLiteral("ReleaseName"), StyleFont(13, false, false), false);
    FInfoLayout->addItem(new QSpacerItem(1, 8), FInfoLayout->rowCount(), 0);
    for (const char *field : {"ReleaseDate", "ReleaseYear", "GenreId", "Rating", "MediaTypeId", "Label", "No",
                              "StatusId", "TotalTracksCount", "TotalTracksLength", "LoanedByFriendId"})
        addRow(QLatin1String(field), StyleFont(11, false, false), true);
    // An empty row below the last one takes the spare height, so the rows stay together at the
    // top.
    FInfoLayout->setRowStretch(FInfoLayout->rowCount(), 1);
}

// RecNo serves directly as FInfo's row, counted from 0 and negative without a record. A closed set
// or an unknown field gives an empty text too.
QString TDetailsFrame::InfoText(const QString &FieldName) const
{
    const TDataSet &info = FModule.qReleaseInfo;
    const int column = FInfo->ColumnOf(FieldName);
    if (!info.Active() || info.RecNo() < 0 || column < 0)
        return {};
    return FInfo->index(info.RecNo(), column).data(Qt::DisplayRole).toString();
}

QString TDetailsFrame::InfoCaption(const QString &FieldName) const
{
    const int column = FInfo->ColumnOf(FieldName);
    return column < 0 ? QString() : FInfo->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

// When one refresh sends five signals, the first sets the flag and queues the fill, and the other
// four return here.
void TDetailsFrame::ScheduleFillInfoCard()
{
    if (FInfoCardPending)
        return;
    FInfoCardPending = true;
    QMetaObject::invokeMethod(this, [this] { FillInfoCard(); }, Qt::QueuedConnection);
}

void TDetailsFrame::FillInfoCard()
{
    // Cleared before anything is read, so a change that arrives during the fill queues another
    // one.
    FInfoCardPending = false;
    const TDataSet &info = FModule.qReleaseInfo;
    const bool hasRecord = info.Active() && info.RecNo() >= 0;
    for (const TInfoRow &row : FInfoRows) {
        if (row.Caption)
            row.Caption->setText(hasRecord ? InfoCaption(row.FieldName) : QString());
        const int column = FInfo->ColumnOf(row.FieldName);
        // A field whose editor gives a picture is shown as that picture; the text is used only
        // when there is none.
        const QVariant decoration = hasRecord && column >= 0
                                        ? FInfo->index(info.RecNo(), column).data(Qt::DecorationRole)
                                        : QVariant();
        if (decoration.canConvert<QImage>() && !decoration.value<QImage>().isNull()) {
            row.Value->setPixmap(QPixmap::fromImage(decoration.value<QImage>()));
        } else {
            // setText keeps a picture shown before when the text is the same (empty)
            row.Value->clear();
            row.Value->setText(InfoText(row.FieldName));
        }
    }
    ResizeContent();   // the card grows with texts that wrap
}

void TDetailsFrame::ShowLargePicture()
{
    // A refresh of the pictures tells of its change more than once: the bytes shown already
    // are not decoded again.
    const QByteArray bytes = LargePictureBytes();
    // Null and empty arrays compare equal, so moving between releases without a picture decodes
    // nothing.
    if (bytes == FShownPictureBytes)
        return;
    // Remembered before decoding, so bytes that give no image are not tried again at each signal.
    FShownPictureBytes = bytes;
    imgLargePic->SetPicture(TPictureCache::DecodeFitted(bytes, QSize(LargePictureSide, LargePictureSide)));
}

// While the set is being edited this is the changed, unposted picture: SetPictureBytes relies on
// that to show it and imgLargePicExit to keep it.
QByteArray TDetailsFrame::LargePictureBytes() const
{
    TDataSet &images = FModule.qLargeImages;
    if (!images.Active() || images.RecNo() < 0)
        return {};
    const TField *field = images.FindField(PictureField);
    return field ? field->AsBytes() : QByteArray();
}

// Assigns the picture, shows it and leaves it, which posts it. Called from imgLargePicExit after a
// failed post, the last step returns at once because FLeavingPicture is set, and the picture stays
// in edit.
void TDetailsFrame::SetPictureBytes(const QByteArray &Bytes)
{
    TDataSet &images = FModule.qLargeImages;
    if (!images.Active())
        return;
    const bool assigned = GuardHandler(this, [&] {
        TDataModuleMain::EditIfBrowsing(images);
        if (Bytes.isEmpty())
            images.FieldByName(PictureField)->Clear();
        else
            images.FieldByName(PictureField)->SetAsBytes(Bytes);
    });
    // Also after a failed assignment, so the box shows what the data set really holds.
    ShowLargePicture();
    // Changed through its menu, the picture never had the focus to lose: it is left now.
    if (assigned)
        imgLargePicExit();
}

// Runs for a single click as well. The bytes are read under the guard first, so a failed read
// gives its message and no viewer opens.
void TDetailsFrame::imgLargePicDblClick()
{
    QByteArray bytes;
    if (!GuardHandler(this, [&] { bytes = LargePictureBytes(); }))
        return;
    TShowPictureForm viewer(this);
    viewer.ShowPicture(bytes);
    viewer.exec();
}

void TDetailsFrame::imgLargePicExit()
{
    TDataSet &images = FModule.qLargeImages;
    // The message of a refused post takes the focus from the picture: that is no second leaving.
    if (!images.IsEditing() || FLeavingPicture)
        return;
    // Reset on every way out, including an exception, so a later leaving can post again.
    const QScopedValueRollback leaving(FLeavingPicture, true);
    // Taken before the post, since the refresh after a failure reads the old picture back.
    const QByteArray picture = LargePictureBytes();
    // The picture and the thumbnail made of it are stored together or not at all. The write
    // lock comes first, so no other program gets in between; refused, the picture stays
    // unposted and is stored when it is left again.
    GuardHandler(this, [&] {
        try {
            TTransactionGuard transaction(FModule.ADConnection, TTransactionLock::Immediate);
            TDataModuleMain::PostIfEditing(images);
            transaction.Commit();
        } catch (...) {
            // Posted, then undone with its transaction (a reader kept the commit out): the rows
            // are read as stored and the picture waits again.
            if (!images.IsEditing()) {
                // The transaction guard was left on the way into this handler, so the rows read
                // here are those from before the post.
                images.Refresh();
                SetPictureBytes(picture);
            }
            // Passed on so that GuardHandler learns of the failure.
            throw;
        }
    });
}

void TDetailsFrame::SetLargePictureEnabled(bool Enabled)
{
    imgLargePic->setEnabled(Enabled);
}

// Adds up 10 pixels, the group rows and the tracks. With group rows of 20 and tracks of 18, discs
// of 10 and 12 tracks give 10 + 20 + 180 + 20 + 216 = 446. One track is measured per group and
// stands for the others in it.
void TDetailsFrame::GridTracksTableViewDataControllerDataChanged()
{
    // Valid because the constructor creates GridTracks as a TTracksTree.
    const auto *tree = static_cast<TTracksTree *>(GridTracks);
    int height = 10;
    const int groups = FTrackGroups->rowCount();
    for (int group = 0; group < groups; ++group) {
        const QModelIndex groupIndex = FTrackGroups->index(group, 0);
        height += tree->RowHeight(groupIndex);
        const int rows = FTrackGroups->rowCount(groupIndex);
        if (rows > 0)
            height += rows * tree->RowHeight(FTrackGroups->index(0, 0, groupIndex));
    }
    GridTracks->resize(GridTracks->width(), height);
    ResizeContent();
}

void TDetailsFrame::ResizeContent()
{
    const int paneWidth = ScrollBox->viewport()->width();
    const bool narrow = paneWidth < DesignContentWidth;
    QRect info(DesignInfoLeft, DesignInfoTop, DesignInfoWidth, DesignInfoHeight);
    int tracksWidth = DesignTracksWidth;
    if (narrow) {
        // The picture's bottom is 14 + 228 - 1 = 241, so the card starts at 241 + 1 + 6 = 248. In
        // a pane of 400 it is 400 - 26 = 374 wide, never less than 1.
        info.setRect(Margin, imgLargePic->geometry().bottom() + 1 + DesignInfoTop, qMax(1, paneWidth - 2 * Margin), 0);
        tracksWidth = info.width();
    }
    // The card is as high as its texts wrapped to its width need (the design's at least,
    // beside the picture).
    info.setHeight(qMax(narrow ? 0 : DesignInfoHeight, FInfoLayout->totalHeightForWidth(info.width())));
    GridInfo->setGeometry(info);
    // QRect::bottom is top + height - 1: a card of the design's height ends at 6 + 268 - 1 = 273,
    // and 5 more gives 278, the table's designed top. A card that grew pushes the tracks down.
    GridTracks->setGeometry(Margin, qMax(info.bottom(), imgLargePic->geometry().bottom()) + 5, tracksWidth,
                            GridTracks->height());
    const int bottom = std::max({imgLargePic->geometry().bottom(), GridInfo->geometry().bottom(),
                                 GridTracks->geometry().bottom()});
    FContent->resize(std::max(GridTracks->geometry().right(), GridInfo->geometry().right()) + 6, bottom + 6);
}

QStringList TDetailsFrame::TrackLines() const
{
    QStringList lines;
    for (int group = 0; group < FTrackGroups->rowCount(); ++group) {
        const QModelIndex groupIndex = FTrackGroups->index(group, 0);
        lines << groupIndex.data(Qt::DisplayRole).toString();
        for (int row = 0; row < FTrackGroups->rowCount(groupIndex); ++row)
            lines << FTrackGroups->index(row, 0, groupIndex).data(Qt::DisplayRole).toString();
    }
    return lines;
}

void TDetailsFrame::SetBackgroundColor(const QColor &Color)
{
    // The viewports are listed because they paint their own background. Plain widgets use the
    // Window colour, item views Base and AlternateBase.
    for (QWidget *widget : {static_cast<QWidget *>(this), ScrollBox->viewport(), FContent, GridInfo,
                            static_cast<QWidget *>(GridTracks), GridTracks->viewport()}) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, Color);
        palette.setColor(QPalette::Base, Color);
        palette.setColor(QPalette::AlternateBase, Color);
        widget->setPalette(palette);
        widget->setAutoFillBackground(true);
    }
}

void TDetailsFrame::ApplyLanguage()
{
    const TEditRepositoryItem *large = FModule.cxEditRepository.Find(QStringLiteral("ImageItemLarge"));
    imgLargePic->SetEmptyText(large ? large->EmptyCaption : QString());
    // The same function as before, but its text now comes from the new language.
    FTrackGroups->SetSummaryText(TrackCountText);
    FillInfoCard();
}

bool TDetailsFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == ScrollBox->viewport() && Event->type() == QEvent::Resize)
        ResizeContent();
    if (Watched == ScrollBox->viewport() && Event->type() == QEvent::Wheel) {
        // One notch (120) moves the panel by 120 pixels.
        QScrollBar *bar = ScrollBox->verticalScrollBar();
        // Turning down gives a negative delta: -120 raises the value by 120, and setValue keeps it
        // within the bar's range.
        bar->setValue(bar->value() - static_cast<QWheelEvent *>(Event)->angleDelta().y());
        // Handled here; passed on, the scroll area would scroll a second time.
        return true;
    }
    return QFrame::eventFilter(Watched, Event);
}
