/*
 * Lets the user pick how the wizard reaches the logger and at what baud rate. The page keeps the
 * choice as one combined method value, and the kind and sub-mode are split from it on each
 * selection and whenever they are asked for. Choosing the starting kind and sub-mode again
 * restores the starting baud index, while any other choice asks PickBaudIndex for one.
 * RefreshDisplay then rewrites the baud button text and the summary lines. The baud button opens
 * CBaudRateDlg, and its chosen index is taken only when the dialog closes with OK.
 */
#include "wizards/connection_type_wizard_page.h"

#include <string>

#include "common/logger_type_lists.h"
#include "common/logger_type_table.h"
#include "common/word_text.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/data_exchange.h"
#include "resources/wizard_templates.h"
#include "wizards/wizard_frame_dlg.h"

namespace {

constexpr int kConnectionText = 478;
constexpr int kBaudRateText = 474;
constexpr int kConnectionImage = 26;
constexpr int kSmsKind = 3;
// Passed to PickBaudIndex as the index to start from, meaning none.
constexpr int kNoBaudIndex = -1;

int Registered(int templateId) {
  resources::RegisterWizardTemplates();
  return templateId;
}

std::string BaudButtonText(int baudIndex) {
  // The baud label followed by the rate as an integer.
  return text::Format("%s %ld", WordText(kBaudRateText).c_str(), static_cast<long>(BaudIndexToRate(baudIndex)));
}

}  // namespace

// The initial members keep the constructor's values, so OnSelectionChanged can restore the
// starting baud index.
CConnectionTypeWizardPage::CConnectionTypeWizardPage(CWizardFrameDlg* wizard, int step, int typeCode,
                                                     int connectionKind, int subMode, int dialogFlag,
                                                     int optionFlag, int baudIndex, ui::Window* parent)
    : ui::Dialog(Registered(resources::kConnectionTypePageTemplate), parent), wizard_(wizard), step_(step),
      method_(JoinConnectionMethod(connectionKind, subMode)), type_(typeCode), kind_(connectionKind),
      subMode_(subMode), optionFlag_(optionFlag), baudIndex_(baudIndex), dialogFlag_(dialogFlag),
      initialKind_(connectionKind), initialBaudIndex_(baudIndex), initialSubMode_(subMode) {}

int CConnectionTypeWizardPage::GetConnectionKind() const {
  int kind = 0;
  int subMode = 0;
  SplitConnectionMethod(method_, kind, subMode);
  return kind;
}

int CConnectionTypeWizardPage::GetSubMode() const {
  int kind = 0;
  int subMode = 0;
  SplitConnectionMethod(method_, kind, subMode);
  return subMode;
}

void CConnectionTypeWizardPage::DoDataExchange(ui::DataExchange& dx) {
  dx.Control(kCombo, combo_);
}

bool CConnectionTypeWizardPage::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  MapCommand(kCombo, ui::CBN_SELCHANGE, [this] { OnSelectionChanged(); });
  MapClicked(kBaudButton, [this] { OnBaudRate(); });
  SetDlgItemText(kLabel, WordText(kConnectionText));
  SetDlgItemText(kBaudButton, WordText(kBaudRateText));
  // An unknown logger type never shows the baud button.
  if (type_ == kUnknownLoggerType)
    if (ui::Window* b = GetDlgItem(kBaudButton)) b->ShowWindow(ui::SW_HIDE);
  if (combo_) combo_->SetImageList(wizard_ ? wizard_->GetImageList() : nullptr);
  // Passed as bytes; whatever the fill call leaves in them is copied back into kind_ and subMode_.
  auto kind = static_cast<std::uint8_t>(kind_);
  auto subMode = static_cast<std::uint8_t>(subMode_);
  FillConnectionKindCombo(combo_, 0, type_, kind, subMode, false, optionFlag_ != 0, optionFlag_ != 0, nullptr,
                          nullptr, nullptr, nullptr);
  kind_ = kind;
  subMode_ = subMode;
  // Sets the baud index, the button text and the summary lines from whatever the fill selected.
  OnSelectionChanged();
  return true;
}

void CConnectionTypeWizardPage::OnSelectionChanged() {
  if (!combo_) return;
  selected_ = combo_->GetCurSel();
  if (selected_ >= 0) {
    method_ = static_cast<int>(combo_->GetItemData(selected_));
    SplitConnectionMethod(method_, kind_, subMode_);
  }
  // A negative starting index means there is no starting rate to restore, so one is always picked.
  if (kind_ == initialKind_ && subMode_ == initialSubMode_ && initialBaudIndex_ >= 0) {
    baudIndex_ = initialBaudIndex_;
  } else {
    std::uint16_t kindBit = 0;
    baudIndex_ = PickBaudIndex(kNoBaudIndex, kindBit, type_, kind_, subMode_);
  }
  RefreshDisplay();
}

void CConnectionTypeWizardPage::RefreshDisplay() {
  const std::string baudText = BaudButtonText(baudIndex_);
  SetDlgItemText(kBaudButton, baudText);
  if (!wizard_) return;
  wizard_->TrimSummary(step_);
  wizard_->AddSummaryLine(step_, WordText(kConnectionText), combo_ && selected_ >= 0 ? combo_->GetLBText(selected_) : "",
                          kConnectionImage);
  ui::Window* button = GetDlgItem(kBaudButton);
  // The baud button and baud summary line appear only for a known logger type and a kind other
  // than kSmsKind.
  if (type_ != kUnknownLoggerType && kind_ != kSmsKind) {
    if (button) button->ShowWindow(ui::SW_SHOW);
    wizard_->AddSummaryLine(step_, WordText(kBaudRateText), baudText, kConnectionImage);
  } else if (button) {
    button->ShowWindow(ui::SW_HIDE);
  }
}

void CConnectionTypeWizardPage::OnBaudRate() {
  CBaudRateDlg dialog(wizard_ ? wizard_->GetImageList() : nullptr, type_, kind_, subMode_, baudIndex_, dialogFlag_,
                      this);
  // Cancel keeps the current index and display.
  if (dialog.DoModal() != ui::IDOK) return;
  baudIndex_ = dialog.GetBaudIndex();
  RefreshDisplay();
}

CBaudRateDlg::CBaudRateDlg(ui::ImageList* images, int typeCode, int connectionKind, int subMode, int baudIndex,
                           int textFlag, ui::Window* parent)
    : ui::Dialog(Registered(resources::kBaudRateTemplate), parent), type_(typeCode), kind_(connectionKind),
      subMode_(subMode), baudIndex_(baudIndex), images_(images), textFlag_(textFlag) {}

void CBaudRateDlg::DoDataExchange(ui::DataExchange& dx) {
  dx.Control(kCombo, combo_);
}

bool CBaudRateDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  SetWindowText(WordText(kBaudRateText));
  // The text flag chooses which of two word texts explains the list.
  SetDlgItemText(kText, WordText(textFlag_ ? 1056 : 1042));
  SetDlgItemText(ui::IDOK, WordText(0));
  SetDlgItemText(ui::IDCANCEL, WordText(1));
  FillBaudRateComboEx(combo_, images_, baudIndex_, type_, kind_, subMode_);
  // Each selection change updates baudIndex_ at once; the page reads it only after OK.
  MapCommand(kCombo, ui::CBN_SELCHANGE, [this] {
    if (combo_ && combo_->GetCurSel() >= 0) baudIndex_ = static_cast<int>(combo_->GetItemData(combo_->GetCurSel()));
  });
  return true;
}
