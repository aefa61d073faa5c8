/*
 * Runs an upload to a command-word logger as a script of numbered steps. AddProtocolSteps fills
 * the script from the family's Actions, and RunFamilyStep carries out one step, sending each word
 * through the family's SendWord. The words are 'Q' and 't' before a block or command, 'W' with the
 * working image's block, a separate clock-only transaction, and 'Z' with the dial-out records.
 * Each subclass pairs a CommandWordFamily value with its own send call.
 */
#include "transfer/command_word_upload_session_dlg.h"

#include <cstring>
#include <string>

#include "common/logger_id_formatter.h"
#include "common/system_settings.h"
#include "common/word_text.h"
#include "comms/logger_protocol.h"
#include "params/model/logger_session.h"
#include "params/model/parameter_files.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "store/call_out_table.h"
#include "store/location_folders.h"

namespace {

constexpr int kStopText = 1261;
constexpr int kBlockText = 1263;
constexpr int kCallOutText = 1266;
constexpr int kTimeText = 1267;
constexpr int kClockText = 1268;

// The clock-only line goes to the logger's clock at this address.
constexpr std::uint16_t kClockAddress = 0x5A;
// Family 3 keeps its 8-character id text here.
constexpr std::size_t kIdTextAt = 14;

// Types 57 and 48 keep their clock at the same place.
constexpr CommandWordFamily kFamily57 = {64, 4, 7, ".", "10", 0, true};
// kFamily4 differs from kFamily57 only in its second value, and kFamily1 only in its sixth.
constexpr CommandWordFamily kFamily4 = {64, 12, 7, ".", "10", 0, true};
constexpr CommandWordFamily kFamily1 = {64, 4, 7, ".", "10", 51, true};
constexpr CommandWordFamily kFamily3 = {135, 89, 6, "", "20", 50, false};

}  // namespace

namespace dial_out {

std::array<std::uint8_t, kCallOutTableSize> CallOutTable(const CommsSettingsImage& settings, int type) {
  std::array<std::uint8_t, kCallOutTableSize> r{};
  // Byte 0 is 0x09 and byte 1 stays 0. The entries start at byte 2 and the dial bytes follow them
  // directly.
  r[0] = 0x09;
  BuildCallOutTable(&settings, type, std::span<std::uint8_t, call_out::kEntryBytes>(r.data() + 2, call_out::kEntryBytes),
                    std::span<std::uint8_t, call_out::kDialBytes>(r.data() + 2 + call_out::kEntryBytes,
                                                                   call_out::kDialBytes));
  return r;
}

std::array<std::uint8_t, kPowerWindowSize> PowerWindow(const CommsSettingsImage& settings) {
  const std::uint8_t* w = settings.bytes + CommsSettingsImage::kCallWindows;
  // Takes the first call window's byte 0, then its bytes 2-5, the same start and end bytes the
  // call-out record reads.
  return {0x0B, 0x00, w[0], 0x00, w[2], w[3], w[4], w[5]};
}

std::array<std::uint8_t, kTimeSize> TimeOfDay(const TimeStamp& now) {
  // Four ASCII '0' characters precede the second, minute and hour.
  return {0x0A, 0x00, '0', '0', '0', '0', now.second, now.minute, now.hour, 0x00};
}

}  // namespace dial_out

CCommandWordUploadSessionDlg::CCommandWordUploadSessionDlg(const CommandWordFamily& family, int choiceProduction,
                                                           std::int32_t hoursOffset, const ConnectionJob* job,
                                                           ui::Window* parent, CLoggerSession& session)
    : CUploadSessionDlg(choiceProduction, hoursOffset, job, parent), family_(family), session_(session) {}

int CCommandWordUploadSessionDlg::AddProtocolSteps(int index) {
  const CommandWordActions a = Actions();
  auto add = [&](int code) {
    // A step outside the script is dropped and index stays put, so the returned index is the next
    // free slot and never passes kScriptLength.
    if (index >= 0 && index < kScriptLength) script_[static_cast<std::size_t>(index++)] = code;
  };
  // Both the block and the command choice are preceded by the two stop steps, and the command
  // choice adds nothing else here.
  if (a.block || a.command) {
    add(kStopStep);
    add(kStopCharStep);
  }
  if (a.block) {
    add(kBlockStep);
  } else if (a.clock) {
    add(kClockStep);
  }
  if (a.dialOut) {
    add(kCallOutStep);
    add(kPowerWindowStep);
  }
  if (a.dialOutTime) add(kTimeStep);
  return index;
}

int CCommandWordUploadSessionDlg::OnTransactionResult() {
  // Settling after the dial runs only for a family whose settle type is nonzero, and the result is
  // always 0.
  if (family_.settleType != 0) SettleAfterDial(family_.settleType);
  return 0;
}

