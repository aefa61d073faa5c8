#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/dialog.h"

namespace ui {
class ImageList;
class ListView;
}  // namespace ui

// The generic modal wizard: the stack of visited steps, the summary list of
// the choices made so far and the page of the step on top. A subclass makes
// the page of each step and decides the step after it; the frame knows
// nothing of loggers.
class CWizardFrameDlg : public ui::Dialog {
 public:
  static constexpr int kSummaryLabel = 7192;
  static constexpr int kSummaryList = 7190;
  static constexpr int kOptionLabel = 7194;
  static constexpr int kPaneGroup = 7191;
  static constexpr int kHeaderIcon = 7352;
  static constexpr int kOptionText = 7189;
  static constexpr int kPlaceHolder = 7297;
  static constexpr int kPrevious = 7193;
  static constexpr int kNext = ui::IDOK;
  static constexpr int kCancel = ui::IDCANCEL;
  static constexpr int kStackSize = 100;
  // The opening run stops after this many steps whatever the subclass says.
  static constexpr int kMaxAutoAdvanceRounds = 100;

  CWizardFrameDlg(std::string title, std::string summaryLabel, std::string optionLabel, int warningStep,
                  int autoAdvanceStep, ui::Window* parent);
  ~CWizardFrameDlg() override;

  // A line of the summary list, keyed by the step that wrote it.
  void AddSummaryLine(int step, std::string_view label, std::string_view value, int image);
  // Removes the lines of every step at or above step.
  void TrimSummary(int step);
  // Asks the subclass for the step after the top one and shows it.
  void OnNext();
  void OnPrevious();
  void OnCancelClicked();

  ui::ImageList* GetImageList() const { return images_.get(); }
  const std::string& GetHeaderText() const { return header_; }
  int GetTopStep() const { return stack_[static_cast<std::size_t>(top_)]; }
  int GetTopIndex() const { return top_; }

 protected:
  // Destroys and deletes every page the wizard holds.
  virtual void DestroyPages() {}
  // Reads the page of step and gives the step to show next; step itself stays.
  virtual int GetNextStep(int step) { return step; }
  // Makes the page of the step on top, not yet created as a window; null
  // leaves the page area empty.
  virtual ui::Dialog* CreatePage(int& templateId, std::string& header, std::string& option);
  virtual bool CanCancel() { return true; }

  // A page leaves the screen at once and its object once the handler that
  // asked for it has returned: Select... and the location pick step on from
  // inside the page's own handler.
  static void DisposeDialog(std::unique_ptr<ui::Dialog> page);
  template <class T>
  static void DisposePage(std::unique_ptr<T>& page) {
    if (page) DisposeDialog(std::unique_ptr<ui::Dialog>(page.release()));
  }

  bool OnInitDialog() override;
  void OnOK() override { OnNext(); }
  void OnCancel() override { OnCancelClicked(); }
  void OnPaint() override;
  void DoDataExchange(ui::DataExchange& dx) override;

 private:
  void ShowStep();
  void OnSummaryDblClk();
  // Whether going from the top step to the step at index may go on.
  bool ConfirmBackwards(int toIndex);

  std::array<int, kStackSize> stack_{};
  int top_ = 0;
  int warningStep_;
  int autoAdvanceStep_;
  std::unique_ptr<ui::ImageList> images_;
  ui::ListView* summary_ = nullptr;
  std::string header_;
  std::string title_;
  std::string summaryLabel_;
  std::string optionLabel_;
};
