/*
 * Supplies the fixture and host used by the wizard page tests. WizardTest loads kWizardWords into
 * the word table, resets the store environment and store versions, and creates the two record
 * stores in the test's folder; its destructor resets them again. PageHost is a wizard with one
 * step: it builds its page from a factory, and on Next it counts the press, calls onNext and stays
 * on the same step. On cancel it snapshots the summary rows with SummaryRows, hands the page to
 * onClose and asks mayClose whether to end.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gprs_dialog_test_support.h"
#include "platform/text.h"
#include "platform/ui/list_view.h"
#include "store/record_store.h"
#include "store/store_environment.h"
#include "store/store_version.h"
#include "wizards/wizard_frame_dlg.h"

namespace wizard_test {

// Number-to-text pairs loaded into the word table for every test. Entries holding %s or %d are
// formats: 578 with "01A23" gives "01A23 is not a valid telephone number.".
inline constexpr std::pair<int, const char*> kWizardWords[] = {
    {121, "Zone"},
    {128, "Location"},
    {220, "Name"},
    {304, "Logger type"},
    {398, "Comment:"},
    {457, "Identity"},
    {474, "Baud rate"},
    {476, "Telephone number"},
    {477, "Second number"},
    {478, "Connection type"},
    {578, "%s is not a valid telephone number."},
    {636, "Next >"},
    {637, "< Back"},
    {638, "Close"},
    {694, "The location"},
    {705, "Pick a location"},
    {707, "Logger"},
    {722, "Select"},
    {738, "%s could not be saved."},
    {740, "Data folder: %s"},
    {788, "Logger type not offered"},
    {790, "From location"},
    {813, "File:"},
    {977, "Save error"},
    {1036, "Summary"},
    {1037, "Option"},
    {1044, "Press Next to download."},
    {1076, "New zone"},
    {1171, "Go back"},
    {1172, "Going back past the download repeats it."},
    {1175, "Download wizard"},
    {1178, "Press Next to save."},
    {1183, "The download has finished."},
    {1191, "(zone not stored)"},
    {1192, "This logger type is not offered."},
    {1201, "Zone %s location %s: use %s."},
    {1202, "Zone %s location %s: expected %s."},
    {1206, "Choose the type. %s reads it from the logger."},
    {1207, "Select"},
    {1223, "A comment is required."},
    {1447, "Disabled channel"},
    {1448, "Channel %d is not enabled. Go on?"},
};

// A window-model test with the wizards' words, a settings object on a fresh
// data folder and a transcript.
class WizardTest : public gprs_test::GprsDialogTest {
 protected:
  WizardTest() {
    for (const auto& [n, t] : kWizardWords) words_.Set(n, t);
    // Cleared before the stores are made, so no environment or version from an earlier test leaks
    // into this one.
    ClearStoreEnvironment();
    LastStoreVersion = CurrentStoreVersion = 0;
    for (const char* table : {"zonedb", "loggerdb"}) {
      CRecordStore store;
      store.Open(folder_.path(), table, false, false);
      // A store that fails to create is reported, but the test goes on.
      EXPECT_EQ(store.Create(4, 3), 0);
    }
  }
  ~WizardTest() override {
    LastStoreVersion = CurrentStoreVersion = 0;
    ClearStoreEnvironment();
  }
};

// The summary list as "step:label=value" rows.
inline std::vector<std::string> SummaryRows(CWizardFrameDlg& wizard) {
  std::vector<std::string> rows;
  auto* list = wizard.Item<ui::ListView>(CWizardFrameDlg::kSummaryList);
  // A wizard without a summary list gives no rows rather than failing.
  if (!list) return rows;
  for (int i = 0; i < list->GetItemCount(); ++i)
    rows.push_back(std::to_string(list->GetItemData(i)) + ":" + list->GetItemText(i, 0) + "=" +
                   list->GetItemText(i, 1));
  return rows;
}

// Shows the page the factory makes at step 0; Next asks the reader and
// stays when it says so. Cancel keeps what the page showed and ends the
// wizard unless mayClose says no.
class PageHost : public CWizardFrameDlg {
 public:
  using Factory = std::function<ui::Dialog*(CWizardFrameDlg*)>;
  PageHost(int templateId, Factory make)
      : CWizardFrameDlg("Host", "", "", 4, -1, nullptr), templateId_(templateId), make_(std::move(make)) {}

  std::function<void()> onNext;
  std::function<void(ui::Dialog&)> onClose;
  std::function<bool(ui::Dialog&)> mayClose;
  std::vector<std::string> rows;
  int nexts = 0;

 protected:
  void DestroyPages() override { DisposePage(page_); }
  // Step -1 is the wizard's start. It goes to step 0 without counting or calling onNext, so nexts
  // counts only Next presses. Every other step returns itself, so the page stays up.
  int GetNextStep(int step) override {
    if (step == -1) return 0;
    ++nexts;
    if (onNext) onNext();
    return step;
  }
  ui::Dialog* CreatePage(int& templateId, std::string&, std::string&) override {
    // The previous page, if any, is released before the new one takes its place, and the template
    // id comes from the constructor.
    page_.reset(make_(this));
    templateId = templateId_;
    return page_.get();
  }
  bool CanCancel() override {
    // The rows are captured before onClose runs, so host_->rows holds what the summary showed at
    // cancel time.
    rows = SummaryRows(*this);
    if (onClose && page_) onClose(*page_);
    // Ends the wizard when there is no mayClose or no page; otherwise mayClose decides.
    return !(mayClose && page_) || mayClose(*page_);
  }

 private:
  int templateId_;
  Factory make_;
  std::unique_ptr<ui::Dialog> page_;
};

}  // namespace wizard_test
