/*
 * Simulates a data logger at the far end of a serial line. Bytes the host writes arrive in OnBytes
 * and are appended to heard_. Scan then passes them to the handler for the current mode_. In Idle
 * mode HearCommand tries register commands, modem talk, calibration, short texts and SOH frames
 * before the parser of the type's family: words, framed commands or escape-framed requests. Each
 * handler takes what it understands off the front of heard_ and returns false while a command is
 * still incomplete, so parsing resumes when more bytes arrive. OnPoll drives the timed output and
 * answers a lone-dot probe after a quiet spell. Reads come from ReadMemory, every reply block
 * passes through Sized, and a recorded problem_ stops all further scanning.
 */
#include "loggersim/sim_logger_peer.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "loggersim/data_reply.h"
#include "loggersim/escape_memory.h"
#include "platform/clock.h"

namespace loggersim {

namespace {

using wire::Bytes;

// Once more than this has been heard, OnBytes keeps only the newest 16384 bytes.
constexpr std::size_t kHeardLimit = 32768;
constexpr std::int64_t kAnswerDelayMs = 20;
constexpr std::int64_t kCheckLineMs = 1000;
// How long the line stays quiet after a probe's lone dot.
constexpr std::int64_t kQuietMs = 150;

// Returns npos without searching when the needle cannot fit or when from is past the end.
std::size_t Find(const Bytes& hay, std::string_view needle, std::size_t from = 0) {
  if (needle.empty() || hay.size() < needle.size() || from >= hay.size()) return std::string_view::npos;
  const auto it = std::search(hay.begin() + static_cast<long>(from), hay.end(), needle.begin(), needle.end());
  return it == hay.end() ? std::string_view::npos : static_cast<std::size_t>(it - hay.begin());
}

void Send(platform::serial::PeerOutput& out, const Bytes& bytes, std::int64_t delayMs = kAnswerDelayMs) {
  out.Send(std::span<const std::uint8_t>(bytes.data(), bytes.size()), delayMs);
}

void Erase(Bytes& b, std::size_t count) {
  b.erase(b.begin(), b.begin() + static_cast<long>(std::min(count, b.size())));
}

// A block of the given size whose bytes change from one to the next.
Bytes Patterned(std::size_t size, int seed) {
  Bytes b(size);
  // Byte i is i*7 + seed modulo 256, so seed 0x43 gives 43, 4A, 51 and so on.
  for (std::size_t i = 0; i < size; ++i)
    b[i] = static_cast<std::uint8_t>(i * 7 + static_cast<std::size_t>(seed));
  return b;
}

// Twelve bytes of preamble, then the logger's block.
Bytes WithPreamble(const Bytes& block) {
  Bytes h(12);
  for (std::size_t i = 0; i < 12; ++i) h[i] = static_cast<std::uint8_t>(0xA0 + i);
  h.insert(h.end(), block.begin(), block.end());
  return h;
}

// Letters of a word that carry a digit after them.
bool TakesDigit(char letter, std::string_view letters) {
  return letters.find(letter) != std::string_view::npos;
}

std::uint32_t U32(const Bytes& b, std::size_t at) {
  // Four bytes starting at at, low byte first.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

}  // namespace

SimLoggerPeer::SimLoggerPeer(Options options) : options_(std::move(options)), family_(FamilyOf(options_.typeCode)) {
  if (options_.header.empty()) options_.header = DefaultHeader(options_.typeCode);
  // Only type 84 gets a default control block, built from the logger id in its header.
  if (options_.controlBlock.empty() && options_.typeCode == 84)
    options_.controlBlock = DefaultControlBlock(options_.header);
  // Settings given here are then the answer to every settings letter; see SettingsReply.
  settingsGiven_ = !options_.settings.empty();
  if (!settingsGiven_) options_.settings = DefaultSettings(options_.typeCode);
  // The framed families send a 12-byte preamble before the block.
  const std::size_t block = IsFrameFamily(family_) ? 12 : 0;
  auto put = [&](int offset, std::uint8_t value) {
    const std::size_t at = block + static_cast<std::size_t>(offset);
    // Offsets count from the start of the block, past the preamble when there is one. Offsets
    // outside the header are ignored.
    if (offset >= 0 && at < options_.header.size()) options_.header[at] = value;
  };
  if (options_.firmware >= 0) {
    const int f = options_.firmware % 10000;
    // The firmware number goes in as four decimal digits, one per byte, at 286 to 289. For 51234
    // the modulo keeps 1234 and writes 1, 2, 3, 4.
    for (int i = 0, d = 1000; i < 4; ++i, d /= 10) put(286 + i, static_cast<std::uint8_t>(f / d % 10));
  }
  // These are applied after the firmware digits, so a block byte given for 286 to 289 wins.
  for (const auto& [offset, value] : options_.blockBytes) put(offset, value);
}

SimLoggerPeer::Family SimLoggerPeer::FamilyOf(int typeCode) {
  switch (typeCode) {
    case 1: case 2: case 4: case 5: case 6: case 48: case 51: case 52: case 144: case 145: case 146:
      return Family::TenWord;
    case 3: case 50:
      return Family::TwentyWord;
    case 57:
      return Family::PlainTen;
    case 49:
      return Family::FiftyWord;
    case 53:
      return Family::FortyWord;
    case 11:
    case 12:
    case 13:
    case 56:
    case 60:
    case 63:
    case 65:
    case 66:
    case 67:
    case 68: case 69: case 72: case 84:
      return Family::Frame;
    case 10:
    case 61:
    case 62:
      return Family::FrameD;
    case 71:
      return Family::Frame71;
    case 75:
    case 77:
    case 79:
    case 83:
      return Family::FrameB;
    case 58:
      return Family::FrameC;
    case 81:
    case 82:
      return Family::Frame81;
    case 14: case 15:
      return Family::Escape;
    // Any type not listed gets Family::None, which HearCommand serves only with the shared
    // commands, texts and SOH frames.
    default:
      return Family::None;
  }
}

bool SimLoggerPeer::IsWordFamily(Family f) {
  return f == Family::TenWord || f == Family::TwentyWord || f == Family::PlainTen || f == Family::FiftyWord ||
         f == Family::FortyWord;
}

bool SimLoggerPeer::IsFrameFamily(Family f) {
  return f == Family::Frame || f == Family::Frame71 || f == Family::FrameB || f == Family::FrameC ||
         f == Family::Frame81 || f == Family::FrameD;
}

wire::Bytes SimLoggerPeer::DefaultHeader(int typeCode) {
  switch (FamilyOf(typeCode)) {
    case Family::Frame: {
      // Twelve bytes of preamble, then the logger's 426-byte parameter block.
      Bytes h(12 + 426, 0);
      std::uint8_t* b = h.data() + 12;
      for (std::size_t i = 0; i < 12; ++i) h[i] = static_cast<std::uint8_t>(0xA0 + i);
      // b[0], and for some types the bytes at 1, 54, 55 or 274, differ per type. Unlisted framed
      // types get 1 and '1'.
      switch (typeCode) {
        case 65: b[0] = 1; b[274] = '3'; break;
        case 67: b[0] = 4; break;
        case 11: b[0] = 5; b[54] = 7; break;
        case 66: b[0] = 5; break;
        case 84: b[0] = 9; b[1] = 23; break;
        case 12: b[0] = 9; b[274] = '0'; b[55] = 0x02; break;
        case 13: b[0] = 12; b[55] = 0x02; break;
        case 68: b[0] = 12; break;
        case 72: b[0] = 13; break;
        default: b[0] = 1; b[274] = '1'; break;
      }
      return h;
    }
    case Family::FrameD: {
      // The 384-byte block: 9 first for type 10, '3' at 200 for type 62.
      Bytes block = Patterned(384, typeCode);
      block[0] = typeCode == 10 ? 9 : 1;
      block[200] = typeCode == 62 ? '3' : '1';
      return WithPreamble(block);
    }
    case Family::Frame71:
      return WithPreamble(Patterned(224, typeCode));
    case Family::FrameC:
      return WithPreamble(Patterned(400, typeCode));
    case Family::Frame81:
      return WithPreamble(Patterned(426, typeCode));
    case Family::FrameB:
      // The FrameB block has no preamble, which matches the header offset of 0 that DataReply uses
      // for it.
      return Patterned(512, typeCode);
    case Family::TwentyWord:
      return Patterned(184, typeCode);
    case Family::FiftyWord:
    case Family::FortyWord:
      return Patterned(224, typeCode);
    case Family::Escape:
      return {0x8A, static_cast<std::uint8_t>(typeCode == 15 ? 6 : 5), 0x01, 0x0A, 0x1B, 0x0D};
    default: {
      // Types without a layout of their own, the ten-word and plain-ten families among them, get a
      // 74-byte header. That is the head size AnswerWord uses for those two families.
      Bytes h(74);
      for (std::size_t i = 0; i < h.size(); ++i) h[i] = static_cast<std::uint8_t>(i * 3 + typeCode);
      if (typeCode == 4 || typeCode == 5) {
        h[64] = 0x00;  // the word 4096, little-endian
        h[65] = 0x10;
        // Bit 0x40 of byte 71 is set for type 4 and cleared for type 5; the rest of the byte keeps
        // its pattern.
        h[71] = static_cast<std::uint8_t>(typeCode == 4 ? (h[71] | 0x40) : (h[71] & ~0x40));
      }
      return h;
    }
  }
}

wire::Bytes SimLoggerPeer::DefaultControlBlock(const wire::Bytes& header) {
  constexpr std::size_t kPreamble = 12;
  constexpr std::size_t kBlockId = 38;    // the logger id in the parameter block
  constexpr std::size_t kControlId = 2;   // and in the control block
  constexpr std::size_t kIdSize = 8;
  Bytes block(768, 0);
  // A header too short to hold the id leaves the control block all zero.
  if (header.size() >= kPreamble + kBlockId + kIdSize)
    std::copy_n(header.begin() + static_cast<long>(kPreamble + kBlockId), kIdSize, block.begin() + kControlId);
  return block;
}

std::uint32_t SimLoggerPeer::DefaultRate(int typeCode) {
  return typeCode == 4 || typeCode == 5 ? 1200 : 0;
}

wire::Bytes SimLoggerPeer::DefaultSettings(int typeCode) {
  // Word families get 238 bytes and every other family 200.
  return Patterned(IsWordFamily(FamilyOf(typeCode)) ? 238 : 200, 0x40 + typeCode);
}

wire::Bytes SimLoggerPeer::DefaultSettings(int typeCode, char letter) {
  // The loggers with the larger layouts are asked for them by their own
  // letters: 'e' the 456-byte block, 'f' the 768-byte one.
  switch (letter) {
    case 'e':
      return Patterned(456, 0x40 + typeCode);
    case 'f':
      return Patterned(768, 0x40 + typeCode);
    default:
      return DefaultSettings(typeCode);
  }
}

wire::Bytes SimLoggerPeer::SettingsReply(char letter) const {
  // Settings given in the options override every letter. Otherwise the letter picks the default
  // size.
  return settingsGiven_ ? options_.settings : DefaultSettings(options_.typeCode, letter);
}

void SimLoggerPeer::OnConnect(platform::serial::PeerOutput&) { heard_.clear(); }

void SimLoggerPeer::OnLine(const platform::serial::LineSettings& line, platform::serial::PeerOutput&) {
  if (line.baudRate != line_.baudRate) {
    // Whatever was under way at the old rate is lost.
    heard_.clear();
    mode_ = Mode::Idle;
  }
  line_ = line;
}

void SimLoggerPeer::OnBytes(std::span<const std::uint8_t> written, platform::serial::PeerOutput& out) {
  if (!Hears()) return;
  if (mode_ == Mode::ReceivingBlock || mode_ == Mode::ReceivingSynFrame) {
    // Records the biggest single write seen while a block is being received.
    largestPiece_ = std::max(largestPiece_, written.size());
  }
  // Whatever the logger hears ends its value lines: the escapes or the next command.
  if (!written.empty()) checking_ = false;
  heard_.insert(heard_.end(), written.begin(), written.end());
  // Trimming removes the oldest bytes, so a command cut in half at the front is lost.
  if (heard_.size() > kHeardLimit) Erase(heard_, heard_.size() - kHeardLimit / 2);
  // OnPoll measures the quiet from this time, to tell a probe dot from the start of a command.
  lastHeardMs_ = platform::clock::TickMs();
  // A boot loader understands only page dumps, and HearPageDump is called again until no whole
  // request is left.
  if (options_.bootLoader) {
    while (HearPageDump(out)) {
    }
    return;
  }
  Scan(out);
}

// A lone "." is the probe of a boot loader or of a framed logger that is
// awake; it is told from the dots that lead a command frame by the quiet
// after it.
void SimLoggerPeer::OnPoll(platform::serial::PeerOutput& out) {
  // The timed streams run on every poll, before the checks below and in any mode.
  StreamCalibration(out);
  StreamCheck(out);
  if (!Hears() || mode_ != Mode::Idle || heard_.empty()) return;
  // If less than 150 ms have passed since the last byte, more of a command may still follow the
  // dot.
  if (platform::clock::TickMs() - lastHeardMs_ < kQuietMs) return;
  // The line end of the probe depends on the sender's CR mode.
  // Word commands start with a dot of their own, so only the framed families
  // and the boot loader take a lone one for a probe.
  const bool probed = options_.bootLoader || IsFrameFamily(family_);
  // heard_ must be exactly "." or "." followed by CR.
  const bool dot = probed && heard_[0] == '.' &&
                   (heard_.size() == 1 || (heard_.size() == 2 && heard_[1] == wire::kCr));
  if (dot) {
    ++dotProbes_;
    out.SendText("Z", kAnswerDelayMs);
    heard_.clear();
  } else if (options_.bootLoader) {
    // The boot loader forgets what it could not take.
    heard_.clear();
  }
}

// "..XXXPDAPF" CR: the page's 256 bytes as 16 rows, each labelled with the
// page's low byte and the row number.
bool SimLoggerPeer::HearPageDump(platform::serial::PeerOutput& out) {
  // Nothing is taken until "PDAPF" CR has arrived.
  const std::size_t end = Find(heard_, "PDAPF\r");
  if (end == std::string_view::npos) return false;
  // A request has two dots and then three digits before the mark. For "..1A0PDAPF" CR, end is 5
  // and the digits are "1A0".
  const bool formed = end >= 5 && heard_[end - 5] == '.' && heard_[end - 4] == '.';
  std::string digits;
  if (formed) digits.assign(heard_.begin() + static_cast<long>(end - 3), heard_.begin() + static_cast<long>(end));
  // The request and everything before it are removed even when malformed, and a malformed request
  // gets no answer.
  Erase(heard_, end + 6);
  unsigned page = 0;
  for (char c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return true;
    // Lower-case hex digits are accepted too. Page 0x1A0 reads 256 bytes from 0x1A000.
    page = page * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::toupper(c) - 'A' + 10));
  }
  if (!formed) return true;
  dumpedPages_.push_back(digits);
  const Bytes bytes = ReadMemory(page * 256u, 256);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned row = 0; row < 16; ++row) {
    // Each label is the low 16 bits of the row's address: page 0x1A0 gives "A000", "A010" and so
    // on up to "A0F0".
    text += kHex[(page >> 4) & 0xF];
    text += kHex[page & 0xF];
    text += kHex[row];
    text += '0';
    for (unsigned i = 0; i < 16; ++i) {
      const std::uint8_t b = bytes[row * 16 + i];
      text += ' ';
      text += kHex[b >> 4];
      text += kHex[b & 0xF];
    }
    text += "\r\n";
  }
  out.SendText(text, kAnswerDelayMs);
  return true;
}

