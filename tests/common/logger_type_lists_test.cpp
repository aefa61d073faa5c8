/*
 * Tests the functions that fill combo boxes for a connection page: logger types, baud rates,
 * channels, connection methods and ports. Each item carries its code as data, plus a text and an
 * image. Type filling reads the offer flags passed in and the host context bytes, and it marks in
 * the context that the list was filled. Method filling reads and updates the stored kind and
 * sub-mode passed by reference. ConnectionDialog runs the type, method and baud lists together in
 * a dialog driven by a played user script.
 */
#include "common/logger_type_lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/host_context.h"
#include "common/logger_type_table.h"
#include "common/page_test_support.h"
#include "common/system_settings.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/image_list.h"

namespace {

using page_test::PageTest;

// Control ids of the dialog template, also named by the played script.
constexpr int kTypeCombo = 100;
constexpr int kMethodCombo = 101;
constexpr int kBaudCombo = 102;

// Id 9401 is the dialog the played script waits for.
const ui::DialogTemplate kListsDialog{
    .id = 9401,
    .cx = 200,
    .cy = 100,
    .caption = "Connection",
    .controls =
        {
            {kTypeCombo, ui::Kind::ComboBoxEx, "", 5, 5, 120, 80},
            {kMethodCombo, ui::Kind::ComboBoxEx, "", 5, 25, 120, 80},
            {kBaudCombo, ui::Kind::ComboBoxEx, "", 5, 45, 120, 80},
            {ui::IDOK, ui::Kind::Button, "OK", 140, 80, 50, 14},
        },
};

// Rows 1-37 and 39-45 of the type table, in table order, as the settings
// can offer them: type 59 (row 35) has no flag in their list.
const std::vector<int> kBaseTypes = {49, 53, 66, 11, 73, 8,  7,  9,  4,  5,  6,  1,  2,  48, 57,
                                     51, 52, 56, 60, 63, 65, 12, 15, 67, 68, 13, 14, 72, 69, 61,
                                     62, 3,  50, 10, 71, 70, 77, 75, 79, 83, 81, 82, 84};

std::vector<int> Data(const ui::ComboBox& combo) {
  std::vector<int> out;
  for (const ui::ListItem& item : combo.Items()) out.push_back(static_cast<int>(item.data));
  return out;
}

std::vector<std::string> Texts(const ui::ComboBox& combo) {
  std::vector<std::string> out;
  for (const ui::ListItem& item : combo.Items()) out.push_back(item.text);
  return out;
}

// Used only in failure messages.
std::string Joined(const std::vector<int>& list) {
  std::string out;
  for (int v : list) out += std::to_string(v) + " ";
  return out;
}

template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// Reads the data of the current selection; where no selection can occur, callers check GetCurSel
// for -1 first.
std::intptr_t SelectedData(const ui::ComboBox& combo) {
  return combo.GetItemData(combo.GetCurSel());
}

class LoggerTypeListsTest : public PageTest {
 protected:
  LoggerTypeListsTest() {
    combo_.CreateEx(ui::Kind::ComboBoxEx, nullptr, 1, "", ui::Rect{0, 0, 100, 200}, 0);
    // Every byte set to 1 offers every type through the settings, until a case clears them.
    std::memset(offers_, 1, sizeof offers_);
  }
  ui::ComboBox combo_;
  std::uint8_t offers_[settings_pos::kOfferedTypesSize];
};

// --- types -------------------------------------------------------------------

struct TypeCase {
  const char* name;
  int selected;
  bool allOffered;  // the settings offer every type; else only 49 and 53
  // Written to the host context at kOfferExtraRows, kOnlyMeterTypes and kOnlyType58 before the
  // fill.
  std::uint8_t context5;
  std::uint8_t context12;
  std::uint8_t context16;
  bool groups;   // every optional group offered by the caller
  bool unknown;  // the unknown type offered by the caller
  std::vector<int> expected;
  int selectedAt;
};

// Inserts in the given order, so each position counts the earlier inserts.
std::vector<int> With(std::vector<int> list, std::initializer_list<std::pair<std::size_t, int>> inserts) {
  for (const auto& [at, code] : inserts) list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), code);
  return list;
}

const std::vector<int> kGroupTypes = {146, 144, 145, 147, 96,  97,  98,  99,  112, 113,
                                      128, 160, 161, 162, 163, 164, 165, 166, 167, 168};

