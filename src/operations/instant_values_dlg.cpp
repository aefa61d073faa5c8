/*
 * Runs a logger-line session that adds a row of channel values each round until the user cancels.
 * AddProtocolSteps lays a read loop into the script, BeforeStep sends the command of the current
 * step code, and OnTransactionResult parses the reply, retries some failures and passes the image
 * on for display. The first parameter read only builds the columns, seeds each channel's last
 * reading and may drop the set-up or turn later reads into the instant-values command. Counters
 * show as a rate per second and other inputs as raw values, both averaged by AverageWindow before
 * unit conversion.
 */
#include "operations/instant_values_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/connection_job.h"
#include "common/control_utils.h"
#include "common/stamp_conversions.h"
#include "common/word_text.h"
#include "common/year_bytes.h"
#include "operations/framed_records.h"
#include "operations/operation_rows.h"
#include "operations/radio_operations.h"
#include "params/model/logger_session.h"
#include "params/model/unit_record.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "store/channel_record.h"
#include "store/channel_series_writer.h"
#include "store/channel_settings_set.h"

namespace instant_values {

// A reading below the last counts as a wrap when value-last-1 modulo 2^32 is at most 0x7FFFFFFF,
// and that figure is returned; otherwise it is a fall. Example: last 10, value 5 gives 2^32-6, too
// large, so -5 is returned; last 0xFFFFFFFF, value 0 gives 0.
std::int64_t Difference32(std::uint32_t value, std::uint32_t last) {
  if (value >= last) return static_cast<std::int64_t>(value) - last;
  const std::uint32_t d = value - last - 1u;
  if (d <= 0x7FFFFFFFu) return d;
  return static_cast<std::int64_t>(value) - static_cast<std::int64_t>(last);
}

// Same rule at 16 bits: last 65535, value 2 gives (2-65535-1)&0xFFFF = 2, a wrap; last 10, value 5
// gives 65530, above 0x7FFF, so -(65535-65530) = -5.
std::int64_t Difference16(std::uint16_t value, std::uint16_t last) {
  if (value >= last) return static_cast<std::int64_t>(value) - last;
  const std::int64_t d = (static_cast<std::int64_t>(value) - last - 1) & 0xFFFF;
  if (d <= 0x7FFF) return d;
  return -(65535 - d);
}

// Only the low 16 bits of last take part when value is below it: last 65530, value 10 gives
// 10-65530+65535 = 15; last 10, value 5 gives 65530, so 65530-65535 = -5.
std::int64_t DifferenceExtended(std::uint32_t value, std::uint32_t last) {
  if (value >= last) return static_cast<std::int64_t>(value) - last;
  const std::int64_t d = static_cast<std::int64_t>(value) - (last % 65536u) + 65535;
  if (d <= 0x7FFF) return d;
  return d - 65535;
}

// Once the window is full, each new value drops the oldest. The sum covers all size places, but
// places past index hold zero, so a window that is not yet full averages only its index+1 entries.
bool AverageWindow::Add(float value, bool mayWiden, double& average) {
  if (index == size - 1) {
    for (int i = 1; i < size; ++i) values[static_cast<std::size_t>(i - 1)] = values[static_cast<std::size_t>(i)];
    values[static_cast<std::size_t>(size - 1)] = 0.0f;
  } else {
    ++index;
  }
  // A NaN still takes a place, and that place holds zero, so it pulls the average down.
  if (!std::isnan(value)) values[static_cast<std::size_t>(index)] = value;
  double sum = 0;
  for (int i = 0; i < size; ++i) sum += values[static_cast<std::size_t>(i)];
  average = sum / (index + 1);
  const bool full = index == size - 1;
  // Five values averaging below 2.0 widen the window to 15, and fifteen such values widen it to
  // 30. The entries are kept, and that add returns false. Example: five 1.0 values make size 15
  // with index still 4, and the next average is taken over six.
  if (full && mayWiden && average < 2.0 && size < kPlaces) {
    size = size == 5 ? 15 : 30;
    return false;
  }
  return full;
}

// The top bit of the external word only adds the " 7.2" mark, and its low 15 bits count only above
// 40. Example: internal 36 and external 0x8000|72 give figure 72 and "3.6V  7.2V (ext 7.2)".
std::string ExtendedBatteryText(std::uint16_t internal, std::uint16_t external, int& figure) {
  const int ext = external & 0x7FFF;
  figure = ext > 40 && ext > internal ? ext : internal;
  if (ext <= 40) return text::Format("%0.1fV", internal * 0.1);
  std::string out = text::Format("%0.1fV  %0.1fV (ext", internal * 0.1, ext * 0.1);
  if (external & 0x8000) out += " 7.2";
  return out + ")";
}

}  // namespace instant_values

