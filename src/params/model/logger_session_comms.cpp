// The readers that fill the session's communication settings from the
// settings block a logger sent, and from the extended record of types 14
// and 15. Every source offset is checked against the block it came in.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "comms/logger_comms.h"
#include "params/model/logger_session.h"
#include "platform/bytes.h"
#include "platform/text.h"

namespace {

using Settings = CommsSettingsImage;

constexpr int kReadFailed = 255;
constexpr char kCarriageReturn = '\r';

// One source block and the image it is mapped into.
class Mapping {
 public:
  Mapping(std::span<const std::uint8_t> source, Settings& image) : s_(source), m_(image.bytes) {}

  std::uint8_t Byte(std::size_t at) const { return at < s_.size() ? s_[at] : 0; }
  std::uint16_t Word(std::size_t at) const {
    return static_cast<std::uint16_t>(Byte(at) | Byte(at + 1) << 8);
  }
  // Up to n source characters from at, within the block.
  std::string_view Chars(std::size_t at, std::size_t n) const {
    if (at >= s_.size()) return {};
    return {reinterpret_cast<const char*>(s_.data() + at), std::min(n, s_.size() - at)};
  }
  std::uint8_t* Out(std::size_t at) { return m_ + at; }

  // A text field of the image from source characters, cut at the first of
  // the given stop characters (and at a NUL), within size - 1.
  void Text(std::size_t to, std::size_t size, std::string_view from, std::string_view stops = "\r") {
    std::string_view t = from.substr(0, std::min(from.find('\0'), from.size()));
    t = t.substr(0, std::min(t.find_first_of(stops), t.size()));
    text::CopyText(reinterpret_cast<char*>(m_ + to), size, t);
  }

  // Eight entries {16-bit code, minute, hour}: destination code - 1, and 4
  // (disabled) for a code of 0 or above 4.
  void CallTimes(std::size_t from, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t at = from + 4 * k;
      const std::uint16_t code = Word(at);
      std::uint8_t* entry = Out(Settings::kCallTimes + 3 * k);
      entry[0] = Byte(at + 2);
      entry[1] = Byte(at + 3);
      entry[2] = code == 0 || code > 4 ? 4 : static_cast<std::uint8_t>(code - 1);
    }
  }

  // Four 28-character numbers; a CR ends a number, and at most 27 remain.
  void DialNumbers(std::size_t from) {
    for (std::size_t i = 0; i < 4; ++i) {
      std::uint8_t* out = Out(Settings::kDialNumbers + Settings::kDialNumberSize * i);
      for (std::size_t k = 0; k < 28; ++k) {
        const std::uint8_t c = Byte(from + 32 * i + k);
        out[k] = c == kCarriageReturn ? 0 : c;
      }
      out[27] = 0;
    }
  }

  // Eight windows {start minute, start hour, 16-bit duration in minutes}.
  void Windows(std::size_t from) {
    for (std::size_t w = 0; w < 8; ++w) {
      const std::size_t at = from + 4 * w;
      const unsigned minute = Byte(at);
      const unsigned hour = Byte(at + 1);
      const unsigned duration = Word(at + 2);
      const unsigned end = hour * 60 + minute + duration;
      std::uint8_t* out = Out(Settings::kCallWindows + Settings::kCallWindowSize * w);
      out[0] = duration != 0 ? 1 : 0;
      out[1] = 0;
      out[2] = static_cast<std::uint8_t>(minute);
      out[3] = static_cast<std::uint8_t>(hour);
      out[4] = static_cast<std::uint8_t>(end % 60);
      out[5] = static_cast<std::uint8_t>(end / 60 % 24);
    }
  }