// The unknown type 255 comes first, then the base rows, then types 55 and 64 when asked, then
// every optional group.
std::vector<int> AllButRow38(bool rows46and47) {
  std::vector<int> list = {255};
  list.insert(list.end(), kBaseTypes.begin(), kBaseTypes.end());
  if (rows46and47) list.insert(list.end(), {55, 64});
  list.insert(list.end(), kGroupTypes.begin(), kGroupTypes.end());
  return list;
}

// Traced cases: types 59 and 58 appear only when selected, at positions 34 and 36. A selected type
// outside the table is not listed and leaves no selection. A selected group type is listed even
// when its group is not offered. Type 255 needs only the caller's flag. Rows 46 and 47 also need
// context byte 5. Context byte 12 leaves only 49, 77, 75, 79, 83, 81, 82 and 84, and byte 16
// leaves only 58.
const TypeCase kTypeCases[] = {
    {"NothingOfferedByTheCaller_ListsRows1To37And39To45", 49, true, 0, 0, 0, false, false, kBaseTypes, 0},
    {"Type58_ListedOnlyAsTheSelectedType", 58, true, 0, 0, 0, false, false, With(kBaseTypes, {{36, 58}}), 36},
    {"Type59_ListedOnlyAsTheSelectedType", 59, true, 0, 0, 0, false, false, With(kBaseTypes, {{34, 59}}), 34},
    {"SelectedOutsideTheTable_NothingSelected", 200, true, 0, 0, 0, false, false, kBaseTypes, -1},
    {"SelectedFromAnOptionalGroup_ListedAtItsRow", 146, false, 0, 0, 0, false, false, {49, 53, 146}, 2},
    {"EveryGroupOffered_AllRowsBut38", 53, true, 1, 0, 0, true, true, AllButRow38(true), 2},
    {"Rows46And47_NeedContextByte5", 53, true, 0, 0, 0, true, true, AllButRow38(false), 2},
    {"UnknownType_ListedWithoutTheSettingsOffer", 49, false, 0, 0, 0, false, true, {255, 49, 53}, 1},
    {"OnlyMeterTypes_ByContextByte12", 49, true, 0, 1, 0, false, false, {49, 77, 75, 79, 83, 81, 82, 84}, 0},
    {"OnlyType58_ByContextByte16", 58, true, 0, 0, 1, true, false, {58}, 0},
};

class TypeListTest : public LoggerTypeListsTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(TypeListTest, ListsTheOfferedRowsInTableOrder) {
  const TypeCase& c = GetParam();
  if (!c.allOffered) {
    std::memset(offers_, 0, sizeof offers_);
    // The settings then offer only types 49 and 53.
    offers_[OfferedTypeIndex(49)] = 1;
    offers_[OfferedTypeIndex(53)] = 1;
  }
  std::uint8_t* ctx = GetHostContext()->bytes;
  ctx[host_context::kOfferExtraRows] = c.context5;
  ctx[host_context::kOnlyMeterTypes] = c.context12;
  ctx[host_context::kOnlyType58] = c.context16;
  // Cleared first, so the check below shows the fill sets it.
  ctx[host_context::kTypeListFilled] = 0;

  // One flag stands for every optional group and is passed to each group parameter.
  FillLoggerTypeCombo(&combo_, c.selected, offers_, c.groups, c.groups, c.groups, c.groups, c.unknown,
                      c.groups, c.groups);

