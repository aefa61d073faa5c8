#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "wizard_test_support.h"
#include "wizards/wizard_frame_dlg.h"

namespace wizard_test {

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
  int GetNextStep(int step) override {
    if (step == -1) return 0;
    ++nexts;
    if (onNext) onNext();
    return step;
  }
  ui::Dialog* CreatePage(int& templateId, std::string&, std::string&) override {
    page_.reset(make_(this));
    templateId = templateId_;
    return page_.get();
  }
  bool CanCancel() override {
    rows = SummaryRows(*this);
    if (onClose && page_) onClose(*page_);
    return !(mayClose && page_) || mayClose(*page_);
  }

 private:
  int templateId_;
  Factory make_;
  std::unique_ptr<ui::Dialog> page_;
};

}  // namespace wizard_test