void CCommandWordUploadSessionDlg::RunFamilyStep(std::int32_t code) {
  CLoggerProtocol* engine = SessionEngine();
  if (!engine) return;
  ParameterImage& image = session_.GetWorkingImage();
  const int type = job().loggerType;
  switch (code) {
    case kStopStep:
      SetStatusText(WordText(kStopText));
      SendWord(*engine, 'Q', nullptr, 0);
      return;
    case kStopCharStep:
      SendWord(*engine, 't', nullptr, 0);
      return;
    case kBlockStep:
      AppendStatusText(WordText(kBlockText));
      PatchClock(Actions().clock);
      SendWord(*engine, 'W', image.blockArea, static_cast<std::int32_t>(family_.blockBytes));
      return;
    case kClockStep:
      AppendStatusText(WordText(kClockText));
      StartClockOnly(*engine);
      return;
    case kCallOutStep: {
      AppendStatusText(WordText(kCallOutText));
      SaveCallOutSettings();
      const auto table = dial_out::CallOutTable(session_.GetCommsSettings(), type);
      record_.assign(table.begin(), table.end());
      // The dial-out steps break rather than return, so they all reach the single 'Z' send with
      // record_ holding the bytes.
      break;
    }
    case kPowerWindowStep: {
      AppendStatusText(WordText(kCallOutText));
      // Each dial-out step saves the last-known parameters again before building its record.
      SaveCallOutSettings();
      const auto window = dial_out::PowerWindow(session_.GetCommsSettings());
      record_.assign(window.begin(), window.end());
      break;
    }
    case kTimeStep: {
      AppendStatusText(WordText(kTimeText));
      TimeStamp now;
      // Without system settings, the time comes from GetNowStamp with 0 instead of from
      // NowWithDaylight.
      if (const CSystemSettings* settings = GetSystemSettings()) {
        settings->NowWithDaylight(&now);
      } else {
        CSystemSettings::GetNowStamp(&now, 0);
      }
      const auto time = dial_out::TimeOfDay(now);
      record_.assign(time.begin(), time.end());
      break;
    }
    default:
      // Unknown codes send nothing.
      return;
  }
  SendWord(*engine, 'Z', record_.data(), static_cast<std::int32_t>(record_.size()));
}

void CCommandWordUploadSessionDlg::PatchClock(bool setClock) {
  std::uint8_t* clock = session_.GetWorkingImage().blockArea + family_.clockAt;
  if (setClock) {
    // The image is changed in place, so the block that 'W' sends right after carries either the
    // session clock or the old clock with bit 7 of its first byte set.
    CommandWordClock().ToBytes(clock);
  } else {
    // The logger keeps its own clock.
    clock[0] |= 0x80;
  }
}

void CCommandWordUploadSessionDlg::StartClockOnly(CLoggerProtocol& engine) {
  // The ten words send one byte more than the clock holds: it goes out as 0.
  clockLine_.fill(0);
  // clockLine_, clockWord_ and clockSpec_ are members, so the pointers placed in the transaction
  // refer to storage that outlives this call.
  CommandWordClock().ToBytes(clockLine_.data());
  // Type 57's other words have no '.', its clock-only word has one.
  const std::string word =
      text::Format("%s%s%sw", family_.wordLead, CLoggerComms::GetProtocolToken(), family_.wordNumber);
  clockWord_.assign(word.begin(), word.end());
  clockSpec_ = CommsStepSpec{};
  clockSpec_.transactionType = 1;
  clockSpec_.waitCharacter = 'u';
  clockSpec_.data = clockLine_.data();
  clockSpec_.dataLength = family_.clockLength;
  clockSpec_.startAddress = kClockAddress;
  CommsTransaction t;
  t.data = clockWord_.data();
  t.length = static_cast<std::int32_t>(clockWord_.size());
  t.hexAckMode = 1;
  t.blockAckMode = 1;
  t.stepSpec = &clockSpec_;
  t.firstAddress = 0;
  t.stepTimeoutSeconds = 5;
  t.progressSegments = family_.clockLength + 1;
  t.byteGapMs = 250;
  t.preDelayMs = 1500;
  t.gapChangeAfter = 1000;
  t.laterGapMs = 1500;
  t.chainedRequest = 0;
  t.keepFiles = 1;
  engine.StartTransaction(t);
}

void CCommandWordUploadSessionDlg::SaveCallOutSettings() {
  const std::uint8_t* block = session_.GetWorkingImage().blockArea;
  const CLoggerIdFormatter formatter;
  std::string part1, part2;
  if (family_.idFromNumber) {
    // Number-based families split the 16-bit value in the block's first two bytes into the two id
    // parts.
    formatter.SplitNumber(bytes::U16(block), part1, part2);
  } else {
    // The id is normalised where it stands, as the later saves carry it.
    char* id = reinterpret_cast<char*>(session_.GetWorkingImage().blockArea + kIdTextAt);
    // The callback accepts a match only when EnsureLocation returns 0 for its zone and location.
    formatter.MatchStoredId(id, part1, part2, [](const std::string& zone, const std::string& location) {
      return EnsureLocation(zone, location, nullptr, nullptr) == 0;
    });
  }
  // A failed write is logged by the writer; the upload goes on without it.
  SaveLastKnownParameters(&session_.GetCommsSettings(), (part1 + part2).c_str(), job().loggerType, nullptr);
}

