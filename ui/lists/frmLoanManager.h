#pragma once
// All loans in one editable grid with a computed status column, filtered by status, printed,
// and everything done while the window is open kept in one transaction level of its own
// (nested when opened from another window's level): Save and close commits it, Cancel rolls
// it back and reads the loans again.

#include <memory>

#include "ui/frmRibbonEditor.h"

class QPagedPaintDevice;
class TGridDisplayModel;
class TGridTableView;
class TRibbonGroup;
class TTransactionLevel;

class TLoanManagerForm : public TRibbonEditorForm
{
    Q_OBJECT
public:
    explicit TLoanManagerForm(QWidget *Owner);
    ~TLoanManagerForm() override;

    bool IsModified() const override;

    TGridTableView *GridDBTableView = nullptr;
    QLabel *StatusPanelItems = nullptr; // the item count
    TRibbonGroup *BarFilter = nullptr;
    QAction *actSaveAndClose = nullptr;
    QAction *actCancel = nullptr;
    QAction *actAddLoan = nullptr;
    QAction *actRemoveSelected = nullptr;
    QAction *actEditFriends = nullptr;
    QAction *actShowAllLoans = nullptr;
    QAction *actShowOnLoan = nullptr;
    QAction *actShowReturnedLoans = nullptr;
    QAction *actShowOverdueLoans = nullptr;
    QAction *actAdvancedFilter = nullptr; // the filter group's caption button
    QAction *actCustomizeColumns = nullptr;
    QAction *actPrint = nullptr;
    QAction *actQuickPrint = nullptr;
    QAction *actPrintPreview = nullptr;

    // Paints the grid's report on Device with the loan list's page set-up.
    void PrintGrid(QPagedPaintDevice &Device);

protected:
    void SaveAndClose() override;
    void CancelQuiet() override;
    void CloseUnmodified() override;

private:
    void CreateActions();
    void CreateRibbon();
    void CreateGrid();
    void ApplyLanguage();
    void UpdateItemCount();

    void actAddLoanExecute();
    void actRemoveSelectedExecute();
    void actCancelExecute();
    void actEditFriendsExecute();
    void ShowLoans(int Status); // -1: all, else a TLoanStatus
    void CancelUntouchedNewLoan();
    void actPrintExecute();
    void actQuickPrintExecute();
    void actPrintPreviewExecute();

    TGridDisplayModel *FDisplay = nullptr;
    std::unique_ptr<TTransactionLevel> FTransaction;
};
