/*
 * Drives one logger session as a script of step codes, run in a progress dialog. AddProtocolSteps
 * writes the exchange steps for the job's type and action into the script at a start position.
 * BeforeStep skips fillers and starts the command of the code at position_. OnTransactionResult
 * judges the ended exchange, retries or steps back where needed, and has ReadStepResult copy the
 * decoded data into the session. Identification can change the logger's type; the list is then
 * rebuilt in place, and later steps are turned into fillers by ReplaceFrom when the firmware lacks
 * them. RunProtocolStep ends the dialog with OK only when result_ is 0.
 */
#include "comms_dialogs/logger_link_dlg.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/connection_job.h"
#include "common/file_system.h"
#include "common/system_settings.h"
#include "common/word_text.h"
#include "comms/command_files.h"
#include "comms/logger_protocol.h"
#include "params/model/block426_ext_view.h"
#include "params/model/block512_view.h"
#include "params/model/link_data_reads.h"
#include "params/model/logger_session.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "store/channel_series_writer.h"

namespace {

constexpr int kTextCaption = 803;
constexpr int kTextReading = 479;
constexpr int kTextDownloading = 481;
constexpr int kTextStatusOnly = 801;
constexpr int kTextCommsSettings = 802;
constexpr int kTextExtendedSettings = 1296;
constexpr int kTextSignal = 1360;
constexpr int kTextPageRead = 1375;
constexpr int kTextBootProbe = 1433;
constexpr char kFirmwareCheckStatus[] = "Logger Firmware Check";
constexpr int kLeftIcon = 153;
constexpr int kRightIcon = 149;
constexpr int kProtocolListLength = 10;
constexpr std::int32_t kCommandPreDelayMs = 1500;
// The decoded file's fixed reading of type 49: a 74-byte block at 224.
constexpr std::size_t kType49Block = 224;
constexpr std::size_t kType49Size = 74;
// This is the pause, in GetNowStamp units, that SettleAfterDial waits after a dial.
constexpr int kSettleSeconds = 4;

bool In(int v, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

// Firmware of the 426-byte blocks: four decimal digits at 286-289.
bool FirmwareAtLeast(const std::uint8_t* block, int major, int minor) {
  const int have = 10 * block[286] + block[287];
  const int haveMinor = 10 * block[288] + block[289];
  return have > major || (have == major && haveMinor >= minor);
}

// These are the types whose page reads depend on their firmware version; see ReadAfterIdentify.
constexpr std::initializer_list<int> kPageTypes{12, 13, 56, 60, 65, 68};

}  // namespace

// The override is applied to the caller's job before the base class receives it, and the copy made
// in the constructor body comes from the same overridden job.
ConnectionJob* CLoggerLinkDlg::Overridden(ConnectionJob* job) {
  if (job) ApplyVosketPortOverride(job);
  return job;
}

// The dialog keeps its own copy of the job, so later changes to type, rate or action never reach
// the caller's job. A null job leaves a default-built job.
CLoggerLinkDlg::CLoggerLinkDlg(ConnectionJob* job, CLoggerSession* session, ui::Window* parent)
    : CCommsProgressDlg(WordText(kTextCaption).c_str(), Overridden(job), parent),
      job_(std::make_unique<ConnectionJob>()),
      session_(session) {
  if (job) *job_ = *job;
  baudRate_ = static_cast<std::int32_t>(job_->baudRate);
  if (session_) session_->SetType(job_->loggerType, 0, 0);
  leftIcon_ = kLeftIcon;
  rightIcon_ = kRightIcon;
}

CLoggerLinkDlg::~CLoggerLinkDlg() = default;

std::int32_t CLoggerLinkDlg::CodeAt(std::int32_t index) const {
  // Any index outside the script reads as kFinish, so stepping past either end finishes the
  // script.
  return index >= 0 && index < kScriptLength ? script_[static_cast<std::size_t>(index)] : kFinish;
}

void CLoggerLinkDlg::SetCode(std::int32_t index, std::int32_t code) {
  if (index >= 0 && index < kScriptLength) script_[static_cast<std::size_t>(index)] = code;
}

// Matching codes become fillers instead of being removed, so every other step keeps its position.
void CLoggerLinkDlg::ReplaceFrom(std::int32_t from, std::initializer_list<std::int32_t> codes) {
  for (std::int32_t i = std::max(from, 0); i < kScriptLength; ++i)
    if (In(script_[static_cast<std::size_t>(i)], codes)) script_[static_cast<std::size_t>(i)] = kFiller;
}

bool CLoggerLinkDlg::UsesChannelCode() const {
  return std::any_of(script_.begin(), script_.end(), [](std::int32_t c) { return c == kPage2 || c == kPage1; });
}

// For these types with firmware 3.19 or later, the register text reads are replaced by the
// M-command page reads. Older firmware keeps the text reads.
void CLoggerLinkDlg::AdaptPageCodes() {
  if (!session_ || !In(job_->loggerType, {12, 13, 56, 60, 65, 68, 84})) return;
  if (!FirmwareAtLeast(session_->BlockArea(), 3, 19)) return;
  for (std::int32_t& c : script_) {
    if (c == kTextPage1) c = kPage1;
    else if (c == kTextPage2) c = kPage2;
  }
}

// The protocol list is written from start and padded with fillers to at least ten codes, but it
// may run longer; writes beyond the script are dropped. Type 10, action 1 on a cable gives
// Identify, the five boot and firmware steps, CommsSettings, Page0, Page2 and DataAll: exactly ten
// codes. The pages the session holds are freed first, so no page from an earlier run is reused.
int CLoggerLinkDlg::AddProtocolSteps(int start) {
  protocolStart_ = start;
  imagePage_ = 0;
  idPage_ = kIdPageNumber;
  if (session_) {
    session_->FreePage1();
    session_->FreePage2();
    session_->FreePage3();
  }
  int n = start;
  auto put = [&](std::int32_t code) {
    if (n >= 0 && n < kScriptLength) script_[static_cast<std::size_t>(n++)] = code;
  };
  const int type = job_->loggerType;
  const int action = job_->actionCode;
  // Action 16 starts with no identification and reads page 0 only for the listed types; action 17
  // identifies and stops there.
  if (action == 16) {
    if (In(type, {10, 12, 13, 50, 51, 52, 60, 62, 63, 65, 67, 68, 69, 72, 83, 84})) put(kPage0);
  } else {
    put(kIdentify);
    if (action == 17) {
      while (n < start + kProtocolListLength) put(kFiller);
      return protocolEnd_ = n;
    }
    // These boot-loader probes and firmware-image steps are added only for connections other than
    // kind 0.
    if (job_->connectionKind != 0)
      for (std::int32_t c : {kBootProbe, kBootProbeRequired, kIdPage, kImageMatch, kImagePage}) put(c);
    if (In(type, {10, 12, 13, 50, 51, 52, 60, 62, 63, 65, 67, 68, 69, 72, 83})) {
      for (std::int32_t c : {kCommsSettings, kPage0, kPage2}) put(c);
    } else if (type == 14 || type == 15) {
      for (std::int32_t c : {kExtraBlock, kExtendedRecord, kExtendedStatus, kLiveValues}) put(c);
    } else if (In(type, {59, 75, 77})) {
      if (action != 1) put(kExtraBlock);
    } else if (type == 81) {
      put(kExtraBlock);
    } else if (type == 82) {
      put(kExtraBlock);
      put(kCommsSettings);
    } else if (type == 84) {
      for (std::int32_t c : {kExtraBlock, kCommsSettings, kPage0, kPage2}) put(c);
    }
  }
  switch (action) {
    case 1:
      put(kDataAll);
      if (In(type, {57, 75, 77})) put(kDataSecond);
      break;
    case 2:
      put(kDataHours);
      break;
    case 3:
      put(kDataRange);
      break;
    case 10:
      put(kSignalStrength);
      break;
    case 13:
    case 16:
      put(In(type, {12, 56, 60, 65, 84}) ? kTextPage2 : kTextPage1);
      if (action == 16) AdaptPageCodes();
      break;
    case 14:
      // The calibration's method choice needs the first and the second page:
      // page 0 unless it was the read just before, then page 1.
      if (In(type, kPageTypes)) {
        // n == start keeps the check from reading before the list's start.
        if (n == start || script_[static_cast<std::size_t>(n - 1)] != kPage0) put(kPage0);
        put(kPage1);
      }
      break;
    default:
      break;
  }
  while (n < start + kProtocolListLength) put(kFiller);
  return protocolEnd_ = n;
}

// AddProtocolSteps(0) writes the new list over the start of the script and resets the recorded
// bounds, so both the script and the bounds are saved first and restored around it. For an old
// list at 3..13 and a new one of 12 codes, codes 0-2 are kept, the new list fills 3-14 and the old
// tail from 13 on follows. Whatever runs past the script's end is dropped, and short space is
// filled with kFinish.
void CLoggerLinkDlg::RebuildProtocolSteps() {
  const auto saved = script_;
  const std::int32_t savedStart = protocolStart_;
  const std::int32_t savedEnd = protocolEnd_;
  const int length = AddProtocolSteps(0);
  const std::vector<std::int32_t> fresh(script_.begin(), script_.begin() + std::clamp(length, 0, kScriptLength));
  // The new list takes the old one's place; the connection tail after it
  // moves with it, so a longer list never writes over the hang-up.
  std::vector<std::int32_t> rebuilt(saved.begin(), saved.begin() + savedStart);
  rebuilt.insert(rebuilt.end(), fresh.begin(), fresh.end());
  rebuilt.insert(rebuilt.end(), saved.begin() + std::clamp(savedEnd, savedStart, kScriptLength), saved.end());
  rebuilt.resize(kScriptLength, kFinish);
  std::copy(rebuilt.begin(), rebuilt.end(), script_.begin());
  protocolStart_ = savedStart;
  protocolEnd_ = std::min<std::int32_t>(savedStart + static_cast<std::int32_t>(fresh.size()), kScriptLength);
  // The rebuilt list carries no boot-probe or firmware-image steps.
  ReplaceFrom(savedStart, {kBootProbe, kBootProbeRequired, kImageMatch, kImagePage, kIdPage});
}

// This only acts right after a data read of type 57, 75 or 77. The decoded file is closed in every
// such case, and it is copied under the group's numbered name (1 for all data, 2 for the second
// group) only when that group is enabled.
void CLoggerLinkDlg::CopyGroupFiles() {
  const int type = job_->loggerType;
  const std::int32_t previous = CodeAt(position_ - 1);
  if (!In(type, {57, 75, 77}) || (previous != kDataAll && previous != kDataSecond) || !session_) return;
  const CChannelSeriesWriter writer(0, "Min", "Max", "Avg", "SD");
  // Type 57 keeps its channel groups at the start of the block area, and the others at 512.
  const std::size_t offset = type == 57 ? 0 : 512;
  std::uint8_t groups[2] = {};
  writer.GetEnabledChannels(type, BlockSpan(session_->BlockArea() + offset, kBlockAreaSize - offset), groups, 2,
                            0);
  CLoggerProtocol* engine = commsWindow();
  if (!engine) return;
  const std::string decoded = engine->CloseDecodedFile();
  const int group = previous == kDataAll ? 0 : 1;
  if (groups[group] != 1) return;
  std::string copy;
  engine->MakeDecodedFileName(copy, group + 1);
  DeleteFileIfPresent(copy, true);
  CopyFileWritable(decoded, copy);
}

int CLoggerLinkDlg::StartCommsSettingsRead() {
  CLoggerProtocol& e = *commsWindow();
  const int type = job_->loggerType;
  const ParameterImage* image = session_ ? &session_->GetWorkingImage() : nullptr;
  if (In(type, {10, 62})) {
    e.SendBinaryCommand('G', nullptr, 0, 0, 0, 0, image, 50);
  } else if (In(type, {12, 13, 60, 63, 65, 67, 68, 69, 72, 84})) {
    const int capability = session_ ? CBlock426ExtView(session_->BlockArea()).GetCommsCapability(type) : 0;
    char letter = 'G';
    if (capability >= 1) {
      SetStatusText(WordText(kTextExtendedSettings));
      // The larger layouts are asked for by their own letters.
      SetCode(position_, capability < 3 ? kCommsSettings456 : kCommsSettings768);
      letter = capability < 3 ? 'e' : 'f';
    }
    e.SendBinaryCommand(letter, nullptr, 0, 0, 0, 0, image, 50);
  } else if (type == 50) {
    e.SendCommand20('G', '0', nullptr, 0, image);
  } else if (type == 51 || type == 52) {
    e.SendCommand10('G', '0', nullptr, 0, type, image);
  } else if (type == 82) {
    e.SendBinaryCommand81('G', nullptr, 0, 0, 0, 0, image, 1);
  } else if (type == 83) {
    e.SendBinaryCommandB('G', nullptr, 0, 0, 0, 0, image, 1);
  } else {
    // -1 means that no settings read was started for this type.
    return -1;
  }
  return 0;
}

int CLoggerLinkDlg::BeforeStep() {
  CopyGroupFiles();
  while (position_ < kScriptLength - 1 && CodeAt(position_) == kFiller) ++position_;
  const std::int32_t code = CodeAt(position_);
  CLoggerProtocol* engine = commsWindow();
  // Codes outside this range start no exchange: a filler left at the last slot gives -1 and every
  // other such code gives 0. Within the range, -1 means the step starts no exchange.
  if (!engine || code < kIdentify || code > kIdPage) return code == kFiller ? -1 : 0;
  CLoggerProtocol& e = *engine;
  const int type = job_->loggerType;
  const ParameterImage* image = session_ ? &session_->GetWorkingImage() : nullptr;
  const std::string reading = WordText(kTextReading);
  switch (code) {
    case kIdentify:
      SetStatusText(reading);
      // An unknown type (255) is found by the engine's identification search instead of a block
      // command.
      if (type == 255) {
        e.StartIdentification();
      } else if (e.SendCommandH(type, image, job_->connectionKind == 1 ? 1 : 0, kCommandPreDelayMs, 1) != 0) {
        // A type without a block command: an empty exchange, so that its
        // read fails as a read and the session ends with that error.
        e.WaitTransaction(0);
      }
      return 0;
    case kDataAll:
    case kDataHours:
    case kDataRange:
    case kDataSecond: {
      SetStatusText(WordText(kTextDownloading));
      if (!session_) return -1;
      // The data reader is made at the first data step and reused for later ones. StartDataRead
      // may change the code, and that code is written back so the result is read as the read that
      // actually ran.
      if (!dataReads_) dataReads_ = std::make_unique<CLinkDataReads>(e, *job_, *session_);
      std::uint8_t c = static_cast<std::uint8_t>(code);
      const int r = dataReads_->StartDataRead(c);
      SetCode(position_, c);
      return r;
    }
    case kExtraBlock:
      SetStatusText(reading + " 2");
      if (type == 14 || type == 15) {
        e.ReadMemoryBlock1(type);
        return 0;
      }
      if (type == 75 || type == 77) {
        if (session_ && CBlock512View(session_->BlockArea()).IsOptionBit224Set()) {
          e.SendBinaryCommandB('H', nullptr, 0, 0, 0, 0, image, 0);
          return 0;
        }
        // Without option bit 224 there is no extra block, and the job's action is set to 0.
        job_->actionCode = 0;
        return -1;
      }
      if (type == 84) {
        e.SendBinaryCommand81('h', nullptr, 0, 0, 0, 0, image, 1);
        return 0;
      }
      // Type 59 has no extra block to read: the step passes on at once.
      return -1;
    case kStatusOnly:
      SetStatusText(WordText(kTextStatusOnly));
      return -1;
    case kNothing:
      return 0;
    case kCommsSettings:
      SetStatusText(WordText(In(type, {12, 13}) ? kTextExtendedSettings : kTextCommsSettings));
      return StartCommsSettingsRead();
    case kSignalStrength:
      SetStatusText(WordText(kTextSignal));
      if (!In(type, {12, 13, 60, 63, 65, 67, 68, 69, 72, 82, 84})) return -1;
      e.RequestSignalText();
      return 0;
    case kTextPage1:
    case kTextPage2:
      SetStatusText(WordText(kTextPageRead));
      e.ReadRegister(code == kTextPage1 ? 1 : 2);
      return 0;
    case kPage2:
    case kPage0:
    case kPage1:
      SetStatusText(WordText(kTextPageRead));
      e.SendCommandM(static_cast<std::uint16_t>(code == kPage2 ? 2 : code == kPage0 ? 0 : 1));
      return 0;
    case kBootProbe:
    case kBootProbeRequired:
      SetStatusText(WordText(kTextBootProbe));
      if (type == 255) {
        e.StartBaudSearch();
      } else {
        e.ProbeDot();
      }
      bootProbeRan_ = true;
      return 0;
    case kImageMatch:
      SetStatusText(kFirmwareCheckStatus);
      e.SendPfCommand(0);
      return 0;
    case kExtendedRecord:
    case kExtendedStatus:
    case kLiveValues:
      // kExtendedRecord shows "... 3", and the other two show their distance from it plus 3.
      SetStatusText(reading + text::Format(" %d", code - kExtendedRecord + 3));
      if (type != 14 && type != 15) return -1;
      if (code == kExtendedRecord) {
        e.ReadMemoryBlock2(type);
      } else if (code == kExtendedStatus) {
        e.ReadMemoryBlock3(type, kCommandPreDelayMs);
      } else {
        std::uint32_t start = 0, count = 0;
        // Without a session, the live read covers start 0 and count 0.
        if (session_) session_->GetLiveRange(&start, &count);
        e.StartMemoryRead('"', nullptr, 0, start, static_cast<std::int32_t>(count), kCommandPreDelayMs);
      }
      return 0;
    case kImagePage:
      SetStatusText(kFirmwareCheckStatus);
      e.SendPfCommand(static_cast<int>(imagePage_));
      return 0;
    case kIdPage:
      SetStatusText(kFirmwareCheckStatus);
      e.SendPfCommand(static_cast<int>(idPage_));
      return 0;
    default:
      // 32-35, 45 and 46 start nothing here.
      return 0;
  }
}

// This only runs after a dial step that succeeded for the listed types. The wait polls the stamp
// every 100 ms and blocks this thread until kSettleSeconds have passed.
void CLoggerLinkDlg::SettleAfterDial() {
  static constexpr std::initializer_list<int> kSettling{10, 12, 13, 50, 51, 52, 60, 62, 63,
                                                        65, 67, 68, 69, 72, 82, 83, 84, 255};
  if (CodeAt(position_) != kDial || result_ != 0 || !In(job_->loggerType, kSettling)) return;
  // The logger needs a moment after the connection; nothing else runs meanwhile.
  const std::int64_t since = CSystemSettings::GetNowStamp(nullptr, 0);
  while (CSystemSettings::GetNowStamp(nullptr, 0) - since < kSettleSeconds) platform::clock::Sleep(100);
}

int CLoggerLinkDlg::OnTransactionResult() {
  CLoggerProtocol* engine = commsWindow();
  const std::int32_t code = CodeAt(position_);
  const int type = job_->loggerType;
  // Results 3 and 16 are treated as no answer from the logger.
  if (result_ == 3 || result_ == 16) {
    if (job_->connectionKind == 0 && type == 255 && (code == kDial || code == kIdentify) &&
        (job_->baudRate == 2400 || job_->baudRate == 9600)) {
      // A silent modem line is tried again at the next lower rate.
      job_->baudRate = job_->baudRate == 2400 ? 300 : 2400;
      baudRate_ = static_cast<std::int32_t>(job_->baudRate);
      SetLineAndCaption(job_->baudRate, job_->lineFlag, 0, 1);
      std::int32_t dial = position_;
      while (dial >= 0 && CodeAt(dial) != kDial) --dial;
      position_ = dial - 1;
      result_ = 0;
      return 0;
    }
    const bool retryTypes46 = In(type, {4, 5, 6}) && In(code, {kIdentify, kDataAll, kDataHours, kDataRange});
    const bool retryTypes79 = In(type, {7, 8, 9}) && code == kIdentify;
    // Types 4-6 retry identification and data reads up to twice; types 7-9 retry identification
    // once. Each retry steps back one position, and the counter is reset after any success.
    if ((retryTypes46 && retryCount_ < 2) || (retryTypes79 && retryCount_ == 0)) {
      ++retryCount_;
      --position_;
      result_ = 0;
      return 0;
    }
    // A failed optional boot probe is forgiven, and a failed required one is kept as no answer. A
    // failed firmware-image step turns into the loader choice.
    if (code == kBootProbe) {
      result_ = 0;
    } else if (code == kBootProbeRequired) {
      result_ = 3;
    } else if (In(code, {kImageMatch, kImagePage, kIdPage})) {
      result_ = kLoaderChoice;
    }
  }
  if (result_ == 3 && CodeAt(position_ + 1) == kBootProbe) {
    // A logger that did not answer identification goes on to the boot-loader probes.
    result_ = 0;
    return 0;
  }
  // Any remaining nonzero result is left for the dialog's end.
  if (result_ != 0) return 0;

  retryCount_ = 0;
  if (engine) engine->CloseDecodedFile();
  ReadStepResult(code);
  SettleAfterDial();
  // Result 51 left by a read is not kept as an error.
  if (result_ == 51) result_ = 0;
  return 0;
}

void CLoggerLinkDlg::ReadType49Block() {
  std::array<std::uint8_t, kType49Size> block{};
  // The first 74 decoded bytes are copied into the block area at 224; if the decoded records
  // cannot be read, the step fails and the block area is left unchanged.
  if (commsWindow()->ReadDecodedRecords(block.data(), block.size(), 0) != 0) {
    result_ = kReaderFailed;
    return;
  }
  std::memcpy(session_->BlockArea() + kType49Block, block.data(), block.size());
}

void CLoggerLinkDlg::ReadStepResult(std::int32_t code) {
  CLoggerProtocol* engine = commsWindow();
  if (!engine || !session_) return;
  const int type = job_->loggerType;
  const std::string path = engine->decodedPath();
  // This returns true when the read worked; otherwise it marks the step as failed.
  auto fails = [this](int ok) {
    if (ok == 0) result_ = kReaderFailed;
    return ok != 0;
  };
  // The freshly read image becomes the working image only after a successful read.
  auto takeWorking = [this] { session_->SetWorkingImage(session_->Image()); };
  switch (code) {
    case kIdentify:
      ReadAfterIdentify();
      break;
    case kDataAll:
      if (type == 49) {
        ReadType49Block();
      } else if (!In(type, {7, 8, 9, 14, 15, 48, 57, 75, 77})) {
        if (session_->ReadParameters(engine, type, 0, nullptr, 0)) takeWorking();
      }
      break;
    case kExtraBlock:
      if (type == 14 || type == 15) {
        if (fails(session_->ReadExtendedTail(engine, type, nullptr))) takeWorking();
      } else if (type == 75 || type == 77 || type == 84) {
        const int ok = type == 84 ? session_->ReadPRVControlBlock(engine, type, 1, nullptr)
                                  : session_->ReadParameters(engine, type, 1, nullptr, 0);
        if (fails(ok)) {
          takeWorking();
          session_->InitChannelSettings(type, job_->channelCount, session_->BlockArea(), 0, nullptr);
        }
      }
      break;
    case kCommsSettings:
      if (In(type, {10, 12, 13, 60, 62, 63, 65, 67, 68, 69, 72, 82, 83, 84}))
        result_ = session_->ReadCommsSettings200(engine, path.c_str());
      else if (In(type, {50, 51, 52}))
        result_ = session_->ReadCommsSettings238(engine, path.c_str());
      break;
    case kCommsSettings456:
    case kCommsSettings768:
      if (In(type, {12, 13, 60, 65, 67, 68, 69, 72, 82, 83, 84}))
        result_ = code == kCommsSettings456 ? session_->ReadCommsSettings456(engine, path.c_str())
                                            : session_->ReadCommsSettings768(engine, path.c_str());
      break;
    case kPage2:
      session_->ReadPage3(engine, nullptr);
      break;
    case kPage0:
      session_->ReadPage1(engine, nullptr);
      session_->ApplyPage1();
      break;
    case kPage1:
      session_->ReadPage2(engine, nullptr);
      break;
    case kImageMatch:
      // A firmware image that matches clears the result, so the run goes on.
      if (MatchFirmwareImage() != 0) result_ = 0;
      break;
    case kExtendedRecord:
      if ((type == 14 || type == 15) && fails(session_->ReadExtendedRecord(engine, type, nullptr))) takeWorking();
      break;
    case kExtendedStatus:
      if ((type == 14 || type == 15) && fails(session_->ReadExtendedStatus(engine, type, nullptr))) {
        session_->SetCommsSettingsFromExtended(session_->BlockArea());
        takeWorking();
      }
      break;
    case kLiveValues:
      if ((type == 14 || type == 15) && fails(session_->ReadLiveValues(engine, type, nullptr))) takeWorking();
      break;
    case kImagePage:
      result_ = kImagePageMatch;
      break;
    case kIdPage:
      if (FindFirmwareByHardware() != 0) result_ = 0;
      break;
    default:
      break;
  }
}

void CLoggerLinkDlg::ReadAfterIdentify() {
  CLoggerProtocol& e = *commsWindow();
  // Once identification has answered, the later boot-probe and firmware steps are dropped.
  ReplaceFrom(position_, {kBootProbe, kBootProbeRequired, kImageMatch, kImagePage, kIdPage});
  if (job_->loggerType == 255) {
    job_->loggerType = static_cast<std::uint8_t>(e.GetIdentifiedType());
    session_->SetType(job_->loggerType, 0, 0);
    RebuildProtocolSteps();
    // The list has been rebuilt for the identified type. Stepping back one lets the rebuilt code
    // at this position run next, with the type now known; the rate found by the search is kept.
    --position_;
    loggerType_ = job_->loggerType;
    job_->baudRate = e.baudRate();
    SetPortCaption(job_->baudRate);
    return;
  }
  int type = job_->loggerType;
  // These types read their parameters as a 512-byte block, with no type check from model bytes.
  const bool block512 = In(type, {75, 77, 79, 83});
  const int ok = block512 ? session_->ReadBlock512(&e, type, 1, nullptr)
                          : session_->ReadParameters(&e, type, 1, nullptr, 0);
  if (ok == 0) {
    result_ = kReaderFailed;
    return;
  }
  auto switchType = [&](int newType) {
    job_->loggerType = static_cast<std::uint8_t>(newType);
    session_->SetType(newType, 0, 0);
    RebuildProtocolSteps();
    loggerType_ = job_->loggerType;
  };
  if (type == 14 || type == 15) {
    // Types 14 and 15 must report kind 138; otherwise the session ends as unsupported.
    if (!session_->IsKind138()) {
      result_ = kUnsupportedKind;
      return;
    }
    job_->loggerType = static_cast<std::uint8_t>(session_->GetTypeCode());
  }
  if (!block512) {
    if (In(type, {12, 13, 56, 60, 63, 65, 66, 67, 68, 69, 72, 84})) {
      const int derived = e.DetermineLoggerType(session_->BlockArea());
      // A block the model bytes say nothing about keeps the type it was read as.
      if (derived != type && derived != 0 && derived != 255) {
        switchType(derived);
        type = derived;
        if (session_->ReadParameters(&e, type, 1, nullptr, 0) == 0) {
          result_ = kReaderFailed;
          return;
        }
        SetPortCaption(e.baudRate());
      }
    }
    // The session's type code takes over from the job's, and the freshly read image becomes the
    // working image.
    job_->loggerType = static_cast<std::uint8_t>(session_->GetTypeCode());
    session_->SetWorkingImage(session_->Image());
    session_->InitChannelSettings(job_->loggerType, job_->channelCount, session_->BlockArea(), 0, nullptr);
  }

  // Older firmware has no pages to read; the calibration reads adapt theirs.
  type = job_->loggerType;
  const int action = job_->actionCode;
  const bool pagedFirmware = In(type, kPageTypes) && FirmwareAtLeast(session_->BlockArea(), 3, 18);
  if (action == 0 || action == 1) {
    // Reads and default actions keep their page steps only for type 84 or paged firmware (3.18 or
    // later).
    if (type != 84 && !pagedFirmware) ReplaceFrom(position_, {kPage2, kPage0, kPage1});
  } else if (action == 14) {
    if (!pagedFirmware) ReplaceFrom(position_, {kPage0, kPage1});
  } else if (action == 13 || action == 16) {
    AdaptPageCodes();
  }
}

int CLoggerLinkDlg::RunProtocolStep() {
  // The dialog ends with IDOK only when no error is left in result_.
  EndDialog(result_ != 0 ? ui::IDCANCEL : ui::IDOK);
  return 0;
}
