/*
 * Tests the control_utils helpers on a small dialog with a combo, an edit and OK. It covers UTC
 * offset labels and the combo that lists them, the ComboRef wrapper and its channel lists,
 * SetEditText, the integer and decimal edit checks, and ShowErrorBox. PageTest supplies the words_
 * translation table and Play, which scripts the user's answers and records every message box
 * shown.
 */
#include "common/control_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/page_test_support.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

namespace {

using page_test::PageTest;

constexpr int kCombo = 200;
constexpr int kEdit = 201;
// No control in kForm has this id.
constexpr int kMissing = 999;

const ui::DialogTemplate kForm{
    .id = 9501,
    .cx = 200,
    .cy = 80,
    .caption = "Form",
    .controls =
        {
            {kCombo, ui::Kind::ComboBox, "", 5, 5, 100, 80},
            {kEdit, ui::Kind::Edit, "", 5, 25, 100, 14},
            {ui::IDOK, ui::Kind::Button, "OK", 140, 60, 50, 14},
        },
};

class ControlUtilsTest : public PageTest {
 protected:
  // Creating the form in the constructor means every test finds its controls already made.
  ControlUtilsTest() : form_(kForm) { form_.Create(); }
  ui::ComboBox& Combo() { return *form_.Item<ui::ComboBox>(kCombo); }
  ui::Edit& Edit() { return *form_.Item<ui::Edit>(kEdit); }
  // Item texts in list order. Data gives the item data in the same order.
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const ui::ListItem& item : Combo().Items()) out.push_back(item.text);
    return out;
  }
  std::vector<std::intptr_t> Data() {
    std::vector<std::intptr_t> out;
    for (const ui::ListItem& item : Combo().Items()) out.push_back(item.data);
    return out;
  }
  ui::Dialog form_;
};

// --- UTC offsets -------------------------------------------------------------

