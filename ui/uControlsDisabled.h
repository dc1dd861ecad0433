#pragma once
// Display updates of data sets suspended for a scope, resumed whatever happens. Resuming
// lets the details follow the rows reached meanwhile, which reads the collection: a failure
// there is shown (owned by Owner), never thrown out of the destructor.

#include "core/db/TDataSet.h"
#include "ui/uHandlerGuard.h"

#include <initializer_list>
#include <vector>

class TControlsDisabled
{
public:
    TControlsDisabled(QWidget *Owner, std::initializer_list<TDataSet *> DataSets) : FOwner(Owner), FDataSets(DataSets)
    {
        for (TDataSet *each : FDataSets)
            each->DisableControls();
    }
    ~TControlsDisabled()
    {
        for (TDataSet *each : FDataSets)
            GuardHandler(FOwner, [each] { each->EnableControls(); });
    }
    TControlsDisabled(const TControlsDisabled &) = delete;
    TControlsDisabled &operator=(const TControlsDisabled &) = delete;

private:
    QWidget *FOwner;
    std::vector<TDataSet *> FDataSets;
};