void SimLoggerPeer::Scan(platform::serial::PeerOutput& out) {
  // Scanning stops for good once a problem has been recorded.
  while (!heard_.empty() && problem_.empty()) {
    if (silenced_) {
      heard_.clear();
      return;
    }
    bool took = false;
    switch (mode_) {
      case Mode::Idle:
        took = HearCommand(out);
        break;
      case Mode::SendingLines:
        took = HearLineAnswer(out);
        break;
      case Mode::SendingBlocks:
        took = HearBlockAnswer(out);
        break;
      case Mode::ReceivingLines:
        took = HearUploadLine(out);
        break;
      case Mode::ReceivingBlock:
        took = HearUploadBlock(out);
        break;
      case Mode::ReceivingSynFrame:
        took = HearSynFrame(out);
        break;
    }
    // A handler that returns true must have taken bytes or changed state, or this loop would call
    // it again on the same bytes.
    if (!took) return;
  }
}

// --- commands ---------------------------------------------------------------------------------

bool SimLoggerPeer::HearCommand(platform::serial::PeerOutput& out) {
  // Order matters here: register commands and the commands shared by every family are tried before
  // the family's own parser sees the bytes.
  if (options_.registers.Hear(heard_, options_.pages, writes_, out)) return true;
  // Only the escape-framed family has a modem.
  if (family_ == Family::Escape && options_.modem.Hear(heard_, options_.signalQuality, out)) return true;
  if (HearCalibration(out)) return true;
  if (HearText(out) || HearSohFrame(out)) return true;
  if (IsWordFamily(family_)) return HearWord(out);
  if (IsFrameFamily(family_)) return HearFrame(out);
  if (family_ == Family::Escape) return HearEscRequest(out);
  return false;
}