  // The network settings of the 456- and 768-byte blocks.
  void Gprs(std::size_t slot, std::size_t limit) {
    std::memset(Out(Settings::kLoggerSettings), 0, 1153 - Settings::kLoggerSettings);
    // An address without '#' fills its field; readers stop at the field's end.
    for (std::size_t k = 0; k < 2; ++k) {
      const std::string_view from = Chars(1 + 40 * k, 40);
      const std::size_t hash = std::min(from.find('#'), from.size());
      std::memcpy(Out(Settings::kEmail1 + 40 * k), from.data(), hash);
    }
    std::memcpy(Out(Settings::kFrequency1), Chars(81, 4).data(), Chars(81, 4).size());

    // From byte 85: texts separated by '$' up to a CR, each within its slot.
    std::array<std::string, 6> texts;
    std::size_t count = 0;
    int separators = 0;
    for (std::size_t at = 85; at < s_.size(); ++at) {
      const char c = static_cast<char>(s_[at]);
      if (c == kCarriageReturn) break;
      if (c == '$') {
        if (count + 1 >= limit) break;
        ++count;
        ++separators;
        continue;
      }
      if (texts[count].size() < slot) texts[count] += c;
    }
    const std::size_t kind = Byte(0);
    std::array<std::size_t, 6> fields{};
    std::size_t used = 0;
    if (kind == 1 || kind == 2) {
      fields = {Settings::kApn,          Settings::kSmtpServer, Settings::kGprsUser,
                Settings::kGprsPassword, Settings::kEmailUser,  Settings::kEmailPassword};
      used = 6;
    } else if (separators == 3) {
      fields = {Settings::kGprsUser, Settings::kGprsPassword, Settings::kApn, Settings::kSmtpServer};
      used = 4;
    } else {
      fields = {Settings::kApn, Settings::kSmtpServer};
      used = 2;
    }
    // Each text is cut to its 60-byte field.
    for (std::size_t i = 0; i < used; ++i) Text(fields[i], 60, texts[i], {});
  }

  // "address[:port],user,password,passive" within 64 characters, quotes
  // dropped, ended by a CR.
  void Server(std::size_t from, std::size_t address, std::size_t port, std::size_t user, std::size_t password,
              std::size_t passive) {
    std::string_view line = Chars(from, 64);
    line = line.substr(0, std::min({line.find(kCarriageReturn), line.find('\0'), line.size()}));
    std::string unquoted;
    for (char c : line)
      if (c != '"') unquoted += c;
    std::array<std::string, 4> parts;
    std::size_t n = 0;
    for (char c : unquoted) {
      if (c == ',' && n < 3) {
        ++n;
        continue;
      }
      parts[n] += c;
    }
    std::string host = parts[0];
    unsigned portNumber = 0;
    if (const std::size_t colon = host.find(':'); colon != std::string::npos) {
      for (std::size_t i = colon + 1; i < host.size() && host[i] >= '0' && host[i] <= '9'; ++i)
        portNumber = std::min(portNumber * 10 + static_cast<unsigned>(host[i] - '0'), 0xFFFFu);
      host.resize(colon);
    }
    Text(address, 64, host, {});
    Text(user, 32, parts[1], {});
    Text(password, 32, parts[2], {});
    bytes::PutU16(Out(port), static_cast<std::uint16_t>(portNumber));
    *Out(passive) = parts[3].empty() || parts[3][0] != '0' ? 1 : 0;
  }

 private:
  std::span<const std::uint8_t> s_;
  std::uint8_t* m_;
};

// Minutes into a window's two bytes as the extended record's loggers keep
// them: the time of day.
void PutWindowTime(std::uint8_t* at, unsigned minutes) {
  at[0] = static_cast<std::uint8_t>(minutes % 60);
  at[1] = static_cast<std::uint8_t>(minutes / 60);
}

std::uint8_t FrequencyCode(unsigned minutes) {
  switch (minutes) {
    case 5:
      return 254;
    case 15:
      return 253;
    case 30:
      return 251;
    case 60:
      return 247;
    case 120:
      return 239;
    case 240:
      return 223;
    case 360:
      return 191;
    default:
      return 127;
  }
}

