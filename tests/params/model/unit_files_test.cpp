/*
 * Tests two things against a site folder built in a temporary folder: which unit file CUnitFiles
 * picks, and what FindChannelUnit fills in. The fixture points the installed settings' site folder
 * at the temporary folder, writes record containers named after a unit code plus a units text
 * file, and reads the unit and extension records back. Find fills both outputs with 0x5A first, so
 * any byte the function leaves unwritten shows up. A last test covers parsing decimal text and
 * scaling by a decimal factor.
 */
#include "params/model/unit_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/container_bytes.h"
#include "common/system_settings.h"
#include "platform/files.h"
#include "platform/text.h"
#include "support/temp_folder.h"

// Unit files as a site keeps them: a unit text file per volume unit and a
// record file per unit code, both written by hand here.

namespace cb = container_bytes;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Lays out a 38-byte unit: the name in bytes 0 to 29, cut to nameBytes, then scale and offset as
// native floats at 30 and 34. Name bytes past the text stay zero.
Bytes UnitBytes(const std::string& name, float scale, float offset, std::size_t nameBytes = 30) {
  Bytes b(38, 0);
  std::memcpy(b.data(), name.data(), std::min(name.size(), nameBytes));
  std::memcpy(b.data() + 30, &scale, 4);
  std::memcpy(b.data() + 34, &offset, 4);
  return b;
}

class UnitFiles : public ::testing::Test {
 protected:
  UnitFiles() {
    text::CopyText(reinterpret_cast<char*>(settings_.Bytes() + settings_pos::kSiteFolder),
                   settings_pos::kSiteFolderSize, site_.path());
    SetSystemSettings(&settings_);
    textFile_ = site_.Path("units.ltr");
  }
  ~UnitFiles() override { SetSystemSettings(nullptr); }

  void SiteFile(int code, const Bytes& records) {
    // Code 2 gives S0002001.SOR, the name the case loop deletes between cases.
    cb::PutFile(site_.Path(text::Format("S%04d001.SOR", code)), cb::Container(records));
  }
  void TextFile(const std::string& lines) { ASSERT_TRUE(platform::files::WriteFileAtomic(textFile_, lines)); }
  UnitRecord Find(int code) {
    UnitRecord unit;
    std::memset(&unit, 0x5A, sizeof unit);
    UnitExtensionRecord extension;
    std::memset(&extension, 0x5A, sizeof extension);
    FindChannelUnit(code, textFile_, unit, extension);
    extension_ = extension;
    return unit;
  }

  TempFolder site_;
  CSystemSettings settings_;
  std::string textFile_;
  UnitExtensionRecord extension_{};
};

TEST_F(UnitFiles, GetPath_ByVolumeUnit) {
  const CUnitFiles files;
  EXPECT_EQ(files.GetPath(1), site_.Path("units.usg"));
  EXPECT_EQ(files.GetPath(2), site_.Path("units.img"));
  // Every volume unit other than 1 and 2, including negatives and 255, falls back to the text
  // file.
  for (int unit : {0, 3, -1, 255}) EXPECT_EQ(files.GetPath(unit), site_.Path("units.ltr")) << unit;
  // Without a site folder the settings folder serves.
  settings_.Bytes()[settings_pos::kSiteFolder] = 0;
  // Clearing the first byte of the site folder field leaves it empty, so the path is taken from
  // the settings folder instead.
  settings_.SetSettingsFolder(site_.Path("cfg"));
  EXPECT_EQ(CUnitFiles().GetPath(0), site_.Path("cfg") + "/units.ltr");
}

TEST_F(UnitFiles, FindChannelUnit_Cases) {
  struct Case {
    const char* name;
    Bytes site;  // records of the code's site file; empty: no file
    std::string lines;
    std::string unitName;
    float scale;
    float offset;
  };
  // Record 130 carrying the 38-byte unit. A later case wraps 37 bytes with 41 instead of 42 and is
  // treated as absent.
  const Bytes site130 = cb::RawRecord(6, 130, 42, UnitBytes("Site litres", 2.0f, 0.0f));
  // The lookup is for code 2, so only lines whose third field is 2 match. In the second case "l/s
  // 1 3" is skipped and "Cubic_metres/h 3,600 2 -0,50" is taken: commas read as decimal points
  // give scale 3.6 and offset -0.5, and underscores become blanks.
  const Case cases[] = {
      {"nothing anywhere: the defaults", {}, "", "", 1.0f, 0.0f},
      {"the text file's line, underscores as blanks",
       {},
       "l/s 1 3\nCubic_metres/h 3,600 2 -0,50\nx 9 2\n",
       "Cubic metres/h",
       3.6f,
       -0.5f},
      {"the site's record 130 alone", site130, "", "Site litres", 2.0f, 0.0f},
      // Unconfirmed by a second line and not named by record 129.
      {"the site's record 130 gives way to the text file's line", site130, "m3/h 3.6 2\n", "m3/h", 3.6f,
       0.0f},
      {"the site's unit when a second line matches it", site130, "First 1 2\nSite_litres 2 2\n",
       "Site litres", 2.0f, 0.0f},
      {"the first line when nothing confirms the site's unit", site130, "First 0.001 2\nOther 5 2\n", "First",
       0.001f, 0.0f},
      {"record 129 naming the site's unit keeps it",
       [&] {
         Bytes r = site130;
         const Bytes r129 = cb::RawRecord(6, 129, 42, UnitBytes("Site litres", 9.0f, 0.0f));
         r.insert(r.end(), r129.begin(), r129.end());
         return r;
       }(),
       "First 1 2\n", "Site litres", 2.0f, 0.0f},
      {"a record of another size counts as absent", cb::RawRecord(6, 130, 41, Bytes(37, 'x')), "Line 4 2\n",
       "Line", 4.0f, 0.0f},
      {"lines with fewer than three fields or no number are passed over",
       {},
       "Lone 3\nBad 3 x\nGood 5 2 1\n",
       "Good",
       5.0f,
       1.0f},
  };
  // Both files are deleted before every case, so nothing carries over from the case before. An
  // empty site or lines field means that file is absent.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::files::DeleteFile(site_.Path("S0002001.SOR"));
    platform::files::DeleteFile(textFile_);
    if (!c.site.empty()) SiteFile(2, c.site);
    if (!c.lines.empty()) TextFile(c.lines);
    const UnitRecord u = Find(2);
    EXPECT_EQ(text::FieldText(u.name), c.unitName);
    EXPECT_FLOAT_EQ(u.scale, c.scale);
    EXPECT_FLOAT_EQ(u.offset, c.offset);
    // The bytes after the name's text, up to 30, must be zero. This shows the 0x5A pre-fill was
    // cleared past the name's end.
    EXPECT_EQ(Bytes(u.name + text::FieldText(u.name).size(), u.name + 30),
              Bytes(30 - text::FieldText(u.name).size(), 0));
  }
}

