#pragma once

// What the tests of the command-record uploads share: the message frame of
// remote delivery, and the record codes of groups and lists.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "transfer/command_records.h"
#include "transfer/framed_block_upload_session_dlg.h"

namespace record_test {

using Bytes = std::vector<std::uint8_t>;

// The message a dialog must deliver for records: 0x04, the records, '_'
// and the byte that brings the sum to zero.
inline Bytes Message(const std::vector<Bytes>& records) {
  Bytes m{0x04};
  for (const Bytes& r : records) m.insert(m.end(), r.begin(), r.end());
  m.push_back('_');
  std::uint8_t sum = 0;
  for (std::uint8_t b : m) sum = static_cast<std::uint8_t>(sum + b);
  m.push_back(static_cast<std::uint8_t>(-sum));
  return m;
}

inline std::vector<int> Codes(const std::vector<command_records::Record>& records) {
  std::vector<int> codes;
  for (const auto& r : records) codes.push_back(r[0]);
  return codes;
}

// The codes of the groups' records in order; texts gets the groups' texts.
inline std::vector<int> Codes(const std::vector<CFramedBlockUploadSessionDlg::Group>& groups,
                              std::vector<int>* texts = nullptr) {
  std::vector<int> codes;
  for (const auto& g : groups) {
    if (texts && g.text) texts->push_back(g.text);
    for (const auto& r : g.records) codes.push_back(r[0]);
  }
  return codes;
}

inline std::vector<int> Repeat(int code, int n) {
  return std::vector<int>(static_cast<std::size_t>(n), code);
}

inline std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace record_test