namespace {

using instant_values::AverageWindow;

constexpr int kCaption = 1109;
constexpr int kBatteryLabelText = 1451;
constexpr int kStatusSetUp = 830;
constexpr int kStatusReading = 479;
constexpr int kStatusValues = 1470;
constexpr int kStatusSetUp71 = 1371;
constexpr int kHeadTime = 1073;
constexpr int kHeadChannel = 1156;
constexpr int kTextSetUpQuestion = 1166;
constexpr int kCaptionSetUpQuestion = 1167;
constexpr int kTextUnreadable = 999;

// Step codes: kSkipped is passed over, and kRepeat and kRepeatTwo move the script back while no
// cancel is asked.
constexpr std::int32_t kSkipped = 31;
constexpr std::int32_t kSetUp = 36;
constexpr std::int32_t kRead = 37;
constexpr std::int32_t kRepeat = 38;
constexpr std::int32_t kValues = 39;
constexpr std::int32_t kSetUp71 = 40;
constexpr std::int32_t kBlock1 = 41;
constexpr std::int32_t kBlock4 = 44;
constexpr std::int32_t kRepeatTwo = 45;

constexpr std::int32_t kPreDelayMs = 1500;
constexpr std::int32_t kLaterBlock3DelayMs = 5000;
constexpr std::int32_t kByteGapMs = 50;

// Block offsets.
constexpr std::size_t kModelByte = 1;
constexpr std::uint8_t kCounterModel = 0x16;
constexpr std::size_t kDurationOn = 0x14;   // seconds, minutes, hours
constexpr std::size_t kSampling = 0x18;     // seconds, minutes, hours
constexpr std::size_t kBatteryByte = 23;
constexpr std::size_t kStamp = 46;
constexpr std::size_t kCounterFlags = 0x36;
constexpr std::size_t kChannelWords = 0x38;
constexpr std::size_t kValuesAt = 166;
constexpr std::size_t kCountersAt = 222;
constexpr std::size_t kFirmware = 0x11E;
constexpr std::size_t kExtValues = 148;
constexpr std::size_t kExtCounters = 206;
constexpr std::size_t kExtSeconds = 4498;
constexpr std::size_t kExtBattery = 4320;
constexpr std::size_t kExtBatteryOutside = 4322;
constexpr std::size_t k71Value = 46;
constexpr std::size_t k71Stamp = 16;
constexpr std::size_t k71StopStamp = 34;
// Reply page offsets.
constexpr std::size_t kPageBattery = 6;
constexpr std::size_t kPageValues = 7;
constexpr std::size_t kPageCounters = 15;

// Framed types send their set-up as a framed 'W' block, take the battery from block byte 23 and go
// through the firmware or counter checks of FirstReadSetUp.
bool IsFramedType(int type) {
  switch (type) {
    case 12: case 13: case 56: case 60: case 63: case 65: case 67: case 68: case 69: case 72: case 81: case 82:
    case 84:
      return true;
    default:
      return false;
  }
}

// Results that make a read or block step run again, up to twice in a row; 50 is also what a failed
// parse sets.
bool IsRetried(int result) {
  return result == 2 || result == 3 || result == 16 || result == 50;
}

std::int64_t StampSeconds(const std::uint8_t* p) {
  return StampConversions::StampToSeconds(TimeStamp::FromBytes(p));
}

// A stamp as the set-up command sends it.
void AppendStamp(std::vector<std::uint8_t>& out, const std::uint8_t* stamp, bool secondsFlag) {
  std::uint8_t s[6];
  std::copy(stamp, stamp + 6, s);
  s[0] = secondsFlag ? static_cast<std::uint8_t>(s[0] | 0x80u) : static_cast<std::uint8_t>(s[0] & 0x80u);
  s[5] = static_cast<std::uint8_t>(common::YearByteForLogger(s[5]));
  out.insert(out.end(), s, s + 6);
}

}  // namespace

