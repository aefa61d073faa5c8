#pragma once

// The settings' port table as the web data service's exports see it.

// Export files waiting for the web data service: the "*.txt" files of the
// folder (null: "FTP2AutoExport" in the data folder); 0 without looking when
// no enabled port row has connection kind 20. A missing folder counts 0.
int CountPendingExports(const char* folder);

#include <cstdint>
#include <string>

// The export folder, "FTP2AutoExport" of the data folder ("" outside calls).
std::string GetExportFolder();

// The FTP export record, respectively the web-service record, of the first
// port row with connection kind 20 whose enabled byte is not 0; null when
// there is none (or outside calls). They point into the settings block.
std::uint8_t* FindExportFtpTarget();
std::uint8_t* FindExportHttpTarget();

// The index 0-31 of the last port row that is enabled (1) with connection
// kind 19, the web data service; -1 when there is none.
int FindHarborixConnection();