// --- the families -----------------------------------------------------------------------------------

CType57UploadSessionDlg::CType57UploadSessionDlg(const UploadChoice57* choice, std::int32_t hoursOffset,
                                                 const ConnectionJob* job, ui::Window* parent,
                                                 CLoggerSession& session)
    : CType57UploadSessionDlg(kFamily57, choice, hoursOffset, job, parent, session) {}

CType57UploadSessionDlg::CType57UploadSessionDlg(const CommandWordFamily& family, const UploadChoice57* choice,
                                                 std::int32_t hoursOffset, const ConnectionJob* job,
                                                 ui::Window* parent, CLoggerSession& session)
    : CCommandWordUploadSessionDlg(family, choice ? choice->productionFlag : 0, hoursOffset, job, parent, session),
      choice_(choice) {}

CommandWordActions CType57UploadSessionDlg::Actions() const {
  // A null choice yields all-false actions, so no steps are added.
  if (!choice_) return {};
  // Type 57's choice has no dial-out fields, so both dial-out actions are always false.
  return {choice_->blockFlag != 0, choice_->clockFlag != 0, choice_->commandFlag != 0, false, false};
}

void CType57UploadSessionDlg::SendWord(CLoggerProtocol& engine, char letter, const std::uint8_t* data,
                                       std::int32_t length) {
  engine.SendCommandPlain10(letter, '0', data, length, 0, nullptr);
}

CType48UploadSessionDlg::CType48UploadSessionDlg(const UploadChoice57* choice, std::int32_t hoursOffset,
                                                 const ConnectionJob* job, ui::Window* parent,
                                                 CLoggerSession& session)
    : CType57UploadSessionDlg(kFamily57, choice, hoursOffset, job, parent, session) {}

void CType48UploadSessionDlg::SendWord(CLoggerProtocol& engine, char letter, const std::uint8_t* data,
                                       std::int32_t length) {
  engine.SendCommand10(letter, '0', data, length, 48, nullptr);
}

CType4UploadSessionDlg::CType4UploadSessionDlg(const UploadChoice57* choice, std::int32_t hoursOffset,
                                               const ConnectionJob* job, ui::Window* parent,
                                               CLoggerSession& session)
    : CType57UploadSessionDlg(kFamily4, choice, hoursOffset, job, parent, session) {}

void CType4UploadSessionDlg::SendWord(CLoggerProtocol& engine, char letter, const std::uint8_t* data,
                                      std::int32_t length) {
  // Passes the job's own logger type as the type code.
  engine.SendCommand10(letter, '0', data, length, job().loggerType, nullptr);
}

CType1UploadSessionDlg::CType1UploadSessionDlg(const UploadChoice1* choice, std::int32_t hoursOffset,
                                               const ConnectionJob* job, ui::Window* parent,
                                               CLoggerSession& session)
    : CType1UploadSessionDlg(kFamily1, choice, hoursOffset, job, parent, session) {}

CType1UploadSessionDlg::CType1UploadSessionDlg(const CommandWordFamily& family, const UploadChoice1* choice,
                                               std::int32_t hoursOffset, const ConnectionJob* job,
                                               ui::Window* parent, CLoggerSession& session)
    : CCommandWordUploadSessionDlg(family, choice ? choice->productionFlag : 0, hoursOffset, job, parent, session),
      choice_(choice) {}

CommandWordActions CType1UploadSessionDlg::Actions() const {
  if (!choice_) return {};
  return {choice_->blockFlag != 0, choice_->clockFlag != 0, choice_->commandFlag != 0, choice_->dialOutFlag != 0,
          choice_->dialOutTimeFlag != 0};
}

void CType1UploadSessionDlg::SendWord(CLoggerProtocol& engine, char letter, const std::uint8_t* data,
                                      std::int32_t length) {
  // The dial-out records go with the calling model's own type.
  engine.SendCommand10(letter, '0', data, length, letter == 'Z' ? job().loggerType : 1, nullptr);
}

CType3UploadSessionDlg::CType3UploadSessionDlg(const UploadChoice1* choice, std::int32_t hoursOffset,
                                               const ConnectionJob* job, ui::Window* parent,
                                               CLoggerSession& session)
    : CType1UploadSessionDlg(kFamily3, choice, hoursOffset, job, parent, session) {}

void CType3UploadSessionDlg::SendWord(CLoggerProtocol& engine, char letter, const std::uint8_t* data,
                                      std::int32_t length) {
  // Family 3 sends its words with the 20 form, which takes no type code.
  engine.SendCommand20(letter, '0', data, length, nullptr);
}