CInstantValuesDlg::CInstantValuesDlg(const ConnectionJob* job, CLoggerSession* session, ui::Window* parent)
    : CCommsBatteryProgressDlg(WordText(kCaption).c_str(), job, parent),
      job_(std::make_unique<ConnectionJob>(*job)),
      session_(session) {
  // The dialog keeps its own copy of the job. The session type is set with 0, 0 here and with 1, 1
  // once parameters are in.
  if (session_) session_->SetType(job_->loggerType, 0, 0);
}

CInstantValuesDlg::~CInstantValuesDlg() = default;

bool CInstantValuesDlg::Framed() const {
  return IsFramedType(job_->loggerType);
}

bool CInstantValuesDlg::Extended() const {
  return job_->loggerType == 14 || job_->loggerType == 15;
}

std::int32_t CInstantValuesDlg::Code() const {
  return position_ >= 0 && position_ < kScriptLength ? script_[static_cast<std::size_t>(position_)] : 0;
}

void CInstantValuesDlg::PrepareControls() {
  SetDlgItemText(kBatteryLabel, WordText(kBatteryLabelText));
  SetDlgItemText(kBatteryValue, "n/a");
  for (int id : {kBatteryLabel, kBatteryValue})
    if (ui::Window* w = GetDlgItem(id)) w->ShowWindow(ui::SW_SHOW);
}

// Result 5 gives -1 quietly, and 50 (an unreadable reply) shows its message first.
int CInstantValuesDlg::OnAbort() {
  if (result_ == 5) return -1;
  if (result_ == 50) {
    ShowErrorBox(this, WordText(kTextUnreadable));
    return -1;
  }
  return 0;
}

// Types 14 and 15 read parameters, then blocks 1 to 4, then loop back three places. Type 71 uses
// its own set-up step. The other types read, set up, read again and loop back two places. The
// first read is the one FirstReadSetUp handles. Returns the index after the last step written.
int CInstantValuesDlg::AddProtocolSteps(int index) {
  std::vector<std::int32_t> steps;
  if (Extended())
    steps = {kRead, kBlock1, kBlock1 + 1, kBlock1 + 2, kBlock4, kRepeatTwo};
  else if (job_->loggerType == 71)
    steps = {kRead, kSetUp71, kRead, kRepeat};
  else
    steps = {kRead, kSetUp, kRead, kRepeat};
  for (std::int32_t c : steps) script_[static_cast<std::size_t>(index++)] = c;
  return index;
}

// Records: 0x40 with each channel 1 to 4 plus 0x20 when the top bit of that channel word's first
// byte is set, 0x10 with the block stamp, 0x1F with sampling_ (5 in place of 2 in counter mode),
// then 0x23 0 0x1C.
std::vector<std::uint8_t> CInstantValuesDlg::SetUpRecords() const {
  const std::uint8_t* block = session_->Image().BlockArea();
  std::vector<std::uint8_t> out;
  for (std::uint8_t i = 1; i <= 4; ++i) {
    const bool on = (block[kChannelWords + 2u * (i - 1u)] & 0x80u) != 0;
    out.insert(out.end(), {0x40, i, static_cast<std::uint8_t>(on ? 0x20 : 0)});
  }
  out.push_back(0x10);
  AppendStamp(out, block + kStamp, false);
  out.push_back(0x1F);
  out.insert(out.end(), sampling_.begin(), sampling_.end());
  out.insert(out.end(), {0x23, 0, 0x1C});
  return out;
}

// Type 71: 0x10 with the stamp at offset 16, 0x11 with the stop stamp sent with its top-bit flag,
// then 0x1C.
std::vector<std::uint8_t> CInstantValuesDlg::SetUpRecords71() const {
  const std::uint8_t* block = session_->Image().BlockArea();
  std::vector<std::uint8_t> out{0x10};
  AppendStamp(out, block + k71Stamp, false);
  out.push_back(0x11);
  AppendStamp(out, block + k71StopStamp, true);
  out.push_back(0x1C);
  return out;
}

