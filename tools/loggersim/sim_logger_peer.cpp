#include "loggersim/sim_logger_peer.h"

#include <algorithm>
#include <cstring>

namespace loggersim {

namespace {

using wire::Bytes;

constexpr std::size_t kHeardLimit = 8192;
constexpr std::int64_t kAnswerDelayMs = 20;

std::size_t Find(const Bytes& hay, std::string_view needle, std::size_t from = 0) {
  if (needle.empty() || hay.size() < needle.size()) return std::string_view::npos;
  const auto it = std::search(hay.begin() + static_cast<long>(std::min(from, hay.size())), hay.end(),
                              needle.begin(), needle.end());
  return it == hay.end() ? std::string_view::npos : static_cast<std::size_t>(it - hay.begin());
}

void Send(platform::serial::PeerOutput& out, const Bytes& bytes, std::int64_t delayMs = kAnswerDelayMs) {
  out.Send(std::span<const std::uint8_t>(bytes.data(), bytes.size()), delayMs);
}

}  // namespace

SimLoggerPeer::SimLoggerPeer(Options options) : options_(std::move(options)), family_(FamilyOf(options_.typeCode)) {
  if (options_.header.empty()) options_.header = DefaultHeader(options_.typeCode);
}

SimLoggerPeer::Family SimLoggerPeer::FamilyOf(int typeCode) {
  switch (typeCode) {
    case 1: case 2: case 4: case 5: case 6: case 48: case 51: case 52: case 144: case 145: case 146:
      return Family::TenWord;
    case 3: case 50:
      return Family::TwentyWord;
    case 10: case 11: case 12: case 13: case 56: case 60: case 61: case 62: case 63: case 65: case 66: case 67:
    case 68: case 69: case 72: case 84:
      return Family::Frame;
    case 14: case 15:
      return Family::Escape;
    default:
      return Family::None;
  }
}

wire::Bytes SimLoggerPeer::DefaultHeader(int typeCode) {
  switch (FamilyOf(typeCode)) {
    case Family::Frame: {
      // Twelve bytes of preamble, then the logger's 426-byte parameter block.
      Bytes h(12 + 426, 0);
      std::uint8_t* b = h.data() + 12;
      for (std::size_t i = 0; i < 12; ++i) h[i] = static_cast<std::uint8_t>(0xA0 + i);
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
    case Family::Escape:
      return {0x8A, static_cast<std::uint8_t>(typeCode == 15 ? 6 : 5), 0x01, 0x0A, 0x1B, 0x0D};
    default: {
      Bytes h(74);
      for (std::size_t i = 0; i < h.size(); ++i) h[i] = static_cast<std::uint8_t>(i * 3 + typeCode);
      return h;
    }
  }
}

void SimLoggerPeer::OnConnect(platform::serial::PeerOutput&) { heard_.clear(); }

void SimLoggerPeer::OnLine(const platform::serial::LineSettings& line, platform::serial::PeerOutput&) {
  if (line.baudRate != line_.baudRate) {
    // Whatever was under way at the old rate is lost.
    heard_.clear();
    awaitingLineAck_ = false;
    awaitingBlockAck_ = false;
  }
  line_ = line;
}

void SimLoggerPeer::OnBytes(std::span<const std::uint8_t> written, platform::serial::PeerOutput& out) {
  if (!Hears()) return;
  heard_.insert(heard_.end(), written.begin(), written.end());
  if (heard_.size() > kHeardLimit) heard_.erase(heard_.begin(), heard_.end() - kHeardLimit / 2);
  Scan(out);
}

void SimLoggerPeer::Scan(platform::serial::PeerOutput& out) {
  if (awaitingLineAck_) {
    for (std::size_t i = 0; i < heard_.size(); ++i) {
      if (heard_[i] != wire::kAck && heard_[i] != wire::kNak) continue;
      const bool ack = heard_[i] == wire::kAck;
      heard_.erase(heard_.begin(), heard_.begin() + static_cast<long>(i + 1));
      if (ack) ++lineIndex_;
      SendNextLine(out);
      return;
    }
    return;
  }
  if (awaitingBlockAck_) {
    const auto syn = std::find(heard_.begin(), heard_.end(), wire::kSyn);
    const auto eot = std::find(syn, heard_.end(), wire::kEot);
    if (syn == heard_.end() || eot == heard_.end()) return;
    const Bytes plain = wire::UnstuffA(Bytes(syn + 1, eot));
    heard_.erase(heard_.begin(), eot + 1);
    if (plain.size() != 8 || plain[0] != 0x03) {
      problem_ = "bad block acknowledgement";
      return;
    }
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    wire::PairSum(Bytes(plain.begin(), plain.begin() + 6), a, b);
    if (a != plain[6] || b != plain[7]) {
      problem_ = "bad sum in a block acknowledgement";
      return;
    }
    if (plain[5] == wire::kAck) ++blockIndex_;
    SendNextBlock(out);
    return;
  }

  switch (family_) {
    case Family::TenWord:
    case Family::TwentyWord: {
      const char* word = family_ == Family::TenWord ? ".ZAV10H" : "ZAV20H";
      const auto at = Find(heard_, word);
      if (at == std::string_view::npos) return;
      heard_.clear();
      StartHexReply(out);
      return;
    }
    case Family::Frame: {
      const auto lead = Find(heard_, "....ZAVBSC\x16");
      if (lead == std::string_view::npos) return;
      const auto eot = std::find(heard_.begin() + static_cast<long>(lead + 11), heard_.end(), wire::kEot);
      if (eot == heard_.end()) return;
      const Bytes plain = wire::UnstuffA(Bytes(heard_.begin() + static_cast<long>(lead + 11), eot));
      heard_.erase(heard_.begin(), eot + 1);
      if (plain.size() < 8 || plain[0] != 0x02 || plain[4] != plain.size() - 7) {
        problem_ = "malformed command frame";
        return;
      }
      std::uint8_t a = 0;
      std::uint8_t b = 0;
      wire::PairSum(Bytes(plain.begin(), plain.end() - 2), a, b);
      if (a != plain[plain.size() - 2] || b != plain[plain.size() - 1]) {
        problem_ = "bad sum in a command frame";
        return;
      }
      if (plain[6] == 'H') StartBlockReply(out);
      return;
    }
    case Family::Escape: {
      const auto cr = std::find(heard_.begin(), heard_.end(), wire::kCr);
      if (cr == heard_.end()) return;
      // The request is what follows the last LF before its CR.
      auto start = cr;
      while (start != heard_.begin() && *(start - 1) != wire::kLf) --start;
      Bytes plain;
      for (auto it = start; it != cr; ++it) {
        if (*it == wire::kEsc && it + 1 != cr) {
          plain.push_back(static_cast<std::uint8_t>(~*++it));
        } else {
          plain.push_back(*it);
        }
      }
      const bool framed = start != heard_.begin();
      heard_.erase(heard_.begin(), cr + 1);
      if (!framed || plain.empty()) return;
      std::uint8_t sum = 0;
      for (std::uint8_t v : plain) sum = static_cast<std::uint8_t>(sum + v);
      if (sum != 0) {
        problem_ = "bad check in an escape-framed request";
        return;
      }
      AnswerEscRequest(plain, out);
      return;
    }
    case Family::None:
      return;
  }
}

void SimLoggerPeer::StartHexReply(platform::serial::PeerOutput& out) {
  ++headerAnswers_;
  lines_.clear();
  const Bytes& h = options_.header;
  for (std::size_t at = 0; at < h.size(); at += 32) {
    lines_.push_back(wire::HexLine(static_cast<std::uint16_t>(at), h.data() + at, std::min<std::size_t>(32, h.size() - at)));
  }
  lines_.push_back(wire::HexEndLine());
  lineIndex_ = 0;
  SendNextLine(out);
}

void SimLoggerPeer::SendNextLine(platform::serial::PeerOutput& out) {
  if (lineIndex_ >= lines_.size()) {
    awaitingLineAck_ = false;
    return;
  }
  out.SendText(lines_[lineIndex_] + "\r\n", kAnswerDelayMs);
  // The end line is the last word; what answers it does not matter.
  awaitingLineAck_ = lineIndex_ + 1 < lines_.size();
}

void SimLoggerPeer::StartBlockReply(platform::serial::PeerOutput& out) {
  ++headerAnswers_;
  blocks_.clear();
  const Bytes& h = options_.header;
  std::size_t at = 0;
  for (; at < h.size(); at += 128) {
    blocks_.push_back(wire::SynBlock(0, static_cast<std::uint32_t>(at), h.data() + at, std::min<std::size_t>(128, h.size() - at)));
  }
  blocks_.push_back(wire::SynBlock(1, static_cast<std::uint32_t>(h.size()), nullptr, 0));
  blockIndex_ = 0;
  SendNextBlock(out);
}

void SimLoggerPeer::SendNextBlock(platform::serial::PeerOutput& out) {
  if (blockIndex_ >= blocks_.size()) {
    awaitingBlockAck_ = false;
    return;
  }
  Send(out, blocks_[blockIndex_]);
  awaitingBlockAck_ = true;
}

void SimLoggerPeer::AnswerEscRequest(const Bytes& plain, platform::serial::PeerOutput& out) {
  const std::uint8_t command = plain[0];
  if (command == ' ') {
    ++headerAnswers_;
    Send(out, wire::EscReply(command, options_.header));
    return;
  }
  if (command != '"') return;
  if (plain.size() != 8) {
    problem_ = "read request of the wrong length";
    return;
  }
  ++readsSeen_;
  if (options_.readsAnswered >= 0 && readsSeen_ > options_.readsAnswered) return;
  const std::uint32_t address = plain[1] | (plain[2] << 8) | (plain[3] << 16) | (static_cast<std::uint32_t>(plain[4]) << 24);
  const std::size_t size = plain[5] | (plain[6] << 8);
  // The reply's data is a block of the host's decoded file: a 5-byte head
  // (the chunk's address and a status byte, 0 for good) and the chunk.
  Bytes data = {plain[1], plain[2], plain[3], plain[4], 0x00};
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint64_t at = static_cast<std::uint64_t>(address) + i;
    const bool mapped = at >= options_.baseAddress && at - options_.baseAddress < options_.memory.size();
    data.push_back(mapped ? options_.memory[at - options_.baseAddress] : 0xFF);
  }
  for (int i = 0; i < options_.extraReplyBytes; ++i) data.push_back(0x5A);
  Send(out, wire::EscReply(command, data));
}

}  // namespace loggersim
