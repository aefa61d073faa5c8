/*
 * Checks the two code-to-text tables and the boxes that show them. PortOpenErrorText and
 * CommsErrorText are compared with fixed pairs, while ShowCommsError and ShowPortOpenError run
 * against a scripted message box whose texts appear as "t" plus the text number.
 */
#include "comms/comms_error_texts.h"

#include <gtest/gtest.h>

#include "comms_dialogs/comms_dialog_test_support.h"

namespace {

TEST(CommsErrorTextsTest, PortOpenCodes) {
  struct Case {
    int code;
    int text;
  } cases[] = {{-2, 560}, {-3, 561},  {-4, 562},  {-5, 552},  {-6, 553}, {-7, 554}, {-8, 555},
               {-9, 556}, {-10, 557}, {-11, 558}, {-12, 559}, {-1, 563}, {0, 563},  {-13, 563}};
  // -1, 0 and -13 all give 563, so the fallback is tested on both sides of the run -2..-12.
  for (const auto& c : cases) EXPECT_EQ(PortOpenErrorText(c.code), c.text) << c.code;
}

TEST(CommsErrorTextsTest, EngineCodes) {
  struct Case {
    int code;
    int text;
  } cases[] = {{1, 564},  {8, 571},  {9, 761},  {10, 572}, {13, 575}, {14, 577},
               {15, 576}, {16, 760}, {17, 767}, {18, 768}, {19, 577}, {-4, 577}};
  // 577 is reached from 14, 19 and -4 alike.
  for (const auto& c : cases) EXPECT_EQ(CommsErrorText(c.code), c.text) << c.code;
}

class ErrorBoxTest : public commstest::CommsDialogFixture {};

TEST_F(ErrorBoxTest, ShowCommsError_BoxForAnyCodeButZero) {
  Script("answer message box containing \"t577\" with ok\nanswer message box containing \"t761\" with ok\n");
  // Code 0 shows no box and returns 0, and each other code shows one box and returns -1, so the
  // script holds exactly two answers.
  EXPECT_EQ(ShowCommsError(nullptr, 0), 0);
  EXPECT_EQ(ShowCommsError(nullptr, 14), -1);
  EXPECT_EQ(ShowCommsError(nullptr, 9), -1);
  EXPECT_TRUE(script_->Finished());
}

TEST_F(ErrorBoxTest, ShowPortOpenError_NamesThePort) {
  Script("answer message box containing \"t563 COM5\" with ok\n");
  // The port index is zero-based: index 4 is named COM5.
  ShowPortOpenError(nullptr, -1, 4);
  EXPECT_TRUE(script_->Finished());
}

TEST_F(ErrorBoxTest, TranslatedTextWithABadConversion_IsShownAsItStands) {
  // The translated text holds printf conversions, and the box must carry it unchanged, followed by
  // the port name, rather than format them.
  words.Put(552, "%s missing %d");
  Script("answer message box containing \"%s missing %d COM1\" with ok\n");
  ShowPortOpenError(nullptr, -5, 0);
  EXPECT_TRUE(script_->Finished());
}

}  // namespace
