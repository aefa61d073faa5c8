/*
 * Provides the shared pieces of the type sheet tests: a table of word numbers and texts, a wrapper
 * that lets a test watch a sheet while it runs, and a fixture that prepares a session and a stored
 * location. Observed adds an init hook, a script of upload pass results and a reader for the
 * tree's item texts on top of any sheet class. TypeSheetTest loads the words, clears the working
 * image, stamps the 74-byte block with a firmware byte and logger number, and reads the id back.
 * It then stores that id's location and builds siteFile_ from the location's folder.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/logger_type_table.h"
#include "params/model/block74_view.h"
#include "params/model/logger_session.h"
#include "params/sheet_test_support.h"
#include "platform/ui/tree_view.h"
#include "sheets/type_sheet.h"
#include "store/location_folders.h"
#include "store/location_record.h"
#include "store/location_table.h"

namespace sheets_test {

// The words the type sheets show in these tests.
inline constexpr std::pair<int, const char*> kSheetWords[] = {
    {119, "General"},       {1091, "Record"},       {162, "Status"},     {1460, "Logging"},
    {1461, "Dialling"},     {503, "Call times"},    {1093, "Power windows"},
    {1013, "No parameter file."}, {1240, "No such location."}, {1014, "Not saved."},
    {189, "Battery"},       {353, "Logging state"}, {192, "Battery state"}, {190, "Low"},
    {211, "Battery used"},  {212, "Battery left"},  {323, "Waiting"},
    {180, "Records"},       {181, "Counter A"},     {182, "Counter B"},  {185, "Overflow"},
    {186, "Count"},         {210, "Channel"},
};

// A type sheet whose tests look at it while it runs, and whose upload loop
// passes can be scripted.
template <class Sheet>
class Observed : public Sheet {
 public:
  using Sheet::Sheet;
  // The base init runs first, so the hook sees a fully set-up sheet; the base result is returned
  // unchanged.
  bool OnInitDialog() override {
    const bool result = Sheet::OnInitDialog();
    if (onInit) onInit(*this);
    return result;
  }
  // Scripted results are used front to back and only they are counted; once the list is empty,
  // calls go to the real pass. Example: passes {1, 0, -1} gives three scripted returns and
  // passCount 3, and a fourth call runs the base pass.
  int UploadPassOnce() override {
    if (passes.empty()) return Sheet::UploadPassOnce();
    const int pass = passes.front();
    passes.erase(passes.begin());
    ++passCount;
    return pass;
  }
  // Texts are collected in the order AllItems yields the items, so a test can compare the whole
  // tree as one list.
  std::vector<std::string> TreeItems() {
    std::vector<std::string> items;
    ui::TreeView* tree = this->GetTree();
    for (ui::TreeItem item : tree->AllItems()) items.push_back(tree->GetItemText(item));
    return items;
  }

  std::function<void(Observed&)> onInit;
  std::vector<int> passes;
  int passCount = 0;
};

// A sheet test with a session whose working image holds a 74-byte block of
// logger 1234 (ids "__12" and "_34" in the block's form), that logger's
// stored location and the sheets' words; type names read "Type N".
class TypeSheetTest : public sheet_test::SheetTest {
 protected:
  // zone_ and location_ are read back from the block after SetLoggerNumber, so they hold the
  // block's own form of the id. The location key, the folder lookup and siteFile_ all use that
  // form.
  TypeSheetTest() {
    for (const auto& [number, text] : kSheetWords) words_.Set(number, text);
    for (int type : {1, 2, 4, 5, 6, 48, 51, 52, 57, 144, 145, 146})
      words_.Set(FindLoggerType(type).nameText, "Type " + std::to_string(type));
    session_.GetWorkingImage().Clear();
    Block()[block74::kFirmware] = 0x23;
    CBlock74View view(Block());
    view.SetLoggerNumber(kZone, kLocation);
    view.GetLoggerId(zone_, location_);
    StoreLocation(zone_ + location_);
    std::string folder;
    EXPECT_EQ(FindLocationFolder(zone_, location_, folder), 0);
    siteFile_ = folder + "/R" + zone_ + location_ + ".HHH";
  }

  static constexpr const char* kZone = "__12";
  static constexpr const char* kLocation = "_34";

  void StoreLocation(const std::string& key) {
    LocationRecord r;
    InitLocationRecord(r);
    LocationView(r).SetKey(key);
    CLocationTable table;
    table.Open(folder_, false);
    // Inside a void helper a failed ASSERT leaves only this helper, not the calling test's
    // constructor.
    ASSERT_EQ(table.Write(r, key, "site", 1), 0);
  }

  std::uint8_t* Block() { return session_.GetWorkingImage().blockArea; }
  // Copies the first size bytes of the block area; the default is one whole 74-byte block.
  std::vector<std::uint8_t> BlockBytes(int size = block74::kSize) {
    return std::vector<std::uint8_t>(Block(), Block() + size);
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& box : user_->boxes) texts.push_back(box.text);
    return texts;
  }

  CLoggerSession session_;
  std::string zone_;
  std::string location_;
  std::string siteFile_;
};

}  // namespace sheets_test
