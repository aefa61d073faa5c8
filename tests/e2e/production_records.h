#pragma once

// The records a production-mode upload of types 71 and 10/61/62 sends in its
// identity group, built by the roads from the block the sheet saved.
#include <cstdint>
#include <initializer_list>

#include "road_support.h"

namespace e2e {

inline void Append(Bytes& out, std::initializer_list<std::uint8_t> head, const Bytes& b, int from, int count) {
  out.insert(out.end(), head);
  out.insert(out.end(), b.begin() + from, b.begin() + from + count);
}

// A stored stamp with its year in the years-since-1900 form.
inline void AppendStamp(Bytes& out, std::uint8_t code, const Bytes& b, int at) {
  Append(out, {code}, b, at, 6);
  if (out.back() < 50) out.back() = static_cast<std::uint8_t>(out.back() + 100);
}

// The 'W' of the identity (71: settings) group with its production records,
// and for the sixteen-channel types the recording group, by the families'
// offset tables, with the block's one '_'.
inline Bytes ExpectedProductionBlock(int type, const Bytes& b) {
  const auto year = [](std::uint8_t y) { return static_cast<std::uint8_t>(y < 50 ? y + 100 : y); };
  Bytes out;
  if (type == 71) {
    Append(out, {0x09}, b, 80, 16);
    Append(out, {0x0D}, b, 96, 128);
    Append(out, {0x12}, b, 2, 8);
    Append(out, {0x43}, b, 61, 8);
    out.insert(out.end(), {b[10], b[11], b[69], b[70], year(b[71])});
  } else {
    Append(out, {0x09}, b, 52, 16);
    Append(out, {0x0D}, b, 68, 128);
    Append(out, {0x12}, b, 44, 8);
    out.insert(out.end(), {0x42, 0, 0, b[216], 0x42, 1, 0, b[217]});
    Append(out, {0x43}, b, 200, 8);
    out.insert(out.end(), {b[224], b[225], b[226], b[227], year(b[228])});
    AppendStamp(out, 0x10, b, 8);
    AppendStamp(out, 0x11, b, 2);
    Append(out, {0x1F}, b, 14, 3);
    out.insert(out.end(), {0x23, static_cast<std::uint8_t>((b[34] & 0x80) ? 1 : 0), 0x1C});
    for (int i = 0; i < 2; ++i) {
      // The enable word and twelve zero bytes.
      Bytes e{0x65, static_cast<std::uint8_t>(i), 0, 8, b[258 + 32 * i], b[259 + 32 * i]};
      e.resize(18, 0);
      out.insert(out.end(), e.begin(), e.end());
    }
  }
  out.push_back('_');
  return out;
}

}  // namespace e2e
