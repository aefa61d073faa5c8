/*
 * Runs a calibration of one radio channel: status reports for this radio show the channel's
 * reading, and a stage button moves stage_ from -1 to 2, fixing a first reading and then a second.
 * At stage 2 an options dialog offers store, again or cancel. Store runs the script, whose
 * kWriteRecord step writes a nine-byte record; again clears the readings; cancel aborts. The
 * zeroing subclass fixes a single reading and writes it as two bytes at the channel's zero
 * address. Both options dialogs share CChirpOptionsDlg and differ in texts and result list.
 */
#include "operations/chirp_calibration_dlg.h"

#include <cstring>

#include "common/connection_job.h"
#include "common/word_text.h"
#include "comms_dialogs/comms_dialog_parts.h"
#include "params/model/logger_session.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "resources/radio_templates.h"

namespace {

constexpr int kLeftIcon = 153;
constexpr int kRightIcon = 149;
constexpr int kHeadReading = 1123;
constexpr int kHeadFirst = 1147;
constexpr int kHeadSecond = 1148;
constexpr int kHeadDifference = 1149;
constexpr int kTextFirstButton = 1152;
constexpr int kTextSecondButton = 1153;
constexpr int kHeadZero = 1133;
constexpr int kTextZeroButton = 1136;
constexpr int kCaptionZero = 1111;

// True only for a yes answer.
bool Ask(ui::Window* owner, int text, int caption) {
  return ui::MessageBox(owner, WordText(text), WordText(caption), ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES;
}

int ListTwelfth(const ui::ListView& list) {
  return list.GetClientRect().Width() / 12;
}

}  // namespace

// --- the calibration -------------------------------------------------------------------------

CChirpCalibrationDlg::CChirpCalibrationDlg(std::string caption, const ConnectionJob* job, int channel,
                                           ui::Window* parent)
    : CChirpSessionDlg(resources::ChirpCalibrationTemplate(), job, parent),
      caption_(std::move(caption)),
      channel_(channel) {}

// Channel 0 maps to the report's first reading and 1 to its second; any other channel, or a
// missing reading, gives none.
std::optional<std::uint16_t> CChirpCalibrationDlg::ReadingOf(const RadioStatusReport& report, int channel) {
  if (channel == 0 && report.channel1Present) return report.channel1;
  if (channel == 1 && report.channel2Present) return report.channel2;
  return std::nullopt;
}

// Byte 0 is 1, bytes 1-2 hold first, bytes 3-6 hold kPointValue's four bytes copied as a 32-bit
// integer, and bytes 7-8 hold second.
std::array<std::uint8_t, 9> CChirpCalibrationDlg::CalibrationRecord(std::uint16_t first, std::uint16_t second) {
  std::array<std::uint8_t, 9> record{};
  record[0] = 1;
  bytes::PutU16(&record[1], first);
  std::uint32_t value = 0;
  std::memcpy(&value, &kPointValue, sizeof value);
  bytes::PutU32(&record[3], value);
  bytes::PutU16(&record[7], second);
  return record;
}

// Port index 0 at 9600 shows "Comm 1 - 9600", and serial 1234 shows as "0001234". The timer is set
// before the session starts.
bool CChirpCalibrationDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  comms_dialog::StartTop(*this, kLeftIcon, kRightIcon, caption_);
  SetDlgItemText(kPortLine, text::Format("Comm %d - %ld", portIndex_ + 1, static_cast<long>(baudRate_)));
  CreateLink();
  SetUpReadingList();
  SetDlgItemText(kSerialLine, text::Format("%07u", RadioSerial()));
  SetUpResultList();
  MapClicked(kStageButton, [this] { OnStageButton(); });
  SetTimer(kTimerId, kTimerMs);
  StartSession();
  return true;
}

