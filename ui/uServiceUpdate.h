#pragma once
// The main window's questions to the service-definition updater. Until the updater exists,
// the definitions are never due and running the updater does nothing.

// True when the service definitions should be updated now.
bool IsServiceUpdateDue();
// Runs the updater dialog; CompareVersions first asks the update server whether a newer
// version exists.
void RunServiceUpdater(bool CompareVersions);
