/*
 * Builds the tables of callbacks that the advanced-download loop, the calibration value entry and
 * the downloaded-data dialog call through, each slot wrapping one real dialog or operation. Most
 * slots construct a dialog on the stack, run it modally and return its result or whether it ended
 * with OK; a few slots hold free functions directly. Operations that take no session argument
 * reach the process-wide session through GetSession, so they see whatever session the active
 * export call frame has acquired, or null.
 */
#include "entry/download_dialogs.h"

#include <algorithm>
#include <vector>

#include "common/gprs_test.h"
#include "common/word_text.h"
#include "comms_dialogs/downloaded_signal_strength_dialog.h"
#include "comms_dialogs/firmware_check.h"
#include "comms_dialogs/logger_link_dlg.h"
#include "entry/export_frame.h"
#include "entry/parameter_display.h"
#include "operations/chirp_list_dlg.h"
#include "operations/radio_operations.h"
#include "operations/run_calibration_operation.h"
#include "operations/calibration_entry_operation.h"
#include "operations/channel_value_query_dlg.h"
#include "operations/instant_values_dlg.h"
#include "operations/modem_network_test_dlg.h"
#include "operations/readings_test_dlg.h"
#include "params/model/logger_session.h"
#include "transfer/calibration_write_session_dlg.h"
#include "transfer/parameter_write_session_dlg.h"
#include "transfer/type12_upload_session_dlg.h"
#include "transfer/upload_dlg.h"
#include "transfer/upload_to_ftp_dlg.h"
#include "wizards/select_recording_dlg.h"

namespace {
constexpr int kTextCalibrationWriting = 1372;
}  // namespace

CalibrationEntryServices EntryCalibrationServices() {
  CalibrationEntryServices s;
  s.runLink = RunCalibrationEntryLink;
  s.writeBytes = RunCalibrationByteWrites;
  s.parameterWrite = [](ConnectionJob& job, const ParameterImage& working) {
    ParameterWriteChoice choice{};
    // Only the third action entry is set; the value-initialised choice leaves every other entry
    // zero, and the session dialog decides what that entry selects.
    choice.actions[2] = 1;
    CParameterWriteSessionDlg session(&choice, 0, "", &job, &working, nullptr);
    return session.DoModal();
  };
  // The channel modes alone, with no clock offset, time zone or SIM number.
  s.type12Upload = [](ConnectionJob& job, CLoggerSession& session) {
    UploadChoice12 choice{};
    choice.channelModeFlag = 1;
    // No time zone and no parent window; the dialog's modal result is what the calibration entry
    // receives.
    CType12UploadSessionDlg upload(&choice, 0, CUploadDlg::kNoTimeZone, nullptr, &job, nullptr, session);
    return upload.DoModal();
  };
  s.recordWrite = [](ConnectionJob& job, const std::vector<EntryRecordWrite>& records) {
    // Each entry-side record is converted to the write session's layout, with its index narrowed
    // to 32 bits and its bytes copied into the fixed data array, so each record must fit that
    // array.
    std::vector<CalibrationRecordWrite> list(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      list[i].index = static_cast<std::int32_t>(records[i].index);
      std::copy(records[i].record.begin(), records[i].record.end(), list[i].data);
    }
    // The count and pointer stay valid for the whole modal run because list lives until this
    // lambda returns.
    CCalibrationWriteSessionDlg session(&job, static_cast<std::int32_t>(list.size()), list.data(),
                                        WordText(kTextCalibrationWriting), nullptr);
    return session.DoModal();
  };
  return s;
}

AdvancedDownloadServices DefaultAdvancedDownloadServices() {
  AdvancedDownloadServices s;
  s.runLoggerLink = [](ConnectionJob& job, CLoggerSession& session, bool wantDecodedPath) {
    CLoggerLinkDlg dialog(&job, &session, nullptr);
    LinkOutcome outcome;
    // ok is true only for IDOK; the line speed and path are then read from the dialog's engine,
    // and when there is none they stay 0 and empty.
    outcome.ok = dialog.DoModal() == ui::IDOK;
    if (CLoggerProtocol* engine = dialog.commsWindow()) {
      outcome.lineSpeed = engine->baudRate();
      // The engine's CloseDecodedFile is called only when the caller asked for the path, and its
      // result becomes that path.
      if (wantDecodedPath) outcome.decodedPath = engine->CloseDecodedFile();
    }
    return outcome;
  };
  s.checkFirmware = [](ConnectionJob& job, CLoggerSession& session) {
    // The check reads the session's working image, which holds whatever the preceding parameter
    // read left there.
    return CheckLoggerFirmware(job, session.GetWorkingImage(), nullptr);
  };
  s.runDownloadedData = [](ui::ImageList* images, COfficeNameTable*, ConnectionJob& job, CLoggerSession& session,
                           const std::string& path) {
    return RunDownloadedDataDialog(&session, images, &job, path.c_str(), DefaultDownloadedDataServices());
  };
  // This default uses only the path; the text buffer, image list, offices and job are ignored.
  s.runSignalStrengthData = [](char*, ui::ImageList*, COfficeNameTable*, ConnectionJob&, const std::string& path) {
    RunDownloadedSignalStrengthDialog(path.c_str());
  };
  s.selectRecording = [](ConnectionJob& job) {
    CSelectRecordingDlg dialog(&job, nullptr);
    return dialog.DoModal() == ui::IDOK;
  };
  s.calibration = [](ConnectionJob& job, CLoggerSession& session) { RunCalibrationOperation(job, session); };
  s.runChirpList = RunChirpListDialog;
  s.chirpZeroTransducer = RunChirpZeroTransducer;
  s.zeroTransducer = [](ConnectionJob& job, CLoggerSession& session, int channel) {
    RunZeroTransducer(job, session, channel);
  };
  s.modemNetworkTest = [](ConnectionJob& job, CLoggerSession& session) {
    CModemNetworkTestDlg dialog(&job, &session, nullptr);
    dialog.DoModal();
  };
  s.readingsTest = [](ConnectionJob& job, CLoggerSession& session) {
    CReadingsTestDlg dialog(&job, &session, nullptr);
    dialog.DoModal();
  };
  // These take the session from GetSession rather than an argument, so they work on the session
  // held by the current export frame.
  s.channelValueQuery = [](ConnectionJob& job) { RunChannelValueQueryOperation(&job, GetSession()); };
  s.instantValues = [](ConnectionJob& job) { RunInstantValuesOperation(&job, GetSession()); };
  s.calibrationEntry = [](ConnectionJob& job) {
    // A fresh calibration table is built on each call, and the operation's result is returned so
    // that 0 can end the loop.
    return RunCalibrationEntryOperation(&job, GetSession(), EntryCalibrationServices());
  };
  s.displayParameters = DisplayParametersForType;
  s.showSessionParameters = [](ui::ImageList* images, ConnectionJob& job) { ShowSessionParameters(images, &job); };
  s.runGprsTest = RunGprsTest;
  return s;
}

DownloadedDataServices DefaultDownloadedDataServices() {
  DownloadedDataServices s;
  s.showParameters = [](ParameterImage* image, int type, ui::ImageList* images, ConnectionJob* job) {
    // The downloaded-data dialog's parameter display passes 1 for all four option flags and
    // forwards its display result nowhere.
    DisplayParametersForType(image, type, images, 1, 1, 1, 1, job);
  };
  s.uploadPendingExports = [] {
    CUploadToFTPDlg prompt(nullptr);
    prompt.DoModal();
  };
  return s;
}