// The stage button stays hidden and disabled until a first reading arrives.
void CChirpCalibrationDlg::SetUpReadingList() {
  if (auto* list = Item<ui::ListView>(kReadingList))
    list->InsertColumn(0, WordText(kHeadReading), ui::LVCFMT_LEFT, list->GetClientRect().Width());
  if (ui::Window* button = GetDlgItem(kStageButton)) {
    button->EnableWindow(false);
    button->ShowWindow(ui::SW_HIDE);
  }
}

void CChirpCalibrationDlg::SetUpResultList() {
  auto* list = Item<ui::ListView>(kResultList);
  if (!list) return;
  const int width = static_cast<int>(3.8 * ListTwelfth(*list));
  list->InsertColumn(0, WordText(kHeadFirst), ui::LVCFMT_LEFT, width);
  list->InsertColumn(1, WordText(kHeadSecond), ui::LVCFMT_LEFT, width);
  list->InsertColumn(2, WordText(kHeadDifference), ui::LVCFMT_LEFT, width);
}

// Codes past kScriptLength are dropped without notice.
int CChirpCalibrationDlg::AddProtocolSteps(int index) {
  for (std::int32_t code : {kRelay, kReportMode, kListen, kWriteRecord})
    if (index >= 0 && index < kScriptLength) script_[static_cast<std::size_t>(index++)] = code;
  return index;
}

// Writes to this radio's serial, then RunScript moves on without checking a result here.
void CChirpCalibrationDlg::WriteAndGoOn(int space, std::int32_t address, const std::uint8_t* data, int count) {
  link_->WriteMemory(RadioSerial(), space, address, data, count);
  RunScript();
}

// Shared steps go to RunListeningStep first. The record goes to kRecordBase plus one kRecordStride
// per channel.
int CChirpCalibrationDlg::BeforeStep() {
  if (RunListeningStep(CurrentCode())) return 0;
  switch (CurrentCode()) {
    case kWriteRecord: {
      const auto record = CalibrationRecord(first_, second_);
      WriteAndGoOn(kRecordSpace, kRecordBase + kRecordStride * channel_, record.data(),
                   static_cast<int>(record.size()));
      break;
    }
    default:
      break;
  }
  return 0;
}

int CChirpCalibrationDlg::RunProtocolStep() {
  running_ = false;
  if (IsWindow()) EndDialog(ui::IDOK);
  return 0;
}

// Reports from other radios return 0. A report counts as holding data when either channel is
// present.
int CChirpCalibrationDlg::OnReport(const RadioStatusReport& report) {
  if (report.radioSerial != RadioSerial()) return 0;
  OnReading(report);
  CountReport(report.channel1Present || report.channel2Present);
  return 1;
}

// The first reading at stage -1 starts stage 0 and shows the button; the reading list keeps only
// the latest value.
std::optional<std::uint16_t> CChirpCalibrationDlg::ShowReading(const RadioStatusReport& report) {
  const std::optional<std::uint16_t> reading = ReadingOf(report, channel_);
  if (!reading) return reading;
  if (stage_ == -1) {
    stage_ = 0;
    UpdateStageButton();
  }
  if (auto* list = Item<ui::ListView>(kReadingList)) {
    list->DeleteAllItems();
    list->InsertItem(0, text::Format("%d", *reading));
  }
  return reading;
}

// At stage 0 or 1 each report updates that stage's value and adds a row at the top. At stage 1
// first 500 and second 480 show a difference of -20.
void CChirpCalibrationDlg::OnReading(const RadioStatusReport& report) {
  const std::optional<std::uint16_t> reading = ShowReading(report);
  if (!reading) return;
  if (stage_ == 0) first_ = *reading;
  if (stage_ == 1) second_ = *reading;
  if (stage_ != 0 && stage_ != 1) return;
  auto* list = Item<ui::ListView>(kResultList);
  if (!list) return;
  list->InsertItem(0, text::Format("%d", first_));
  if (stage_ == 1) {
    list->SetItemText(0, 1, text::Format("%d", second_));
    list->SetItemText(0, 2, text::Format("%d", static_cast<int>(second_) - static_cast<int>(first_)));
  }
}

