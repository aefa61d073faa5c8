#pragma once

#include <string>
#include <vector>

#include "params/model/block426_ext_view.h"
#include "sheets_test_support.h"

namespace sheets_test {

// The words the sheets of the four-channel 426-byte loggers show here.
inline constexpr std::pair<int, const char*> kBlock426Words[] = {
    {352, "Channels"},   {349, "Recording"}, {356, "Logging mode"}, {350, "Second recording"},
    {1305, "Calibration"}, {1274, "GPRS"},   {1522, "One record set only."},
    {355, "Identity"},   {353, "First set"},   {354, "Second set"},
};

// A type sheet test whose working image holds a 426-byte block with its
// extension, with defaults for logger "__12" "_34", firmware digits 0 2 3 5
// and that logger's stored location.
class Block426SheetTest : public TypeSheetTest {
 protected:
  Block426SheetTest() {
    for (const auto& [number, text] : kBlock426Words) words_.Set(number, text);
    for (int type : {12, 13, 14, 15, 56, 60, 63, 65, 67, 68, 69, 72})
      words_.Set(FindLoggerType(type).nameText, "Type " + std::to_string(type));
    session_.GetWorkingImage().Clear();
    CBlock426ExtView view(Block());
    view.SetDefaults(kZone, kLocation);
    const std::uint8_t digits[] = {0, 2, 3, 5};
    std::copy(std::begin(digits), std::end(digits), Block() + block426::kFirmwareDigits);
    view.GetLoggerId(zone_, location_);
    StoreLocation(zone_ + location_);
    std::string folder;
    EXPECT_EQ(FindLocationFolder(zone_, location_, folder), 0);
    siteFile_ = folder + "/R" + zone_ + location_ + ".HHH";
  }

  // Bits 1 and 2 of byte 55 give types 12-15 and 65-72 a comms capability
  // (2 with bit 2, else 1).
  void SetCapability(int level) {
    Block()[block426ext::kCommsBits] = level == 0 ? 0 : level == 2 ? 0x04 : 0x02;
  }
  std::vector<std::uint8_t> AreaBytes(int from, int size) {
    return std::vector<std::uint8_t>(Block() + from, Block() + from + size);
  }
};

}  // namespace sheets_test
