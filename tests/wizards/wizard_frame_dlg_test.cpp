/*
 * Drives the wizard frame through a toy wizard whose step table is a map, under scripted input, to
 * check which steps it asks for and shows, which summary lines survive, when going back asks
 * first, and how long a page that steps the wizard from its own handler lives. ToyWizard logs each
 * GetNextStep and CreatePage call, and CanCancel snapshots the summary rows and top step when the
 * user cancels, so each test compares those with what its script did. Each script is queued with
 * Play before DoModal starts the modal loop.
 */
#include "wizards/wizard_frame_dlg.h"

#include <gtest/gtest.h>

#include "support/test_names.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/list_view.h"
#include "wizard_test_support.h"
#include "wizards/message_wizard_page.h"

namespace {

using wizard_test::SummaryRows;

// A page whose button steps the wizard on from inside its own handler and
// then reads itself again, as the type page's Select... does.
class SteppingPage : public CMessageWizardPage {
 public:
  // Both flags live in the owning ToyWizard, so the test can still read them after the page object
  // is gone.
  SteppingPage(CWizardFrameDlg* wizard, bool* destroyed, bool* aliveAfterNext)
      : CMessageWizardPage(wizard, wizard), destroyed_(destroyed), aliveAfterNext_(aliveAfterNext) {}
  ~SteppingPage() override { *destroyed_ = true; }

 protected:
  void ShowLines() override {
    // The button is shown so that the script can press it, as 7305.
    if (ui::Window* b = GetDlgItem(kButton)) b->ShowWindow(ui::SW_SHOW);
  }
  void OnButton() override {
    // OnNext runs inside this handler, so the next page is built while this one is still
    // executing; the following line reads this object again, which only works if the frame holds
    // off disposing it until the handler returns.
    wizard_->OnNext();
    *aliveAfterNext_ = !*destroyed_ && GetTemplateId() == 7056;
  }

 private:
  bool* destroyed_;
  bool* aliveAfterNext_;
};

// A wizard of a fixed step table; every page writes "Step" = its step,
// except the steps listed as silent.
class ToyWizard : public CWizardFrameDlg {
 public:
  // warning is the step that going back past asks about, autoAdvance the step the wizard runs to
  // on opening (-1: none), and next the step table.
  ToyWizard(int warning, int autoAdvance, std::map<int, int> next)
      : CWizardFrameDlg("Toy", "Summary", "Option", warning, autoAdvance, nullptr), next_(std::move(next)) {}

  std::vector<std::string> log;
  std::vector<int> silent;
  // -2 is no step, so by default no page is a SteppingPage; topAtClose keeps -2 if CanCancel never
  // ran.
  int steppingStep = -2;
  bool pageDestroyed = false;
  bool pageAliveAfterNext = false;
  // What the wizard held when the user closed it.
  std::vector<std::string> rowsAtClose;
  int topAtClose = -2;

 protected:
  void DestroyPages() override { DisposePage(page_); }
  // A step missing from the table maps to itself, which the frame takes as a refusal: the stack
  // stays and the same page is built again.
  int GetNextStep(int step) override {
    log.push_back("next " + std::to_string(step));
    auto it = next_.find(step);
    return it == next_.end() ? step : it->second;
  }
  ui::Dialog* CreatePage(int& templateId, std::string& header, std::string& option) override {
    const int step = GetTopStep();
    log.push_back("show " + std::to_string(step));
    // Silent steps neither trim nor write, so lines left by later steps outlive their showing.
    if (std::find(silent.begin(), silent.end(), step) == silent.end()) {
      TrimSummary(step);
      AddSummaryLine(step, "Step", std::to_string(step), -1);
    }
    if (step == steppingStep)
      page_ = std::make_unique<SteppingPage>(this, &pageDestroyed, &pageAliveAfterNext);
    else
      page_ = std::make_unique<CMessageWizardPage>(this, this);
    templateId = 7056;
    header = "Header " + std::to_string(step);
    option = "Option " + std::to_string(step);
    return page_.get();
  }
  // Recording here captures the rows and top step while the wizard still holds them; returning
  // true lets every cancel close it.
  bool CanCancel() override {
    rowsAtClose = SummaryRows(*this);
    topAtClose = GetTopStep();
    return true;
  }