// Where each settings block keeps what every family shares.
struct SettingsLayout {
  std::size_t size;
  bool records;  // Intel HEX records, else block records
  std::size_t calls;
  std::size_t callCount;
  std::size_t dials;
  std::size_t windows;  // eight windows; 0: one window of 6 bytes at 232
  std::size_t loggerSettings;
  std::size_t textSlot;  // the network texts' slot; 0: no network part
};
constexpr SettingsLayout k200{200, false, 8, 8, 43, 168, 4, 0};
constexpr SettingsLayout k238{238, true, 8, 24, 107, 0, 4, 0};
constexpr SettingsLayout k456{456, false, 264, 8, 299, 424, 260, 60};
constexpr SettingsLayout k768{768, false, 264, 8, 299, 424, 260, 120};
constexpr std::size_t kWindow238 = 232;

// Reads the block into a buffer of its own (a short read changes nothing),
// then gives the image its defaults and maps the shared part.
int ReadSettings(const SettingsLayout& l, CLoggerComms* comms, const char* path, Settings& image,
                 std::vector<std::uint8_t>& block) {
  block.assign(l.size, 0);
  if (!comms) return kReadFailed;
  const std::string from = path ? path : "";
  const int result = l.records ? comms->ReadDecodedRecords(block.data(), l.size, 0, from)
                               : comms->ReadDecodedBlocks(block.data(), l.size, 0, from);
  if (result != 0) return kReadFailed;
  image.SetDefaults();
  Mapping m(block, image);
  m.CallTimes(l.calls, l.callCount);
  m.DialNumbers(l.dials);
  if (l.windows)
    m.Windows(l.windows);
  else
    std::memcpy(m.Out(Settings::kCallWindows), block.data() + kWindow238, Settings::kCallWindowSize);
  // Six texts, except in the 456-byte block of the form 1 loggers: four.
  if (l.textSlot) m.Gprs(l.textSlot, l.size == k456.size && block[0] != 1 ? 4 : 6);
  // Set after the network part clears the stretch they lie in.
  std::memcpy(m.Out(Settings::kLoggerSettings), block.data() + l.loggerSettings, 3);
  return 0;
}

}  // namespace

int CLoggerSession::ReadCommsSettings200(CLoggerComms* comms, const char* path) {
  std::vector<std::uint8_t> block;
  return ReadSettings(k200, comms, path, *commsSettings_, block);
}

int CLoggerSession::ReadCommsSettings238(CLoggerComms* comms, const char* path) {
  std::vector<std::uint8_t> block;
  return ReadSettings(k238, comms, path, *commsSettings_, block);
}

int CLoggerSession::ReadCommsSettings456(CLoggerComms* comms, const char* path) {
  std::vector<std::uint8_t> block;
  if (ReadSettings(k456, comms, path, *commsSettings_, block) != 0) return kReadFailed;
  std::uint8_t* image = commsSettings_->bytes;
  image[Settings::kDataDestination] = 1;
  image[Settings::kAlarmDestination] = 1;
  image[Settings::kOfferedDestinations] = 0;
  image[Settings::kSerialText] = 0;
  return 0;
}

int CLoggerSession::ReadCommsSettings768(CLoggerComms* comms, const char* path) {
  std::vector<std::uint8_t> block;
  if (ReadSettings(k768, comms, path, *commsSettings_, block) != 0) return kReadFailed;
  Mapping m(block, *commsSettings_);
  std::uint8_t* image = commsSettings_->bytes;
  image[Settings::kDataDestination] = block[213];
  image[Settings::kAlarmDestination] = block[214];
  image[Settings::kOfferedDestinations] = block[456];
  m.Text(Settings::kServer1Folder, 32, m.Chars(576, 32));
  m.Text(Settings::kServer2Folder, 32, m.Chars(672, 32));
  m.Text(Settings::kSerialText, Settings::kSerialTextSize + 1, m.Chars(240, 16));
  m.Server(512, Settings::kServer1Address, Settings::kServer1Port, Settings::kServer1User,
           Settings::kServer1Password, Settings::kServer1Passive);
  m.Server(608, Settings::kServer2Address, Settings::kServer2Port, Settings::kServer2User,
           Settings::kServer2Password, Settings::kServer2Passive);
  return 0;
}

