/*
 * Five views over two display models stand in a stacked layout, and calls for filtering,
 * navigation and counting go to the one that is focused. A model reset, a switch of view or a kept
 * statement starts a zero-interval timer, whose ticks read the focused view's data set step by
 * step until it is complete or a read fails; then the client statements are released. Criteria are
 * known outside by id alone, so removing or finding one searches the filters of all views.
 * Layouts, colours, menus and texts are passed to all five views, focused or not.
 */
#include "ui/widgets/grid/TGridMain.h"

#include "core/db/TDataSet.h"
#include "core/db/TDataSetModel.h"
#include "core/dmImages.h"
#include "core/dmMain.h"
#include "core/uDialogs.h"
#include "core/uFormat.h"
#include "core/uTypes.h"
#include "core/uZRStrings.h"
#include "ui/uHandlerGuard.h"
#include "ui/widgets/grid/TGridCardView.h"
#include "ui/widgets/grid/TGridDisplayModel.h"
#include "ui/widgets/grid/TGridDisplayText.h"
#include "ui/widgets/grid/TGridTableView.h"

#include <QAbstractItemView>
#include <QScopedValueRollback>
#include <QStackedLayout>

namespace {

// Rows read per step while the data sets are read in the background.
constexpr int BackgroundFetchRows = 1000;
// Picture rows of the thumbnail and shelf views per thumbnail size, in text lines.
constexpr int ThumbSizeLines[] = {5, 10, 15};
const QColor SkyBlue(166, 202, 240);

// The repository items that show the fields of the views.
const std::pair<const char *, const char *> FieldEditors[] = {
    {"MediaTypeId", "LookupComboBoxItemMediaType"}, {"GenreId", "LookupComboBoxItemGenre"},
    {"StatusId", "LookupComboBoxItemStatus"},       {"ConditionId", "LookupComboBoxItemCondtion"},
    {"Location", "LookupComboBoxItemLocations"},    {"ChanellsId", "LookupComboBoxItemChannels"},
    {"OwnerId", "LookupComboBoxItemFriends"},       {"Rating", "ImageComboBoxItemRating"},
    {"CountryCode", "ImageComboBoxItemCountries"},  {"BuyNowLink", "RepositoryHyperLink"},
    {"Link", "RepositoryHyperLink"},                {"ThumbPicture", "ImageItemThumb"},
    {"TrackLength", "TimeItemTrackLength"}};

// Both models get the whole table, though the views over each use only part of it: TrackLength,
// for one, is a column of the tracks view alone.
std::unique_ptr<TGridDisplayModel> NewDisplayModel(TDataSetModel &Source)
{
    auto model = std::make_unique<TGridDisplayModel>(&Source);
    for (const auto &[field, editor] : FieldEditors)
        model->SetFieldEditor(QLatin1String(field), QLatin1String(editor));
    return model;
}

// Items bound to ID (and, in the tracks view, a few more) are hidden and never offered.
void AddFixedHidden(TGridView &View, std::initializer_list<const char *> Fields)
{
    for (const char *field : Fields) {
        TGridItem &item = View.AddItem(QLatin1String(field));
        item.Visible = false;
        item.Customizable = false;
    }
}

// Hidden at first, but Customizable stays as AddItem set it, which is the difference from
// AddFixedHidden.
void AddHidden(TGridView &View, std::initializer_list<const char *> Fields)
{
    for (const char *field : Fields)
        View.AddItem(QLatin1String(field)).Visible = false;
}

TGridItem &AddPicture(TGridView &View, int LinesHigh, int Width)
{
    TGridItem &item = View.AddItem(QStringLiteral("ThumbPicture"), TGridItemKind::Picture);
    item.LinesHigh = LinesHigh;
    item.Width = Width;
    return item;
}

void AddColumns(TGridView &View, std::initializer_list<std::pair<const char *, int>> Columns)
{
    for (const auto &[field, width] : Columns)
        View.AddItem(QLatin1String(field)).Width = width;
}

TCardStyle ThumbStyle()
{
    TCardStyle style;
    style.Background = QColor(0xF4, 0xF6, 0xF9);
    style.BorderColor = SkyBlue;
    style.BorderWidth = 2;
    style.CaptionColor = QColor(228, 241, 250);
    style.SelectionColor = SkyBlue;
    return style;
}

// Tile may be a null image, since ShelfPicture returns one while there is no image module.
TCardStyle ShelfStyle(const QImage &Tile)
{
    TCardStyle style;
    style.BorderColor = Qt::white;
    style.BorderWidth = 2;
    style.CaptionColor = Qt::white;
    style.SelectionColor = Qt::black;
    style.SelectionTextColor = Qt::white;
    style.BoldContent = true;
    style.BackgroundTile = Tile;
    return style;
}

// Sizes other than 0 and 2 give the medium shelf, so the 1 that CreateViews passes needs no case
// of its own.
QImage ShelfPicture(int ThumbSize)
{
    if (!DataModuleImages)
        return {};
    switch (ThumbSize) {
    case 0:
        return DataModuleImages->ImageShelveSmall;
    case 2:
        return DataModuleImages->ImageShelveLarge;
    default:
        return DataModuleImages->ImageShelveMedium;
    }
}

} // namespace

