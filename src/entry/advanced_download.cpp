/*
 * Runs the advanced download loop. A download-options dialog is shown again and again, and each
 * accepted choice is dispatched on the job's action code. Actions for radio loggers (type 73) go
 * through the chirp list and the transceiver reading dialog; other actions read over the local
 * link or are handed to a services table. The services table is a function-local static that
 * starts with the defaults and can be replaced through SetAdvancedDownloadServices, and every
 * link, display and test dialog is reached only through it. Before dispatch, types whose type is
 * set by the download are identified with a link read, and the read block becomes the session's
 * working image. The loop ends on cancel or when a dispatched action returns 0; failed reads and
 * the test actions show the options again.
 */
#include "entry/advanced_download.h"

#include <memory>
#include <utility>

#include "common/connection_job.h"
#include "common/decoded_file.h"
#include "common/logger_type_table.h"
#include "common/parameter_image.h"
#include "common/retry_stdio_file.h"
#include "common/word_text.h"
#include "comms/command_files.h"
#include "comms_dialogs/download_options_dlg.h"
#include "comms_dialogs/usb_tranceiver_comms_dialog.h"
#include "entry/download_dialogs.h"
#include "entry/exports.h"
#include "params/model/job_from_location.h"
#include "params/model/logger_session.h"
#include "platform/text.h"
#include "platform/ui/message_box.h"
#include "store/channel_series_writer.h"
#include "store/type_set.h"

namespace {

// The static is built with the defaults on first use; SetAdvancedDownloadServices assigns over it.
AdvancedDownloadServices& Services() {
  static AdvancedDownloadServices services = DefaultAdvancedDownloadServices();
  return services;
}

constexpr int kRadioType = 73;
// The action code used for the identification read when the kept action is not in
// kIdentifyAsParameterRead.
constexpr std::uint32_t kIdentifyOnly = 17;

// Types whose actions read the logger over the local line.
constexpr TypeSet kParameterTypes{{1, 6}, {10, 15}, {48, 53}, 56, 57, {60, 63}, {65, 69}, 71, 72, 75, 77,
                                  79,     {81, 84}, {144, 146}, 255};
constexpr TypeSet kRecordingChoiceTypes{12, 13, 56, 60, 65, 68, 81, 82, 84};
constexpr TypeSet kRecordingTypes{{1, 6}, {10, 15}, {48, 53}, 56, 57, {60, 63}, {65, 69},
                                  71,     72,       75,       77, 81, 82,       84,       {144, 146}, 255};
constexpr TypeSet kDataTypes{{1, 6}, {10, 15}, {50, 52}, 56, {60, 63}, {65, 69}, 72};
// Types that the network and signal-strength actions refuse.
constexpr TypeSet kNoNetworkTests{14, 15};
// The identification step reads only the type for these actions.
constexpr TypeSet kIdentifyAsParameterRead{6, 8, 9, 13};

// Word-text ids for the message boxes' texts and captions.
constexpr int kTextNotForType = 580;
constexpr int kCaptionNotForType = 1110;
constexpr int kTextNoAnalogue = 1124;
constexpr int kCaptionNoAnalogue = 1146;

bool RunChirpList(ConnectionJob& job, CLoggerSession& session) {
  std::uint32_t chosen = 0;
  // The chosen logger becomes job.radioLogger only when the list returns true; on cancel the job
  // keeps its previous radio logger.
  if (!Services().runChirpList(job, session, chosen)) return false;
  job.radioLogger = chosen;
  return true;
}

void DisplayParameters(ui::ImageList* images, ConnectionJob& job, CLoggerSession& session) {
  Services().displayParameters(&session.GetWorkingImage(), job.loggerType, images, 1, 1, 1, 1, &job);
}

// --- shared steps ------------------------------------------------------------

// The block the link or transceiver dialog read becomes the working image.
void TakeReadBlock(CLoggerSession& session) {
  session.SetWorkingImage(session.Image());
}

// After an identified read: the job takes the session's type when it differs
// (with its channel count and the line speed that worked).
void TakeIdentifiedType(ConnectionJob& job, const CLoggerSession& session, std::uint32_t lineSpeed) {
  const int type = session.GetTypeCode();
  // An unknown job type is always replaced. A known type that matches the session leaves the job
  // as it is, speed included.
  if (job.loggerType != kUnknownLoggerType && job.loggerType == type) return;
  job.loggerType = static_cast<std::uint8_t>(type);
  job.channelCount = TypeChannelCount(type);
  job.baudRate = lineSpeed;
  job.baudIndex = static_cast<std::uint8_t>(BaudRateToIndex(lineSpeed));
}

void NotForThisType() {
  ui::MessageBox(static_cast<ui::Window*>(nullptr), WordText(kTextNotForType), WordText(kCaptionNotForType),
                 ui::MB_OK | ui::MB_ICONERROR);
}

// A radio logger's session through the transceiver; true on OK.
bool RunTransceiver(ConnectionJob& job, CLoggerSession& session, std::vector<std::uint8_t>* data,
                    std::string* decodedPath) {
  // Mode 1 with no parent window. The dialog reads the data memory only when the job's action code
  // is 1.
  CUSBTranceiverCommsDialog dialog(&job, &session, 1, nullptr);
  if (dialog.DoModal() != ui::IDOK) return false;
  if (data) *data = dialog.GetData();
  // The path is taken only when the dialog has a link; CloseDecodedFile is called on that link to
  // obtain it.
  if (decodedPath && dialog.link()) *decodedPath = dialog.link()->CloseDecodedFile();
  return true;
}

// The link read of a data action: the downloaded-data dialog gets its file.
int ReadAndStore(ui::ImageList* images, COfficeNameTable* offices, ConnectionJob& job, CLoggerSession& session,
                 int& result) {
  const LinkOutcome link = Services().runLoggerLink(job, session, true);
  // Returning 1 makes Dispatch show the options again; 0 ends the loop.
  if (!link.ok) return 1;
  TakeIdentifiedType(job, session, link.lineSpeed);
  result = Services().runDownloadedData(images, offices, job, session, link.decodedPath);
  return 0;
}

// Writes the key of the session's location into the host's buffer.
void WriteLocationKey(char* buffer, const CLoggerSession& session) {
  const char* zone = session.GetIdString(0);
  const char* location = session.GetIdString(2);
  if (!buffer || !zone || !location || !*zone || !*location) return;
  // The key is id string 0 followed by id string 2, so "A1" and "0042" give "A10042". Nothing is
  // written when either is missing or empty.
  text::CopyText(buffer, kLocationKeyBufferSize, std::string(zone) + location);
}

}  // namespace

