/*
 * Holds the set-point table of a multi-point calibration. The excitation edits start at evenly
 * spread defaults, each point button copies the current reading into its value, and the two arrays
 * become the byte writes of the logger's calibration table. PrepareSession fills the used rows and
 * hides the others, and EnablePointButtons turns the buttons on once readings arrive. OnOK asks
 * the session to cancel with stopFlag_ set, so FinishAborted stays silent about that cancel.
 * WriteCalibrationTable later runs a CCalibrationWriteDlg with the computed writes.
 */
#include "operations/multi_point_calibration_comms_dlg.h"

#include <algorithm>
#include <cctype>

#include "common/control_utils.h"
#include "common/word_text.h"
#include "comms/comms_error_texts.h"
#include "comms_dialogs/comms_dialog_parts.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/list_view.h"
#include "resources/calibration_templates.h"

namespace {
constexpr int kTextCannotCancel = 800;
constexpr int kTextCancelled = 568;
constexpr int kTextPointButton = 1412;
constexpr int kTextExcitationHeading = 1413;
constexpr int kTextValueHeading = 1414;
constexpr char kStoppingText[] = "<Stopping Cal>";
constexpr std::int32_t kCancelled = 5;
constexpr std::uint16_t kMethodAddress = 63;
constexpr std::uint16_t kTableAddress = 368;
constexpr std::uint16_t kTableStride = 48;
constexpr std::uint16_t kExcitationOffset = 1;
constexpr std::uint16_t kValueOffset = 19;

// Below 2 gives 2 and above 9 gives 9, which keeps n - 1 at least 1 for the division in
// DefaultExcitations.
int ClampPoints(int n) {
  return std::clamp(n, 2, CMultiPointCalibrationCommsDlg::kMaxPoints);
}
}  // namespace

CMultiPointCalibrationCommsDlg::CMultiPointCalibrationCommsDlg(const char* caption, const ConnectionJob* job,
                                                               int pointCount, ui::Window* parent)
    : CCalibrationSessionDlg(resources::MultiPointCalibrationTemplate(), caption, job, parent),
      pointCount_(ClampPoints(pointCount)) {}

CMultiPointCalibrationCommsDlg::~CMultiPointCalibrationCommsDlg() = default;

std::array<std::int32_t, CMultiPointCalibrationCommsDlg::kMaxPoints>
CMultiPointCalibrationCommsDlg::DefaultExcitations(int pointCount) {
  const int n = ClampPoints(pointCount);
  // Entries past the n used points stay 0.
  std::array<std::int32_t, kMaxPoints> out{};
  // For n = 4 the step is 340, and the loop yields 0, 340, 680, 1020.
  const float step = static_cast<float>(kFullScale) / static_cast<float>(n - 1);
  float x = 0.0f;
  for (int i = 0; i < n; ++i) {
    out[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(x);
    // The last point is set exactly rather than summed, because a float sum just under 1020 would
    // truncate to 1019.
    x = i == n - 2 ? static_cast<float>(kFullScale) : x + step;
  }
  return out;
}

std::vector<MemoryByteWrite> CMultiPointCalibrationCommsDlg::CalibrationTableWrites(
    int block, int pointCount, const std::array<std::int32_t, kMaxPoints>& excitations,
    const std::array<std::int32_t, kMaxPoints>& values) {
  const int n = ClampPoints(pointCount);
  // Block 1 gives base 416. The 48-byte stride holds the count byte, excitation bytes at base+1 to
  // base+18 and value bytes at base+19 to base+36.
  const auto base = static_cast<std::uint16_t>(kTableAddress + kTableStride * block);
  std::vector<MemoryByteWrite> out;
  out.reserve(2 + 4 * static_cast<std::size_t>(n));
  // The method byte at address 63 is written as 0 ahead of the table bytes.
  out.push_back({kMethodAddress, 0});
  out.push_back({base, static_cast<std::uint8_t>(n)});
  for (int i = 0; i < n; ++i) {
    const auto at = static_cast<std::size_t>(i);
    // Differences wrap in 16 bits, as the logger adds them up.
    const auto e = static_cast<std::uint16_t>(i == 0 ? excitations[0] : excitations[at] - excitations[at - 1]);
    const auto v = static_cast<std::uint16_t>(i == 0 ? values[0] : values[at] - values[at - 1]);
    const auto ea = static_cast<std::uint16_t>(base + kExcitationOffset + 2 * i);
    const auto va = static_cast<std::uint16_t>(base + kValueOffset + 2 * i);
    // Each 16-bit number goes low byte first: 340 = 0x0154 writes 0x54, then 0x01 at the next
    // address.
    out.push_back({ea, static_cast<std::uint8_t>(e & 0xFF)});
    out.push_back({static_cast<std::uint16_t>(ea + 1), static_cast<std::uint8_t>(e >> 8)});
    out.push_back({va, static_cast<std::uint8_t>(v & 0xFF)});
    out.push_back({static_cast<std::uint16_t>(va + 1), static_cast<std::uint8_t>(v >> 8)});
  }
  return out;
}

std::int32_t CMultiPointCalibrationCommsDlg::ReadingValue(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    // A reading too long for 32 bits stops growing rather than wrapping.
    if (value <= INT32_MAX) value = value * 10 + (text[i] - '0');
  }
  // The growth check lets at most one digit past INT32_MAX in, which still fits int64; the clamp
  // then caps it, and a minus sign gives -INT32_MAX. " -12.5" yields -12, "abc" yields 0.
  value = std::min<std::int64_t>(value, INT32_MAX);
  return static_cast<std::int32_t>(negative ? -value : value);
}

