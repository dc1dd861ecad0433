#pragma once
// Display updates of data sets suspended for a scope, resumed whatever happens.

#include "core/db/TDataSet.h"

#include <initializer_list>
#include <vector>

class TControlsDisabled
{
public:
    explicit TControlsDisabled(std::initializer_list<TDataSet *> DataSets) : FDataSets(DataSets)
    {
        for (TDataSet *each : FDataSets)
            each->DisableControls();
    }
    ~TControlsDisabled()
    {
        for (TDataSet *each : FDataSets)
            each->EnableControls();
    }
    TControlsDisabled(const TControlsDisabled &) = delete;
    TControlsDisabled &operator=(const TControlsDisabled &) = delete;

private:
    std::vector<TDataSet *> FDataSets;
};