void SetAdvancedDownloadServices(AdvancedDownloadServices services) {
  Services() = std::move(services);
}
const AdvancedDownloadServices& GetAdvancedDownloadServices() {
  return Services();
}

// --- the actions ---------------------------------------------------------------

int DownloadParametersAction(ui::ImageList* images, ConnectionJob& job, CLoggerSession& session) {
  // Type 73 is read through the transceiver. Its actions return 0 whether or not the dialog
  // succeeded, which ends the loop.
  if (job.loggerType == kRadioType) {
    // A cancelled choice of logger ends the action: no session with a logger
    // the user did not pick.
    if (!RunChirpList(job, session)) return 0;
    if (RunTransceiver(job, session, nullptr, nullptr)) {
      TakeReadBlock(session);
      DisplayParameters(images, job, session);
    }
    return 0;
  }
  // Types outside the set return 0, ending the loop with no read.
  if (!kParameterTypes.Has(job.loggerType)) return 0;
  const LinkOutcome link = Services().runLoggerLink(job, session, false);
  if (!link.ok) return 1;
  TakeIdentifiedType(job, session, link.lineSpeed);
  // The speed is set here even when TakeIdentifiedType returned early, so the line speed that
  // worked is always kept.
  job.baudRate = link.lineSpeed;
  job.baudIndex = static_cast<std::uint8_t>(BaudRateToIndex(link.lineSpeed));
  TakeReadBlock(session);
  // The working image is set before page 1 is applied, and the firmware check comes before the
  // parameters are displayed.
  session.ApplyPage1();
  Services().checkFirmware(job, session);
  DisplayParameters(images, job, session);
  return 0;
}