void CChirpCalibrationDlg::UpdateStageButton() {
  if (stage_ != 0 && stage_ != 1) return;
  ui::Window* button = GetDlgItem(kStageButton);
  if (!button) return;
  button->SetWindowText(WordText(stage_ == 0 ? kTextFirstButton : kTextSecondButton));
  button->EnableWindow(true);
  button->ShowWindow(ui::SW_SHOW);
}

// Each press moves one stage on. The press reaching stage 2 opens the options over both readings,
// and so does each later press.
void CChirpCalibrationDlg::OnStageButton() {
  const int old = stage_++;
  if (old == -1 || old == 0) UpdateStageButton();
  if (stage_ < 2) return;
  CChirpCalibrationOptionsDlg options(this, first_, second_);
  options.DoModal();
}

// Back to stage -1, so the next reading restarts at stage 0 with empty lists.
void CChirpCalibrationDlg::ResetReadings() {
  if (auto* list = Item<ui::ListView>(kReadingList)) list->DeleteAllItems();
  if (auto* list = Item<ui::ListView>(kResultList)) list->DeleteAllItems();
  stage_ = -1;
  if (ui::Window* button = GetDlgItem(kStageButton)) {
    button->EnableWindow(false);
    button->ShowWindow(ui::SW_HIDE);
    button->SetWindowText("");
  }
}

// --- the options ----------------------------------------------------------------------------

CChirpOptionsDlg::CChirpOptionsDlg(CChirpCalibrationDlg* owner, const Texts& texts)
    : CCalibrationOptionsDlg(owner), owner_(owner), texts_(texts) {}

// Shows the owner's channel 1-based, and checks the choice matching choice_.
void CChirpOptionsDlg::SetChoiceTexts() {
  SetWindowText(WordText(texts_.caption));
  SetDlgItemText(kChoiceGroup, WordText(798));
  SetDlgItemText(kChoiceGroup, text::FormatChecked(WordText(1120), owner_->channel() + 1));
  for (int i = 0; i < 3; ++i) SetDlgItemText(kStoreChoice + i, WordText(texts_.choices[i]));
  SetDlgItemText(ui::IDOK, WordText(0));
  SetDlgItemText(ui::IDCANCEL, WordText(1));
  for (int i = 0; i < 3; ++i)
    if (auto* b = Item<ui::Button>(kStoreChoice + i)) b->SetCheck(i == choice_ ? 1 : 0);
}

// Returns 1 once the chosen action is done, and 0 when the user answers no.
int CChirpOptionsDlg::ConfirmChoice() {
  switch (choice_) {
    case 0:
      if (!Ask(this, texts_.storeQuestion, texts_.choices[0])) return 0;
      owner_->RunScript();
      return 1;
    case 1:
      if (!Ask(this, texts_.againQuestion, texts_.choices[1])) return 0;
      owner_->ResetReadings();
      return 1;
    default:
      return ConfirmCancel();
  }
}

int CChirpOptionsDlg::ConfirmCancel() {
  if (!Ask(this, texts_.cancelQuestion, texts_.choices[2])) return 0;
  owner_->RequestAbort();
  return 1;
}

namespace {
const CChirpOptionsDlg::Texts kCalibrationTexts{1142, {1121, 1143, 1144}, 1154, 1155, 1145};
const CChirpOptionsDlg::Texts kZeroTexts{1128, {1121, 1129, 1130}, 1137, 1138, 1131};
}  // namespace

CChirpCalibrationOptionsDlg::CChirpCalibrationOptionsDlg(CChirpCalibrationDlg* owner, std::uint16_t first,
                                                         std::uint16_t second)
    : CChirpOptionsDlg(owner, kCalibrationTexts), first_(first), second_(second) {}