// The short texts every logger here understands: the auto-baud probe, the
// signal-quality question of a GSM logger, the clear command and TERM.
bool SimLoggerPeer::HearText(platform::serial::PeerOutput& out) {
  // "...<n>check": the channel's values as lines, one a second (StreamCheck).
  if (const std::size_t at = Find(heard_, "check"); at != std::string_view::npos && at > 0) {
    // The channel is the run of digits just before "check" and may be empty; "...12check" gives
    // "12".
    std::size_t digits = at;
    while (digits > 0 && heard_[digits - 1] >= '0' && heard_[digits - 1] <= '9') --digits;
    checkChannel_.assign(heard_.begin() + static_cast<long>(digits), heard_.begin() + static_cast<long>(at));
    // Everything up to the end of "check" is dropped, including the dots.
    Erase(heard_, at + 5);
    // StreamCheck picks from the check lines by their count, so with none it is not started.
    checking_ = !options_.checkLines.empty();
    checkSent_ = 0;
    // The first line comes 20 ms from now and the rest one second apart.
    nextCheckMs_ = platform::clock::TickMs() + kAnswerDelayMs;
    return true;
  }
  for (const char* command : {"NETTEST0", "NETTESTD"}) {
    const std::size_t at = Find(heard_, command);
    if (at == std::string_view::npos) continue;
    Erase(heard_, at + 8);
    // "NETTEST0" waits testDelayMs before its first line and "NETTESTD" only the usual 20 ms.
    // Later lines follow 20 ms apart.
    std::int64_t delay = command[7] == '0' ? options_.testDelayMs : kAnswerDelayMs;
    for (const std::string& line : options_.testLines) {
      out.SendText(line + "\r\n", delay);
      delay = kAnswerDelayMs;
    }
    return true;
  }
  struct Text {
    std::string_view heard;
    int kind;
  };
  static constexpr Text kTexts[] = {{"AAAAAAAA", 0}, {"AT+CSQ\r", 1}, {"CLR\r", 2}, {"TERM", 3}};
  // Texts are tried in table order, not by where they sit in heard_, and a match drops every byte
  // before it.
  for (const Text& t : kTexts) {
    const std::size_t at = Find(heard_, t.heard);
    if (at == std::string_view::npos) continue;
    Erase(heard_, at + t.heard.size());
    switch (t.kind) {
      case 0: {
        // Loggers that find their rate from a run of 'A's answer with one.
        const int c = options_.typeCode;
        if (c == 11 || c == 66 || c == 14 || c == 15 || c == 49 || c == 53) out.SendText("A", kAnswerDelayMs);
        break;
      }
      case 1:
        out.SendText("\r\n+CSQ: " + options_.signalQuality + "\r\n\r\nOK\r\n", kAnswerDelayMs);
        break;
      case 2:
        out.SendText(options_.clearReply + "\r\n", kAnswerDelayMs);
        break;
      default:
        out.SendText("t", kAnswerDelayMs);
        break;
    }
    return true;
  }
  return false;
}