int CInstantValuesDlg::BeforeStep() {
  CLoggerProtocol* engine = commsWindow();
  const int type = job_->loggerType;
  const ParameterImage* image = &session_->GetWorkingImage();
  // A cancel does not stop the current step; it only keeps kRepeat and kRepeatTwo from moving
  // back.
  const bool cancelled = cancelAsked_ || engine->cancelFlag() != 0;
  auto sendFramed = [&](const std::vector<std::uint8_t>& records, bool type71) {
    frame_ = FrameRecords(records);
    if (type71)
      engine->SendBinaryCommand71('W', frame_.data(), static_cast<std::int32_t>(frame_.size()), 0, 0, image,
                                  kByteGapMs);
    else
      engine->SendBinaryCommand('W', frame_.data(), static_cast<std::int32_t>(frame_.size()), 1, 0, 0, image,
                                kByteGapMs);
  };
  const std::int32_t code = Code();
  switch (code) {
    case kSkipped:
      return -1;
    case kSetUp:
      if (!Framed()) return 0;  // nothing to send: the session waits for Abort
      SetStatusText(WordText(kStatusSetUp));
      sendFramed(SetUpRecords(), false);
      return 0;
    case kRead:
      SetStatusText(WordText(kStatusReading));
      if (engine->SendCommandH(type, image, job_->connectionKind == 1 ? 1 : 0, kPreDelayMs, 1) != 0)
        engine->WaitTransaction(0);
      return 0;
    case kRepeat:
      // Two places back puts the position on the set-up slot, which holds kSkipped after
      // ReplaceLater, so the round starts again from there.
      if (!cancelled) position_ -= 2;
      return -1;
    case kValues:
      SetStatusText(WordText(kStatusValues));
      engine->SendCommandI(type, image);
      return 0;
    case kSetUp71:
      if (type != 71) return 0;
      SetStatusText(WordText(kStatusSetUp71));
      sendFramed(SetUpRecords71(), true);
      return 0;
    case kBlock1:
    case kBlock1 + 1:
    case kBlock1 + 2:
    case kBlock4: {
      if (!Extended()) return -1;
      // n is 0 to 3 for blocks 1 to 4. Block 4 shows the values text, block 3 on later rounds
      // clears the status, and the others show the reading text with n+2, so block 1 shows 2.
      const int n = code - kBlock1;
      if (code == kBlock4)
        SetStatusText(WordText(kStatusValues));
      else if (code == kBlock1 + 2 && !firstReadPending_)
        SetStatusText("");
      else
        SetStatusText(text::Format("%s %d", WordText(kStatusReading).c_str(), n + 2));
      // Block 3 waits kLaterBlock3DelayMs only after the first read has been handled; on the first
      // round it gets no delay.
      if (n == 0)
        engine->ReadMemoryBlock1(type);
      else if (n == 1)
        engine->ReadMemoryBlock2(type);
      else if (n == 2)
        engine->ReadMemoryBlock3(type, firstReadPending_ ? 0 : kLaterBlock3DelayMs);
      else
        engine->ReadMemoryBlock4(type);
      return 0;
    }
    case kRepeatTwo:
      // Three places back lands on the block 2 slot of the types 14 and 15 script.
      if (!cancelled) position_ -= 3;
      return -1;
    default:
      return 0;
  }
}

int CInstantValuesDlg::OnTransactionResult() {
  const std::int32_t code = Code();
  CLoggerProtocol* engine = commsWindow();
  const int type = job_->loggerType;
  // Replies are parsed only on a zero result with both engine and session present. A failed parse
  // sets 50 so the retry below can take it.
  if (result_ == 0 && engine && session_) {
    switch (code) {
      case kRead:
        if (!session_->ReadParameters(engine, type, 1, nullptr, 1)) {
          result_ = 50;
          break;
        }
        // The fresh image becomes the working image that BeforeStep builds the next commands from.
        session_->SetWorkingImage(session_->Image());
        // For types 14 and 15 the display waits for block 4.
        if (Extended()) break;
        retries_ = 0;
        AfterParameterRead();
        break;
      case kValues: {
        const auto page = session_->ReadPageBlock(engine, type, nullptr);
        if (!page) {
          result_ = 50;
          break;
        }
        // The first instant reply only seeds each channel's last reading and time; rows start with
        // the second.
        ShowInstantReply(page->data());
        firstValues_ = false;
        break;
      }
      case kBlock1:
      case kBlock1 + 1:
      case kBlock1 + 2:
      case kBlock4: {
        int ok = 0;
        if (code == kBlock1)
          ok = session_->ReadExtendedTail(engine, type, nullptr);
        else if (code == kBlock1 + 1)
          ok = session_->ReadExtendedRecord(engine, type, nullptr);
        else if (code == kBlock1 + 2)
          ok = session_->ReadExtendedStatus(engine, type, nullptr);
        else
          ok = session_->ReadLiveExtras(engine, type, nullptr);
        if (!ok) {
          result_ = 50;
          break;
        }
        session_->SetWorkingImage(session_->Image());
        // The count is cleared only after blocks 3 and 4, so retries of the read, block 1 and
        // block 2 add up within a round.
        if (code >= kBlock1 + 2) retries_ = 0;
        if (code == kBlock4) AfterParameterRead();
        break;
      }
      default:
        break;
    }
  }
  // A read or block step ending with 2, 3, 16 or 50 gets up to two more tries before the failure
  // stands: the result is cleared and the position moves back one place.
  if (IsRetried(result_) && retries_ < 2 && (code == kRead || (code >= kBlock1 && code <= kBlock4))) {
    ++retries_;
    result_ = 0;
    --position_;
  }
  return 0;
}

