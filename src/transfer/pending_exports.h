#pragma once

// The settings' port table as the web data service's exports see it.

#include "store/export_targets.h"  // CountPendingExports, the export folder and its destinations

// The index 0-31 of the last port row that is enabled (1) with connection
// kind 19, the web data service; -1 when there is none.
int FindHarborixConnection();