bool SimLoggerPeer::HearSohFrame(platform::serial::PeerOutput& out) {
  for (std::size_t at = 0; (at = Find(heard_, "\x01", at)) != std::string_view::npos; ++at) {
    // A SOH too near the end is waited on, even if it turns out to be stray.
    if (heard_.size() - at < 10) return false;
    const std::uint8_t* f = heard_.data() + at;
    std::uint8_t crc[2];
    wire::PrintableCrc(f, 8, crc);
    // A stray SOH is no frame: the head carries its own check.
    if (f[3] != '!' || f[8] != crc[0] || f[9] != crc[1]) continue;
    const std::size_t length = wire::SohFrameLength(f[1], f[2]);
    // A length outside 13 to 140 means a false head, and the search moves on to the next SOH.
    if (length < 13 || length > 140) continue;
    if (heard_.size() - at < length) return false;
    // The text lies between the 10-byte head and the two check bytes at the end.
    const Bytes text(f + 10, f + length - 2);
    wire::PrintableCrc(text.data(), text.size(), crc);
    const bool good = f[length - 2] == crc[0] && f[length - 1] == crc[1];
    Erase(heard_, at + length);
    if (!good) {
      // A bad text check is fatal, because problem_ stops Scan.
      problem_ = "bad check in an SOH frame";
      return true;
    }
    // 'H' asks for the parameter block; anything else reads the memory.
    if (!text.empty() && text[0] == 'H') {
      ++headerAnswers_;
      StartSohReply(Sized(options_.header), out);
    } else {
      ++readsSeen_;
      StartSohReply(Sized(options_.memory), out);
    }
    return true;
  }
  return false;
}