int CInstantValuesDlg::RunProtocolStep() {
  EndDialog(ui::IDOK);
  return 0;
}

void CInstantValuesDlg::AfterParameterRead() {
  if (firstReadPending_)
    FirstReadSetUp();
  else
    ShowParameterValues();
}

// Only steps after the current position change, so the running step keeps its code.
void CInstantValuesDlg::ReplaceLater(std::int32_t from, std::int32_t to) {
  for (int i = position_ + 1; i < kScriptLength; ++i)
    if (script_[static_cast<std::size_t>(i)] == from) script_[static_cast<std::size_t>(i)] = to;
}

void CInstantValuesDlg::SetUpColumns() {
  const int type = job_->loggerType;
  const std::uint8_t* block = session_->Image().BlockArea();
  CChannelSeriesWriter writer;
  channelCount_ = std::clamp(GetChannelCountForType(type), 0, kChannels);
  enabled_.fill(0);
  writer.GetEnabledChannels(type, BlockSpan(block, sizeof session_->Image().bytes.blockArea), enabled_.data(),
                            channelCount_, 0);
  auto* list = Item<ui::ListView>(kList);
  if (!list) return;
  while (list->GetColumnCount() > 0) list->DeleteColumn(0);
  // The width is split into twelfths: three go to the time column and four to each enabled
  // channel.
  const double w = list->GetClientRect().Width() / 12;
  list->InsertColumn(0, WordText(kHeadTime), ui::LVCFMT_LEFT, static_cast<int>(3 * w));
  int column = 1;
  for (int i = 0; i < channelCount_; ++i) {
    if (!enabled_[static_cast<std::size_t>(i)]) continue;
    std::string head = text::FormatChecked(WordText(kHeadChannel), i + 1);
    if (const UnitRecord* unit = session_->GetUnitRecord(i))
      head += std::string(unit->name, strnlen(unit->name, sizeof unit->name));
    list->InsertColumn(column++, head, ui::LVCFMT_LEFT, static_cast<int>(4 * w));
  }
}

