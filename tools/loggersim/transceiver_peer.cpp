/*
 * Simulates the transceiver as a serial peer. OnBytes feeds the incoming bytes to a frame reader
 * and answers each complete frame. 'R' and 'B' get replies at once, while '1' reads and '2' writes
 * go to the radio with the frame's address. Reads are answered in chunked frames that pass through
 * the configured faults, and writes are applied to the radio's memory, acknowledged and recorded
 * for Report. Counters of requests and reply frames drive the faults, Done and silentAfter, and
 * OnPoll lets the chirp relay send its timed reports.
 */
#include "loggersim/transceiver_peer.h"

#include <algorithm>
#include <cstring>

#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/text.h"

namespace loggersim {

namespace {

using radio::Bytes;

constexpr std::uint8_t kRead = '1';
constexpr std::uint8_t kWrite = '2';
constexpr std::uint8_t kWake = 'R';
constexpr std::uint8_t kFirmware = 'B';
constexpr std::uint8_t kFirmwareReply = 0x85;
constexpr std::uint8_t kStatusReport = 0x8B;
constexpr std::int64_t kSplitGapMs = 40;
const Bytes kNoise = {0x55, 0xAA, 0x00, 0xFF, 0x7E};

// Little-endian, lowest byte first at b[at]. The caller must have sized b to hold four bytes
// there.
void PutLe32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

void PutLe16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Stores the float's raw 32-bit pattern, little-endian.
void PutFloat(Bytes& b, std::size_t at, float f) {
  std::uint32_t v;
  std::memcpy(&v, &f, sizeof v);
  PutLe32(b, at, v);
}

// The text must fit in b from at onwards, because nothing here grows b.
void PutText(Bytes& b, std::size_t at, std::string_view s) {
  std::copy(s.begin(), s.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

// relay_ is built from options_.chirps after options_ has been moved in. This depends on options_
// being declared before relay_ in the class.
TransceiverPeer::TransceiverPeer(Options options)
    : options_(std::move(options)), relay_(options_.chirps, options_.repeatChirps) {
  // Each read reply carries five bytes before its data: the kind, a 24-bit offset and a count. The
  // chunk is limited so that reply fits in a frame.
  options_.chunk = std::clamp<std::size_t>(options_.chunk, 1, radio::kMaxData - 5);
}

TransceiverPeer::Radio TransceiverPeer::DefaultRadio(std::uint32_t address) {
  Radio r;
  r.address = address;

  Bytes s(512, 0);
  PutLe32(s, 0, address);
  s[4] = 0x16;                // channel 1 a plain input, channel 2 on a scale curve
  s[6] = 0x40;                // the clock is checked
  s[7] = 0;                   // cyclic memory
  PutLe32(s, 8, 1767225600);  // recording since 1 January 2026
  PutLe32(s, 16, 30);
  PutLe32(s, 20, 900);
  s[28] = 1;  // the setup area is in use
  PutLe32(s, 32, 65536);
  s[48] = 1;
  s[49] = 0;  // not wrapped yet
  s[101] = 15;
  s[102] = 6;
  s[103] = 25;
  s[104] = '_';
  // Seven decimal digits of the address. For example, 16777215 gives "6777215" and 1 gives
  // "0000001".
  PutText(s, 105, text::Format("%07u", address % 10000000u));
  PutText(s, 112, "Radio logger");
  PutText(s, 128, "Valve chamber, north side");
  // Channel 1.
  s[256] = 2;
  s[257] = 3;
  s[269] = 255;
  PutFloat(s, 272, 1.5F);
  // Channel 2: a curve of two points after the zero point.
  s[384] = 1;
  s[385] = 1;
  s[397] = 2;
  PutLe16(s, 398, 100);
  PutFloat(s, 400, 10.0F);
  PutLe16(s, 404, 1100);
  PutFloat(s, 408, 110.0F);
  PutLe16(s, 412, 2100);
  r.memory[kSetupKind] = std::move(s);

  Bytes t(512, 0);
  PutLe32(t, 256 + 8, 1767312000);
  PutLe32(t, 256 + 12, 4096);  // the write address
  PutLe32(t, 256 + 65, 123456);
  PutLe32(t, 256 + 65 + 48, 654321);
  PutLe32(t, 256 + 105, 5000);
  PutLe32(t, 256 + 105 + 48, 7000);
  r.memory[kStatusKind] = std::move(t);

  Bytes d(65536);
  // 16384 four-byte records, each of two 16-bit values. Record 0 holds 1000 and 50, and record 1
  // holds 1001 and 53.
  for (std::size_t i = 0; i + 3 < d.size(); i += 4) {
    const std::size_t record = i / 4;
    PutLe16(d, i, static_cast<std::uint16_t>(1000 + record % 500));
    PutLe16(d, i + 2, static_cast<std::uint16_t>(50 + (record * 3) % 2500));
  }
  r.memory[kDataKind] = std::move(d);

  Bytes id(32, 0);
  id[4] = 1;  // firmware 1.4
  id[5] = 4;
  PutLe16(id, 6, 0x1234);
  PutLe16(id, 8, 0x5678);
  id[12] = 1;
  r.memory[kIdentityKind] = std::move(id);
  return r;
}

void TransceiverPeer::PutEndPairsInData(Radio& radio) {
  Bytes& d = radio.memory[kDataKind];
  // Three kEtx bytes at offsets 100, 1097, 2094 and so on. The loop stops once fewer than three
  // bytes remain after the offset.
  for (std::size_t i = 100; i + 2 < d.size(); i += 997) {
    d[i] = radio::kEtx;
    d[i + 1] = radio::kEtx;
    d[i + 2] = radio::kEtx;
  }
}

// Returns the first radio with the address, or null when there is none.
TransceiverPeer::Radio* TransceiverPeer::Find(std::uint32_t address) {
  for (Radio& r : options_.radios)
    if (r.address == address) return &r;
  return nullptr;
}

// Only the first radio with the address is examined. The result is null when it lacks the kind.
const radio::Bytes* TransceiverPeer::Memory(std::uint32_t address, int kind) const {
  for (const Radio& r : options_.radios) {
    if (r.address != address) continue;
    const auto it = r.memory.find(kind);
    return it == r.memory.end() ? nullptr : &it->second;
  }
  return nullptr;
}

bool TransceiverPeer::Done() const {
  // A negative requestsToDone means the peer never finishes on its own.
  return options_.requestsToDone >= 0 && requests_ >= options_.requestsToDone;
}

std::string TransceiverPeer::Report() const {
  std::string out;
  for (const Write& w : writes_) {
    out += text::Format("write %07u kind %d offset %u: %s\n", w.address, w.kind, w.offset,
                        bytes::ToHex(bytes::Span(w.bytes.data(), w.bytes.size())).c_str());
  }
  return out;
}

// Bytes of an incomplete frame wait in the reader until later writes complete it. Every frame that
// is completed is kept in heard_ before it is answered.
void TransceiverPeer::OnBytes(std::span<const std::uint8_t> written, platform::serial::PeerOutput& out) {
  reader_.Feed(written);
  radio::Frame frame;
  while (reader_.Next(frame)) {
    heard_.push_back(frame);
    Answer(frame, out);
  }
}

void TransceiverPeer::OnPoll(platform::serial::PeerOutput& out) {
  relay_.Poll(platform::clock::TickMs(), out);
}

void TransceiverPeer::SendFrame(const Bytes& frame, platform::serial::PeerOutput& out) {
  // Only the first frame of an answer waits answerDelayMs, and the frames after it go at once.
  // With noise on, the noise bytes go with the same delay ahead of each frame.
  const std::int64_t delay = first_ ? options_.answerDelayMs : 0;
  first_ = false;
  if (options_.faults.noise) out.Send(std::span<const std::uint8_t>(kNoise.data(), kNoise.size()), delay);
  out.Send(std::span<const std::uint8_t>(frame.data(), frame.size()), delay);
}

void TransceiverPeer::Answer(const radio::Frame& request, platform::serial::PeerOutput& out) {
  // Marks the start of a new answer, so SendFrame delays only its first frame.
  first_ = true;
  // Chirp reports from a file take the place of the per-logger reports. The relay then sends them
  // over time from OnPoll.
  if (request.command == kWake && !relay_.empty()) {
    relay_.Start(platform::clock::TickMs());
    return;
  }
  if (request.command == kWake) {
    for (const Radio& r : options_.radios) {
      // Firmware, a 32-bit value, both channels, one spare byte, the signal.
      const Bytes report = {0x3D, 1, 4, 0x00, 0x01, 0xE2, 0x40, 0x03, 0xE8, 0x07, 0xD0, 0x00, 0x60};
      SendFrame(radio::BuildFrame(r.address, kStatusReport, report), out);
    }
    return;
  }
  if (request.command == kFirmware) {
    const Bytes version = {options_.firmware[0], options_.firmware[1]};
    // The transceiver's own reply carries address 0.
    SendFrame(radio::BuildFrame(0, kFirmwareReply, version), out);
    return;
  }
  if (request.command != kRead && request.command != kWrite) return;
  // Once silentAfter requests were answered, reads and writes get no reply and are no longer
  // counted.
  if (options_.faults.silentAfter >= 0 && requests_ >= options_.faults.silentAfter) return;
  Radio* radio = Find(request.address);
  // A frame for an address no radio has is ignored and not counted.
  if (!radio) return;
  // Counted before the reply is built, so a malformed or unanswerable read still counts towards
  // Done and silentAfter.
  ++requests_;
  if (request.command == kRead) {
    AnswerRead(*radio, request, out);
  } else {
    AnswerWrite(*radio, request, out);
  }
}

void TransceiverPeer::AnswerRead(Radio& radio, const radio::Frame& request,
                                 platform::serial::PeerOutput& out) {
  // A read holds seven bytes: the kind, a 24-bit start and a 24-bit length.
  if (request.data.size() != 7) {
    problem_ = text::Format("a read for %07u with %zu data bytes", request.address, request.data.size());
    return;
  }
  const int kind = request.data[0];
  const std::uint32_t start = radio::Get24(&request.data[1]);
  const std::uint32_t length = radio::Get24(&request.data[4]);
  const auto it = radio.memory.find(kind);
  // A kind the radio lacks gets no reply.
  if (it == radio.memory.end()) return;
  const Bytes& memory = it->second;
  // The read is cut at the memory's end, and a start past the end sends nothing. For example, a
  // start of 0 and a length of 600 with a chunk of 245 send 245, 245 and 110 bytes, at offsets 0,
  // 245 and 490.
  const std::size_t end = std::min<std::size_t>(memory.size(), std::size_t{start} + length);
  for (std::size_t at = start; at < end; at += options_.chunk) {
    const std::size_t n = std::min(options_.chunk, end - at);
    Bytes data{static_cast<std::uint8_t>(kind)};
    radio::Put24(data, static_cast<std::uint32_t>(at));
    data.push_back(static_cast<std::uint8_t>(n));
    data.insert(data.end(), memory.begin() + static_cast<std::ptrdiff_t>(at),
                memory.begin() + static_cast<std::ptrdiff_t>(at + n));
    SendReadChunk(radio.address, data, out);
  }
}

void TransceiverPeer::SendReadChunk(std::uint32_t address, const Bytes& data,
                                    platform::serial::PeerOutput& out) {
  const Faults& f = options_.faults;
  // Every reply frame gets the next index, the dropped ones included, so fault numbers count all
  // frames from 0.
  const int index = chunks_++;
  // The copy for address + 1 goes out even when this frame itself is dropped.
  if (index == f.foreignReply) SendFrame(radio::BuildFrame(address + 1, kRead, data), out);
  if (index == f.dropChunk) return;
  const Bytes frame = radio::BuildFrame(address, kRead, data, index == f.badCheck);
  if (index != f.splitFrame) {
    SendFrame(frame, out);
    return;
  }
  // The first half goes through SendFrame with any noise and delay. The second half comes
  // kSplitGapMs later, without noise. For example, a 20-byte frame goes as 10 bytes and then 10
  // bytes.
  const std::size_t half = frame.size() / 2;
  SendFrame(Bytes(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(half)), out);
  out.Send(std::span<const std::uint8_t>(frame.data() + half, frame.size() - half), kSplitGapMs);
}

void TransceiverPeer::AnswerWrite(Radio& radio, const radio::Frame& request,
                                  platform::serial::PeerOutput& out) {
  const Bytes& d = request.data;
  // A write holds the kind, a 24-bit offset and a count byte, then exactly count bytes.
  if (d.size() < 5 || d.size() != 5u + d[4]) {
    problem_ = text::Format("a write for %07u whose count does not match its %zu data bytes", request.address,
                            d.size());
    return;
  }
  const int kind = d[0];
  const std::uint32_t offset = radio::Get24(&d[1]);
  const std::size_t count = d[4];
  // A kind the radio lacks is created empty here, so any write of one or more bytes to it fails
  // the bounds check below.
  Bytes& memory = radio.memory[kind];
  if (std::size_t{offset} + count > memory.size()) {
    problem_ = text::Format("a write of %zu bytes at %u outside the %zu bytes of kind %d of %07u", count,
                            offset, memory.size(), kind, radio.address);
    return;
  }
  std::copy(d.begin() + 5, d.end(), memory.begin() + offset);
  writes_.push_back(Write{radio.address, kind, offset, Bytes(d.begin() + 5, d.end())});
  // The acknowledgement repeats the write's five header bytes without the data.
  const Bytes ack(d.begin(), d.begin() + 5);
  SendFrame(radio::BuildFrame(radio.address, kWrite, ack), out);
}

}  // namespace loggersim
