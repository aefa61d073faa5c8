/*
 * Reads a logger's memory dump text, works out a channel's two calibration words from the logger's
 * reference points, and runs the dialog that takes three values for each of up to four channels.
 * MemoryDumpText keeps one file's text and finds bytes by searching for a row's address label.
 * CalibrationWordsFor puts the entered values on the line through the two reference points and
 * packs the results with ToWord. The dialog enables only analogue channels in OnInitDialog and
 * keeps checked_ in step with the check boxes. The Compute methods read checked_ and the values
 * that OnOK stored, so they give words only after the dialog has ended with OK.
 */
#include "operations/calibration_entry.h"

#include <cmath>
#include <cstdlib>

#include "common/connection_job.h"
#include "common/retry_stdio_file.h"
#include "common/word_text.h"
#include "params/model/logger_session.h"
#include "platform/files.h"
#include "platform/files_bounded.h"
#include "platform/text.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/message_box.h"
#include "resources/operations_templates.h"
#include "store/channel_series_writer.h"

namespace {

constexpr int kCaption = 1370;
constexpr int kTextOk = 0;
constexpr int kTextCancel = 1;
constexpr int kChannelLabel = 321;
constexpr int kTextNoAnalogue = 1124;
constexpr int kCaptionNoAnalogue = 1162;
constexpr int kTextRecording = 1388;
constexpr int kCaptionRecording = 1387;
constexpr int kTextFirstBounds = 1377;
constexpr int kCaptionFirstBounds = 1376;
constexpr int kTextSecondBounds = 1379;
constexpr int kCaptionSecondBounds = 1378;
constexpr int kTextBoundsDetail = 1380;

constexpr int kCheck = 7141;
constexpr int kValue1 = 7149;
constexpr int kValue2 = 7283;  // + 2k
constexpr int kValue3 = 7284;  // + 2k
constexpr int kOpenLabels[] = {7297, 7299, 7300, 7301};
constexpr int kCloseLabels[] = {7298, 7302, 7303, 7304};

int RegisteredTemplate() {
  resources::RegisterOperationsTemplates();
  return resources::kCalibrationEntryTemplate;
}

// A dump has a row of 16 bytes for each of the 4096 row addresses a 16-bit
// address reaches, each row a label and 16 numbers in about 55 characters:
// a file past twice that is no dump.
constexpr std::size_t kMaxDumpText = 4096 * 128;

// One hex digit in either case gives 0 to 15; any other character gives -1, which ReadByte treats
// as an unreadable byte.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A word of 16 bits from a rounded figure; false when the figure is not
// finite or does not fit.
bool ToWord(double figure, std::uint16_t& word) {
  // The double is tested first so that the cast to long below cannot overflow; only figures
  // strictly between -32769 and 65536 go on.
  if (!std::isfinite(figure) || figure <= -32769.0 || figure >= 65536.0) return false;
  const long whole = static_cast<long>(figure);  // toward zero
  if (whole < -32768 || whole > 65535) return false;
  // Negative wholes keep their low 16 bits, so -1 becomes 0xFFFF. Callers round by adding 0.5
  // before this call, so 1000.5 gives 1000 and 65535.7 gives 0xFFFF.
  word = static_cast<std::uint16_t>(whole & 0xFFFF);
  return true;
}

}  // namespace

// --- memory dump -------------------------------------------------------------------

void MemoryDumpText::Load(const std::string& pattern) {
  // The old text is dropped first, so a pattern that matches nothing leaves the text empty.
  text_.clear();
  platform::files::FileFind finder;
  bool more = finder.FindFile(pattern);
  while (more) {
    // The finder is advanced before its first use, so each pass reads the entry that this call has
    // just moved to.
    more = finder.FindNextFile();
    if (finder.IsDirectory()) continue;
    std::string content;
    // A file that cannot be read whole within kMaxDumpText leaves the text empty, and the search
    // still stops at this first file.
    if (platform::files::ReadWholeFile(finder.GetFilePath(), content, kMaxDumpText)) text_ = std::move(content);
    return;
  }
}

