/*
 * Exercises CUnitsTable's loading of a text file of units, its lookups by position and by name
 * within a kind, and the units it gathers from site files. The fixture points the installed system
 * settings at a temporary sites folder holding three site files, so any Load may also scan them,
 * and TearDown removes that pointer again. GetUnit falls back to an "Unknown" head entry for
 * positions a kind does not have, FindUnit reports kNotFound, and only Clear leaves GetUnit with
 * nothing to return.
 */
#include "common/units_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "common/container_bytes.h"
#include "common/system_settings.h"
#include "common/temp_folder.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"

namespace files = platform::files;
namespace clk = platform::clock;
namespace sp = settings_pos;
using namespace container_bytes;

namespace {

// A site unit record: name in 30 bytes, factor and offset as floats.
Bytes SiteUnit(const char* name, float factor, float offset, std::size_t payloadSize = 38) {
  // The name gets at most 29 bytes of the 30-byte field, so it always ends in a zero; factor and
  // offset go at 30 and 34 and are left out of a payload shorter than 38 bytes.
  Bytes p(payloadSize, 0);
  std::memcpy(p.data(), name, std::min(std::strlen(name), std::size_t{29}));
  if (payloadSize >= 38) {
    bytes::PutF32(p.data() + 30, factor);
    bytes::PutF32(p.data() + 34, offset);
  }
  // RawRecord gets the payload size plus 4 as its length argument; 129 is the id the table takes
  // units from, as the record built with 128 below shows.
  return RawRecord(6, 129, static_cast<unsigned>(4 + payloadSize), p);
}

class UnitsTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files::CreateFolder(sites_);
    // The table finds site files through the site folder in the installed settings, so the path is
    // copied into that field, cut to its size.
    text::CopyText(reinterpret_cast<char*>(settings_.Bytes() + sp::kSiteFolder), sp::kSiteFolderSize, sites_);
    SetSystemSettings(&settings_);
    Bytes records = SiteUnit("Flow l/s", 0.5f, 1.25f);
    const Bytes shortOne = SiteUnit("Short", 2.0f, 0, 20);
    // Same payload size but id 128 and a payload of 'x' bytes: a record the table must pass over.
    const Bytes otherId = RawRecord(6, 128, 42, Bytes(38, 'x'));
    records.insert(records.end(), shortOne.begin(), shortOne.end());
    records.insert(records.end(), otherId.begin(), otherId.end());
    // S0012001 carries site number 12, which becomes the kind of its units; it holds one good
    // unit, one short record and one record of another id.
    PutFile(files::JoinPath(sites_, "S0012001.SOR"), Container(records));
    // Neither a site number nor a sound file gives units.
    PutFile(files::JoinPath(sites_, "S00AB001.SOR"), Container(SiteUnit("Bad name", 1, 0)));
    // Flipping one bit inside the built container spoils it, so S0013001 must yield no units for
    // kind 13.
    Bytes broken = Container(SiteUnit("Broken", 1, 0));
    broken[40] ^= 1;
    PutFile(files::JoinPath(sites_, "S0013001.SOR"), broken);
  }
  // The settings object is a member, so the global pointer is cleared before the fixture destroys
  // it.
  void TearDown() override { SetSystemSettings(nullptr); }

  std::string WriteUnits(const std::string& content) {
    const std::string path = folder_.Path("units.txt");
    EXPECT_TRUE(files::WriteFileAtomic(path, content));
    return path;
  }

  TempFolder folder_;
  // Built from folder_, which works because folder_ is declared first and members are initialised
  // in declaration order.
  std::string sites_ = folder_.Path("sites");
  // A manual clock replaces the platform clock while the fixture lives.
  clk::ScopedClock clock_{std::make_unique<clk::ManualClock>()};
  CSystemSettings settings_;
  CUnitsTable table_;
};

TEST_F(UnitsTableTest, Load_UnderscoreLineAndKind29_GivesBlankNameAndIgnoresKind29) {
  // Lines end in CRLF; the third line is the second unit of kind 3 and carries the optional fourth
  // field, the offset.
  table_.Load(WriteUnits("Cubic_feet 0.3048 3\r\nBad 1.0 29\r\nMeter 1 3 2.5\r\n"));

  UnitEntry* feet = table_.GetUnit(0, 3);
  ASSERT_NE(feet, nullptr);
  // Underscores in the file's names become spaces.
  EXPECT_STREQ(feet->name, "Cubic feet");
  // "Cubic feet" is 10 characters, so index 10 holds the terminator and 11 through 49 of the
  // 50-byte field hold blanks.
  EXPECT_EQ(feet->name[11], ' ');  // blanks behind the terminator
  EXPECT_EQ(feet->name[49], ' ');
  EXPECT_FLOAT_EQ(feet->factor, 0.3048f);
  // Without a fourth field the offset stays zero.
  EXPECT_EQ(feet->offset, 0.0f);
  EXPECT_EQ(feet->kind, 3);
  EXPECT_EQ(feet->fromFile, 1);
  EXPECT_FLOAT_EQ(table_.GetUnit(1, 3)->offset, 2.5f);
  // Kind 29 lines are dropped, so GetUnit(0, 29) falls back to the head.
  EXPECT_EQ(table_.FindUnit("Bad", 29), CUnitsTable::kNotFound);
  EXPECT_STREQ(table_.GetUnit(0, 29)->name, "Unknown");
}

