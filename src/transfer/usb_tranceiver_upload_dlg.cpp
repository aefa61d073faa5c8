/*
 * Uploads the working parameter image to a radio logger as a script of step codes.
 * AddProtocolSteps picks the codes from the choice's flags and two image state bytes, and pairs
 * each write with an acknowledgement wait. StartStep runs the code at position_: a wake-up
 * command, a receive, or a memory write that WriteFor builds as kind, offset, bytes and label.
 * CheckProgress watches lastActivity_ and sends a step again after a timeout, while resending_
 * keeps StartStep from resetting retries_.
 */
#include "transfer/usb_tranceiver_upload_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/parameter_image.h"
#include "common/stamp_conversions.h"
#include "common/system_settings.h"
#include "common/word_text.h"
#include "comms/segmented_progress_ctrl.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "transfer/upload_choice.h"

namespace {

constexpr int kTextSending = 830;
constexpr int kTextClock = 1268;
constexpr int kTextApply = 839;
constexpr int kTextSiteInfo = 219;
constexpr int kTextRecording = 195;
constexpr int kTextChannel = 1059;
constexpr int kTextNames = 220;
constexpr int kTextRestart = 828;
constexpr int kTextRetry = 1487;
constexpr int kProgressColour = 1;

// Working-image offsets the upload reads beyond the view's names.
constexpr int kStateByte1 = 1;
// The site text area: 128 bytes, sent in four 32-byte parts.
constexpr int kTextArea = 298;
constexpr int kTextAreaSize = 128;
constexpr int kReadings = 394;

// Where the values go in the logger's memory.
constexpr int kStatusKind = 1;
constexpr int kSetupKind = 2;
constexpr int kControlKind = 6;

std::vector<std::uint8_t> U32Bytes(std::uint32_t v) {
  std::vector<std::uint8_t> b(4);
  bytes::PutU32(b.data(), v);
  return b;
}

// Low 32 bits first, then the high 32 bits, each written by PutU32.
std::vector<std::uint8_t> I64Bytes(std::int64_t v) {
  std::vector<std::uint8_t> b(8);
  bytes::PutU32(b.data(), static_cast<std::uint32_t>(v));
  bytes::PutU32(b.data() + 4, static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> 32));
  return b;
}

std::int64_t StampSeconds(const std::uint8_t* p) {
  return StampConversions::StampToSeconds(TimeStamp::FromBytes(p));
}

}  // namespace

// The flag indexes read the choice's settings flag as texts, its command flag as restart-only, its
// recording flag as settings and its clock flag as clock. Without a choice every flag is 0, and
// the script is the wake-up alone.
CUSBTranceiverUploadDlg::CUSBTranceiverUploadDlg(const UploadChoice11* choice, int hoursOffset,
                                                 const ConnectionJob* job, ui::Window*,
                                                 ParameterImage& workingImage)
    : CUSBTranceiverCommsDialog(job, nullptr, 1, nullptr),
      hoursOffset_(hoursOffset),
      image_(workingImage),
      view_(workingImage.blockArea) {
  if (choice) {
    flags_ = {choice->settingsFlag, choice->commandFlag, choice->recordingFlagCopy, choice->recordingFlag,
              choice->clockFlag};
  }
}

// Example: texts only gives wake-up, names/ack and four text/ack pairs, which is 11 codes.
// Restart-only gives 3 codes and ignores every other flag.
int CUSBTranceiverUploadDlg::AddProtocolSteps(int index) {
  std::vector<std::int32_t> codes{kWakeUp};
  if (flags_[kRestartOnly]) {
    codes.insert(codes.end(), {kRestart, kAwaitAck});
  } else {
    if (flags_[kTexts]) {
      codes.insert(codes.end(), {kNames, kAwaitAck});
      for (std::int32_t c = kText1; c <= kText4; ++c) codes.insert(codes.end(), {c, kAwaitAck});
    }
    if (flags_[kSetClock]) codes.insert(codes.end(), {kClock, kAwaitAck});
    if (flags_[kSettings]) {
      for (std::int32_t c = kRecording; c <= kScale2; ++c) codes.insert(codes.end(), {c, kAwaitAck});
      if (image_.blockArea[block426::kStateByte] == 1) codes.insert(codes.end(), {kReading1, kAwaitAck});
      if (image_.blockArea[kStateByte1] == 1) codes.insert(codes.end(), {kReading2, kAwaitAck});
      codes.insert(codes.end(), {kApply, kAwaitAck});
    }
  }
  for (std::int32_t code : codes)
    if (index >= 0 && index < kScriptLength) script_[static_cast<std::size_t>(index++)] = code;
  if (progress_) {
    progress_->ResetSegments(index - 1, nullptr);
    progress_->FillTo(kProgressColour, 0, 0, nullptr);
  }
  return index;
}

