#pragma once

#include <cstdint>
#include <string>

// Where the web data service's export files wait ("FTP2AutoExport" in the
// data folder) and the settings' records of the export destination: the
// first enabled port-table row of connection kind 20.
std::string GetExportFolder();
// The row's 376-byte FTP export record, or null when no row is enabled. It
// points into the settings block: the post stores its address back lower-cased.
std::uint8_t* FindExportFtpTarget();
// The row's 503-byte web-service record, or null.
std::uint8_t* FindExportHttpTarget();

// Export files waiting for the web data service: the "*.txt" files of the
// folder (null: the export folder); 0 without looking when no enabled port
// row has connection kind 20. A missing folder counts 0.
int CountPendingExports(const char* folder);