bool MemoryDumpText::ReadByte(std::uint16_t address, std::uint8_t& byte) const {
  byte = 0;
  // The label is the address with its low four bits cleared, in lowercase hex followed by a blank,
  // so 0x0283 looks for "0280 ". The first place this label appears in the text is taken as the
  // row.
  const std::string key = text::Format("%04x ", address & 0xFFF0);
  const std::size_t at = text_.find(key);
  if (at == std::string::npos) return false;
  // Each byte in a row takes two digits and a blank. Byte 3 of row "0280 " therefore starts 5 + 9
  // characters after the label.
  const std::size_t digits = at + key.size() + 3u * (address & 0x000Fu);
  // Both digits must lie inside the text, so a row cut short at the end of the file reads as
  // missing.
  if (digits + 1 >= text_.size()) return false;
  const int high = HexDigit(text_[digits]);
  const int low = HexDigit(text_[digits + 1]);
  if (high < 0 || low < 0) return false;
  byte = static_cast<std::uint8_t>(high * 16 + low);
  return true;
}

bool MemoryDumpText::ReadWord(std::uint16_t address, std::uint16_t& word) const {
  std::uint8_t low = 0, high = 0;
  const bool found = ReadByte(address, low);
  // The high byte is read only when the low byte was found. A high byte that cannot be read stays
  // 0, and the result reports only whether the low byte was found.
  if (found) ReadByte(static_cast<std::uint16_t>(address + 1), high);
  word = static_cast<std::uint16_t>(low | (high << 8));
  return found;
}

// --- the words ------------------------------------------------------------------------

bool CalibrationWordsFor(double e1, double e2, double e3, const ReferencePoints& points, bool countsSigned,
                         std::uint16_t& word1, std::uint16_t& word2) {
  // With countsSigned, a raw count such as 0xFFF0 is taken as -16 instead of 65520.
  const double count1 = countsSigned ? static_cast<std::int16_t>(points.count1) : points.count1;
  const double count2 = countsSigned ? static_cast<std::int16_t>(points.count2) : points.count2;
  // Reference values are stored in thousandths, so 2000 stands for 2.0 in the units of the entered
  // values.
  const double low = points.value1 * 0.001;
  const double span = points.value2 * 0.001 - low;
  // Equal points give no line: no words from them.
  if (span == 0.0) return false;
  const double rise = count2 - count1;
  // c is the count on the line at e1. For points (0.000, 0) and (2.000, 4000), e1 = 0.5 gives 0 +
  // 4000 * 0.5 / 2 = 1000.
  const double c = count1 + rise * (e1 - low) / span;
  // This is the count span from e1 to e1 + e2, rounded up by a half and scaled by a tenth of e3.
  // With the points above, e2 = 1.0 and e3 = 10 give (3000 - 1000 + 0.5) * 1 = 2000.5, which
  // ToWord turns into 2000.
  const double second = ((rise * (e1 + e2 - low) / span + count1 - c) + 0.5) * e3 * 0.1;
  std::uint16_t a = 0, b = 0;
  // Both words are checked before either output is written, so a failure leaves word1 and word2 as
  // they were.
  if (!ToWord(c + 0.5, a) || !ToWord(second, b)) return false;
  word1 = a;
  word2 = b;
  return true;
}

// --- the dialog -------------------------------------------------------------------------

CLoggerCalEntryDialog::CLoggerCalEntryDialog(const ConnectionJob* job, CLoggerSession* session, ui::Window* parent)
    : ui::Dialog(RegisteredTemplate(), parent), job_(std::make_unique<ConnectionJob>(*job)), session_(session) {
  // The job is copied into job_, so the caller's job must not be null, though it need not outlive
  // the dialog. The session may be null; then no channel is enabled and OnInitDialog cancels.
  if (session_) session_->SetType(job_->loggerType, 0, 0);
}

CLoggerCalEntryDialog::~CLoggerCalEntryDialog() = default;