int DownloadRecordingAction(ui::ImageList* images, COfficeNameTable* offices, ConnectionJob& job,
                            CLoggerSession& session, int& result) {
  result = 0;
  if (job.loggerType == kRadioType) {
    if (!RunChirpList(job, session)) return 0;
    std::vector<std::uint8_t> data;
    std::string path;
    // A cancelled dialog or empty data ends the action with result left at 0.
    if (!RunTransceiver(job, session, &data, &path) || data.empty()) return 0;
    TakeReadBlock(session);
    // The downloaded-data dialog runs only after the radio download is written to the decoded
    // path.
    if (decoded_file::WriteRadioDownload(path, data))
      result = Services().runDownloadedData(images, offices, job, session, path);
    return 0;
  }
  if (kRecordingChoiceTypes.Has(job.loggerType)) {
    // A cancelled recording choice returns 1, so the options are shown again.
    if (!Services().selectRecording(job)) return 1;
  }
  if (!kRecordingTypes.Has(job.loggerType)) return 0;
  return ReadAndStore(images, offices, job, session, result);
}

int DownloadDataAction(ui::ImageList* images, COfficeNameTable* offices, ConnectionJob& job,
                       CLoggerSession& session, int& result) {
  result = 0;
  if (!kDataTypes.Has(job.loggerType)) return 0;
  return ReadAndStore(images, offices, job, session, result);
}

int SignalStrengthAction(ui::ImageList* images, COfficeNameTable* offices, ConnectionJob& job,
                         CLoggerSession& session, char* textBuffer) {
  if (kNoNetworkTests.Has(job.loggerType)) {
    NotForThisType();
    return 1;
  }
  const LinkOutcome link = Services().runLoggerLink(job, session, true);
  if (!link.ok) return 1;
  Services().runSignalStrengthData(textBuffer, images, offices, job, link.decodedPath);
  return 0;
}

void ModemNetworkTestAction(ConnectionJob& job, CLoggerSession& session) {
  Services().modemNetworkTest(job, session);
}

void ReadingsMonitorAction(ConnectionJob& job, CLoggerSession& session) {
  if (kNoNetworkTests.Has(job.loggerType)) {
    NotForThisType();
    return;
  }
  Services().readingsTest(job, session);
}

void ZeroTransducerAction(ConnectionJob& job, CLoggerSession& session) {
  if (job.loggerType != kRadioType) {
    // Other types zero the transducer through the service with channel −1.
    Services().zeroTransducer(job, session, -1);
    return;
  }
  if (!RunChirpList(job, session)) return;
  // Action 0 makes the dialog read only the parameter blocks, not the data memory.
  job.actionCode = 0;
  if (!RunTransceiver(job, session, nullptr, nullptr)) return;
  TakeReadBlock(session);
  const ParameterImage& image = session.GetWorkingImage();
  const BlockSpan block(image.blockArea, sizeof image.blockArea);
  CChannelSeriesWriter writer;
  int analogue = -1;
  for (int channel = 0; channel < job.channelCount; ++channel) {
    const int inputClass = writer.GetChannelInputClass(kRadioType, block, channel, 0, nullptr);
    // Input classes 0, 2 and 3 count as analogue, and the last such channel is the one used.
    if (inputClass == 0 || inputClass == 2 || inputClass == 3) analogue = channel;
  }
  if (analogue < 0) {
    ui::MessageBox(static_cast<ui::Window*>(nullptr), WordText(kTextNoAnalogue), WordText(kCaptionNoAnalogue),
                   ui::MB_OK | ui::MB_ICONWARNING);
    return;
  }
  // Action code 7 is set for the zeroing service; the job keeps that code afterwards.
  job.actionCode = 7;
  Services().chirpZeroTransducer(job, session, analogue);
}

// --- the loop ------------------------------------------------------------------