const QStringList &SearchableFields()
{
    // Built and sorted on the first call and kept until the program ends, so callers may hold on
    // to the reference.
    static const QStringList fields = [] {
        QStringList list{QStringLiteral("Artist"), QStringLiteral("ReleaseName"), QStringLiteral("MediaTypeId"),
                         QStringLiteral("GenreId"), QStringLiteral("Label"),       QStringLiteral("Location"),
                         QStringLiteral("ReleaseYear"), QStringLiteral("TrackTitle")};
        list.sort(Qt::CaseInsensitive);
        return list;
    }();
    return fields;
}

QList<const TField *> SearchableFieldsOf(const TDataSet &DataSet)
{
    // The pointers are those of DataSet.Fields(), not copies, so they are good only as long as the
    // data set keeps these fields.
    QList<const TField *> fields;
    for (const TField *field : DataSet.Fields()) {
        if (SearchableFields().contains(field->FieldName(), Qt::CaseInsensitive))
            fields << field;
    }
    return fields;
}

QStringList SearchableFieldLabels(const TDataSet &DataSet)
{
    QStringList labels;
    // Label number i belongs to field number i of SearchableFieldsOf for the same data set, so a
    // position in one list can be used in the other.
    for (const TField *field : SearchableFieldsOf(DataSet))
        labels << field->DisplayLabel();
    return labels;
}

TDataSet *GetViewDataSet(const TGridView *View)
{
    return View ? View->DataSet() : nullptr;
}

TGridMain::TGridMain(TDataModuleMain &Module, QWidget *Parent)
    : QWidget(Parent), FModule(Module), FReleases(NewDisplayModel(Module.dsReleasesMain)),
      FTracks(NewDisplayModel(Module.dsTracksAll)), FStack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("GridMain"));
    FReleases->SetPriceField(QStringLiteral("Price"));
    FStack->setContentsMargins(0, 0, 0, 0);
    CreateViews();
    // With an interval of 0 the timer fires as soon as the waiting events are handled, so reading
    // fits in between the user's actions.
    FFetchTimer.setInterval(0);
    connect(&FFetchTimer, &QTimer::timeout, this, &TGridMain::FetchInBackground);
    // A data set opened (again) is read again.
    for (TGridDisplayModel *display : {FReleases.get(), FTracks.get()}) {
        // The plain start() is picked, which keeps the interval of 0. A reset of the model that is
        // not in view starts the timer too; the tick then finds nothing to read for the focused
        // view, or goes on with it, which does no harm to either data set.
        connect(display, &QAbstractItemModel::modelReset, &FFetchTimer, qOverload<>(&QTimer::start));
        // Rows the views ask for while scrolling: shown once the view is done with its event.
        connect(display->DataSource(), &TDataSetModel::ErrorOccurred, this, &TGridMain::ShowReadError,
                Qt::QueuedConnection);
    }
    // Needs the views CreateViews has made, since SwitchView ignores a view that is not in FViews.
    // The signals it emits here reach no outside listener, as nobody can have connected to this
    // object yet.
    SwitchView(GridMainDBThumbView);
    ApplyLanguage();
    Module.OnThumbnailChanged = [this](qint64 ReleaseId) { ForgetPicture(ReleaseId); };
    // Any data set left half-read (opened, refreshed, scrolled) is released when reading stops.
    Module.ADConnection.OnStatementKept = [this] { FFetchTimer.start(); };
}