bool CUSBTranceiverUploadDlg::WriteFor(std::int32_t code, MemoryWrite& out) {
  const std::uint8_t* image = image_.blockArea;
  const auto channelText = [](int channel) { return text::FormatChecked(WordText(kTextChannel), channel); };
  // A zero scale word counts as 10, which keeps the divisions below away from zero.
  const auto factor = [image](int k) {
    const std::uint16_t f = bytes::U16(image + block426::kScaleWords + 2 * k);
    return f == 0 ? 10 : f;
  };
  out = MemoryWrite{};
  switch (code) {
    case kClock: {
      // Now plus the hour offset, cut to 32 bits and written at status offset 264.
      const std::int64_t now = CSystemSettings::GetNowStamp(nullptr, 0) + std::int64_t{hoursOffset_} * 3600;
      out = {kStatusKind, 264, U32Bytes(static_cast<std::uint32_t>(now)), WordText(kTextClock)};
      return true;
    }
    case kApply:
      out = {kControlKind, 0, {1}, WordText(kTextApply)};
      return true;
    case kRestart:
      out = {kControlKind, 16, {1}, WordText(kTextRestart)};
      return true;
    case kRecording: {
      // The bytes are seconds, minutes and hours. Example: {15, 2, 1} gives 3600 + 120 + 15 =
      // 3735.
      const std::uint32_t interval = 3600u * image[block426::kInterval + 2] +
                                     60u * image[block426::kInterval + 1] + image[block426::kInterval];
      const bool noStop = (image[block426::kStopStamp] & block426::kNoStopTime) != 0;
      // The payload is the cyclic flag byte and then four 32-bit values: start, stop (0 with no
      // stop time), the interval capped at 30, and the interval. That makes 17 bytes.
      std::vector<std::uint8_t> b{static_cast<std::uint8_t>(view_.IsCyclicMemory() ? 0 : 1)};
      for (std::uint32_t v :
           {static_cast<std::uint32_t>(StampSeconds(image + block426::kStartStamp)),
            noStop ? 0u : static_cast<std::uint32_t>(StampSeconds(image + block426::kStopStamp)),
            std::min<std::uint32_t>(interval, 30), interval}) {
        const auto four = U32Bytes(v);
        b.insert(b.end(), four.begin(), four.end());
      }
      out = {kSetupKind, 7, std::move(b), WordText(kTextRecording)};
      return true;
    }
    case kNames: {
      // 8 id bytes followed by 16 name bytes, 24 in all at offset 104.
      std::vector<std::uint8_t> b(image + block426::kIdText, image + block426::kIdText + 8);
      b.insert(b.end(), image + block426::kName, image + block426::kName + 16);
      out = {kSetupKind, 104, std::move(b), WordText(kTextNames)};
      return true;
    }
    default:
      break;
  }
  if (code >= kText1 && code <= kText4) {
    std::uint8_t text[kTextAreaSize];
    // The copy's last byte is forced to 0, so the fourth part always ends in a zero. Example: the
    // third code (quarter 2) writes bytes 64 to 95 at offset 192.
    std::memcpy(text, image + kTextArea, sizeof text);
    text[kTextAreaSize - 1] = 0;
    const int quarter = code - kText1;
    const std::uint8_t* part = text + 32 * quarter;
    out = {kSetupKind, 128 + 32 * quarter, std::vector<std::uint8_t>(part, part + 32),
           WordText(kTextSiteInfo) + " " + std::to_string(quarter + 1)};
    return true;
  }
  if (code == kChannel1 || code == kChannel2) {
    const int k = code - kChannel1;
    std::uint8_t kind = 0;
    // Kind stays 0 while the channel byte's top bit is clear. With it set, sensor 6 gives 1 and
    // any other sensor gives 2.
    if (image[block426::kChannelBytes + 2 * k] & 0x80) kind = image[block426::kSensorBytes + k] == 6 ? 1 : 2;
    static constexpr std::pair<int, int> kRates[] = {{1, 2}, {2, 4}, {4, 8}, {8, 10}, {16, 100}};
    int rate = 1;
    // A log code found in the table sets the rate, and the logger gets the rate minus 1. Example:
    // log code 4 gives rate 8 and sends 7. An unlisted code sends 0.
    for (const auto& [logCode, r] : kRates)
      if (view_.GetChannelLogCode(k) == logCode) rate = r;
    const std::uint8_t flag = view_.GetStateBit() == 1 && view_.GetChannelLogFlag(k) == 0x80 ? 1 : 0;
    out = {kSetupKind, 256 + 128 * k, {kind, static_cast<std::uint8_t>(rate - 1), flag}, channelText(k + 1)};
    return true;
  }
  if (code == kScale1 || code == kScale2) {
    const int k = code - kScale1;
    std::vector<std::uint8_t> b(4);
    // Example: a scale word of 25 sends 2.5f at offset 272 + 128k.
    bytes::PutF32(b.data(), static_cast<float>(factor(k) * 0.1));
    out = {kSetupKind, 272 + 128 * k, std::move(b), channelText(k + 1)};
    return true;
  }
  if (code == kReading1 || code == kReading2) {
    const int k = code - kReading1;
    // Example: reading 5 with factor 3 gives 500 / 3. The first channel sends 166 and the second
    // sends 167.
    const std::int64_t scaled = std::int64_t{bytes::I32(image + kReadings + 4 * k)} * 100;
    // The first channel's value is cut, the second's rounded, as the logger's
    // own program always wrote them.
    const std::int64_t value =
        k == 0 ? scaled / factor(k) : std::llround(static_cast<double>(scaled) / factor(k));
    out = {kStatusKind, k == 0 ? 361 : 409, I64Bytes(value), channelText(k + 1)};
    return true;
  }
  return false;
}