namespace {

// One action; false ends the loop.
bool Dispatch(ui::ImageList* images, COfficeNameTable* offices, ConnectionJob& job, CLoggerSession& session,
              char* locationKey, int& result) {
  const AdvancedDownloadServices& s = Services();
  // Reads whose action returns 0 end the loop; other actions keep it going. Codes 14 and any
  // unlisted code do nothing and keep it going.
  switch (job.actionCode) {
    case 0:
      return DownloadParametersAction(images, job, session) != 0;
    case 1:
      return DownloadRecordingAction(images, offices, job, session, result) != 0;
    case 2:
    case 3:
      return DownloadDataAction(images, offices, job, session, result) != 0;
    case 4:
      s.showSessionParameters(images, job);
      return true;
    case 5:
      ModemNetworkTestAction(job, session);
      return true;
    case 6:
      s.instantValues(job);
      return true;
    case 7:
      s.calibration(job, session);
      return true;
    case 8:
      ZeroTransducerAction(job, session);
      return true;
    case 9:
      s.channelValueQuery(job);
      return true;
    case 10:
      return SignalStrengthAction(images, offices, job, session, locationKey) != 0;
    case 11:
    case 12:
      ReadingsMonitorAction(job, session);
      return true;
    case 13:
    case 16:
      return s.calibrationEntry(job) != 0;
    case 15:
      s.runGprsTest(job);
      return true;
    default:
      return true;
  }
}

}  // namespace

std::intptr_t RunAdvancedDownload(ui::ImageList* imageList, COfficeNameTable* officeNames,
                                  CLoggerSession* session, ConnectionJob* job, char* locationKey,
                                  int calibration) {
  // Without a session nothing is shown and 0 is returned.
  if (!session) return 0;
  std::unique_ptr<ConnectionJob> made;
  if (!job) {
    // A default job is made when none is given; it lives for this call only.
    made = MakeDefaultJob(0);
    job = made.get();
  }
  ResetFtpFields(*job);
  job->lineFlag = LineFlagForType(job->loggerType);
  if (locationKey && locationKey[0]) FillJobFromLocation(locationKey, *session, *job);

  session->SetType(job->loggerType, 0, 0);
  // The models that report their own type are asked for as their base types.
  if (job->loggerType == 14 || job->loggerType == 15) {
    job->loggerType = job->loggerType == 14 ? 13 : 12;
    session->SetType(job->loggerType, 0, 0);
  }
  // The session type is set again only when the options dialog changes the job's type.
  const int initialType = job->loggerType;

  CDownloadOptionsDlg options(imageList, officeNames, job, session->GetIdString(0), session->GetIdString(1),
                              session->GetIdString(2), session->GetIdString(3), calibration, session, nullptr);
  int result = 0;
  for (;;) {
    // Cancel ends the loop and returns the result of the last downloaded-data dialog, or 0.
    if (options.DoModal() != ui::IDOK) break;
    if (job->loggerType != initialType) session->SetType(job->loggerType, 0, 0);
    job->baudRate = static_cast<std::uint32_t>(BaudIndexToRate(job->baudIndex));
    WriteLocationKey(locationKey, *session);
    job->operationFlag = 0;
    job->channelCount = TypeChannelCount(job->loggerType);

    // Apart from action 4, types set by download are identified first. The type is cleared and the
    // action code is swapped for the identification read, then restored; when the read fails, the
    // options are shown again.
    if (job->actionCode != 4 && IsTypeSetByDownload(job->loggerType)) {
      const std::uint32_t kept = job->actionCode;
      job->loggerType = kUnknownLoggerType;
      job->actionCode = kIdentifyAsParameterRead.Has(static_cast<int>(kept)) ? 0 : kIdentifyOnly;
      const LinkOutcome link = Services().runLoggerLink(*job, *session, false);
      if (link.ok) {
        TakeIdentifiedType(*job, *session, link.lineSpeed);
        TakeReadBlock(*session);
      }
      job->actionCode = kept;
      // The port override is applied after the identification read, whether or not that read
      // succeeded.
      ApplyVosketPortOverride(job);
      if (!link.ok) continue;
    }
    if (!Dispatch(imageList, officeNames, *job, *session, locationKey, result)) break;
  }
  return result;
}
