#pragma once

#include <cstdint>
#include <string>

#include "common/location_record_bytes.h"

// The one-channel telemetry-import file: lines of quoted items, each ending
// in exactly CR LF. A double quote inside a text item is doubled, so the
// item never ends early.
struct ChannelCsvArgs {
  char signalStatus = 'N';
  const float* values = nullptr;
  const std::uint16_t* statusWords = nullptr;
  bool useStatus = false;
  std::int64_t startTime = 0;  // seconds since 1970, written as UTC
  int firstIndex = 0;
  int count = 0;
  std::int32_t interval = 900;  // seconds
  std::string siteName;
  std::string deviceNumber;
  int unitFlag = 0;  // 1: "l/s", else "m"
  int pointNumber = 0;
  const char* description = nullptr;
  const char* assetReference = nullptr;
  const LocationRecord* location = nullptr;
};

// The item text with every double quote doubled.
std::string QuoteCsvText(std::string_view text);

// Writes the file whole (it appears complete or not at all): 1 written, 0 not.
int WriteChannelCsv(const std::string& path, const ChannelCsvArgs& args);
