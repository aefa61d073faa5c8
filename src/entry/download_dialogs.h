#pragma once

// The real dialogs the advanced-download loop and the downloaded-data dialog
// reach, installed as their defaults. Tests put stand-ins in their place.

#include "comms_dialogs/downloaded_data_dlg.h"
#include "entry/advanced_download.h"
#include "operations/calibration_entry_operation.h"

// The loop's table: the logger link dialog, the firmware check, the
// downloaded-data and signal-strength dialogs, the recording choice, the
// operations of the advanced actions, the parameter display and the GPRS test.
AdvancedDownloadServices DefaultAdvancedDownloadServices();

// The calibration value entry's link and byte writes with its follow-up
// sessions: the type-12 family upload, the parameter write session and the
// calibration record write session.
CalibrationEntryServices EntryCalibrationServices();

// The downloaded-data dialog's ways up: the parameter display and the upload
// prompt of waiting export files.
DownloadedDataServices DefaultDownloadedDataServices();