int CLoggerSession::SetCommsSettingsFromExtended(const std::uint8_t* blockArea) {
  if (!blockArea) return 0;
  Settings& image = *commsSettings_;
  image.SetDefaults();
  Mapping m({blockArea, kBlockAreaSize}, image);

  for (std::size_t w = 0; w < 4; ++w) {
    const unsigned start = m.Word(2652 + 4 * w);
    const unsigned duration = m.Word(2654 + 4 * w);
    std::uint8_t* out = m.Out(Settings::kCallWindows + Settings::kCallWindowSize * (w + 1));
    out[0] = duration != 0 ? 1 : 0;
    out[1] = 0;
    PutWindowTime(out + 2, start);
    PutWindowTime(out + 4, (start + duration) % 1440);
  }
  std::memcpy(m.Out(Settings::kCallWindows), m.Out(Settings::kCallWindows + Settings::kCallWindowSize),
              Settings::kCallWindowSize);

  std::memset(m.Out(Settings::kLoggerSettings), 0, 1153 - Settings::kLoggerSettings);
  // Each text keeps its last source byte for the terminator.
  const auto copy = [&m](std::size_t to, std::size_t from, std::size_t n) {
    m.Text(to, n, m.Chars(from, n), {});
  };
  copy(Settings::kApn, 2332, 32);
  copy(Settings::kGprsUser, 2364, 16);
  copy(Settings::kGprsPassword, 2380, 16);
  copy(Settings::kServer1Address, 2460, 32);
  copy(Settings::kServer1User, 2494, 32);
  copy(Settings::kServer1Password, 2526, 30);
  bytes::PutU16(m.Out(Settings::kServer1Port), m.Word(2492));
  copy(Settings::kServer2Address, 2556, 32);
  copy(Settings::kServer2User, 2590, 32);
  copy(Settings::kServer2Password, 2622, 30);
  bytes::PutU16(m.Out(Settings::kServer2Port), m.Word(2588));
  std::memset(m.Out(Settings::kServer1Folder), 0, 32);
  std::memset(m.Out(Settings::kServer2Folder), 0, 32);
  image.bytes[Settings::kServer1Passive] = 1;
  image.bytes[Settings::kServer2Passive] = 1;
  image.bytes[Settings::kOfferedDestinations] = 8;
  const std::uint8_t destination = (m.Byte(2668) >> 4) == 2 ? 0 : 5;
  image.bytes[Settings::kDataDestination] = destination;
  image.bytes[Settings::kAlarmDestination] = destination;

  std::uint8_t* calls = m.Out(Settings::kCallTimes);
  if (m.Byte(2669) & 1) {
    calls[2] = (m.Byte(2668) & 0x0F) != 0 ? 0 : 4;
    calls[3 + 2] = (m.Byte(2672) & 0x0F) != 0 ? 1 : 4;
    image.bytes[Settings::kFrequency2] = 255;
    image.bytes[Settings::kFrequency1] = FrequencyCode(m.Byte(2700));
  } else {
    image.bytes[Settings::kFrequency1] = 255;
    image.bytes[Settings::kFrequency2] = 255;
    for (std::size_t k = 0; k < 8; ++k) {
      const std::size_t at = 2668 + 4 * k;
      const int code = m.Byte(at) & 0x0F;
      const bool on = (m.Byte(at + 1) & 0x02) && (code == 1 || code == 2);
      calls[3 * k] = m.Byte(at + 2);
      calls[3 * k + 1] = m.Byte(at + 3);
      calls[3 * k + 2] = on ? static_cast<std::uint8_t>(code - 1) : 4;
    }
  }

  copy(Settings::kDialNumbers, 2702, 29);
  m.Text(Settings::kSerialText, Settings::kSerialTextSize + 1, m.Chars(2396, Settings::kSerialTextSize));
  return 0;
}
