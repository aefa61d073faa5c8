/*
 * Builds FTP site list files by hand: SiteEntry lays out one fixed-size entry, SiteRecord joins
 * entries into one record payload, and WriteSiteFile wraps that payload in a container record and
 * writes it to the path.
 */
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/container_bytes.h"
#include "params/gprs_settings.h"

// FTP site lists written by hand, byte by byte.
namespace site_list_bytes {

using container_bytes::Bytes;

inline Bytes SiteEntry(const std::string& address, const std::string& folder, const std::string& user,
                const std::string& password, int passive, unsigned port, const std::string& name) {
  // Zero-filled first, so each text field shorter than its width ends in zeros; a longer one is
  // cut at the width, e.g. a 60-byte user keeps its first 51 bytes.
  Bytes e(CFtpSiteList::kEntrySize, 0);
  std::memcpy(e.data() + 0, address.data(), std::min<std::size_t>(address.size(), 201));
  std::memcpy(e.data() + 201, folder.data(), std::min<std::size_t>(folder.size(), 51));
  std::memcpy(e.data() + 252, user.data(), std::min<std::size_t>(user.size(), 51));
  std::memcpy(e.data() + 303, password.data(), std::min<std::size_t>(password.size(), 51));
  e[354] = static_cast<std::uint8_t>(passive);
  // The port goes little-endian into bytes 355-356, so 21 is written as 21, 0.
  container_bytes::PutLe16(e, 355, port);
  std::memcpy(e.data() + 357, name.data(), std::min<std::size_t>(name.size(), 200));
  return e;
}

inline Bytes SiteRecord(const std::vector<Bytes>& entries, std::size_t length = CFtpSiteList::kRecordSize) {
  Bytes payload;
  for (const auto& e : entries) payload.insert(payload.end(), e.begin(), e.end());
  // Pads with zeros up to the length, or cuts off entry bytes past it.
  payload.resize(length, 0);
  return payload;
}

inline void WriteSiteFile(const std::string& path, const Bytes& payload, int tag = 84, int id = 2) {
  container_bytes::PutFile(path, container_bytes::Container(container_bytes::RawRecord(
                                     tag, id, static_cast<unsigned>(payload.size() + 4), payload)));
}

}  // namespace site_list_bytes
