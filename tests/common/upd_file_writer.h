#pragma once

// Writes firmware update files for tests, independently of the reader: the
// header bytes by hand, the word sum fixed in the spare word at 0x20, and
// record payloads scrambled with the section key as the file maker does.
#include <cstdint>
#include <string>
#include <vector>

namespace updtest {

struct Record {
  std::uint8_t type = 0;
  std::vector<std::uint8_t> payload;  // before the check byte, unscrambled
  bool badCheck = false;              // write a check byte that does not add up
  int lengthOverride = -1;            // write this length byte instead
};

inline Record Data(std::uint16_t address, std::vector<std::uint8_t> bytes) {
  Record r;
  r.type = 0;
  r.payload = {static_cast<std::uint8_t>(address & 0xFF), static_cast<std::uint8_t>(address >> 8)};
  r.payload.insert(r.payload.end(), bytes.begin(), bytes.end());
  return r;
}
inline Record Extended(std::uint16_t upper) {
  Record r;
  r.type = 4;
  r.payload = {0, 0, static_cast<std::uint8_t>(upper >> 8), static_cast<std::uint8_t>(upper & 0xFF)};
  return r;
}
inline Record End() {
  Record r;
  r.type = 1;
  r.payload = {0};
  return r;
}

struct Section {
  std::uint16_t idWord1 = 0x1234;
  std::uint16_t idWord2 = 0x0002;
  std::uint8_t major = 3;
  std::uint8_t minor = 20;
  std::uint8_t device = 15;
  std::uint8_t variant = 2;
  std::uint16_t key = 0xA5C3;
  std::uint8_t formatVersion = 0;
  std::uint8_t magicEnd = 0x1A;
  std::uint16_t headerLength = 56;
  bool badSum = false;
  std::vector<Record> records;
  std::vector<Record> altRecords;
  // Added to the stated data length (a length that the records do not fill).
  int dataLengthDelta = 0;
  // Bytes written after the data areas before the next section.
  std::vector<std::uint8_t> trailer;
};

inline void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline std::vector<std::uint8_t> Scramble(std::vector<std::uint8_t> p, std::uint16_t key) {
  std::size_t i = 0;
  for (; i + 1 < p.size(); i += 2) {
    p[i] ^= static_cast<std::uint8_t>(key);
    p[i + 1] ^= static_cast<std::uint8_t>(key >> 8);
    key = static_cast<std::uint16_t>(((key & 1) << 15) | (key >> 1));
  }
  if (i < p.size()) p[i] ^= static_cast<std::uint8_t>(key);
  return p;
}

inline std::vector<std::uint8_t> RecordBytes(const Record& r, std::uint16_t key) {
  std::vector<std::uint8_t> plain = r.payload;
  const std::size_t length = plain.size() + 3;
  unsigned sum = r.type + static_cast<unsigned>(length);
  for (std::uint8_t b : plain) sum += b;
  std::uint8_t check = static_cast<std::uint8_t>(0x55 - sum);
  if (r.badCheck) check ^= 0x01;
  plain.push_back(check);
  std::vector<std::uint8_t> out{r.type, static_cast<std::uint8_t>(
                                            r.lengthOverride >= 0 ? r.lengthOverride : static_cast<int>(length))};
  const std::vector<std::uint8_t> scrambled = Scramble(plain, key);
  out.insert(out.end(), scrambled.begin(), scrambled.end());
  return out;
}

inline std::vector<std::uint8_t> Area(const std::vector<Record>& records, std::uint16_t key) {
  std::vector<std::uint8_t> out;
  for (const Record& r : records) {
    const std::vector<std::uint8_t> b = RecordBytes(r, key);
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

// Sets the spare word so that the first `length` header bytes sum to 0.
inline void FixSum(std::vector<std::uint8_t>& h, std::size_t length = 56) {
  h[0x20] = h[0x21] = 0;
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < length; i += 2) sum += h[i] | (h[i + 1] << 8);
  if (length & 1) sum += h[length - 1];
  Put16(h, 0x20, static_cast<std::uint16_t>(0x10000 - (sum & 0xFFFF)));
}

// Sections in order; each one's next-section offset points just past it.
inline std::vector<std::uint8_t> FileBytes(const std::vector<Section>& sections) {
  std::vector<std::uint8_t> file;
  for (std::size_t s = 0; s < sections.size(); ++s) {
    const Section& sec = sections[s];
    const std::size_t headerRoom = std::max<std::size_t>(56, sec.headerLength + (sec.headerLength & 1));
    std::vector<std::uint8_t> h(headerRoom, 0);
    const char magic[] = "QOZ Update File";
    for (int i = 0; i < 15; ++i) h[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(magic[i]);
    h[15] = sec.magicEnd;
    Put32(h, 0x10, sec.headerLength);
    h[0x14] = sec.formatVersion;
    h[0x19] = 14;
    h[0x1A] = 12;
    h[0x1B] = 26;
    Put16(h, 0x1C, sec.idWord1);
    Put16(h, 0x1E, sec.idWord2);
    h[0x22] = sec.minor;
    h[0x23] = sec.major;
    const std::vector<std::uint8_t> data = Area(sec.records, sec.key);
    const std::vector<std::uint8_t> alt = Area(sec.altRecords, sec.key);
    Put32(h, 0x24, static_cast<std::uint32_t>(headerRoom));
    Put32(h, 0x28, static_cast<std::uint32_t>(static_cast<int>(data.size()) + sec.dataLengthDelta));
    Put16(h, 0x2C, sec.key);
    h[0x2E] = sec.device;
    h[0x2F] = sec.variant;
    Put32(h, 0x30, static_cast<std::uint32_t>(headerRoom + data.size()));
    Put32(h, 0x34, static_cast<std::uint32_t>(alt.size()));
    const std::size_t total = headerRoom + data.size() + alt.size() + sec.trailer.size();
    Put32(h, 0x15, s + 1 < sections.size() ? static_cast<std::uint32_t>(total) : 0);
    FixSum(h, sec.headerLength);
    if (sec.badSum) h[0x20] ^= 0x01;
    file.insert(file.end(), h.begin(), h.end());
    file.insert(file.end(), data.begin(), data.end());
    file.insert(file.end(), alt.begin(), alt.end());
    file.insert(file.end(), sec.trailer.begin(), sec.trailer.end());
  }
  return file;
}

}  // namespace updtest