TGridMain::~TGridMain()
{
    // Both handlers capture this and are kept by the module, so they are taken back before
    // anything here is torn down; a notice coming later would otherwise call into a deleted grid.
    FModule.OnThumbnailChanged = nullptr;
    FModule.ADConnection.OnStatementKept = nullptr;
    // The views go before the models they show.
    for (TGridView *&view : FViews) {
        // Left to the QWidget destructor, the views would be deleted as children only after the
        // members FReleases and FTracks are gone. Deleting a child here also takes it off the
        // parent's list, so it is not deleted twice.
        delete view;
        view = nullptr;
    }
}

// Items are added in the order the view first has them. Adding a field hidden still matters:
// AddFilterItem needs an item bound to the field, so the status filter works in the thumbnail view
// through its hidden StatusId, while the tracks view has no such item and gets no criterion.
void TGridMain::CreateViews()
{
    // Thumbnails.
    GridMainDBThumbView = new TGridCardView(QStringLiteral("GridMainDBThumbView"), *FReleases, TCardLayout::Stacked, this);
    TGridCardView &thumbs = *GridMainDBThumbView;
    AddFixedHidden(thumbs, {"ID"});
    AddPicture(thumbs, 10, 100);
    thumbs.AddItem(QStringLiteral("Release"), TGridItemKind::Caption);
    thumbs.AddItem(QStringLiteral("ReleaseYear"));
    thumbs.AddItem(QStringLiteral("MediaTypeId"));
    thumbs.AddItem(QStringLiteral("No"));
    thumbs.AddItem(QStringLiteral("Rating"));
    AddHidden(thumbs, {"ReleaseDate", "Label", "Barcode", "Price", "Quantity", "StatusId", "Artist", "ConditionId",
                       "DatePurchased", "CountryCode", "ReleaseName", "GenreId", "Location", "BuyNowLink",
                       "DataProvider", "Composer", "Composition", "Conductor", "Orcherstra", "Chorus", "ChanellsId",
                       "IsLive", "IsRare", "OwnerId", "Spars", "PurchaseStore", "Link"});
    thumbs.SetStyle(ThumbStyle());
    thumbs.SetCardWidth(191);
    thumbs.SetAutoWidth(true);
    thumbs.SetIndent(7);

    // Cards.
    GridMainDBCardView = new TGridCardView(QStringLiteral("GridMainDBCardView"), *FReleases, TCardLayout::PictureBeside, this);
    TGridCardView &cards = *GridMainDBCardView;
    AddFixedHidden(cards, {"ID"});
    AddPicture(cards, 6, 100);
    cards.AddItem(QStringLiteral("Release"), TGridItemKind::Caption);
    for (const char *field : {"ReleaseYear", "MediaTypeId", "Rating", "ConditionId", "GenreId"})
        cards.AddItem(QLatin1String(field));
    AddHidden(cards, {"Artist", "ReleaseName", "ReleaseDate", "Label", "Barcode", "No", "StatusId", "Price", "Quantity",
                      "DatePurchased", "CountryCode", "Location", "BuyNowLink", "DataProvider", "Composer",
                      "Composition", "Conductor", "Orcherstra", "Chorus", "ChanellsId", "IsLive", "IsRare", "OwnerId",
                      "Spars", "PurchaseStore", "Link"});
    cards.SetStyle(ThumbStyle());
    cards.SetCardWidth(365);
    cards.SetIndent(7);

    // Shelf.
    GridMainDBCardViewShelve =
        new TGridCardView(QStringLiteral("GridMainDBCardViewShelve"), *FReleases, TCardLayout::Shelf, this);
    TGridCardView &shelf = *GridMainDBCardViewShelve;
    AddFixedHidden(shelf, {"ID"});
    // The caption is finished before the next item is added, so nothing relies on the reference
    // after the item list has grown.
    TGridItem &caption = shelf.AddItem(QStringLiteral("Release"), TGridItemKind::Caption);
    caption.MultiLine = true;
    AddPicture(shelf, 12, 70);
    AddHidden(shelf, {"Artist", "ReleaseName", "MediaTypeId", "GenreId", "Label", "ReleaseDate", "ReleaseYear",
                      "Barcode", "BuyNowLink", "No", "StatusId", "Quantity", "Rating", "ConditionId", "CountryCode",
                      "DataProvider", "Composer", "Composition", "Conductor", "Orcherstra", "Chorus", "ChanellsId",
                      "IsLive", "IsRare", "OwnerId", "Spars", "Price", "Currency", "DatePurchased", "PurchaseStore",
                      "Link", "Location"});
    // The tile for size 1, the picture lines and the card width are starting values;
    // ApplyThumbSize replaces all three when it runs with the shelf focused.
    shelf.SetStyle(ShelfStyle(ShelfPicture(1)));
    shelf.SetCardWidth(207);
    shelf.SetIndent(35);

    // Album table.
    GridMainDBTableView = new TGridTableView(QStringLiteral("GridMainDBTableView"), *FReleases, this);
    TGridTableView &albums = *GridMainDBTableView;
    AddFixedHidden(albums, {"ID"});
    AddColumns(albums, {{"Artist", 167}, {"ReleaseName", 232}, {"ReleaseYear", 50}, {"GenreId", 81},
                        {"MediaTypeId", 86}, {"StatusId", 91}, {"No", 42}, {"Rating", 93}});
    // Used without a null check because Rating was added in the column list just above; taking it
    // out there means taking this line out too.
    albums.FindItemByFieldName(QStringLiteral("Rating"))->Filterable = false;
    AddHidden(albums, {"ReleaseDate", "Label", "Barcode", "Price", "Quantity", "ConditionId", "DatePurchased",
                       "CountryCode", "Location", "BuyNowLink", "DataProvider", "Composer", "Composition", "Conductor",
                       "Orcherstra", "Chorus", "ChanellsId", "IsLive", "IsRare", "OwnerId", "Spars", "PurchaseStore",
                       "Link", "ThumbPicture"});
    albums.SetEnterActivates(true);

    // Tracks.
    GridMainDBTableViewTracks = new TGridTableView(QStringLiteral("GridMainDBTableViewTracks"), *FTracks, this);
    TGridTableView &tracks = *GridMainDBTableViewTracks;
    AddFixedHidden(tracks, {"ID", "ReleaseId", "Lyrics", "Comments"});
    AddColumns(tracks, {{"ReleaseArtist", 150}, {"ReleaseName", 200}, {"DiscNo", 0}, {"TrackNo", 40}, {"Artist", 132},
                        {"TrackTitle", 531}, {"TrackLength", 72}});
    AddHidden(tracks, {"ReleaseYear", "ReleaseDate", "MediaTypeId", "GenreId", "Rating", "Composer", "Composition",
                       "Conductor", "Orchestra", "Chorus", "IsLive", "BPM", "No"});
    tracks.SetGroupsAlwaysExpanded(true);
    tracks.SetGroupSummary(TrackGroupCountText);

    // The position in this array is the view's number for View and ViewNumber and the index into
    // captions below. Reordering it would make a stored CurrentView open another view.
    FViews = {GridMainDBThumbView, GridMainDBCardView, GridMainDBCardViewShelve, GridMainDBTableView,
              GridMainDBTableViewTracks};
    // The captions of their levels, in view order.
    const char *const captions[GridViewCount] = {"Thumbnail view", "Cards view", "Shelve View", "Albums table view",
                                                 "Tracks view"};
    for (int number = 0; number < GridViewCount; ++number)
        FViews[size_t(number)]->SetCaption(QLatin1String(captions[number]));
    for (TGridView *view : FViews) {
        // The items were changed directly through references, so the view is told once, when its
        // list is complete. The first widget added to an empty stacked layout becomes the current
        // one, which agrees with the constructor's switch to the thumbnail view.
        view->ItemsChanged();
        FStack->addWidget(view);
        ConnectView(view);
    }
}

