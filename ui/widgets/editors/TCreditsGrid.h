#pragma once
// The credits of a release or a track: musician and instrument, edited in place (the
// instrument from its dictionary), several rows selectable.

#include <QTableView>

#include <memory>

class TDataSet;
class TDataSetModel;
class TGridDisplayModel;
class TRepositoryItemDelegate;

class TCreditsGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TCreditsGrid(TDataSetModel *Source, QWidget *Parent = nullptr);
    ~TCreditsGrid() override;

    TDataSet *DataSet() const;
    // Data set rows of the selected cells, ascending.
    QList<int> SelectedRows() const;
    // Deletes the selected rows (their keys are taken first, so the deletes cannot shift
    // onto other rows); a pending edit is cancelled first.
    void DeleteSelected();
    // Starts editing the musician of the current row (after Add).
    void EditCurrentMusician();
    // Shown in the empty grid.
    void SetNoDataText(const QString &Text);
    const QString &NoDataText() const { return FNoDataText; }

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    void ShowColumns();

    std::unique_ptr<TGridDisplayModel> FDisplay;
    std::unique_ptr<TRepositoryItemDelegate> FDelegate;
    QString FNoDataText;
};