bool SimLoggerPeer::HearWord(platform::serial::PeerOutput& out) {
  // How each family's words begin; a fixed letter makes the word whole.
  struct Form {
    Family family;
    std::string_view lead;
    char letter;
  };
  static constexpr Form kForms[] = {
      {Family::TenWord, ".ZAV10", 0},      {Family::TenWord, ".GSM10", 0},
      {Family::TwentyWord, "ZAV20", 0},    {Family::TwentyWord, "GSM20", 0},
      {Family::PlainTen, "ZAV1", 0},       {Family::FiftyWord, ".ZAV50", 0},
      {Family::FiftyWord, ".ZAV10U", 'U'}, {Family::FiftyWord, ".BSC10W", 'W'},
      {Family::FortyWord, ".ZAV40", 0},    {Family::FortyWord, ".BSC10W", 'W'},
  };
  std::size_t best = std::string_view::npos;
  const Form* form = nullptr;
  // The family's lead that is found earliest in heard_ wins.
  for (const Form& f : kForms) {
    if (f.family != family_) continue;
    const std::size_t at = Find(heard_, f.lead);
    if (at < best) {
      best = at;
      form = &f;
    }
  }
  // A lone 't' stops the logger; no word of these families holds one.
  const std::size_t stop = Find(heard_, "t");
  // A 't' before every lead, or with no lead at all, is taken as the stop, together with the bytes
  // before it.
  if (stop != std::string_view::npos && stop < best) {
    Erase(heard_, stop + 1);
    Log('t', 0, 0, {});
    return true;
  }
  if (form == nullptr) return false;
  std::size_t end = best + form->lead.size();
  char letter = form->letter;
  char digit = 0;
  if (letter == 0) {
    // Each return of false below leaves heard_ untouched, so the word is parsed again from its
    // lead when more bytes arrive.
    if (end >= heard_.size()) return false;
    letter = static_cast<char>(heard_[end++]);
    const bool isDigit = letter >= '0' && letter <= '9';
    if (family_ == Family::PlainTen) {
      // "ZAV10" and a letter, or "ZAV1", a channel digit and 'U'.
      if (!isDigit) {
        // A non-digit after "ZAV1" makes no word; it is dropped without an answer.
        Erase(heard_, end);
        return true;
      }
      // "ZAV15U" gives channel digit '5' and letter 'U'. "ZAV10Y2" gives letter 'Y' and digit '2'.
      if (letter != '0') {
        if (end >= heard_.size()) return false;
        digit = letter;
        letter = static_cast<char>(heard_[end++]);
      } else {
        if (end >= heard_.size()) return false;
        letter = static_cast<char>(heard_[end++]);
      }
      if (TakesDigit(letter, "Yl") && digit == 0) {
        if (end >= heard_.size()) return false;
        digit = static_cast<char>(heard_[end++]);
      }
    } else if (family_ == Family::TenWord && isDigit) {
      // The digit takes the letter's place in the 'l' word.
      digit = letter;
      // ".ZAV103" is answered as the 'l' word with digit '3'.
      letter = 'l';
    } else if ((family_ == Family::TenWord && TakesDigit(letter, "MPYp")) ||
               (family_ == Family::TwentyWord && TakesDigit(letter, "MPpY"))) {
      // ".ZAV10M3" takes '3' as its digit, and the word ends at 8.
      if (end >= heard_.size()) return false;
      digit = static_cast<char>(heard_[end++]);
    }
  }
  const std::string word(heard_.begin() + static_cast<long>(best), heard_.begin() + static_cast<long>(end));
  Erase(heard_, end);
  AnswerWord(letter, digit, word, out);
  return true;
}