 private:
  std::map<int, int> next_;
  std::unique_ptr<CMessageWizardPage> page_;
};

// Step 4 is the tests' warning step; 2 goes to 4 and 5 to 79, so steps need not be consecutive.
const std::map<int, int> kDownloadLike{{-1, 0}, {0, 1}, {1, 2}, {2, 4}, {4, 5}, {5, 79}, {79, 80}};

class WizardFrameTest : public wizard_test::WizardTest {};

// With autoAdvance 4 the pages 0, 1, 2 and 4 are shown with no input; one Next then takes 4 to 5
// and press 2 cancels.
TEST_F(WizardFrameTest, AutoAdvance_RunsToItsStepAtOnceThenStepsOneAtATime) {
  Play("when dialog 7055 is shown\npress 1\npress 2\n");
  ToyWizard wizard(4, 4, kDownloadLike);
  EXPECT_EQ(wizard.DoModal(), ui::IDCANCEL);
  EXPECT_EQ(wizard.log, (std::vector<std::string>{"next -1", "show 0", "next 0", "show 1", "next 1", "show 2",
                                                  "next 2", "show 4", "next 4", "show 5"}));
  EXPECT_EQ(wizard.topAtClose, 5);
  EXPECT_EQ(wizard.rowsAtClose,
            (std::vector<std::string>{"0:Step=0", "1:Step=1", "2:Step=2", "4:Step=4", "5:Step=5"}));
}

TEST_F(WizardFrameTest, WithoutAutoAdvance_OpensOnTheFirstStep) {
  Play("when dialog 7055 is shown\npress 2\n");
  ToyWizard wizard(4, -1, kDownloadLike);
  wizard.DoModal();
  EXPECT_EQ(wizard.log, (std::vector<std::string>{"next -1", "show 0"}));
  EXPECT_EQ(wizard.GetHeaderText(), "Header 0");
}

struct PreviousCase {
  const char* name;
  const char* script;
  int expectedTop;
  int boxes;
};

// Trace: four Nexts walk 0, 1, 2, 4, 5; Previous (7193) from 5 lands on step 4, so the box asks
// and cancel keeps the top at 5. From 79 back to 5 both steps are above 4, so nothing asks.
const PreviousCase kPreviousCases[] = {
    {"FirstPage_DoesNothing", "press 7193\npress 2\n", 0, 0},
    {"BelowTheWarningStep_DoesNotAsk", "press 1\npress 1\npress 7193\npress 2\n", 1, 0},
    {"FromJustAboveTheWarningStep_AsksAndOkGoesBack",
     "press 1\npress 1\npress 1\npress 1\npress 7193\nanswer message box containing \"download\" with ok\npress 2\n",
     4, 1},
    {"FromJustAboveTheWarningStep_CancelStays",
     "press 1\npress 1\npress 1\npress 1\npress 7193\nanswer message box containing \"download\" with cancel\n"
     "press 2\n",
     5, 1},
    {"BothAboveTheWarningStep_DoesNotAsk", "press 1\npress 1\npress 1\npress 1\npress 1\npress 7193\npress 2\n", 5,
     0},
};

class WizardFramePrevious : public WizardFrameTest, public ::testing::WithParamInterface<PreviousCase> {};

TEST_P(WizardFramePrevious, CrossingTheWarningStepAsks) {
  const PreviousCase& c = GetParam();
  page_test::RecordingDriver& user = Play(std::string("when dialog 7055 is shown\n") + c.script);
  ToyWizard wizard(4, -1, kDownloadLike);
  wizard.DoModal();
  EXPECT_EQ(wizard.topAtClose, c.expectedTop);
  ASSERT_EQ(static_cast<int>(user.boxes.size()), c.boxes);
  if (c.boxes) {
    EXPECT_EQ(user.boxes[0].text, "Going back past the download repeats it.");
    EXPECT_EQ(user.boxes[0].caption, "Go back");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WizardFramePrevious, ::testing::ValuesIn(kPreviousCases),
                         test_names::ByName());

// Step 1 has no table entry, so "next 1" is followed by "show 1": the page is rebuilt without a
// new stack entry and the rows stay those of 0 and 1.
TEST_F(WizardFrameTest, RefusedStep_KeepsTheStackAndBuildsThePageAgain) {
  Play("when dialog 7055 is shown\npress 1\npress 1\npress 2\n");
  ToyWizard wizard(4, -1, {{-1, 0}, {0, 1}});
  wizard.DoModal();
  EXPECT_EQ(wizard.log, (std::vector<std::string>{"next -1", "show 0", "next 0", "show 1", "next 1", "show 1"}));
  EXPECT_EQ(wizard.topAtClose, 1);
  EXPECT_EQ(wizard.rowsAtClose, (std::vector<std::string>{"0:Step=0", "1:Step=1"}));
}

// Previous from 4 to 2 does not ask, since only a step above the warning step asks.
TEST_F(WizardFrameTest, TrimSummary_RemovesTheLinesOfEveryLaterStepLeftWithPrevious) {
  // Step 1 writes no line, so the lines of 2 and 4 stay until a page trims them.
  Play("when dialog 7055 is shown\npress 7193\npress 7193\npress 1\npress 2\n");
  ToyWizard wizard(4, 4, kDownloadLike);
  wizard.silent = {1};
  wizard.DoModal();
  EXPECT_EQ(wizard.rowsAtClose, (std::vector<std::string>{"0:Step=0", "2:Step=2"}));
  EXPECT_EQ(wizard.topAtClose, 2);
}

TEST_F(WizardFrameTest, DoubleClick_JumpsBackToAVisitedStep) {
  Play("when dialog 7055 is shown\npress 1\npress 1\ndouble-click list item 7190 by data 0\npress 2\n");
  ToyWizard wizard(4, -1, kDownloadLike);
  wizard.DoModal();
  EXPECT_EQ(wizard.topAtClose, 0);
  EXPECT_EQ(wizard.rowsAtClose, (std::vector<std::string>{"0:Step=0"}));
}

TEST_F(WizardFrameTest, DoubleClick_OnTheCurrentStepDoesNothing) {
  Play("when dialog 7055 is shown\npress 1\ndouble-click list item 7190 by data 1\npress 2\n");
  ToyWizard wizard(4, -1, kDownloadLike);
  wizard.DoModal();
  EXPECT_EQ(wizard.log, (std::vector<std::string>{"next -1", "show 0", "next 0", "show 1"}));
}

// Step 4's line survives the pops because steps 1 and 2 are silent; the frame ignores it, builds
// no page and the top stays 1.
TEST_F(WizardFrameTest, DoubleClick_OnALineOfAPoppedStepNeverSkipsTheDownload) {
  // At 4 (the download) back to 2 and 1; steps 1 and 2 leave the old lines.
  // The line of step 4 names a popped entry: jumping there would pass the download.
  Play("when dialog 7055 is shown\npress 7193\npress 7193\ndouble-click list item 7190 by data 4\npress 2\n");
  ToyWizard wizard(4, 4, kDownloadLike);
  wizard.silent = {1, 2};
  wizard.DoModal();
  EXPECT_EQ(wizard.topAtClose, 1);
  EXPECT_EQ(wizard.log.back(), "show 1");
}

// Auto-advance stops at 4 and one Next reaches 5; jumping to 1 crosses 4, so one box, and ok takes
// the top to 1.
TEST_F(WizardFrameTest, DoubleClick_BackPastTheWarningStepAsks) {
  page_test::RecordingDriver& user = Play(
      "when dialog 7055 is shown\npress 1\ndouble-click list item 7190 by data 1\n"
      "answer message box containing \"download\" with ok\npress 2\n");
  ToyWizard wizard(4, 4, kDownloadLike);
  wizard.DoModal();
  EXPECT_EQ(user.boxes.size(), 1u);
  EXPECT_EQ(wizard.topAtClose, 1);
}

// pageAliveAfterNext shows that disposal waited for the handler, and pageDestroyed that the page
// was still disposed afterwards.
TEST_F(WizardFrameTest, APageSteppingOnFromItsOwnHandler_LivesUntilTheHandlerReturns) {
  Play("when dialog 7055 is shown\npress 7305\npress 2\n");
  ToyWizard wizard(4, -1, kDownloadLike);
  wizard.steppingStep = 0;
  wizard.DoModal();
  EXPECT_TRUE(wizard.pageAliveAfterNext);
  EXPECT_TRUE(wizard.pageDestroyed);
  EXPECT_EQ(wizard.topAtClose, 1);
}

// Empty overrides only GetNextStep, so the frame's own CreatePage applies; Next still moves 0 to
// 1, and the top step is still readable after DoModal returns.
TEST_F(WizardFrameTest, ANullPage_LeavesThePageAreaEmpty) {
  class Empty : public CWizardFrameDlg {
   public:
    Empty() : CWizardFrameDlg("Empty", "", "", 4, -1, nullptr) {}
    int GetNextStep(int step) override { return step + 1; }
  };
  Play("when dialog 7055 is shown\npress 1\npress 2\n");
  Empty wizard;
  EXPECT_EQ(wizard.DoModal(), ui::IDCANCEL);
  EXPECT_EQ(wizard.GetTopStep(), 1);
}

}  // namespace