// Focus and activation are passed on from any view. DataChanged is passed on only from the focused
// one: four views share the releases model, so one change of rows can reach several of them, while
// the item count shown belongs to just one.
void TGridMain::ConnectView(TGridView *View)
{
    connect(View, &TGridView::FocusedRecordChanged, this, &TGridMain::FocusedRecordChanged);
    connect(View, &TGridView::RecordActivated, this, &TGridMain::RecordActivated);
    connect(View, &TGridView::DataChanged, this, [this](TGridView *Sender) {
        if (Sender == FFocusedView)
            emit DataChanged(Sender);
    });
}

TGridView *TGridMain::View(int Number) const
{
    return Number >= 0 && Number < GridViewCount ? FViews[size_t(Number)] : nullptr;
}

int TGridMain::ViewNumber(const TGridView *View) const
{
    // FViews holds no null once CreateViews is done, so a null View is not found and gives -1, as
    // a view from elsewhere does.
    const auto found = std::find(FViews.begin(), FViews.end(), View);
    return found == FViews.end() ? -1 : int(found - FViews.begin());
}

void TGridMain::SwitchView(TGridView *View)
{
    if (!View || ViewNumber(View) < 0 || View == FFocusedView)
        return;
    // Set before the signals, so that a listener asking for FocusedView or ItemCountText already
    // gets the new view's answer.
    FFocusedView = View;
    // The new view may show a data set that has not been read to its end. If it has, the first
    // tick just stops the timer again.
    FFetchTimer.start();
    FStack->setCurrentWidget(View);
    emit FocusedViewChanged(View);
    // No rows have changed, but the item count now comes from another view and has to be shown
    // again.
    emit DataChanged(View);
}

