/*
 * Implements the transducer zeroing dialog and its options dialog on the shared channel
 * calibration dialog, with a single phase 0 taken from "CL" lines. Each reading is shown in one
 * wide column and kept as the zero text. A live value becomes zero_, which WriteMemoryValues puts
 * at offset 2 of the channel's calibration record before writing it. stored_ becomes 1 when a
 * store step's transaction leaves result_ at 0. The options dialog offers store, zero again or
 * abort, and then goes on with the script.
 */
#include "operations/zero_transducer_dlg.h"

#include "common/word_text.h"
#include "params/model/logger_session.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"

namespace {
constexpr int kTextZeroReading = 1133;
constexpr int kTextZeroButton = 1136;
constexpr std::size_t kCalibrationRecords = 3228;
constexpr std::size_t kCalibrationRecordSize = 48;

bool Ask(ui::Window* owner, int text, int caption) {
  return ui::MessageBox(owner, WordText(text), WordText(caption), ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES;
}

void AddZeroColumn(ui::Window* window) {
  auto* list = dynamic_cast<ui::ListView*>(window);
  if (!list) return;
  const ui::Rect r = list->GetClientRect();
  // One column of 11.7 twelfths: 480 px gives 40 × 11.7 = 468.
  list->InsertColumn(0, WordText(kTextZeroReading), ui::LVCFMT_LEFT, static_cast<int>(((r.right - r.left) / 12) * 11.7));
}
}  // namespace

CZeroTransducerDlg::CZeroTransducerDlg(const ConnectionJob* job, CLoggerSession* session, int channel,
                                       ui::Window* parent)
    : CChannelCalibrationDlg(kCaptionText, job, session, channel, true, parent) {
  // A negative channel is counted as not given.
  channelGiven_ = channel >= 0 ? 1 : 0;
}

CChannelCalibrationDlg::Op CZeroTransducerDlg::OpOf(std::int32_t code) const {
  switch (code) {
    // The same three codes as the single-point dialog, in a different order.
    case 45: return Op::Release0;
    case 46: return Op::Release1;
    case 47: return Op::OptionsAfterCancel;
    default: return CChannelCalibrationDlg::OpOf(code);
  }
}

void CZeroTransducerDlg::OnSessionStarting() {
  AddZeroColumn(GetDlgItem(kResultList));
}

int CZeroTransducerDlg::OnTransactionResult() {
  // The code is read before the base handler runs, so the check applies to the step this result
  // belongs to.
  const bool storing = OpOf(CurrentCode()) == Op::Store;
  const int r = CChannelCalibrationDlg::OnTransactionResult();
  // Only a store step ending with result_ 0 sets stored_, and nothing here clears it again.
  if (storing && result_ == 0) stored_ = 1;
  return r;
}

void CZeroTransducerDlg::RunOptions(bool afterCancel) {
  const auto* list = Item<ui::ListView>(kResultList);
  // The reading passed on is empty when the list is missing or has no rows.
  CZeroResultDlg options(this, afterCancel, list && list->GetItemCount() > 0 ? list->GetItemText(0, 0) : std::string(),
                         channel_);
  options.DoModal();
}

bool CZeroTransducerDlg::ParseReading(const std::string& line) {
  // Only "CL" lines count; "CH" lines return false.
  const std::size_t at = line.find("CL");
  if (at == std::string::npos) return false;
  SetPhase(0);
  std::string reading;
  if (!channel_calibration::BracketedReading(line, at, reading)) return false;
  ShowReading(reading);
  return true;
}

void CZeroTransducerDlg::SetPhase(int phase) {
  if (phase == phase_) return;
  phase_ = phase;
  // Only phase 0 relabels the action button.
  if (phase != 0) return;
  if (ui::Window* b = GetDlgItem(kActionButton)) {
    b->SetWindowText(WordText(kTextZeroButton));
    b->EnableWindow(true);
    b->ShowWindow(ui::SW_SHOW);
  }
}

void CZeroTransducerDlg::ShowReading(const std::string& text) {
  CChannelCalibrationDlg::ShowReading(text);
  if (phase_ == 0) zeroText_ = text;
}

void CZeroTransducerDlg::AddResultRow() {
  // Each reading adds a new top row.
  if (auto* list = Item<ui::ListView>(kResultList)) list->InsertItem(0, zeroText_);
}

void CZeroTransducerDlg::TakeLiveValue(std::int16_t value) {
  // A live value outside phase 0 is ignored; before any phase it counts as phase 0.
  if ((phase_ < 0 ? 0 : phase_) != 0) return;
  zero_ = value;
  SetPhase(0);
  ShowReading(text::Format("%d", value));
  AddResultRow();
}

void CZeroTransducerDlg::WriteMemoryValues() {
  const int slot = ChannelSlot();
  if (slot < 0 || !session_) return;
  std::uint8_t* record = session_->BlockArea() + kCalibrationRecords + kCalibrationRecordSize * slot;
  // Only offset 2 is written, and the rest of the record stays as it was; slot 1's record starts
  // at 3228 + 48 = 3276.
  bytes::PutU16(record + 2, static_cast<std::uint16_t>(zero_));
  WriteCalibrationRecord(slot);
}

// --- the options ---------------------------------------------------------------------------

CZeroResultDlg::CZeroResultDlg(CZeroTransducerDlg* parent, bool afterCancel, std::string reading, int channel)
    : CCalibrationOptionsDlg(parent),
      zero_(parent),
      afterCancel_(afterCancel),
      reading_(std::move(reading)),
      channel_(channel) {
  // After a cancel, abort (index 2) is preselected, and FillResultList disables the store choice.
  if (afterCancel_) choice_ = 2;
}

void CZeroResultDlg::FillResultList() {
  AddZeroColumn(GetDlgItem(kResultList));
  if (auto* list = Item<ui::ListView>(kResultList)) list->InsertItem(0, reading_);
  if (afterCancel_)
    if (ui::Window* store = GetDlgItem(kStoreChoice)) store->EnableWindow(false);
}

void CZeroResultDlg::SetChoiceTexts() {
  SetWindowText(WordText(1128));
  SetDlgItemText(kChoiceGroup, text::FormatChecked(WordText(1120), channel_ + 1));
  SetDlgItemText(kStoreChoice, WordText(1121));
  SetDlgItemText(kAgainChoice, WordText(1129));
  SetDlgItemText(kAbortChoice, WordText(1130));
  SetDlgItemText(ui::IDOK, WordText(0));
  SetDlgItemText(ui::IDCANCEL, WordText(1));
  for (int i = 0; i < 3; ++i)
    if (auto* b = Item<ui::Button>(kStoreChoice + i)) b->SetCheck(i == choice_ ? 1 : 0);
}

int CZeroResultDlg::ConfirmAbort() {
  // After a cancel, the abort is taken without asking.
  if (!afterCancel_ && !Ask(this, 1131, 1130)) return 0;
  zero_->SkipStore();
  return 1;
}

int CZeroResultDlg::ConfirmChoice() {
  switch (choice_) {
    case 0:
      if (!Ask(this, 1137, 1121)) return 0;
      break;
    case 1:
      if (!Ask(this, 1138, 1129)) return 0;
      // Zeroing again resets the dialog before the script is run.
      zero_->Rezero();
      break;
    default:
      if (!ConfirmAbort()) return 0;
      break;
  }
  // Any declined question has already returned 0, so the script runs only for a confirmed choice.
  zero_->RunScript();
  return 1;
}

int CZeroResultDlg::ConfirmCancel() {
  // Cancel is handled as an abort.
  if (!ConfirmAbort()) return 0;
  zero_->RunScript();
  return 1;
}