void SimLoggerPeer::AnswerWord(char letter, char /*digit*/, std::string_view word,
                               platform::serial::PeerOutput& out) {
  // The part of the parameter block that an 'U' reply starts with (as much
  // as its expected total).
  std::size_t head = 0;
  switch (family_) {
    case Family::TenWord:
    case Family::PlainTen:
      head = 74;
      break;
    case Family::TwentyWord:
      head = 184;
      break;
    case Family::FortyWord:
      head = 224;
      break;
    default:
      break;
  }
  // The head cannot be longer than the header given. The fifty-word family gets 0, so its 'U'
  // reply is memory only.
  head = std::min(head, options_.header.size());
  switch (letter) {
    case 'W':
      if (word.find("BSC") != std::string_view::npos) {
        mode_ = Mode::ReceivingSynFrame;
        received_ = 0;
        SendReady('U', out);
      } else {
        StartLineUpload('W', 'U', out);
      }
      return;
    case 'Z':
    case 'w':
      StartLineUpload(letter, 'u', out);
      return;
    case 'Q':
    case 'L':
      Log(letter, 0, 0, {});
      return;
    case 'U':
    case 'c': {
      ++readsSeen_;
      Bytes all(options_.header.begin(), options_.header.begin() + static_cast<long>(head));
      all.insert(all.end(), options_.memory.begin(), options_.memory.end());
      // Sized works on header and memory together, so a shortened reply loses memory bytes first.
      // The split uses min because a large cut can reach into the header part too.
      all = Sized(std::move(all));
      const Bytes memory(all.begin() + static_cast<long>(std::min(head, all.size())), all.end());
      all.resize(std::min(head, all.size()));
      StartHexReply(all, options_.baseAddress, memory, out);
      return;
    }
    case 'Y':
      ++readsSeen_;
      StartHexReply({}, options_.baseAddress, Sized(options_.memory), out);
      return;
    case 'G':
      StartHexReply(Sized(options_.settings), 0, {}, out);
      return;
    default:
      ++headerAnswers_;
      StartHexReply(Sized(options_.header), 0, {}, out);
      return;
  }
}

bool SimLoggerPeer::HearFrame(platform::serial::PeerOutput& out) {
  const auto lead = Find(heard_, "....ZAVBSC\x16");
  if (lead == std::string_view::npos) return false;
  // The frame runs from after the 11-byte lead up to an EOT. Without an EOT nothing is taken.
  const auto eot = std::find(heard_.begin() + static_cast<long>(lead + 11), heard_.end(), wire::kEot);
  if (eot == heard_.end()) return false;
  const Bytes plain = wire::UnstuffA(Bytes(heard_.begin() + static_cast<long>(lead + 11), eot));
  std::size_t end = static_cast<std::size_t>(eot - heard_.begin()) + 1;
  // A CR right after the EOT is removed together with the frame.
  if (end < heard_.size() && heard_[end] == wire::kCr) ++end;
  Erase(heard_, end);
  // plain[4] is the body length. A 10-byte frame has 3 there, with the body at 5 to 7 and the two
  // sum bytes at 8 and 9.
  if (plain.size() < 8 || plain[0] != 0x02 || plain[4] != plain.size() - 7) {
    // A malformed or badly summed frame is removed, and problem_ then stops all further scanning.
    problem_ = "malformed command frame";
    return true;
  }
  if (!wire::PairSumOk(plain)) {
    problem_ = "bad sum in a command frame";
    return true;
  }
  AnswerFrame(Bytes(plain.begin() + 5, plain.end() - 2), out);
  return true;
}

void SimLoggerPeer::AnswerFrame(const wire::Bytes& body, platform::serial::PeerOutput& out) {
  if (body.size() < 2) return;
  // The flagged families send 0x00 first when they want no acknowledgements.
  const bool answered = body[0] == 0x02;
  const char letter = static_cast<char>(body[1]);
  // The selector is 0 when the body ends right after the letter.
  const std::uint8_t selector = body.size() > 2 ? body[2] : 0;
  // Type 84 speaks the main family, but its controller half is asked by flagged frames.
  if (family_ == Family::FrameB || family_ == Family::FrameC || family_ == Family::Frame81 || options_.typeCode == 84)
    frameFlags_.Note(body);
  switch (letter) {
    case 'h':
      if (!options_.controlBlock.empty()) {
        StartBlockReply(0, Sized(options_.controlBlock), answered, out);
        return;
      }
      // With no control block, 'h' is answered like 'H'.
      [[fallthrough]];
    case 'H':
      ++headerAnswers_;
      StartBlockReply(0, Sized(options_.header), answered, out);
      return;
    case 'U':
      ++readsSeen_;
      frameReads_.Add('U', selector, options_.baseAddress, {});
      StartBlockReply(options_.baseAddress, Sized(DataReply('U', selector, options_.baseAddress, options_.memory)),
                      answered, out);
      return;
    case 'w': {
      if (body.size() < 13) return;
      ++readsSeen_;
      // Address and length are four bytes each, low byte first, at 5 and 9. The length is capped
      // at 1 << 24.
      const std::uint32_t address = U32(body, 5);
      const std::uint32_t length = std::min<std::uint32_t>(U32(body, 9), 1u << 24);
      frameReads_.Add('w', selector, address, {});
      StartBlockReply(address, Sized(DataReply('w', selector, address, ReadMemory(address, length))), answered, out);
      return;
    }
    case 'G':
    case 'e':
    case 'f':
      StartBlockReply(0, Sized(SettingsReply(letter)), answered, out);
      return;
    case 'M': {
      // 'E' and the page number times 256 in three bytes.
      if (body.size() < 6) return;
      // The page is the upper two bytes of the three-byte value page*256, low byte first, so 00 03
      // 00 asks for page 3. Byte 3 is not read.
      const int page = body[4] | (body[5] << 8);
      pageReads_.push_back(page);
      StartBlockReply(0, Sized(options_.pages.Page(page)), answered, out);
      return;
    }
    case 'Q':
      Log('Q', selector, 0, {});
      return;
    case 'I': return StartBlockReply(0, Sized(options_.instantPages.Next()), answered, out);
    case 'W':
      // The main and type-71 families wait for ACK after the block; a PRV
      // controller takes its logger half's blocks that way too, so it
      // acknowledges every block that asks for it.
      StartBlockUpload('W', selector,
                       family_ == Family::Frame || family_ == Family::Frame71 || (family_ == Family::Frame81 && answered),
                       out);
      // The family decides whether each uploaded block is acknowledged. A Frame81 logger
      // acknowledges only when the frame asked for answers.
      return;
    // Unknown letters get no answer.
    default:
      return;
  }
}