TGridItem *TGridMain::FindGridItemByFieldName(const QString &FieldName) const
{
    return FFocusedView ? FFocusedView->FindItemByFieldName(FieldName) : nullptr;
}

TFilterCriterionId TGridMain::AddFilterItem(const QString &FieldName, TFilterOperator Operator, const QVariant &Value,
                                           const QString &DisplayText)
{
    const TGridItem *item = FindGridItemByFieldName(FieldName);
    if (!item)
        return 0;
    TFilterCriteria &filter = FFocusedView->Filter();
    // Holds back the filtering until the function returns, so that adding the criterion and
    // switching the filter on filter the rows once, not twice.
    const TFilterCriteria::TUpdate update(filter);
    const TFilterCriterionId id = filter.Add(item->Name, FieldName, Operator, Value, DisplayText);
    filter.SetActive(true);
    return id;
}

void TGridMain::RemoveFilterItem(TFilterCriterionId &Criterion)
{
    if (Criterion != 0) {
        // The id does not say which view holds it, so the filters are tried in turn. Stopping at
        // the first hit relies on an id never being used in two views.
        for (TGridView *view : FViews) {
            if (view->Filter().Remove(Criterion))
                break;
        }
    }
    Criterion = 0;
}

const TFilterCriterion *TGridMain::FindFilterItem(TFilterCriterionId Criterion) const
{
    for (TGridView *view : FViews) {
        // The pointer leads into the view's own filter, so it should be used at once and not kept
        // across a change of that filter.
        if (const TFilterCriterion *found = view->Filter().Root().Find(Criterion))
            return found;
    }
    return nullptr;
}