float CLoggerCalEntryDialog::value(int row, int n) const {
  const auto k = static_cast<std::size_t>(row);
  // Any n other than 1 or 2 reads the third value, and row is not range-checked here.
  return n == 1 ? value1_[k] : n == 2 ? value2_[k] : value3_[k];
}

void CLoggerCalEntryDialog::SetValues(int row, float v1, float v2, float v3, bool check) {
  const auto k = static_cast<std::size_t>(row);
  value1_[k] = v1;
  value2_[k] = v2;
  value3_[k] = v3;
  checked_[k] = check ? 1 : 0;
}

int CLoggerCalEntryDialog::ComputeCalibrationWords(int row, std::uint16_t w0, std::uint16_t w1, std::uint16_t w2,
                                                   std::uint16_t w3, std::uint16_t& word1,
                                                   std::uint16_t& word2) const {
  // checked_ reflects the check boxes only as of the last UpdateOkButton or OnOK, so the result
  // depends on when this is called.
  if (row < 0 || row >= kRows || !checked(row)) return 0;
  const auto k = static_cast<std::size_t>(row);
  return CalibrationWordsFor(value1_[k], value2_[k], value3_[k], {w0, w1, w2, w3}, false, word1, word2) ? 1 : 0;
}

int CLoggerCalEntryDialog::ComputeCalibrationWordsSigned(int row, std::uint16_t w0, std::uint16_t w1,
                                                         std::uint16_t w2, std::uint16_t w3, std::uint16_t& word1,
                                                         std::uint16_t& word2) const {
  if (row < 0 || row >= kRows || !checked(row)) return 0;
  const auto k = static_cast<std::size_t>(row);
  return CalibrationWordsFor(value1_[k], value2_[k], value3_[k], {w0, w1, w2, w3}, true, word1, word2) ? 1 : 0;
}

void CLoggerCalEntryDialog::DoDataExchange(ui::DataExchange& dx) {
  for (int k = 0; k < kRows; ++k) {
    const auto i = static_cast<std::size_t>(k);
    dx.Text(kValue1 + k, value1_[i]);
    // The second and third value edits of each row sit in interleaved pairs: row 0 uses 7283 and
    // 7284, and row 1 uses 7285 and 7286.
    dx.Text(kValue2 + 2 * k, value2_[i]);
    dx.Text(kValue3 + 2 * k, value3_[i]);
  }
}

bool CLoggerCalEntryDialog::OnInitDialog() {
  // The flag stops OnCommand from ticking rows while the base initialisation fills the edits with
  // the stored values.
  initialising_ = true;
  const bool focus = ui::Dialog::OnInitDialog();
  SetWindowText(WordText(kCaption));
  SetDlgItemText(ui::IDOK, WordText(kTextOk));
  SetDlgItemText(ui::IDCANCEL, WordText(kTextCancel));
  const int type = job_->loggerType;
  const std::uint8_t* block = session_ ? session_->GetWorkingImage().blockArea : nullptr;
  const BlockSpan span = block ? BlockSpan(block, sizeof session_->GetWorkingImage().blockArea) : BlockSpan();
  CChannelSeriesWriter writer;
  int analogue = 0;
  for (int k = 0; k < kRows; ++k) {
    const int ids[] = {kCheck + k,         kValue1 + k,    kValue2 + 2 * k, kValue3 + 2 * k,
                       kOpenLabels[k],     kCloseLabels[k]};
    // Rows at or above the job's channel count are hidden along with all six of their controls.
    const bool shown = k < job_->channelCount;
    bool enabled = false;
    if (shown) {
      SetDlgItemText(kCheck + k, text::FormatChecked(WordText(kChannelLabel), k + 1));
      const int c = block ? writer.GetChannelInputClass(type, span, k, 0, nullptr) : -1;
      // Only input classes 0, 2 and 3 count as analogue. Without a block area the class is -1, so
      // the row stays disabled.
      enabled = c == 0 || c == 2 || c == 3;
      if (enabled) ++analogue;
    }
    for (int id : ids) {
      ui::Window* w = GetDlgItem(id);
      if (!w) continue;
      w->ShowWindow(shown ? ui::SW_SHOW : ui::SW_HIDE);
      w->EnableWindow(enabled);
    }
  }
  initialising_ = false;
  UpdateOkButton();
  if (analogue == 0) {
    ui::MessageBox(static_cast<ui::Window*>(nullptr), WordText(kTextNoAnalogue), WordText(kCaptionNoAnalogue),
                   ui::MB_OK | ui::MB_ICONWARNING);
    // The posted cancel closes the dialog once the message loop runs, after initialisation has
    // returned.
    PostMessage(ui::WM_COMMAND, ui::IDCANCEL, 0);
    return focus;
  }
  // For types 14 and 15 the logging state is not checked. For other types, if either logging state
  // reads non-zero, the user is asked whether to go on, and No closes the dialog.
  if (type != 14 && type != 15 && block &&
      (writer.GetLoggingState(span, type, 0) != 0 || writer.GetLoggingState(span, type, 1) != 0)) {
    if (ui::MessageBox(static_cast<ui::Window*>(nullptr), WordText(kTextRecording), WordText(kCaptionRecording),
                       ui::MB_YESNO | ui::MB_ICONWARNING) == ui::IDNO)
      PostMessage(ui::WM_COMMAND, ui::IDCANCEL, 0);
  }
  return focus;
}

