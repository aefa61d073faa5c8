#pragma once

// The real dialogs the advanced-download loop and the downloaded-data dialog
// reach, installed as their defaults. Tests put stand-ins in their place.

#include "comms/dialogs/downloaded_data_dlg.h"
#include "entry/advanced_download.h"
#include "operations/calibration_entry_operation.h"

// The loop's table with the logger link dialog, the firmware check and the
// downloaded-data and signal-strength dialogs; the entries whose work is not
// built stay empty.
AdvancedDownloadServices DefaultAdvancedDownloadServices();

// The calibration value entry's dialogs with its follow-up sessions: the
// parameter write session and the calibration record write session. The
// type-12 family upload is not built and stays empty.
CalibrationEntryServices EntryCalibrationServices();

// The downloaded-data dialog's ways up: the parameter display and the upload
// prompt of waiting export files.
DownloadedDataServices DefaultDownloadedDataServices();