void TGridMain::ReplaceFilterItem(TFilterCriterionId &Criterion, const QString &FieldName, TFilterOperator Operator,
                                  const QVariant &Value, const QString &DisplayText)
{
    if (!FFocusedView)
        return;
    // The focused view filters its rows once, whichever view held the old criterion.
    const TFilterCriteria::TUpdate update(FFocusedView->Filter());
    // The old criterion goes first and is gone even if no new one can be added. With a status
    // criterion in the album table and the tracks view focused, it is removed from the albums,
    // AddFilterItem finds no StatusId item and Criterion ends as 0. The update opened inside
    // AddFilterItem nests in the one above.
    RemoveFilterItem(Criterion);
    Criterion = AddFilterItem(FieldName, Operator, Value, DisplayText);
}

void TGridMain::SetStatusFilter(TFilterCriterionId &Criterion, int StatusId, const QString &StatusName)
{
    ReplaceFilterItem(Criterion, QStringLiteral("StatusId"), TFilterOperator::Equal, StatusId, StatusName);
}

void TGridMain::ClearFocusedFilter(std::initializer_list<TFilterCriterionId *> Criteria)
{
    if (!FFocusedView)
        return;
    TFilterCriteria &filter = FFocusedView->Filter();
    // Has to come before Clear, after which Contains would find nothing and the callers would keep
    // ids of criteria that are gone. Ids held by other views' filters are left as they are.
    for (TFilterCriterionId *criterion : Criteria) {
        if (criterion && filter.Contains(*criterion))
            *criterion = 0;
    }
    const TFilterCriteria::TUpdate update(filter);
    filter.Clear();
    filter.SetActive(false);
}

void TGridMain::ShowFilterBuilder()
{
    if (FFocusedView)
        FFocusedView->ShowFilterBuilder();
}

// This and the three navigation methods below answer false while no view is focused, so callers
// need no check of their own.
bool TGridMain::CanGoNext() const
{
    return FFocusedView && FFocusedView->CanGoNext();
}

bool TGridMain::CanGoPrior() const
{
    return FFocusedView && FFocusedView->CanGoPrior();
}

bool TGridMain::GoNext()
{
    return FFocusedView && FFocusedView->GoNext();
}

bool TGridMain::GoPrior()
{
    return FFocusedView && FFocusedView->GoPrior();
}

void TGridMain::SelectAll()
{
    if (FFocusedView)
        FFocusedView->SelectAll();
}

void TGridMain::ClearSelection()
{
    if (FFocusedView)
        FFocusedView->ClearSelection();
}

void TGridMain::CustomizeFocusedView()
{
    if (FFocusedView)
        FFocusedView->Customize();
}

// The number grows while the background reading adds rows; DataChanged tells when to ask again.
int TGridMain::ItemCount() const
{
    return FFocusedView ? FFocusedView->RowCount() : 0;
}

QString TGridMain::ItemCountText() const
{
    return Format(Translate(QStringLiteral("cSFmtItems")), {ItemCount()});
}

void TGridMain::ApplyThumbSize(int ThumbSize)
{
    // Keeps the index within ThumbSizeLines: -1 becomes 0 and 7 becomes 2.
    const int size = qBound(0, ThumbSize, 2);
    // Only the focused view is adjusted, so the size has to be applied again after switching to
    // the other picture view. The cards view and the tables ignore it.
    if (FFocusedView == GridMainDBThumbView) {
        GridMainDBThumbView->FindItemByFieldName(QStringLiteral("ThumbPicture"))->LinesHigh = ThumbSizeLines[size];
        GridMainDBThumbView->ItemsChanged();
    } else if (FFocusedView == GridMainDBCardViewShelve) {
        TGridCardView &shelf = *GridMainDBCardViewShelve;
        shelf.FindItemByFieldName(QStringLiteral("ThumbPicture"))->LinesHigh = ThumbSizeLines[size];
        // A copy is changed and set back, so that the tile is replaced and the colours and borders
        // stay.
        TCardStyle style = shelf.Style();
        style.BackgroundTile = ShelfPicture(size);
        shelf.SetStyle(style);
        // The cards as wide as their covers, plus 7 pixels.
        int pictureHeight = 0;
        for (const TCardPart &part : shelf.Parts()) {
            if (part.Item->Kind == TGridItemKind::Picture)
                pictureHeight = qMax(pictureHeight, part.Rect.height());
        }
        // 90 is the least width: a picture 150 high gives 157, one 60 high would give 67 and so
        // gets 90. The same 90 results when the cards have no picture part and the height stays 0.
        shelf.SetCardWidth(qMax(pictureHeight + 7, 90));
    }
}

