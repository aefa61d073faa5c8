/*
 * Implements the single-point calibration dialog and its options dialog on the shared channel
 * calibration dialog. Lines with "CH" set phase 1 (high), and otherwise lines with "CL" set phase
 * 0 (low). Each change of phase relabels the action button, and the bracketed reading is kept as
 * the low or high text. Live values go into low_ or high_ and add a result row whose third column
 * is high minus low. WriteMemoryValues puts the low point and the span into the channel's
 * calibration record before it is written. The options dialog shows the top result row and, on a
 * confirmed choice, has the calibration skip the store or restart, then run its script.
 */
#include "operations/single_point_calibration_dlg.h"

#include "common/word_text.h"
#include "operations/multi_point_calibration_comms_dlg.h"
#include "params/model/logger_session.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"

namespace {
constexpr int kTextLow = 1147;
constexpr int kTextHigh = 1148;
constexpr int kTextDifference = 1149;
constexpr int kTextLowButton = 1152;
constexpr int kTextHighButton = 1153;
// Offset of the first calibration record in the block area; each slot owns 48 bytes, so slot 2
// starts at 3228 + 96 = 3324.
constexpr std::size_t kCalibrationRecords = 3228;
constexpr std::size_t kCalibrationRecordSize = 48;
constexpr std::uint16_t kFullScale = 1020;

bool Ask(ui::Window* owner, int text, int caption) {
  return ui::MessageBox(owner, WordText(text), WordText(caption), ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES;
}
}  // namespace

void AddCalibrationResultColumns(ui::Window* window) {
  auto* list = dynamic_cast<ui::ListView*>(window);
  if (!list) return;
  const ui::Rect r = list->GetClientRect();
  // The width is divided by 12 before the multiply: 480 px gives 40 × 3.8 = 152 per column, so the
  // three columns take 11.4 twelfths.
  const int width = static_cast<int>(((r.right - r.left) / 12) * 3.8);
  // The headings are the consecutive words kTextLow, kTextLow + 1 and kTextLow + 2.
  for (int i = 0; i < 3; ++i) list->InsertColumn(i, WordText(kTextLow + i), ui::LVCFMT_LEFT, width);
}

CSinglePointCalibrationDlg::CSinglePointCalibrationDlg(const ConnectionJob* job, CLoggerSession* session,
                                                       int channel, int channelGiven, ui::Window* parent)
    : CChannelCalibrationDlg(kCaptionText, job, session, channel, false, parent) {
  channelGiven_ = channelGiven;
}

CChannelCalibrationDlg::Op CSinglePointCalibrationDlg::OpOf(std::int32_t code) const {
  switch (code) {
    // The zeroing dialog maps the same three codes in a different order.
    case 45: return Op::OptionsAfterCancel;
    case 46: return Op::Release0;
    case 47: return Op::Release1;
    default: return CChannelCalibrationDlg::OpOf(code);
  }
}

void CSinglePointCalibrationDlg::OnSessionStarting() {
  AddCalibrationResultColumns(GetDlgItem(kResultList));
}

std::string CSinglePointCalibrationDlg::ResultText(int column) const {
  const auto* list = Item<ui::ListView>(kResultList);
  // Gives an empty string when the list is missing or has no rows.
  return list && list->GetItemCount() > 0 ? list->GetItemText(0, column) : std::string();
}

void CSinglePointCalibrationDlg::RunOptions(bool afterCancel) {
  CCalibrationResultDlg options(this, afterCancel, ResultText(0), ResultText(1), ResultText(2), channel_);
  options.DoModal();
}

bool CSinglePointCalibrationDlg::ParseReading(const std::string& line) {
  std::size_t at = line.find("CH");
  int phase = 1;
  // "CH" is looked for first, so a line holding both counts as the high point.
  if (at == std::string::npos) {
    at = line.find("CL");
    phase = 0;
  }
  if (at == std::string::npos) return false;
  // The phase changes even when the bracketed reading then fails to parse.
  SetPhase(phase);
  std::string reading;
  if (!channel_calibration::BracketedReading(line, at, reading)) return false;
  ShowReading(reading);
  return true;
}

void CSinglePointCalibrationDlg::SetPhase(int phase) {
  // Repeating the same phase does nothing, so the button is relabelled only on a change.
  if (phase == phase_) return;
  phase_ = phase;
  // phase_ still takes any other value, but the button is then left alone.
  if (phase != 0 && phase != 1) return;
  if (ui::Window* b = GetDlgItem(kActionButton)) {
    b->SetWindowText(WordText(phase == 0 ? kTextLowButton : kTextHighButton));
    b->EnableWindow(true);
    b->ShowWindow(ui::SW_SHOW);
  }
}

void CSinglePointCalibrationDlg::ShowReading(const std::string& text) {
  CChannelCalibrationDlg::ShowReading(text);
  // While phase_ is neither 0 nor 1, the text is shown but kept in neither field.
  if (phase_ == 0) lowText_ = text;
  if (phase_ == 1) highText_ = text;
}

void CSinglePointCalibrationDlg::AddResultRow() {
  auto* list = Item<ui::ListView>(kResultList);
  if (!list) return;
  list->InsertItem(0, lowText_);
  // Without a high reading, only the low column is filled.
  if (highText_.empty()) return;
  list->SetItemText(0, 1, highText_);
  // The subtraction is done in 64 bits: texts read as 812 and 300 give 512.
  const std::int64_t difference = static_cast<std::int64_t>(CMultiPointCalibrationCommsDlg::ReadingValue(highText_)) -
                                  CMultiPointCalibrationCommsDlg::ReadingValue(lowText_);
  list->SetItemText(0, 2, text::Format("%lld", static_cast<long long>(difference)));
}

void CSinglePointCalibrationDlg::TakeLiveValue(std::int16_t value) {
  // A live value that arrives before any phase counts as the low point.
  const int phase = phase_ < 0 ? 0 : phase_;
  if (phase == 0) low_ = value;
  else high_ = value;
  SetPhase(phase);
  ShowReading(text::Format("%d", value));
  // Each live value adds a new top row.
  AddResultRow();
}

void CSinglePointCalibrationDlg::ClearReadings() {
  lowText_.clear();
  highText_.clear();
}

void CSinglePointCalibrationDlg::WriteMemoryValues() {
  const int slot = ChannelSlot();
  // Without a slot or a session, nothing is written.
  if (slot < 0 || !session_) return;
  std::uint8_t* record = session_->BlockArea() + kCalibrationRecords + kCalibrationRecordSize * slot;
  // Byte 1 becomes 2, offset 2 the low point, offset 4 high minus low and offset 18 kFullScale,
  // each narrowed to 16 bits: low 300 and high 812 store 300 and 512.
  record[1] = 2;
  bytes::PutU16(record + 2, static_cast<std::uint16_t>(low_));
  bytes::PutU16(record + 4, static_cast<std::uint16_t>(high_ - low_));
  bytes::PutU16(record + 18, kFullScale);
  WriteCalibrationRecord(slot);
}

// --- the options ---------------------------------------------------------------------------

CCalibrationResultDlg::CCalibrationResultDlg(CSinglePointCalibrationDlg* parent, bool afterCancel, std::string low,
                                             std::string high, std::string difference, int channel)
    : CCalibrationOptionsDlg(parent),
      calibration_(parent),
      afterCancel_(afterCancel),
      texts_{std::move(low), std::move(high), std::move(difference)},
      channel_(channel) {
  // After a cancel, abort (index 2) is preselected, and FillResultList disables the store choice.
  if (afterCancel_) choice_ = 2;
}

void CCalibrationResultDlg::FillResultList() {
  AddCalibrationResultColumns(GetDlgItem(kResultList));
  if (auto* list = Item<ui::ListView>(kResultList)) {
    list->InsertItem(0, texts_[0]);
    list->SetItemText(0, 1, texts_[1]);
    list->SetItemText(0, 2, texts_[2]);
  }
  if (afterCancel_)
    if (ui::Window* store = GetDlgItem(kStoreChoice)) store->EnableWindow(false);
}

void CCalibrationResultDlg::SetChoiceTexts() {
  SetWindowText(WordText(1142));
  SetDlgItemText(kChoiceGroup, text::FormatChecked(WordText(1120), channel_ + 1));
  SetDlgItemText(kStoreChoice, WordText(1121));
  SetDlgItemText(kAgainChoice, WordText(1143));
  SetDlgItemText(kAbortChoice, WordText(1144));
  SetDlgItemText(ui::IDOK, WordText(0));
  SetDlgItemText(ui::IDCANCEL, WordText(1));
  for (int i = 0; i < 3; ++i)
    if (auto* b = Item<ui::Button>(kStoreChoice + i)) b->SetCheck(i == choice_ ? 1 : 0);
}

int CCalibrationResultDlg::ConfirmAbort() {
  // After a cancel, the abort is taken without asking.
  if (!afterCancel_ && !Ask(this, 1145, 1144)) return 0;
  calibration_->SkipStore();
  return 1;
}

int CCalibrationResultDlg::ConfirmChoice() {
  switch (choice_) {
    case 0:
      // Storing needs only the confirmation; the script then goes on.
      if (!Ask(this, 1154, 1121)) return 0;
      break;
    case 1:
      if (!Ask(this, 1155, 1143)) return 0;
      // Calibrating again restarts the calibration before the script is run.
      calibration_->Recalibrate();
      break;
    default:
      if (!ConfirmAbort()) return 0;
      break;
  }
  // Any declined question has already returned 0, so the script runs only for a confirmed choice.
  calibration_->RunScript();
  return 1;
}

int CCalibrationResultDlg::ConfirmCancel() {
  // Cancel is handled as an abort.
  if (!ConfirmAbort()) return 0;
  calibration_->RunScript();
  return 1;
}