// Runs once, on the first parameter read (after block 4 for types 14 and 15). It decides whether
// the set-up step stays and gives each recorded channel a starting reading and time, so the first
// shown row already has a difference.
void CInstantValuesDlg::FirstReadSetUp() {
  const int type = job_->loggerType;
  session_->SetType(type, 1, 1);
  SetUpColumns();
  firstReadPending_ = false;
  const std::uint8_t* block = session_->Image().BlockArea();
  const BlockSpan span(block, sizeof session_->Image().bytes.blockArea);
  auto recorded = [&](int i) { return i < channelCount_ && enabled_[static_cast<std::size_t>(i)] != 0; };
  if (Framed()) {
    if (block[kModelByte] != kCounterModel) {
      // The firmware comes from four digit bytes: 0, 3, 5, 5 gives 3.55, which qualifies. From
      // 3.55 on, the set-up is skipped and later reads become the instant-values command, whose
      // first reply seeds the channels instead.
      const int major = 10 * block[kFirmware] + block[kFirmware + 1];
      const int minor = 10 * block[kFirmware + 2] + block[kFirmware + 3];
      if (major > 3 || (major == 3 && minor >= 55)) {
        ReplaceLater(kSetUp, kSkipped);
        ReplaceLater(kRead, kValues);
        return;
      }
    } else if (block[kCounterFlags] & 0x20u) {
      counterMode_ = true;
      sampling_ = {5, 0, 0};
    }
  }
  CChannelSeriesWriter writer;
  if (type == 11 || type == 66) {
    ReplaceLater(kSetUp, kSkipped);
    for (int i = 0; i < 2; ++i) {
      if (!recorded(i)) continue;
      windows_[static_cast<std::size_t>(i)].lastReading = bytes::U16(block + kValuesAt + 2 * i);
      windows_[static_cast<std::size_t>(i)].lastTime = StampSeconds(block + kStamp);
    }
  } else if (Framed()) {
    // State 1 asks whether to set up. State 2 skips the set-up only when the sampling matches and
    // bits 7 and 6 agree in every channel word. Any other state leaves the script as it is.
    const int state = writer.GetLoggingState(span, type, 1);
    if (state == 1) {
      ConfirmSetUp();
    } else if (state == 2) {
      bool same = std::equal(sampling_.begin(), sampling_.end(), block + kSampling);
      for (int i = 0; i < 4; ++i) {
        const std::uint8_t low = block[kChannelWords + 2 * i];
        same = same && ((low >> 7) & 1) == ((low >> 6) & 1);
      }
      if (same)
        ReplaceLater(kSetUp, kSkipped);
      else
        ConfirmSetUp();
    }
    if (counterMode_) {
      for (int i = 0; i < 4; ++i) {
        if (!recorded(i)) continue;
        windows_[static_cast<std::size_t>(i)].lastReading = bytes::U32(block + kCountersAt + 4 * i);
        windows_[static_cast<std::size_t>(i)].lastTime = StampSeconds(block + kStamp);
      }
    }
  } else if (Extended()) {
    for (int i = 0; i < 4; ++i) {
      if (!recorded(i)) continue;
      windows_[static_cast<std::size_t>(i)].lastReading = bytes::U32(block + kExtCounters + 4 * i);
      windows_[static_cast<std::size_t>(i)].lastTime = bytes::U32(block + kExtSeconds);
    }
  } else if (type == 71) {
    if (writer.GetLoggingState(span, 71, 0) == 2) {
      ReplaceLater(kSetUp71, kSkipped);
      windows_[0].lastReading = bytes::U16(block + k71Value);
      windows_[0].lastTime = StampSeconds(block + k71Stamp);
    }
  }
}

// Any answer but No keeps the set-up. On No the position moves past each following code in 36 to
// 38 or 41 to 45 and stops at the first other code, so the read loop is passed over.
void CInstantValuesDlg::ConfirmSetUp() {
  if (ui::MessageBox(static_cast<ui::Window*>(nullptr), WordText(kTextSetUpQuestion), WordText(kCaptionSetUpQuestion),
                     ui::MB_YESNO | ui::MB_ICONWARNING) != ui::IDNO)
    return;
  auto skipped = [](std::int32_t c) { return (c >= kSetUp && c <= kRepeat) || (c >= kBlock1 && c <= kRepeatTwo); };
  while (position_ + 1 < kScriptLength && skipped(script_[static_cast<std::size_t>(position_ + 1)])) ++position_;
}

bool CInstantValuesDlg::IsCounter(int channel) const {
  const std::uint8_t* block = session_->Image().BlockArea();
  CChannelSeriesWriter writer;
  return writer.GetChannelInputClass(job_->loggerType, BlockSpan(block, sizeof session_->Image().bytes.blockArea),
                                     channel, 0, nullptr) == 1;
}

// The window widens only outside types 14 and 15. With flag 1, on a framed type whose channel
// record has transducer kind 0, the average is scaled by duration-on seconds over sampling
// seconds.
bool CInstantValuesDlg::AddToWindow(int channel, float value, int flag, double& average) {
  AverageWindow& w = windows_[static_cast<std::size_t>(channel)];
  const bool full = w.Add(value, !Extended(), average);
  if (Framed() && flag == 1) {
    const std::uint8_t* record = session_->GetChannelSettings().RecordStorage(channel);
    const std::uint8_t* block = session_->Image().BlockArea();
    if (record[channel_record::kTransducerKind] == 0) {
      // Both durations are hours, minutes and seconds at +2, +1 and +0: a duration of 2 s and a
      // sampling of 10 s scale by 0.2, and a sampling of 0 leaves the average unscaled.
      const double d1 = block[kDurationOn + 2] * 3600.0 + block[kDurationOn + 1] * 60.0 + block[kDurationOn];
      const double d2 = block[kSampling + 2] * 3600.0 + block[kSampling + 1] * 60.0 + block[kSampling];
      if (d2 > 0) average *= d1 / d2;
    }
  }
  return full;
}