bool SimLoggerPeer::HearEscRequest(platform::serial::PeerOutput& out) {
  const auto cr = std::find(heard_.begin(), heard_.end(), wire::kCr);
  if (cr == heard_.end()) return false;
  // The request is what follows the last LF before its CR.
  auto start = cr;
  while (start != heard_.begin() && *(start - 1) != wire::kLf) --start;
  Bytes plain;
  for (auto it = start; it != cr; ++it) {
    if (*it == wire::kEsc && it + 1 != cr) {
      // ESC marks a complemented byte, so ESC 0xDF gives 0x20. An ESC just before the CR is kept
      // as it is.
      plain.push_back(static_cast<std::uint8_t>(~*++it));
    } else {
      plain.push_back(*it);
    }
  }
  // The request starts after the last LF before the CR. Without any LF before it, the line counts
  // as unframed.
  const bool framed = start != heard_.begin();
  // The whole line up to its CR is removed, together with everything before it.
  heard_.erase(heard_.begin(), cr + 1);
  // An unframed or empty line is taken off and ignored.
  if (!framed || plain.empty()) return true;
  std::uint8_t sum = 0;
  for (std::uint8_t v : plain) sum = static_cast<std::uint8_t>(sum + v);
  // All bytes, the check included, must sum to 0 modulo 256. ' ' (0x20) followed by 0xE0 is a
  // valid header request.
  if (sum != 0) {
    problem_ = "bad check in an escape-framed request";
    return true;
  }
  AnswerEscRequest(plain, out);
  return true;
}

void SimLoggerPeer::AnswerEscRequest(const Bytes& plain, platform::serial::PeerOutput& out) {
  const std::uint8_t command = plain[0];
  if (command == ' ') {
    ++headerAnswers_;
    Send(out, wire::EscReply(command, options_.header));
    return;
  }
  if (command == '#' || command == '.') {
    AnswerEscWrite(plain, out);
    return;
  }
  if (command != '"') return;
  // A read request is the command, a 4-byte address, a 2-byte size (both low byte first) and a
  // check byte.
  if (plain.size() != 8) {
    problem_ = "read request of the wrong length";
    return;
  }
  ++readsSeen_;
  // When readsAnswered is 0 or more, reads past that count are still counted but get no answer.
  if (options_.readsAnswered >= 0 && readsSeen_ > options_.readsAnswered) return;
  const std::uint32_t address = plain[1] | (plain[2] << 8) | (plain[3] << 16) | (static_cast<std::uint32_t>(plain[4]) << 24);
  const std::size_t size = plain[5] | (plain[6] << 8);
  // The reply's data is a block of the host's decoded file: a 5-byte head
  // (the chunk's address and a status byte, 0 for good) and the chunk.
  Bytes data = {plain[1], plain[2], plain[3], plain[4], 0x00};
  // liveWord hears of each read before the memory is read for it.
  options_.liveWord.BeforeRead(address, size, options_.areas);
  const Bytes chunk = Sized(ReadMemory(address, size));
  data.insert(data.end(), chunk.begin(), chunk.end());
  sends_ = 1;
  // The faults' badCheckUnit is matched against this read's count to decide whether the reply's
  // check is made wrong.
  SendUnit(out, readsSeen_, wire::EscReply(command, data, Hits(options_.faults.badCheckUnit, readsSeen_)),
           kAnswerDelayMs);
}

void SimLoggerPeer::AnswerEscWrite(const Bytes& plain, platform::serial::PeerOutput& out) {
  const std::uint8_t command = plain[0];
  // '#': address, length, data into memory; '.': length and command records.
  const std::size_t head = command == '#' ? 7 : 3;
  // A '#' head is the command, a 4-byte address and a 2-byte length. A '.' head is the command and
  // a 2-byte length. The data and one check byte follow.
  if (plain.size() < head + 1) {
    problem_ = "write request too short";
    return;
  }
  const std::size_t length = plain[head - 2] | (plain[head - 1] << 8);
  // A '#' write of 3 bytes must be 7 + 3 + 1 = 11 bytes long.
  if (plain.size() != head + length + 1) {
    problem_ = "write request whose length disagrees with its data";
    return;
  }
  const Bytes data(plain.begin() + static_cast<long>(head), plain.end() - 1);
  const std::uint32_t address = command == '#' ? U32(plain, 1) : 0;
  // Only '#' changes memory. '.' records are logged with address 0.
  if (command == '#') StoreEscWrite(options_.baseAddress, options_.memory, options_.areas, address, data);
  Log(static_cast<char>(command), 0, address, data);
  Send(out, wire::EscReply(command, {}));
}

