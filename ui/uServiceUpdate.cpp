/*
 * Placeholder bodies: the check answers no, the run returns at once.
 */
#include "ui/uServiceUpdate.h"

bool IsServiceUpdateDue()
{
    return false;
}

void RunServiceUpdater(bool /*CompareVersions*/)
{
}