TEST_F(UnitsTableTest, GetUnit_BeyondTheUnitsOfAKind_GivesHeadWithAskedKind) {
  table_.Load(WriteUnits("Meter 1 3\nFoot 0.3048 3\n"));

  // Kind 3 has two units, so position 5 is past them and -1 below them; both give the same head
  // entry, labelled with the asked kind.
  UnitEntry* head = table_.GetUnit(5, 3);
  ASSERT_NE(head, nullptr);
  EXPECT_STREQ(head->name, "Unknown");
  EXPECT_EQ(head->factor, 1.0f);
  EXPECT_EQ(head->offset, 0.0f);
  EXPECT_EQ(head->kind, 3);
  EXPECT_EQ(head->fromFile, 1);
  EXPECT_EQ(table_.GetUnit(-1, 3), head);
}

TEST_F(UnitsTableTest, FindUnit_ExactNameWithinItsKind) {
  table_.Load(WriteUnits("Litre 1 1\nMeter 1 3\nCubic_meter 1000 1\n"));

  struct Case {
    const char* name;
    int kind;
    int position;
  };
  // Positions count only units of the same kind: Cubic meter is the second kind-1 unit though
  // third in the file. Names match case-sensitively and against the stored, blank-separated form.
  for (const Case c : {Case{"Cubic meter", 1, 1}, Case{"Litre", 1, 0}, Case{"Meter", 3, 0},
                       Case{"meter", 3, CUnitsTable::kNotFound}, Case{"Meter", 1, CUnitsTable::kNotFound},
                       Case{"Cubic_meter", 1, CUnitsTable::kNotFound}})
    EXPECT_EQ(table_.FindUnit(c.name, c.kind), c.position) << c.name << " " << c.kind;
}

TEST_F(UnitsTableTest, Load_OverlongAndMalformedFields_CutOrIgnoredWithoutOverflow) {
  const std::string longName(80, 'N');
  const std::string lateLine = std::string(260, ' ') + "Late 1 5";
  // Only the long-name line and the Odd line are valid, so kind 4 gets two units; kind 5 gets none
  // because its fields start past character 254, and the blank and 100000-character lines must not
  // overrun.
  table_.Load(WriteUnits(longName + " 2.5 4 -1\n" +       // name cut to 49 characters
                         "TwoFields 1\n" +                  // too few fields
                         "NoFactor abc 4\n" +               // factor is no number
                         "NoKind 1 x\n" +                   // kind is no number
                         "Odd 1.5 4 junk\n" +               // offset that is no number counts as 0
                         lateLine + "\n" +                  // fields only past 254 characters
                         "\n" + std::string(100000, 'Z') + "\n"));

  const UnitEntry* cut = table_.GetUnit(0, 4);
  EXPECT_EQ(std::string(cut->name), std::string(49, 'N'));
  // 49 characters plus the terminator fill the 50-byte field.
  EXPECT_EQ(cut->name[49], '\0');
  EXPECT_EQ(cut->factor, 2.5f);
  EXPECT_EQ(cut->offset, -1.0f);
  EXPECT_STREQ(table_.GetUnit(1, 4)->name, "Odd");
  EXPECT_EQ(table_.GetUnit(1, 4)->offset, 0.0f);
  EXPECT_STREQ(table_.GetUnit(2, 4)->name, "Unknown");
  EXPECT_STREQ(table_.GetUnit(0, 5)->name, "Unknown");
}

TEST_F(UnitsTableTest, Load_WithAValidLine_AddsTheSiteFilesUnitsUnderTheSiteNumber) {
  // One valid line is enough for Load to go on to the site files.
  table_.Load(WriteUnits("Meter 1 3\n"));

  const UnitEntry* site = table_.GetUnit(0, 12);
  ASSERT_NE(site, nullptr);
  EXPECT_STREQ(site->name, "Flow l/s");
  EXPECT_EQ(site->factor, 0.5f);
  EXPECT_EQ(site->offset, 1.25f);
  EXPECT_EQ(site->kind, 12);
  // Site units are marked fromFile 0, units from the text file 1.
  EXPECT_EQ(site->fromFile, 0);
  EXPECT_EQ(table_.FindUnit("Flow l/s", 12), 0);
  // The short record, the other id, the unnumbered and the broken file give nothing.
  EXPECT_STREQ(table_.GetUnit(1, 12)->name, "Unknown");
  EXPECT_EQ(table_.FindUnit("Broken", 13), CUnitsTable::kNotFound);
  EXPECT_EQ(table_.FindUnit("Short", 12), CUnitsTable::kNotFound);
}

TEST_F(UnitsTableTest, Load_NoValidLine_LeavesOnlyTheHeadAndSkipsSiteFiles) {
  // Kind 29, kind 0 and a two-field line are all refused, so no line counts as valid.
  table_.Load(WriteUnits("Bad 1.0 29\nAlso 1.0 0\nshort line\n"));

  EXPECT_EQ(table_.FindUnit("Flow l/s", 12), CUnitsTable::kNotFound);
  EXPECT_STREQ(table_.GetUnit(0, 12)->name, "Unknown");
  EXPECT_EQ(table_.FindUnit("Bad", 29), CUnitsTable::kNotFound);
}

TEST_F(UnitsTableTest, Load_MissingFile_OnlyHeadAndClearDropsIt) {
  // A missing file still leaves the head, so lookups of any kind give Unknown.
  table_.Load(folder_.Path("none.txt"));
  EXPECT_STREQ(table_.GetUnit(0, 3)->name, "Unknown");
  EXPECT_STREQ(table_.GetUnit(0, 12)->name, "Unknown");

  // Clear drops even the head, after which GetUnit gives nullptr.
  table_.Clear();
  EXPECT_EQ(table_.GetUnit(0, 3), nullptr);
}

}  // namespace