QString TGridMain::LayoutKey()
{
    return SettingsKeyPath + QStringLiteral("\\Layout\\");
}

void TGridMain::StoreLayouts(const QString &Key) const
{
    for (const TGridView *view : FViews)
        view->StoreLayout(Key);
}

// Unfocused views are restored as well, so each has its layout before it is first shown.
void TGridMain::RestoreLayouts(const QString &Key)
{
    for (TGridView *view : FViews)
        view->RestoreLayout(Key);
}

void TGridMain::ForgetPicture(qint64 ReleaseId)
{
    // The covers are kept in the releases model, which four views share, so dropping one there
    // serves them all.
    if (ReleaseId == 0)
        FReleases->Pictures().Clear();
    else
        FReleases->Pictures().Invalidate(ReleaseId);
    // update() only schedules a repaint, so several notices in a row do not each paint the views.
    for (TGridView *view : FViews)
        view->ItemView()->viewport()->update();
}

void TGridMain::SetRibbonColors(const QColor &Background, const QColor &Text)
{
    for (TGridView *view : FViews)
        view->SetRibbonColors(Background, Text);
}

void TGridMain::SetPopupMenu(QMenu *Menu)
{
    for (TGridView *view : FViews)
        view->SetPopupMenu(Menu);
}

// The views are handed text that is already translated, so this has to run again after a change of
// language.
void TGridMain::ApplyLanguage()
{
    const QString noData = Translate(QStringLiteral("cSNoDataToDisplay"));
    for (TGridView *view : FViews) {
        view->SetNoDataText(noData);
        view->ApplyLanguage();
    }
}

void TGridMain::FetchInBackground()
{
    // Only the focused view's data set: the others are read when their view shows, so that
    // reading them never slows the view in use.
    TDataSet *dataSet = FFocusedView ? FFocusedView->DataSet() : nullptr;
    // Nothing is lost by stopping on a closed data set: opening it resets the model, and that
    // starts the timer again.
    if (!dataSet || !dataSet->Active() || dataSet->AllFetched()) {
        StopFetching();
        return;
    }
    // Stopped while a failure is shown, so that the message's own event loop does not read
    // again. The views keep the rows read so far; the user learns why the rest is missing.
    FFetchTimer.stop();
    // One step for each tick: 2500 unread rows take at least three steps of up to 1000, with
    // events handled in between. After a failure nothing is tried again until a reset, a switch of
    // view or a kept statement starts the timer.
    if (GuardHandler(this, [&] { dataSet->FetchMore(BackgroundFetchRows); }))
        FFetchTimer.start();
    else
        StopFetching();
}

void TGridMain::StopFetching()
{
    // The caller may have stopped the timer already, but a reset or a kept statement can have
    // started it again during the read or while its error was shown.
    FFetchTimer.stop();
    // A half-read statement keeps the file locked against other programs' writes; the data
    // sets keep their rows and read on from there when asked for more.
    FModule.ADConnection.ReleaseClientStatements();
}

void TGridMain::ShowReadError(const QString &Message)
{
    // A scrolling view asks for more rows again and again: one message at a time.
    if (FShowingReadError)
        return;
    // The message box runs its own event loop, in which further queued errors arrive; they meet
    // the flag and are dropped, not shown later. The rollback clears the flag however the function
    // is left.
    const QScopedValueRollback showing(FShowingReadError, true);
    MessageDlgZR(this, Message, QString(), mtError, mbOK);
}
