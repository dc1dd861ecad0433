#pragma once
// The main window's grid: the five views of the collection, one shown at a time, over the
// database module's releases and tracks. Numbered as the CurrentView setting:
//   0 GridMainDBThumbView        thumbnails        (qReleasesMain)
//   1 GridMainDBCardView         cards             (qReleasesMain)
//   2 GridMainDBCardViewShelve   shelf             (qReleasesMain)
//   3 GridMainDBTableView        album table       (qReleasesMain)
//   4 GridMainDBTableViewTracks  tracks table      (qTracksAll)
// Each view keeps its own filter; criteria are added to the focused view and removed by
// their identity wherever they are. The focused view's data set is read to its end in the
// background, so a view shows its first rows at once and counts every row soon after; when
// that reading stops, no data set is left holding a read lock on the file.

#include "ui/widgets/grid/TFilterCriteria.h"

#include <array>
#include <memory>

#include <QStringList>
#include <QTimer>
#include <QWidget>

class QMenu;
class QStackedLayout;
class TDataModuleMain;
class TDataSet;
class TField;
class TGridCardView;
class TGridDisplayModel;
class TGridTableView;
class TGridView;
struct TGridItem;

inline constexpr int GridViewCount = 5;

class TGridMain : public QWidget
{
    Q_OBJECT
public:
    explicit TGridMain(TDataModuleMain &Module, QWidget *Parent = nullptr);
    ~TGridMain() override;

    TGridCardView *GridMainDBThumbView = nullptr;
    TGridCardView *GridMainDBCardView = nullptr;
    TGridCardView *GridMainDBCardViewShelve = nullptr;
    TGridTableView *GridMainDBTableView = nullptr;
    TGridTableView *GridMainDBTableViewTracks = nullptr;

    // The five views by their number (0 to 4); nullptr outside.
    TGridView *View(int Number) const;
    int ViewNumber(const TGridView *View) const;
    TGridView *FocusedView() const { return FFocusedView; }
    // Shows View and makes it the focused view.
    void SwitchView(TGridView *View);

    // The first item of the focused view bound to FieldName (exact), or nullptr.
    TGridItem *FindGridItemByFieldName(const QString &FieldName) const;
    // Adds a criterion on the focused view's item bound to FieldName and switches the
    // filter on; 0 (nothing added) when the view has no such item.
    TFilterCriterionId AddFilterItem(const QString &FieldName, TFilterOperator Operator, const QVariant &Value,
                                     const QString &DisplayText);
    // Removes the criterion Criterion names from the filter of whichever view holds it;
    // Criterion is 0 afterwards in every case.
    void RemoveFilterItem(TFilterCriterionId &Criterion);
    // The criterion Criterion names, in whichever view's filter it is; nullptr when none holds it.
    const TFilterCriterion *FindFilterItem(TFilterCriterionId Criterion) const;
    // Replaces the criterion Criterion names, wherever it is, by one on the focused view's item
    // bound to FieldName; Criterion names the new one (0 when the view has no such item).
    void ReplaceFilterItem(TFilterCriterionId &Criterion, const QString &FieldName, TFilterOperator Operator,
                           const QVariant &Value, const QString &DisplayText);
    // The status filter: replaces the criterion Criterion names by one on StatusId equal to
    // StatusId, shown as StatusName. Criterion names the new one (0 when the focused view
    // has no status item).
    void SetStatusFilter(TFilterCriterionId &Criterion, int StatusId, const QString &StatusName);
    // Removes every criterion of the focused view's filter and switches it off; the
    // references in Criteria that named one of them are cleared.
    void ClearFocusedFilter(std::initializer_list<TFilterCriterionId *> Criteria);

    // Opens the filter builder on the focused view's whole filter.
    void ShowFilterBuilder();

    // Navigation on the focused view (for the editors moving through the records).
    bool CanGoNext() const;
    bool CanGoPrior() const;
    bool GoNext();
    bool GoPrior();
    void SelectAll();
    void ClearSelection();
    // Opens the focused view's customization.
    void CustomizeFocusedView();

    // Rows the focused view shows after filtering, and the text of status panel 0.
    int ItemCount() const;
    QString ItemCountText() const;

    // The thumbnail size (0 small, 1 medium, 2 large) for the focused view: the picture
    // rows of the thumbnail and shelf views, and the shelf pictures.
    void ApplyThumbSize(int ThumbSize);
    // The key under which the views keep their layouts: settings key + "\Layout\".
    static QString LayoutKey();
    void StoreLayouts(const QString &Key) const;
    void RestoreLayouts(const QString &Key);

    // Drops the decoded cover of a release (0: of every release), so that the views read it
    // again; the data module's thumbnail notice calls it (a refresh cannot tell that a
    // stored picture changed).
    void ForgetPicture(qint64 ReleaseId);
    void SetRibbonColors(const QColor &Background, const QColor &Text);
    void SetPopupMenu(QMenu *Menu);
    // The views' texts: the no-data text and the grid's own texts.
    void ApplyLanguage();

signals:
    void FocusedViewChanged(TGridView *View);
    void FocusedRecordChanged(TGridView *View, int PreviousRecord, int NewRecord);
    // The focused view's rows changed (ItemCountText is to be shown again).
    void DataChanged(TGridView *View);
    void RecordActivated(TGridView *View);

private:
    void CreateViews();
    void ConnectView(TGridView *View);
    void FetchInBackground();
    void StopFetching();
    // A read the views asked for failed.
    void ShowReadError(const QString &Message);

    TDataModuleMain &FModule;
    std::unique_ptr<TGridDisplayModel> FReleases;
    std::unique_ptr<TGridDisplayModel> FTracks;
    std::array<TGridView *, GridViewCount> FViews{};
    TGridView *FFocusedView = nullptr;
    QStackedLayout *FStack = nullptr;
    QTimer FFetchTimer;
    bool FShowingReadError = false;
};

// The data set a view shows; nullptr for no view.
TDataSet *GetViewDataSet(const TGridView *View);

// The fields the keyword search may use, sorted, compared without regard to case.
const QStringList &SearchableFields();
// DataSet's fields, in field order, whose names are searchable (the "search by" list of a view).
QList<const TField *> SearchableFieldsOf(const TDataSet &DataSet);
// Their display labels.
QStringList SearchableFieldLabels(const TDataSet &DataSet);