bool CLoggerCalEntryDialog::OnCommand(int id, int code) {
  for (int k = 0; k < kRows; ++k) {
    const bool valueEdit = id == kValue1 + k || id == kValue2 + 2 * k || id == kValue3 + 2 * k;
    // Editing a row's value ticks that row's check box, but not while OnInitDialog is filling the
    // edits.
    if (valueEdit && code == ui::EN_CHANGE && !initialising_) {
      CheckDlgButton(kCheck + k, 1);
      UpdateOkButton();
    }
    if (id == kCheck + k && code == ui::BN_CLICKED) UpdateOkButton();
  }
  return ui::Dialog::OnCommand(id, code);
}

void CLoggerCalEntryDialog::UpdateOkButton() {
  bool any = false;
  for (int k = 0; k < kRows; ++k) {
    // The check boxes are the source of truth, and checked_ is copied from them on every update.
    checked_[static_cast<std::size_t>(k)] = IsDlgButtonChecked(kCheck + k) ? 1 : 0;
    any = any || checked_[static_cast<std::size_t>(k)] != 0;
  }
  if (ui::Window* ok = GetDlgItem(ui::IDOK)) ok->EnableWindow(any);
}

bool CLoggerCalEntryDialog::Ask(int textNumber, int caption) const {
  const std::string question = WordText(textNumber) + "\n\n" + WordText(kTextBoundsDetail);
  // The dialog itself owns the box, so const_cast is needed inside this const method.
  return ui::MessageBox(const_cast<CLoggerCalEntryDialog*>(this), question, WordText(caption),
                        ui::MB_YESNO | ui::MB_ICONWARNING) == ui::IDYES;
}

void CLoggerCalEntryDialog::OnOK() {
  // If the values cannot be read from the edits, the dialog stays open.
  if (!UpdateData(true)) return;
  for (int k = 0; k < kRows; ++k) checked_[static_cast<std::size_t>(k)] = IsDlgButtonChecked(kCheck + k) ? 1 : 0;
  for (int k = 0; k < kRows; ++k) {
    if (!checked(k)) continue;
    const auto i = static_cast<std::size_t>(k);
    // Each checked row's values outside the bounds ask once per row. Answering No to any question
    // keeps the dialog open with the values already stored.
    if ((value1_[i] < -1.0f || value1_[i] > 1.0f) && !Ask(kTextFirstBounds, kCaptionFirstBounds)) return;
    if ((value2_[i] < 0.2f || value2_[i] > 3.0f) && !Ask(kTextSecondBounds, kCaptionSecondBounds)) return;
  }
  EndDialog(ui::IDOK);
}