void CMultiPointCalibrationCommsDlg::PrepareSession() {
  excitations_ = DefaultExcitations(pointCount_);
  // Pushes the defaults into the edits before the rows are labelled.
  UpdateData(false);
  SetDlgItemText(kExcitationHeading, WordText(kTextExcitationHeading));
  SetDlgItemText(kValueHeading, WordText(kTextValueHeading));
  for (int i = 0; i < kMaxPoints; ++i) {
    const auto at = static_cast<std::size_t>(i);
    SetDlgItemText(kPointButtons[at], text::FormatChecked(WordText(kTextPointButton), i + 1));
    // Used points keep their buttons disabled until EnablePointButtons; the remaining rows are
    // hidden along with their edits.
    if (i < pointCount_) {
      if (ui::Window* b = GetDlgItem(kPointButtons[at])) b->EnableWindow(false);
      continue;
    }
    for (int id : {kPointButtons[at], kExcitationEdits[at], kValueEdits[at]})
      if (ui::Window* w = GetDlgItem(id)) w->ShowWindow(ui::SW_HIDE);
  }
}

void CMultiPointCalibrationCommsDlg::DoDataExchange(ui::DataExchange& dx) {
  ui::Dialog::DoDataExchange(dx);
  for (std::size_t i = 0; i < kMaxPoints; ++i) {
    // Excitations are exchanged with the range 0 to 32767; values have no range.
    dx.Text(kExcitationEdits[i], excitations_[i], 0, kMaxExcitation);
    dx.Text(kValueEdits[i], values_[i]);
  }
}

void CMultiPointCalibrationCommsDlg::EnablePointButtons() {
  for (int i = 0; i < pointCount_; ++i)
    if (ui::Window* b = GetDlgItem(kPointButtons[static_cast<std::size_t>(i)])) b->EnableWindow(true);
}

void CMultiPointCalibrationCommsDlg::CapturePoint(int index) {
  if (index < 0 || index >= kMaxPoints) return;
  // Reading the edits first keeps any excitation the user typed from being overwritten by the
  // UpdateData(false) below.
  UpdateData(true);
  auto* list = Item<ui::ListView>(kReadingList);
  // The reading is row 0, column 0 of the reading list; with no list, no row or empty text, the
  // value keeps its old number.
  const std::string reading = list && list->GetItemCount() > 0 ? list->GetItemText(0, 0) : std::string();
  if (!reading.empty()) values_[static_cast<std::size_t>(index)] = ReadingValue(reading);
  UpdateData(false);
}

bool CMultiPointCalibrationCommsDlg::OnCommand(int id, int code) {
  if (code == ui::BN_CLICKED) {
    // The button's position in kPointButtons is the point index.
    const auto it = std::find(kPointButtons.begin(), kPointButtons.end(), id);
    if (it != kPointButtons.end()) {
      CapturePoint(static_cast<int>(it - kPointButtons.begin()));
      return true;
    }
    if (id == kActionButton) {
      OnOK();
      return true;
    }
  }
  return CCalibrationSessionDlg::OnCommand(id, code);
}

// The stop button (and Enter): the session ends as an abort, but silently.
void CMultiPointCalibrationCommsDlg::OnOK() {
  UpdateData(true);
  // Before the session starts, or without a comms window, the button does nothing.
  if (!sessionStarted_ || !commsWnd_) return;
  // The flag is set before the cancel request, so a later kCancelled result counts as a stop
  // rather than an abort.
  stopFlag_ = 1;
  SetStatusText(RequestSessionCancel() ? std::string(kStoppingText) : WordText(kTextCannotCancel));
}

int CMultiPointCalibrationCommsDlg::FinishAborted() {
  comms_dialog::StopAnimation(*this);
  int value = OnAbort();
  // A nonzero value from OnAbort means an error was already shown. Otherwise a non-cancel result
  // gets the comms error text, and a cancel gets its box only when not stopped.
  if (value == 0) {
    if (result_ != kCancelled) {
      value = ShowCommsError(this, result_);
    } else if (!stopFlag_) {
      ShowErrorBox(this, WordText(kTextCancelled));
    }
  }
  if (commsWnd_) commsWnd_->ClosePort();
  EndDialog(ui::IDCANCEL);
  return value;
}

int CMultiPointCalibrationCommsDlg::WriteCalibrationTable(int block) {
  // writes must outlive DoModal, because the write dialog receives a pointer to its data.
  const std::vector<MemoryByteWrite> writes = CalibrationTableWrites(block, pointCount_, excitations_, values_);
  CCalibrationWriteDlg dlg(heldJob(), static_cast<std::int32_t>(writes.size()), writes.data(),
                           WordText(kCalibrationTableStatusText), nullptr);
  return dlg.DoModal();
}