int CInstantValuesDlg::InsertValueRow() {
  auto* list = Item<ui::ListView>(kList);
  if (list) InsertTimeRow(*list);
  nextColumn_ = 1;
  return 0;
}

// Cells fill row 0 from column 1 in call order, which matches SetUpColumns' order of enabled
// channels. A star marks a window not yet full, and the brackets hold the raw figure.
void CInstantValuesDlg::ShowCell(int channel, double average, bool full, std::int64_t figure) {
  auto* list = Item<ui::ListView>(kList);
  (void)channel;
  if (!list) return;
  const int shown = static_cast<int>(figure);
  list->SetItemText(0, nextColumn_++,
                    full ? text::Format("%f [%d]", average, shown) : text::Format("*%f [%d]", average, shown));
}

// battery_ keeps tenths for GetBatteryVoltage: 36 shows as 3.6V and 0 as n/a.
void CInstantValuesDlg::ShowBattery(int tenths) {
  battery_ = tenths;
  SetDlgItemText(kBatteryValue, tenths == 0 ? std::string("n/a") : text::Format("%.1fV", tenths * 0.1));
}

void CInstantValuesDlg::ShowExtendedBattery() {
  const std::uint8_t* block = session_->Image().BlockArea();
  int figure = 0;
  const std::string line =
      instant_values::ExtendedBatteryText(bytes::U16(block + kExtBattery), bytes::U16(block + kExtBatteryOutside), figure);
  battery_ = figure;
  SetDlgItemText(kBatteryValue, line);
}

// Types 11 and 66 show two channels, type 71 one, and framed types and types 14 and 15 four. A
// counter input on a framed type counts as a counter only in counter mode.
void CInstantValuesDlg::ShowParameterValues() {
  const int type = job_->loggerType;
  session_->SetType(type, 1, 1);
  InsertValueRow();
  const std::uint8_t* block = session_->Image().BlockArea();
  const bool plain = type == 11 || type == 66;
  const bool framed = Framed();
  const bool extended = Extended();
  if (framed) ShowBattery(block[kBatteryByte]);
  if (extended) ShowExtendedBattery();
  const int channels = plain ? 2 : type == 71 ? 1 : (framed || extended) ? 4 : 0;
  for (int i = 0; i < channels && i < channelCount_; ++i) {
    if (!enabled_[static_cast<std::size_t>(i)]) continue;
    AverageWindow& w = windows_[static_cast<std::size_t>(i)];
    const bool counter = IsCounter(i) && (!framed || counterMode_) && type != 71;
    std::int64_t figure = 0;
    std::int64_t reading = 0;
    std::int64_t time = 0;
    float value = 0;
    if (counter) {
      if (plain) {
        reading = bytes::U16(block + kValuesAt + 2 * i);
        time = StampSeconds(block + kStamp);
        figure = instant_values::Difference16(static_cast<std::uint16_t>(reading), static_cast<std::uint16_t>(w.lastReading));
      } else if (framed) {
        reading = bytes::U32(block + kCountersAt + 4 * i);
        time = StampSeconds(block + kStamp);
        figure = instant_values::Difference32(static_cast<std::uint32_t>(reading), static_cast<std::uint32_t>(w.lastReading));
      } else {
        reading = bytes::U32(block + kExtCounters + 4 * i);
        time = bytes::U32(block + kExtSeconds);
        figure = instant_values::DifferenceExtended(static_cast<std::uint32_t>(reading),
                                                    static_cast<std::uint32_t>(w.lastReading));
      }
      const std::int64_t dt = time - w.lastTime;
      // Counters show growth per second, so 100 to 130 over 10 s gives 3.0. A channel with no
      // elapsed time is passed over and keeps its last reading and time.
      if (dt == 0) continue;
      value = static_cast<float>(static_cast<double>(figure) / static_cast<double>(dt));
    } else {
      // Type 71 reads its single value at its own offset; the other types step two bytes per
      // channel.
      const std::size_t at = type == 71 ? k71Value : (extended ? kExtValues : kValuesAt) + 2 * static_cast<std::size_t>(i);
      figure = bytes::I16(block + at);
      value = static_cast<float>(figure);
      if (extended) {
        reading = bytes::U32(block + kExtCounters + 4 * i);
        time = bytes::U32(block + kExtSeconds);
      } else {
        reading = type == 71 ? bytes::U16(block + k71Value) : bytes::U16(block + at);
        time = StampSeconds(block + (type == 71 ? k71Stamp : kStamp));
      }
    }
    // Flag 0 keeps the duration scaling away from framed counters.
    const int flag = framed && counter ? 0 : 1;
    double average = 0;
    const bool full = AddToWindow(i, value, flag, average);
    // For types 14 and 15 and framed counters, the channel record's calibration flag is cleared
    // before unit conversion.
    const bool reset = extended || (framed && counter);
    if (reset) session_->GetChannelSettings().RecordStorage(i)[channel_record::kCalibrationFlag] = 0;
    const double shown = plain ? session_->ApplyUnitScaling(i, average) : session_->GetChannelValueInUnits(i, average);
    ShowCell(i, shown, full, figure);
    // Framed non-counter inputs keep their stored reading and time.
    if (counter || plain || extended || type == 71) {
      w.lastReading = reading;
      w.lastTime = time;
    }
  }
}