TEST_F(ControlUtilsTest, FormatUtcOffset_Labels) {
  struct Case {
    int code;
    const char* text;
  };
  // 128 means no offset, and each step is half an hour. 131 is +1.5 hours, 126 is -1 hour and 152
  // is +12 hours. Exactly one hour takes the singular.
  const Case cases[] = {
      {128, "No offset"},      {131, "UTC + 1.5 hours"}, {126, "UTC - 1 hour"},    {130, "UTC + 1 hour"},
      {104, "UTC - 12 hours"}, {152, "UTC + 12 hours"},  {129, "UTC + 0.5 hours"}, {127, "UTC - 0.5 hours"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatUtcOffset(c.code), c.text) << c.code;
}

TEST_F(ControlUtilsTest, FormatUtcOffset_TranslationWithTheWrongConversion_ShowsTextAndLabel) {
  // When translation 787 has a conversion the formatter does not expect, the text is shown as it
  // stands, followed by the sign and amount. Code 134 is (134 minus 128) divided by 2, which gives
  // "+ 3".
  words_.Set(787, "%d hours");
  EXPECT_EQ(FormatUtcOffset(134), "%d hours + 3");
}

TEST_F(ControlUtilsTest, FillUtcOffsetCombo_49CodesInOrder) {
  // The items hold codes 104 to 152 as data, so selecting 130 picks index 26. Index 24 holds code
  // 128.
  FillUtcOffsetCombo(&Combo(), 130);
  ASSERT_EQ(Combo().GetCount(), 49);
  for (int i = 0; i < 49; ++i) EXPECT_EQ(Combo().GetItemData(i), 104 + i);
  EXPECT_EQ(Combo().GetCurSel(), 26);
  EXPECT_EQ(Combo().GetWindowText(), "UTC + 1 hour");
  EXPECT_EQ(Combo().GetLBText(24), "No offset");
  // Filling again does not add to the list.
  FillUtcOffsetCombo(&Combo(), 0);
  EXPECT_EQ(Combo().GetCount(), 49);
  EXPECT_EQ(Combo().GetCurSel(), -1);
}

// --- ComboRef ------------------------------------------------------------------

TEST_F(ControlUtilsTest, ComboRef_SelectByData_TheLastMatchAndNothingWithoutOne) {
  ComboRef ref(&form_, kCombo);
  // The third argument of AddItem selects the new item. SelectByData picks the last item whose
  // data matches (index 2, not 0), and data that no item has leaves the selection alone.
  ref.AddItem("first", 7, false);
  ref.AddItem("second", 8, true);
  ref.AddItem("third", 7, false);
  EXPECT_EQ(ref.GetSelectedData(), 8);
  ref.SelectByData(7);
  EXPECT_EQ(Combo().GetCurSel(), 2);
  ref.SelectByData(99);
  EXPECT_EQ(Combo().GetCurSel(), 2);
  ref.SelectIndex(0);
  EXPECT_EQ(ref.GetSelectedData(), 7);
  ref.SelectIndex(-1);
  EXPECT_EQ(ref.GetSelectedData(), -1);
  ref.Reset();
  EXPECT_EQ(Combo().GetCount(), 0);
}

TEST_F(ControlUtilsTest, ComboRef_MissingControl_DoesNothingAndReadsMinus1) {
  // The same calls are made with a missing id and with a null dialog. All of them do nothing,
  // reads give -1, and FillChannels still returns the selection it was given.
  for (ui::Window* dialog : {static_cast<ui::Window*>(&form_), static_cast<ui::Window*>(nullptr)}) {
    ComboRef ref(dialog, kMissing);
    ref.AddItem("x", 1, true);
    ref.SelectByData(1);
    ref.SelectIndex(0);
    ref.Reset();
    EXPECT_EQ(ref.GetSelectedData(), -1);
    EXPECT_EQ(ref.FillChannels(1, 12, -1, 0), 1);
  }
  // An edit is not a combo.
  EXPECT_EQ(ComboRef(&form_, kEdit).GetSelectedData(), -1);
  // The real combo stays empty, so none of those calls reached it.
  EXPECT_EQ(Combo().GetCount(), 0);
}

TEST_F(ControlUtilsTest, FillChannels_Ranges) {
  struct Case {
    const char* name;
    int selected;
    int type;
    int end;
    int start;
    std::vector<std::string> texts;
    std::vector<std::intptr_t> data;
    int selectedAt;
  };
  // Text numbers are data plus one. An end of -1 means the start plus the type's channel count, so
  // type 12 lists four channels and type 53 lists only channel 4 from start 3. The end itself is
  // not listed, but a selection exactly at the end is added and selected. Anything further is left
  // out and nothing is selected.
  const Case cases[] = {
      {"FourChannelType",
       1,
       12,
       -1,
       0,
       {"Channel 1", "Channel 2", "Channel 3", "Channel 4"},
       {0, 1, 2, 3},
       1},
      {"NegativeStartCountsAs0", 0, 49, -1, -5, {"Channel 1", "Channel 2"}, {0, 1}, 0},
      {"FromStartToEnd", 2, 12, 4, 2, {"Channel 3", "Channel 4"}, {2, 3}, 0},
      {"SelectedJustBeyondEnd_AddedAndSelected",
       5,
       12,
       4,
       2,
       {"Channel 3", "Channel 4", "Channel 6"},
       {2, 3, 5},
       2},
      {"SelectedFarBeyond_NotListed", 6, 12, 4, 2, {"Channel 3", "Channel 4"}, {2, 3}, -1},
      {"EndBelow0_StartPlusChannels", 3, 53, -1, 3, {"Channel 4"}, {3}, 0},
  };
  for (const Case& c : cases) {
    ComboRef ref(&form_, kCombo);
    EXPECT_EQ(ref.FillChannels(c.selected, c.type, c.end, c.start), c.selected) << c.name;
    EXPECT_EQ(Texts(), c.texts) << c.name;
    EXPECT_EQ(Data(), c.data) << c.name;
    EXPECT_EQ(Combo().GetCurSel(), c.selectedAt) << c.name;
  }
}

TEST_F(ControlUtilsTest, ChannelComboRef_IsFilledWhenMade) {
  // The constructor fills the list with the same arguments FillChannels takes, so the items and
  // the selection are there at once.
  ChannelComboRef ref(&form_, kCombo, 1, 49, -1, 0);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Channel 1", "Channel 2"}));
  EXPECT_EQ(ref.GetSelectedData(), 1);
}

// --- SetEditText ------------------------------------------------------------------

TEST_F(ControlUtilsTest, SetEditText_TextLimitAndState) {
  // Sets the text, the length limit and the enabled state together. A missing id or a null dialog
  // changes nothing, so the text stays empty.
  SetEditText(&form_, kEdit, "0123 456", 12, false);
  EXPECT_EQ(Edit().GetWindowText(), "0123 456");
  EXPECT_EQ(Edit().GetLimitText(), 12);
  EXPECT_FALSE(Edit().IsWindowEnabled());
  SetEditText(&form_, kEdit, "", 5, true);
  EXPECT_TRUE(Edit().IsWindowEnabled());
  SetEditText(&form_, kMissing, "x", 5, true);
  SetEditText(nullptr, kEdit, "x", 5, true);
  EXPECT_EQ(Edit().GetWindowText(), "");
}

// --- edit checks ---------------------------------------------------------------------

const char* const kWhole = "%s is not a whole number from %d to %d.";
const char* const kDecimal = "%s is not a number from %g to %g.";

struct IntegerCase {
  const char* entry;
  bool accepted;
  int value;  // after the check; 7 before
};

TEST_F(ControlUtilsTest, ValidateIntegerEdit_From0To100WithoutZero) {
  // The limits are passed maximum first. With zero not allowed, "0" fails even though the minimum
  // is 0. Spaces around the number are accepted, while empty text, trailing letters and a number
  // too large for an int are refused.
  const IntegerCase cases[] = {
      {"0", false, 7},  {"101", false, 7}, {"100", true, 100}, {" 42 ", true, 42},
      {"-1", false, 7}, {"4x", false, 7},  {"", false, 7},     {"99999999999", false, 7},
  };
  for (const IntegerCase& c : cases) {
    // A refused entry must raise exactly one box. The script answers it, and Finished checks
    // nothing further was asked.
    auto& user = Play(c.accepted ? "" : "answer message box with ok");
    Edit().SetWindowText(c.entry);
    int value = 7;
    EXPECT_EQ(ValidateIntegerEdit(&Edit(), 100, 0, false, false, value, kWhole, nullptr), c.accepted)
        << c.entry;
    EXPECT_EQ(value, c.value) << c.entry;
    EXPECT_TRUE(user.Finished()) << c.entry;
    if (c.accepted) {
      EXPECT_TRUE(user.boxes.empty()) << c.entry;
      continue;
    }
    ASSERT_EQ(user.boxes.size(), 1u) << c.entry;
    EXPECT_EQ(user.boxes[0].text, std::string(c.entry) + " is not a whole number from 0 to 100.");
    EXPECT_EQ(user.boxes[0].caption, "Error");
    EXPECT_EQ(user.boxes[0].type, ui::MB_OK | ui::MB_ICONERROR);
    EXPECT_EQ(user.boxes[0].owner, Edit().GetSafeHwnd());
    // Restoring is off, so the refused text stays in the edit.
    EXPECT_EQ(Edit().GetWindowText(), c.entry);  // not restored unless asked
  }
}

TEST_F(ControlUtilsTest, ValidateIntegerEdit_ZeroAllowedAndRestore) {
  auto& user = Play("answer message box with ok");
  int value = 7;
  Edit().SetWindowText("0");
  EXPECT_TRUE(ValidateIntegerEdit(&Edit(), 100, 0, true, true, value, kWhole, nullptr));
  EXPECT_EQ(value, 0);
  Edit().SetWindowText("250");
  EXPECT_FALSE(ValidateIntegerEdit(&Edit(), 100, 0, true, true, value, kWhole, "Interval"));
  // With restoring on, the edit goes back to the last value held, 0.
  EXPECT_EQ(Edit().GetWindowText(), "0");
  ASSERT_EQ(user.boxes.size(), 1u);
  // A head is put before the message with a blank line between them.
  EXPECT_EQ(user.boxes[0].text, "Interval\n\n250 is not a whole number from 0 to 100.");
}

TEST_F(ControlUtilsTest, ValidateFloatEdit_Cases) {
  struct Case {
    const char* entry;
    bool zeroAllowed;
    bool accepted;
    float value;  // after the check; 2.5 before
    const char* shown;
  };
  const Case cases[] = {
      {"0.5", false, true, 0.5f, nullptr},
      {"10.5", false, true, 10.5f, nullptr},
      {"0.1", false, false, 2.5f, "0.1 is not a number from 0.5 to 10.5."},
      {"11", false, false, 2.5f, "11 is not a number from 0.5 to 10.5."},
      {"1,5", false, false, 2.5f, "1,5 is not a number from 0.5 to 10.5."},
      {"1e999", false, false, 2.5f, "1e999 is not a number from 0.5 to 10.5."},
  };
  for (const Case& c : cases) {
    auto& user = Play(c.accepted ? "" : "answer message box with ok");
    Edit().SetWindowText(c.entry);
    float value = 2.5f;
    EXPECT_EQ(ValidateFloatEdit(&Edit(), 10.5f, 0.5f, c.zeroAllowed, true, value, kDecimal, nullptr),
              c.accepted)
        << c.entry;
    EXPECT_EQ(value, c.value) << c.entry;
    if (c.accepted) {
      EXPECT_TRUE(user.boxes.empty()) << c.entry;
      continue;
    }
    ASSERT_EQ(user.boxes.size(), 1u) << c.entry;
    EXPECT_EQ(user.boxes[0].text, c.shown);
    EXPECT_EQ(Edit().GetWindowText(), "2.500000");
  }
}

TEST_F(ControlUtilsTest, ValidateFloatEdit_ZeroNeedsPermission) {
  auto& user = Play("answer message box with ok");
  float value = 1.0f;
  Edit().SetWindowText("0");
  EXPECT_TRUE(ValidateFloatEdit(&Edit(), 5.0f, -5.0f, true, false, value, kDecimal, nullptr));
  EXPECT_EQ(value, 0.0f);
  value = 1.0f;
  // Zero lies inside -5 to 5 yet is refused without permission, and the value stays 1.
  EXPECT_FALSE(ValidateFloatEdit(&Edit(), 5.0f, -5.0f, false, false, value, kDecimal, nullptr));
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(user.boxes.size(), 1u);
}

TEST_F(ControlUtilsTest, EditChecks_HeadIsPlainTextAndABadMessageCannotReadPastItsArguments) {
  auto& user = Play(
      "answer message box with ok\n"
      "answer message box with ok\n"
      "answer message box with ok\n");
  Edit().SetWindowText("x");
  int whole = 1;
  float decimal = 1.0f;
  // A label with a percent sign stays as it is.
  EXPECT_FALSE(
      ValidateFloatEdit(&Edit(), 100.0f, 0.0f, true, false, decimal, kDecimal, "Lower flow limit in %"));
  // A translated text asking for more than it gets shows its text and the arguments.
  EXPECT_FALSE(ValidateIntegerEdit(&Edit(), 9, 1, false, false, whole, "%s %s %s %s", nullptr));
  // The decimal text given integer limits (the whole-number text the other way round).
  EXPECT_FALSE(ValidateFloatEdit(&Edit(), 9.0f, 1.0f, false, false, decimal, kWhole, nullptr));
  ASSERT_EQ(user.boxes.size(), 3u);
  EXPECT_EQ(user.boxes[0].text, "Lower flow limit in %\n\nx is not a number from 0 to 100.");
  EXPECT_EQ(user.boxes[1].text.rfind("%s %s %s %s", 0), 0u);
  EXPECT_NE(user.boxes[1].text.find("x"), std::string::npos);
  // The decimal check given kWhole shows that text as it stands instead of formatting integer
  // conversions with decimal values.
  EXPECT_EQ(user.boxes[2].text.rfind(kWhole, 0), 0u);
}

TEST_F(ControlUtilsTest, EditChecks_NoMessageNoBox) {
  auto& user = Play("");
  Edit().SetWindowText("bad");
  int whole = 3;
  float decimal = 3.0f;
  // With a null message text the checks fail without any box. A null edit also fails, and the
  // values are left as they were.
  EXPECT_FALSE(ValidateIntegerEdit(&Edit(), 9, 1, false, false, whole, nullptr, nullptr));
  EXPECT_FALSE(ValidateFloatEdit(&Edit(), 9.0f, 1.0f, false, false, decimal, nullptr, nullptr));
  EXPECT_FALSE(ValidateFloatEdit(nullptr, 9.0f, 1.0f, false, false, decimal, kDecimal, nullptr));
  EXPECT_TRUE(user.boxes.empty());
  EXPECT_EQ(whole, 3);
}

TEST_F(ControlUtilsTest, EditCheck_ReadsAt29Characters) {
  auto& user = Play("");
  // "42" plus 27 spaces fills the 29 characters that are read, so the x in the 30th place is never
  // seen.
  Edit().SetWindowText("42" + std::string(27, ' ') + "x");  // the x lies beyond what is read
  int whole = 0;
  EXPECT_TRUE(ValidateIntegerEdit(&Edit(), 100, 0, true, false, whole, kWhole, nullptr));
  EXPECT_EQ(whole, 42);
  EXPECT_TRUE(user.boxes.empty());
}

// --- ShowErrorBox ------------------------------------------------------------------------

TEST_F(ControlUtilsTest, ShowErrorBox_FormatsAndCutsAt1023Bytes) {
  auto& user = Play("answer message box with ok\nanswer message box with ok");
  // The arguments are formatted printf style. A null owner is accepted, and text over 1023 bytes
  // is cut to its first 1023.
  ShowErrorBox(&form_, "Site %s: %d files", "North", 3);
  ShowErrorBox(nullptr, "%s", std::string(5000, 'a'));
  ASSERT_EQ(user.boxes.size(), 2u);
  EXPECT_EQ(user.boxes[0].text, "Site North: 3 files");
  EXPECT_EQ(user.boxes[0].caption, "Error");
  EXPECT_EQ(user.boxes[0].type & ui::MB_ICONMASK, ui::MB_ICONERROR);
  EXPECT_EQ(user.boxes[0].owner, form_.GetSafeHwnd());
  EXPECT_EQ(user.boxes[1].text, std::string(1023, 'a'));
}

}  // namespace