void CUSBTranceiverUploadDlg::StartStep() {
  lastActivity_ = Now();
  // A write sent again keeps counting its retries.
  if (!resending_) retries_ = 0;
  ShowAddress();
  if (progress_) progress_->FillTo(kProgressColour, position_, 0, nullptr);
  const std::int32_t code = CodeAt(position_);
  // The wake-up command does not wait for a reply: the script moves on at once.
  if (code == kWakeUp) {
    link_->SendCommandR();
    RunScript();
    return;
  }
  if (code == kAwaitAck) {
    // The ack wait starts only a receive and does not advance the script here.
    link_->ReceiveRaw(-1);
    return;
  }
  MemoryWrite write;
  // A code that writes nothing sends nothing and does not call RunScript.
  if (!WriteFor(code, write)) return;
  SetDlgItemText(kStepText, WordText(kTextSending) + " " + write.text);
  SetDlgItemText(kDetail1, "");
  SetDlgItemText(kDetail2, "");
  link_->WriteMemory(radioAddress_, write.kind, write.offset, write.bytes.data(),
                     static_cast<int>(write.bytes.size()));
  RunScript();
}

// It acts only once more time than the link's timeout has passed since lastActivity_. Example:
// retries_ is 1, 2, 3 and then 4 after four resends, so the fifth timeout fails.
void CUSBTranceiverUploadDlg::CheckProgress() {
  if (!Running() || !link_ || EndOnEngineError()) return;
  if (Now() - lastActivity_ <= link_->GetTimeout()) return;
  if (retries_ > 3) {
    Fail();
    return;
  }
  const int retry = retries_ + 1;
  // Moving back two codes, past the ack wait and its write (never below -1), makes RunScript start
  // that write again. resending_ keeps the counter, which is then set to the new count.
  position_ = std::max(position_ - 2, -1);
  resending_ = true;
  RunScript();
  resending_ = false;
  retries_ = retry;
  SetDlgItemText(kDetail1, text::Format("%s: %d", WordText(kTextRetry).c_str(), retry));
}