// Battery at page byte 6 and stamp at the page start; counters are 32-bit words from byte 15 and
// other inputs signed 16-bit words from byte 7. Flag 0 means no duration scaling, and the
// calibration flag is cleared for every channel before conversion.
void CInstantValuesDlg::ShowInstantReply(const std::uint8_t* page) {
  ShowBattery(page[kPageBattery]);
  if (!firstValues_) InsertValueRow();
  const std::int64_t time = StampSeconds(page);
  for (int i = 0; i < 4 && i < channelCount_; ++i) {
    if (!enabled_[static_cast<std::size_t>(i)]) continue;
    AverageWindow& w = windows_[static_cast<std::size_t>(i)];
    const bool counter = IsCounter(i);
    std::int64_t figure = 0;
    std::int64_t reading = 0;
    float value = 0;
    if (counter) {
      reading = bytes::U32(page + kPageCounters + 4 * i);
      figure = instant_values::Difference32(static_cast<std::uint32_t>(reading), static_cast<std::uint32_t>(w.lastReading));
      const std::int64_t dt = time - w.lastTime;
      // A reply stamped no later than the last one has no rate.
      if (!firstValues_ && dt <= 0) continue;
      value = dt > 0 ? static_cast<float>(static_cast<double>(figure) / static_cast<double>(dt)) : 0.0f;
    } else {
      figure = bytes::I16(page + kPageValues + 2 * i);
      reading = figure;
      value = static_cast<float>(figure);
    }
    if (!firstValues_) {
      double average = 0;
      const bool full = AddToWindow(i, value, 0, average);
      session_->GetChannelSettings().RecordStorage(i)[channel_record::kCalibrationFlag] = 0;
      ShowCell(i, session_->GetChannelValueInUnits(i, average), full, figure);
    }
    w.lastReading = reading;
    w.lastTime = time;
  }
}

bool CInstantValuesDlg::GetLatestValue(int channel, int& value) const {
  if (channel < 0 || channel >= kChannels) return false;
  const AverageWindow& w = windows_[static_cast<std::size_t>(channel)];
  if (w.index < 0) return false;
  // Gives the newest entry, before averaging and unit conversion, cut to an int; an empty window
  // gives false.
  value = static_cast<int>(w.values[static_cast<std::size_t>(w.index)]);
  return true;
}

bool CInstantValuesDlg::GetBatteryVoltage(int& value) const {
  value = battery_;
  return battery_ > 0;
}

void RunInstantValuesOperation(ConnectionJob* job, CLoggerSession* session) {
  if (job->loggerType == 73) {
    RunRadioInstantValues(*job, *session);
    return;
  }
  CInstantValuesDlg dialog(job, session, nullptr);
  dialog.DoModal();
}