wire::Bytes SimLoggerPeer::ReadMemory(std::uint32_t address, std::size_t count) const {
  // Bytes covered by neither the memory nor an area read as 0xFF.
  Bytes data(count, 0xFF);
  for (std::size_t i = 0; i < count; ++i) {
    // Done in 64 bits so that address + i cannot wrap past 0xFFFFFFFF.
    const std::uint64_t at = static_cast<std::uint64_t>(address) + i;
    // The main memory wins over the areas, and among the areas the first one listed that covers
    // the byte wins.
    if (at >= options_.baseAddress && at - options_.baseAddress < options_.memory.size()) {
      data[i] = options_.memory[at - options_.baseAddress];
      continue;
    }
    for (const auto& [start, bytes] : options_.areas) {
      if (at >= start && at - start < bytes.size()) {
        data[i] = bytes[at - start];
        break;
      }
    }
  }
  return data;
}

wire::Bytes SimLoggerPeer::DataReply(char letter, std::uint8_t selector, std::uint32_t address,
                                     const wire::Bytes& data) const {
  // FrameB headers have no preamble. The other families carry 12 bytes before the block.
  return FramedDataReply(options_.typeCode, letter, selector, address, options_.header,
                         family_ == Family::FrameB ? 0 : 12, data);
}

wire::Bytes SimLoggerPeer::Sized(wire::Bytes data) const {
  // Ten bytes with shortReplyBytes 3 and extraReplyBytes 2 give 7 bytes followed by 5A 5A. A cut
  // larger than the data empties it before the extra bytes go on.
  data.resize(data.size() -
              std::min<std::size_t>(data.size(), static_cast<std::size_t>(options_.shortReplyBytes)));
  data.insert(data.end(), static_cast<std::size_t>(options_.extraReplyBytes), 0x5A);
  return data;
}

// --- calibration mode ----------------------------------------------------------------

bool SimLoggerPeer::HearCalibration(platform::serial::PeerOutput& out) {
  for (const std::string_view word : {std::string_view("cal"), std::string_view("zero")}) {
    const std::size_t at = Find(heard_, word);
    // "...3cal" matches: there is a dot four bytes before the word and the channel digit right
    // before it.
    if (at == std::string_view::npos || at < 4 || heard_[at - 4] != '.' || !std::isdigit(heard_[at - 1])) continue;
    const auto channel = static_cast<std::uint8_t>(heard_[at - 1] - '0');
    Erase(heard_, at + word.size());
    Log(word[0], channel, 0, {});
    // Mode 1 streams the lines as given. The first CR moves to mode 2, where StreamCalibration
    // turns "CL" into "CH".
    calMode_ = 1;
    calLine_ = 0;
    calEnded_ = false;
    nextCalMs_ = platform::clock::TickMs() + options_.calibrationLineMs;
    return true;
  }
  // While calibrating, every byte is taken one at a time. Bytes other than CR and ESC are dropped.
  if (calMode_ != 0) {
    const std::uint8_t b = heard_[0];
    Erase(heard_, 1);
    if (b == wire::kCr && calMode_ == 1) {
      calMode_ = 2;
    } else if (b == wire::kCr || b == 0x1B) {
      if (b == wire::kCr) out.SendText("??\r\n", kAnswerDelayMs);
      calMode_ = 0;
      calEnded_ = true;
    }
    return true;
  }
  // After calibration ends, an ESC is swallowed and an 'S' stores the values. Any other byte
  // clears calEnded_ and goes on to the other handlers.
  if (calEnded_ && heard_[0] == 0x1B) {
    Erase(heard_, 1);
    return true;
  }
  if (calEnded_ && heard_[0] == 'S') {
    // The values are stored; the logger says so and ends its lines.
    Erase(heard_, 1);
    Log('S', 0, 0, {});
    calEnded_ = false;
    out.SendText("##\r\n??\r\n", kAnswerDelayMs);
    return true;
  }
  calEnded_ = false;
  return false;
}

void SimLoggerPeer::StreamCheck(platform::serial::PeerOutput& out) {
  if (!checking_) return;
  const std::int64_t now = platform::clock::TickMs();
  if (now < nextCheckMs_) return;
  nextCheckMs_ = now + kCheckLineMs;
  // Lines are sent in turn and wrap around, so with two lines the third send is the first again.
  // Only the first "%d" is replaced, by the channel digits heard with "check".
  std::string text = options_.checkLines[static_cast<std::size_t>(checkSent_) % options_.checkLines.size()];
  if (const std::size_t mark = text.find("%d"); mark != std::string::npos)
    text.replace(mark, 2, checkChannel_);
  out.SendText(text + "\r\n", 0);
  ++checkSent_;
  // With a count of 0 or less, lines keep coming until the host sends something.
  if (options_.checkLineCount > 0 && checkSent_ >= options_.checkLineCount) checking_ = false;
}

void SimLoggerPeer::StreamCalibration(platform::serial::PeerOutput& out) {
  if (calMode_ == 0 || options_.calibrationLines.empty()) return;
  const std::int64_t now = platform::clock::TickMs();
  if (now < nextCalMs_) return;
  nextCalMs_ = now + options_.calibrationLineMs;
  // Lines advance up to the last one, which then repeats.
  std::string line = options_.calibrationLines[std::min(calLine_, options_.calibrationLines.size() - 1)];
  if (calLine_ + 1 < options_.calibrationLines.size()) ++calLine_;
  const std::size_t low = line.find("CL");
  if (calMode_ == 2 && low != std::string::npos) line[low + 1] = 'H';
  out.SendText(line + "\r\n", 0);
  if (line.find("??") != std::string::npos || line.find("$$") != std::string::npos) {
    calMode_ = 0;
    calEnded_ = true;
  }
}


}  // namespace loggersim
