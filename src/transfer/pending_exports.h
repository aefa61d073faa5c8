#pragma once

// The settings' port table as the web data service's exports see it.

// Export files waiting for the web data service: the "*.txt" files of the
// folder (null: "FTP2AutoExport" in the data folder); 0 without looking when
// no enabled port row has connection kind 20. A missing folder counts 0.
int CountPendingExports(const char* folder);

// The index 0-31 of the last port row that is enabled (1) with connection
// kind 19, the web data service; -1 when there is none.
int FindHarborixConnection();