TEST_F(UnitFiles, FindChannelUnit_ExtensionAndBounds) {
  Bytes extension(70);
  // Bytes numbered 1 to 70 so that a shifted or partial copy of the extension cannot match.
  for (std::size_t i = 0; i < extension.size(); ++i) extension[i] = static_cast<std::uint8_t>(i + 1);
  Bytes records = cb::RawRecord(6, 131, 74, extension);
  // A name that fills all 30 bytes is read within them.
  const Bytes r130 = cb::RawRecord(6, 130, 42, UnitBytes(std::string(40, 'N'), 1.5f, 0.0f));
  records.insert(records.end(), r130.begin(), r130.end());
  SiteFile(150, records);
  TextFile("Line 2 150\n");
  const UnitRecord u = Find(150);  // above 99: the text file is not read
  EXPECT_EQ(text::FieldText(u.name), std::string(30, 'N'));
  EXPECT_FLOAT_EQ(u.scale, 1.5f);
  Bytes got(70);
  // The first 70 bytes of the extension record must equal record 131's payload exactly.
  std::memcpy(got.data(), &extension_, 70);
  EXPECT_EQ(got, extension);

  // Codes no file name can carry keep the defaults.
  for (int code : {-1, 10000, 65535}) {
    const UnitRecord d = Find(code);
    EXPECT_EQ(text::FieldText(d.name), "") << code;
    EXPECT_FLOAT_EQ(d.scale, 1.0f) << code;
    std::memcpy(got.data(), &extension_, 70);
    // The extension comes back zeroed, not holding the 0x5A pre-fill.
    EXPECT_EQ(got, Bytes(70, 0)) << code;
  }
  // A damaged site file reads as none.
  Bytes bad = cb::Container(r130);
  // Flipping one bit of the container makes code 7's site file unreadable, so the text line "Seven
  // 7 7" supplies the name.
  bad[0] ^= 1;
  cb::PutFile(site_.Path("S0007001.SOR"), bad);
  TextFile("Seven 7 7\n");
  EXPECT_EQ(text::FieldText(Find(7).name), "Seven");
}

TEST(DecimalText, ParseAndScale) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"1,500", 1.5}, {"2.", 2.0},        {"0.0010", 0.001}, {"", 0.0},      {"0.000", 0.0},
      {"0.1", 0.1},   {"0.000001", 1e-6}, {"12abc", 12.0},   {"2.25", 2.25}, {"-3", -3.0},
      {"x", 0.0},     {"1e3", 1.0},       {"1.5e3", 1500.0},
  };
  // A comma counts as a decimal point and text after the number is ignored. Empty or non-numeric
  // text gives 0. An exponent is honoured only after a fraction: "1e3" reads as 1 while "1.5e3"
  // reads as 1500.
  for (const Case& c : cases) EXPECT_EQ(ParseDecimalText(c.text), c.value) << c.text;

  const std::pair<float, int> divisors[] = {{0.1f, 10},        {0.01f, 100},       {0.001f, 1000},
                                            {0.0001f, 10000},  {0.00001f, 100000}, {1e-6f, 1000000},
                                            {1e-7f, 10000000}, {0.5f, 1},          {1.0f, 1}};
  // Factors that are powers of ten below one map to their reciprocal, from 10 up to 10000000. Both
  // 0.5 and 1.0 map to 1.
  for (const auto& [factor, divisor] : divisors) EXPECT_EQ(DecimalFactorToDivisor(factor), divisor) << factor;

  // The value is multiplied by the factor and then the offset is added. 12345 × 0.01 + 0.5 =
  // 123.95, 10 × 1 − 2 = 8, and 10 × 0.5 + 1 = 6.
  EXPECT_DOUBLE_EQ(ScaleByDecimalFactor(12345, 0.01f, 0.5f), 123.95);
  EXPECT_DOUBLE_EQ(ScaleByDecimalFactor(10, 1.0f, -2.0f), 8.0);
  EXPECT_DOUBLE_EQ(ScaleByDecimalFactor(10, 0.5f, 1.0f), 6.0);
}

}  // namespace