  EXPECT_EQ(Data(combo_), c.expected) << Joined(Data(combo_));
  EXPECT_EQ(combo_.GetCurSel(), c.selectedAt);
  EXPECT_EQ(ctx[host_context::kTypeListFilled], 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, TypeListTest, ::testing::ValuesIn(kTypeCases), CaseName<TypeCase>);

TEST_F(LoggerTypeListsTest, TypeItems_CarryNameIconAndCode) {
  FillLoggerTypeCombo(&combo_, 160, offers_, false, false, false, false, true, false, false);
  const auto& items = combo_.Items();
  ASSERT_GE(items.size(), 3u);
  struct Expect {
    std::size_t at;
    const char* text;
    int image;
    int code;
  };
  // The list starts with the unknown type, then type 49, and ends with the selected group type
  // 160.
  const Expect expects[] = {
      {0, "Unknown logger type", 67, 255},
      {1, "Logger type 49", 5, 49},
      {items.size() - 1, "Logger type 160", 23, 160},
  };
  for (const Expect& e : expects) {
    EXPECT_EQ(items[e.at].text, e.text);
    EXPECT_EQ(items[e.at].image, e.image) << e.text;
    EXPECT_EQ(items[e.at].selectedImage, e.image) << e.text;
    EXPECT_EQ(items[e.at].data, e.code) << e.text;
  }
  EXPECT_EQ(SelectedData(combo_), 160);
}

TEST_F(LoggerTypeListsTest, TypeListEx_AttachesOnlyAGivenImageList) {
  ui::ImageList first;
  FillLoggerTypeComboEx(&combo_, &first, 49, offers_, false, false, false, false, false, false, false);
  EXPECT_EQ(combo_.GetImageList(), &first);
  // A null image list keeps the one attached before, while the baud fill with null detaches it.
  FillLoggerTypeComboEx(&combo_, nullptr, 49, offers_, false, false, false, false, false, false, false);
  EXPECT_EQ(combo_.GetImageList(), &first);
  FillBaudRateComboEx(&combo_, nullptr, 4, 49, 1, 0);
  EXPECT_EQ(combo_.GetImageList(), nullptr);
}

// --- baud rates ----------------------------------------------------------------

struct BaudCase {
  const char* name;
  int index;
  int type;
  int kind;
  int subMode;
  std::vector<std::string> rates;
  int picked;
};

// Traced cases: an allowed index is kept. Type 73 with kind 7 lists only index 8. Type 160 with
// kind 1 lists nothing and returns the index unchanged. Type 1 with kind 0 falls back to index 0
// when 7 is not allowed, or to index 4 with sub-mode 1.
const BaudCase kBaudCases[] = {
    {"AllowedIndex_IsKept",
     4,
     49,
     1,
     0,
     {"300", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200", "230400"},
     4},
    {"OnlyIndex8AllowsTheTransceiver", 9, 73, 7, 0, {"115200"}, 8},
    {"NoDefaultHoldsTheKind_IndexUnchanged", 3, 160, 1, 0, {}, 3},
    {"Type1Modem_FallsBackTo300", 7, 1, 0, 0, {"300", "2400", "9600"}, 0},
    {"Type1RingFirst_FallsBackTo9600", 7, 1, 0, 1, {"300", "1200", "2400", "4800", "9600", "19200"}, 4},
};

class BaudListTest : public LoggerTypeListsTest, public ::testing::WithParamInterface<BaudCase> {};

TEST_P(BaudListTest, ListsTheAllowedRatesAndSelectsThePickedIndex) {
  const BaudCase& c = GetParam();
  EXPECT_EQ(FillBaudRateCombo(&combo_, c.index, c.type, c.kind, c.subMode), c.picked);
  EXPECT_EQ(Texts(combo_), c.rates);
  for (const ui::ListItem& item : combo_.Items()) {
    EXPECT_EQ(item.image, kBaudRateImage);
    // Item data is the baud index, and the text is the rate that index stands for.
    EXPECT_EQ(item.text, std::to_string(BaudIndexToRate(static_cast<int>(item.data))));
  }
  if (c.rates.empty()) {
    EXPECT_EQ(combo_.GetCurSel(), -1);
  } else {
    EXPECT_EQ(SelectedData(combo_), c.picked);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BaudListTest, ::testing::ValuesIn(kBaudCases), CaseName<BaudCase>);

// --- channels ------------------------------------------------------------------

struct ChannelCase {
  const char* name;
  int type;
  bool doubled;
  std::vector<std::uint8_t> enable;  // empty: no list
  int selected;
  std::vector<std::string> texts;
  int selectedAt;
  int result;
};

// The result is the selected channel's number counted from 0, not its list position: with channel
// 1 disabled, the first entry is channel 2 and the result is 1. Doubled lists mark the second half
// with P01 and P02. When nothing is enabled, the result is 255 and nothing is selected.
const ChannelCase kChannelCases[] = {
    {"FourChannels", 12, false, {}, 2, {"Channel 1", "Channel 2", "Channel 3", "Channel 4"}, 2, 2},
    {"Doubled_SecondHalfMarked",
     49,
     true,
     {},
     3,
     {"Channel 1", "Channel 2", "Channel 3 (P01)", "Channel 4 (P02)"},
     3,
     3},
    {"DisabledSelected_FirstListedInstead",
     12,
     false,
     {1, 0, 1, 1},
     1,
     {"Channel 1", "Channel 3", "Channel 4"},
     0,
     0},
    {"FirstDisabled_FirstListedIsIndex1",
     12,
     false,
     {0, 1, 1, 1},
     9,
     {"Channel 2", "Channel 3", "Channel 4"},
     0,
     1},
    {"NothingEnabled_Gives255", 12, false, {0, 0, 0, 0}, 0, {}, -1, 255},
};

class ChannelListTest : public LoggerTypeListsTest, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(ChannelListTest, ListsTheEnabledChannels) {
  const ChannelCase& c = GetParam();
  // An empty enable list becomes a null pointer, under which every channel is listed.
  const std::uint8_t* enable = c.enable.empty() ? nullptr : c.enable.data();
  ui::ImageList images;
  EXPECT_EQ(FillChannelComboEx(&combo_, &images, c.selected, c.type, c.doubled, enable), c.result);
  EXPECT_EQ(combo_.GetImageList(), &images);
  EXPECT_EQ(Texts(combo_), c.texts);
  EXPECT_EQ(combo_.GetCurSel(), c.selectedAt);
  for (const ui::ListItem& item : combo_.Items()) EXPECT_EQ(item.image, kChannelImage);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelListTest, ::testing::ValuesIn(kChannelCases), CaseName<ChannelCase>);

TEST_F(LoggerTypeListsTest, ChannelLabel_BadTranslation_ShowsTheTextAndTheNumber) {
  // A word with %s is shown as it stands, followed by the channel number. Type 53 lists one
  // channel.
  words_.Set(126, "Channel %s");
  FillChannelCombo(&combo_, 0, 53, false, nullptr);
  ASSERT_EQ(combo_.GetCount(), 1);
  EXPECT_EQ(combo_.GetLBText(0), "Channel %s 1");
}

// --- connection methods ----------------------------------------------------------

struct MethodCase {
  const char* name;
  int type;
  bool allow5;
  bool allow8;
  std::vector<int> methods;
  // Out-flags for method 5, methods 3 and 4, method 8 and method 9, each 0 or 1 after the fill.
  int flag5;
  int flag34;
  int flag8;
  int flag9;
};

// allow5 and allow8 gate methods 5 and 8. Type 12 lists 5 and sets its flag only with allow5, and
// type 160 lists nothing without allow8.
const MethodCase kMethodCases[] = {
    {"Type49", 49, true, true, {0, 6, 1, 2}, 0, 0, 0, 0},
    {"Type73_OnlyTheTransceiver", 73, true, true, {9}, 0, 0, 0, 1},
    {"Type160_Method8Allowed", 160, false, true, {8}, 0, 0, 1, 0},
    {"Type160_Method8NotAllowed", 160, true, false, {}, 0, 0, 0, 0},
    {"Type1_RingAndPageFirst", 1, true, true, {0, 6, 1, 2, 3, 4}, 0, 1, 0, 0},
    {"Type12_SmsAndGprs", 12, true, true, {0, 6, 1, 5, 8}, 1, 0, 1, 0},
    {"Type12_SmsNotAllowed", 12, false, true, {0, 6, 1, 8}, 0, 0, 1, 0},
    {"UnknownType", 255, true, true, {0, 6, 1, 2, 3, 4, 5}, 1, 1, 0, 0},
};

class MethodListTest : public LoggerTypeListsTest, public ::testing::WithParamInterface<MethodCase> {};

TEST_P(MethodListTest, OffersTheTypesMethodsInListOrder) {
  const MethodCase& c = GetParam();
  std::uint8_t kind = 1;
  std::uint8_t subMode = 0;
  // Starting at -1 shows that each flag is written.
  int flags[4] = {-1, -1, -1, -1};
  FillConnectionKindCombo(&combo_, 0, c.type, kind, subMode, false, c.allow5, c.allow8, &flags[0], &flags[1],
                          &flags[2], &flags[3]);
  EXPECT_EQ(Data(combo_), c.methods);
  EXPECT_EQ(flags[0], c.flag5);
  EXPECT_EQ(flags[1], c.flag34);
  EXPECT_EQ(flags[2], c.flag8);
  EXPECT_EQ(flags[3], c.flag9);
  for (const ui::ListItem& item : combo_.Items()) {
    EXPECT_EQ(item.image, -1);
    // Method items have no image; their text comes from the word table row of the method code.
    EXPECT_EQ(item.text, GetWordTable()->GetText(ConnectionMethodRow(static_cast<int>(item.data)).wordText));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MethodListTest, ::testing::ValuesIn(kMethodCases), CaseName<MethodCase>);

TEST_F(LoggerTypeListsTest, MethodTexts_OfType64_NameTheType) {
  std::uint8_t kind = 1;
  std::uint8_t subMode = 0;
  // Null flag pointers are accepted, and for type 64 each text names the type in brackets.
  FillConnectionKindCombo(&combo_, 0, 64, kind, subMode, false, false, false, nullptr, nullptr, nullptr,
                          nullptr);
  EXPECT_EQ(Texts(combo_),
            (std::vector<std::string>{
                "Direct connection (Logger type 64)", "Connection method (Logger type 64)",
                "Telephone modem (Logger type 64)", "A dialled data-network connection (Logger type 64)"}));
}

// Each case fills once for firstType, optionally selects userMethod in the list, then fills for
// secondType. It then checks the shown method and the stored kind and sub-mode.
struct RebuildCase {
  const char* name;
  int firstType;
  int userMethod;  // picked after the first fill; -1 none
  int secondType;
  bool preferStored;
  int shown;
  int kind;
  int subMode;
};

// The first fill starts from stored kind 0, sub-mode 1 (method 3).
const RebuildCase kRebuildCases[] = {
    {"SelectedMethodSupported_IsKept", 1, 2, 49, false, 2, 2, 0},
    {"SelectedNotSupported_StoredIsUsed", 1, 2, 58, false, 3, 0, 1},
    {"NeitherSupported_FirstEntry", 1, -1, 49, false, 0, 1, 0},
    {"PreferStored_IgnoresTheSelection", 1, 6, 1, true, 3, 0, 1},
    {"NothingOffered_StoredKindStays", 1, -1, 160, false, -1, 0, 1},
};

class MethodRebuildTest : public LoggerTypeListsTest, public ::testing::WithParamInterface<RebuildCase> {};

// Traced: a selected method the new type supports stays and is stored, so method 2 becomes kind 2,
// sub-mode 0. Otherwise the stored method 3 is shown. If neither fits, the first entry, method 0,
// is stored as kind 1, sub-mode 0. preferStored ignores the selection. With nothing listed,
// nothing is selected and the stored values stay.
TEST_P(MethodRebuildTest, RebuildAfterATypeChange) {
  const RebuildCase& c = GetParam();
  std::uint8_t kind = 0;
  std::uint8_t subMode = 1;
  FillConnectionKindCombo(&combo_, 0, c.firstType, kind, subMode, false, true, false, nullptr, nullptr,
                          nullptr, nullptr);
  // Method 3 is the selection matching the stored kind 0 and sub-mode 1.
  ASSERT_EQ(SelectedData(combo_), 3);
  if (c.userMethod >= 0) {
    // The user's pick is not yet stored: only the list knows it.
    for (int i = 0; i < combo_.GetCount(); ++i)
      if (combo_.GetItemData(i) == c.userMethod) combo_.SetCurSel(i);
    ASSERT_EQ(SelectedData(combo_), c.userMethod);
  }
  FillConnectionKindCombo(&combo_, 0, c.secondType, kind, subMode, c.preferStored, true, false, nullptr,
                          nullptr, nullptr, nullptr);
  // GetCurSel is checked first, so no item data is read at -1.
  EXPECT_EQ(combo_.GetCurSel() < 0 ? -1 : SelectedData(combo_), c.shown);
  EXPECT_EQ(kind, c.kind);
  EXPECT_EQ(subMode, c.subMode);
}

INSTANTIATE_TEST_SUITE_P(Cases, MethodRebuildTest, ::testing::ValuesIn(kRebuildCases), CaseName<RebuildCase>);

// --- ports -----------------------------------------------------------------------

std::vector<int> Images(const ui::ComboBox& combo) {
  std::vector<int> out;
  for (const ui::ListItem& item : combo.Items()) out.push_back(item.image);
  return out;
}

// 32 ports, each drawn disabled unless listed as enabled.
std::vector<int> PortImages(std::initializer_list<int> enabledPorts) {
  std::vector<int> out(32, kDisabledPortImage);
  for (int p : enabledPorts) out[static_cast<std::size_t>(p)] = kPortImage;
  return out;
}

TEST_F(LoggerTypeListsTest, Ports_EnableListAndCount) {
  // Only the first three entries count, and any nonzero value enables: 7 enables port 2, and the
  // fourth entry, 1, is ignored.
  const std::uint32_t enable[] = {1, 0, 7, 1};
  FillPortCombo(&combo_, 2, enable, 3);
  EXPECT_EQ(Images(combo_), PortImages({0, 2}));
  EXPECT_EQ(SelectedData(combo_), 2);
  // Labels are COM followed by the index plus one.
  EXPECT_EQ(combo_.GetLBText(31), "COM32");

  // A null list enables every port. Index 40 lies outside the 32 entries, so nothing is selected.
  FillPortCombo(&combo_, 40, nullptr, 0);
  EXPECT_EQ(Images(combo_), std::vector<int>(32, kPortImage));
  EXPECT_EQ(combo_.GetCurSel(), -1);
  EXPECT_EQ(Data(combo_).back(), 31);
}

TEST_F(LoggerTypeListsTest, PortsEx_TheSettingsNamesAreTheEnableList) {
  CSystemSettings settings;
  // A non-empty name enables its port and becomes its label. The empty name disables port 2, and
  // ports past the names keep their COM labels.
  settings.SetPortNames({"COM1", "Radio link", "", "COM4"});
  ui::ImageList images;
  FillPortComboEx(&combo_, &images, 1, &settings);
  EXPECT_EQ(combo_.GetImageList(), &images);
  EXPECT_EQ(Images(combo_), PortImages({0, 1, 3}));
  EXPECT_EQ(combo_.GetLBText(1), "Radio link");
  EXPECT_EQ(combo_.GetLBText(4), "COM5");
  EXPECT_EQ(SelectedData(combo_), 1);

  CSystemSettings noNames;
  // Settings without names enable every port.
  FillPortComboEx(&combo_, nullptr, 0, &noNames);
  EXPECT_EQ(Images(combo_), std::vector<int>(32, kPortImage));
}

// --- the lists in a dialog, as the user meets them ----------------------------------

class ConnectionDialog : public ui::Dialog {
 public:
  // A type change reads the new type from the selected item's data before refilling; a method
  // change refills with the same type.
  ConnectionDialog() : ui::Dialog(kListsDialog) {
    MapCommand(kTypeCombo, ui::CBN_SELCHANGE, [this] {
      type = static_cast<int>(Combo(kTypeCombo)->GetItemData(Combo(kTypeCombo)->GetCurSel()));
      Refill();
    });
    MapCommand(kMethodCombo, ui::CBN_SELCHANGE, [this] { Refill(); });
  }

  int type = 49;
  std::uint8_t kind = 1;
  std::uint8_t subMode = 0;
  int baudIndex = 4;
  std::vector<std::string> methodsSeen;

 protected:
  // Every type is offered through the settings flags, and the lists are filled before the base
  // dialog setup runs.
  bool OnInitDialog() override {
    std::uint8_t offers[settings_pos::kOfferedTypesSize];
    std::memset(offers, 1, sizeof offers);
    FillLoggerTypeComboEx(Combo(kTypeCombo), &images_, type, offers, false, false, false, false, false, false,
                          false);
    Refill();
    return ui::Dialog::OnInitDialog();
  }

 private:
  ui::ComboBox* Combo(int id) { return Item<ui::ComboBox>(id); }
  // kind and subMode are passed by reference, so they keep what the method fill stores. The baud
  // fill's result becomes the index for the next refill. The shown method text is recorded after
  // each refill.
  void Refill() {
    FillConnectionKindCombo(Combo(kMethodCombo), 0, type, kind, subMode, false, true, true, nullptr, nullptr,
                            nullptr, nullptr);
    baudIndex = FillBaudRateComboEx(Combo(kBaudCombo), &images_, baudIndex, type, kind, subMode);
    methodsSeen.push_back(Combo(kMethodCombo)->GetWindowText());
  }
  ui::ImageList images_;
};

// Trace: the first refill shows method 0, Direct connection. Picking method 6, and then type 1,
// keeps Connection method. Type 73 offers only the transceiver, storing kind 7, sub-mode 0 and
// baud index 8.
TEST_F(LoggerTypeListsTest, Dialog_TypeChangeKeepsTheChosenMethodWhileTheTypeSupportsIt) {
  auto& user = Play(
      "when dialog 9401 is shown\n"
      "select combo 101 by data 6\n"   // type 49: method 6
      "select combo 100 by data 1\n"   // type 1 supports it
      "select combo 100 by data 73\n"  // type 73 does not: the transceiver
      "press 1\n");
  ConnectionDialog dialog;
  EXPECT_EQ(dialog.DoModal(), ui::IDOK);
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(dialog.methodsSeen, (std::vector<std::string>{"Direct connection", "Connection method",
                                                          "Connection method", "USB radio transceiver"}));
  EXPECT_EQ(dialog.type, 73);
  EXPECT_EQ(dialog.kind, 7);
  EXPECT_EQ(dialog.subMode, 0);
  EXPECT_EQ(dialog.baudIndex, 8);
}

}  // namespace