void CChirpCalibrationOptionsDlg::FillResultList() {
  auto* list = Item<ui::ListView>(kResultList);
  if (!list) return;
  const int width = static_cast<int>(3.8 * ListTwelfth(*list));
  list->InsertColumn(0, WordText(kHeadFirst), ui::LVCFMT_LEFT, width);
  list->InsertColumn(1, WordText(kHeadSecond), ui::LVCFMT_LEFT, width);
  list->InsertColumn(2, WordText(kHeadDifference), ui::LVCFMT_LEFT, width);
  list->InsertItem(0, text::Format("%d", first_));
  list->SetItemText(0, 1, text::Format("%d", second_));
  // Signed, as the dialog's own list shows it: a fall is not 65436.
  list->SetItemText(0, 2, text::Format("%d", static_cast<int>(second_) - static_cast<int>(first_)));
}

// --- the zeroing -----------------------------------------------------------------------------

CChirpZeroTransducerDlg::CChirpZeroTransducerDlg(const ConnectionJob* job, CLoggerSession* session, int channel,
                                                 ui::Window* parent)
    : CChirpCalibrationDlg(WordText(kCaptionZero), job, channel, parent), session_(session) {
  // The session is typed only when both session and job are given.
  if (session_ && job) session_->SetType(job->loggerType, 0, 0);
}

// One column 11.7 twelfths wide.
void CChirpZeroTransducerDlg::SetUpResultList() {
  if (auto* list = Item<ui::ListView>(kResultList))
    list->InsertColumn(0, WordText(kHeadZero), ui::LVCFMT_LEFT, static_cast<int>(11.7 * ListTwelfth(*list)));
}

// Same steps as the calibration script, but ending in kWriteZero instead of kWriteRecord.
int CChirpZeroTransducerDlg::AddProtocolSteps(int index) {
  for (std::int32_t code : std::initializer_list<std::int32_t>{kRelay, kReportMode, kListen, kWriteZero})
    if (index >= 0 && index < kScriptLength) script_[static_cast<std::size_t>(index++)] = code;
  return index;
}

// The two bytes go to kZeroBase plus one kRecordStride per channel.
int CChirpZeroTransducerDlg::BeforeStep() {
  if (CurrentCode() != kWriteZero) return CChirpCalibrationDlg::BeforeStep();
  std::uint8_t zero[2];
  bytes::PutU16(zero, zero_);
  WriteAndGoOn(kRecordSpace, kZeroBase + kRecordStride * channel_, zero, 2);
  return 0;
}

int CChirpZeroTransducerDlg::RunProtocolStep() {
  running_ = false;
  EndDialog(ui::IDOK);
  return 0;
}

// zero_ follows readings only at stage 0; after the press, each report still adds a row with the
// fixed value.
void CChirpZeroTransducerDlg::OnReading(const RadioStatusReport& report) {
  const std::optional<std::uint16_t> reading = ShowReading(report);
  if (!reading) return;
  if (stage_ == 0) zero_ = *reading;
  if (auto* list = Item<ui::ListView>(kResultList)) list->InsertItem(0, text::Format("%d", zero_));
}

void CChirpZeroTransducerDlg::UpdateStageButton() {
  if (stage_ != 0) return;
  ui::Window* button = GetDlgItem(kStageButton);
  if (!button) return;
  button->SetWindowText(WordText(kTextZeroButton));
  button->EnableWindow(true);
  button->ShowWindow(ui::SW_SHOW);
}

// Acts only at stage 0; later presses do nothing until again resets the stage to -1.
void CChirpZeroTransducerDlg::OnStageButton() {
  if (stage_ != 0) return;
  stage_ = 1;
  CChirpZeroOptionsDlg options(this, zero_);
  options.DoModal();
}

CChirpZeroOptionsDlg::CChirpZeroOptionsDlg(CChirpZeroTransducerDlg* owner, std::uint16_t zero)
    : CChirpOptionsDlg(owner, kZeroTexts), zero_(zero) {}

void CChirpZeroOptionsDlg::FillResultList() {
  auto* list = Item<ui::ListView>(kResultList);
  if (!list) return;
  list->InsertColumn(0, WordText(kHeadZero), ui::LVCFMT_LEFT, list->GetClientRect().Width());
  list->InsertItem(0, text::Format("%d", zero_));
}
