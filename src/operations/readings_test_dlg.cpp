/*
 * Runs the logger's readings test, or fetches its last result, as a one-step communications
 * session; the choice depends on whether the job's action code is the result action.
 * AddProtocolSteps writes that single step and starts a one-second countdown timer. BeforeStep
 * sends the matching command and stamps when the step began, and OnTimer shows what remains of the
 * engine's step timeout from that stamp. Received text is kept as a short tail, so the first "Min:
 * " can shorten the timeout. When the step runs, the decoded file is read line by line and each
 * cleaned line containing "Min:" becomes a list row.
 */
#include "operations/readings_test_dlg.h"

#include <cstdlib>
#include <cstring>

#include "common/connection_job.h"
#include "common/retry_stdio_file.h"
#include "common/system_settings.h"
#include "common/word_text.h"
#include "comms/segmented_progress_ctrl.h"
#include "comms_dialogs/comms_dialog_parts.h"
#include "params/model/logger_session.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/list_view.h"

namespace {

constexpr int kCaptionResult = 1358;
constexpr int kCaptionTest = 1355;
constexpr int kStatusTest = 1361;
constexpr int kStatusResult = 1362;
constexpr int kHeadSite = 1359;
constexpr int kHeadMin = 383;
constexpr int kHeadMax = 384;
constexpr int kHeadAve = 385;
constexpr int kTextClose = 1;

// The two script codes; which one is used is decided by whether the action code equals
// kResultAction.
constexpr std::int32_t kRunTest = 36;
constexpr std::int32_t kLastResult = 37;
constexpr std::uint8_t kResultAction = 12;

}  // namespace

namespace readings_test {

// strtol starts right after the label and skips leading spaces: for "Site A Min: 12 Max: 40" with
// "Max:" it gives 40, and a label followed by no digits gives 0.
int NumberAfter(const std::string& line, const char* label) {
  const std::size_t at = line.find(label);
  if (at == std::string::npos) return 0;
  return static_cast<int>(std::strtol(line.c_str() + at + std::strlen(label), nullptr, 10));
}

std::string CleanLine(const std::string& raw) {
  std::string out;
  for (char c : raw) {
    // The first byte with its top bit set ends the line there, even in mid-text.
    if (static_cast<unsigned char>(c) & 0x80u) break;
    if (c == '#') continue;
    // White space is dropped only while out is still empty; spaces later in the line stay.
    if (out.empty() && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) continue;
    out += c;
  }
  while (!out.empty() && (out.back() == '\r' || out.back() == '\n')) out.pop_back();
  return out;
}

}  // namespace readings_test

// The caption is chosen from the caller's job before it is copied into job_; a null session skips
// SetType.
CReadingsTestDlg::CReadingsTestDlg(const ConnectionJob* job, CLoggerSession* session, ui::Window* parent)
    : CCommsBatteryProgressDlg(WordText(job->actionCode == kResultAction ? kCaptionResult : kCaptionTest).c_str(),
                               job, parent),
      job_(std::make_unique<ConnectionJob>(*job)),
      session_(session) {
  if (session_) session_->SetType(job_->loggerType, 0, 0);
}

CReadingsTestDlg::~CReadingsTestDlg() = default;

int CReadingsTestDlg::StatusTextNumber() const {
  return job_->actionCode == kResultAction ? kStatusResult : kStatusTest;
}

void CReadingsTestDlg::PrepareControls() {
  auto* list = Item<ui::ListView>(kList);
  if (!list) return;
  // Widths in twelfths of the client width: site 4, and min, max and average 2.5 each; at 480 px
  // that gives w = 40, a 160 px site column and 100 px for each of the others.
  const double w = list->GetClientRect().Width() / 12;
  const int narrow = static_cast<int>(2.5 * w);
  list->InsertColumn(0, WordText(kHeadSite), ui::LVCFMT_LEFT, static_cast<int>(4 * w));
  list->InsertColumn(1, WordText(kHeadMin), ui::LVCFMT_LEFT, narrow);
  list->InsertColumn(2, WordText(kHeadMax), ui::LVCFMT_LEFT, narrow);
  list->InsertColumn(3, WordText(kHeadAve), ui::LVCFMT_LEFT, narrow);
}

void CReadingsTestDlg::OnCancelRequested() {
  // A position outside the script counts as code 0, so no escapes are sent.
  const std::int32_t code = position_ >= 0 && position_ < kScriptLength ? script_[static_cast<std::size_t>(position_)] : 0;
  // Escapes go only while one of the two test steps is running.
  if ((code == kRunTest || code == kLastResult) && commsWindow()) commsWindow()->SendEscapes();
}

int CReadingsTestDlg::AddProtocolSteps(int index) {
  // Only one step is written; returning index + 1 gives the next free slot.
  script_[static_cast<std::size_t>(index)] = job_->actionCode == kResultAction ? kLastResult : kRunTest;
  // Cleared so the following BeforeStep stamps a fresh start.
  startTime_ = 0;
  SetTimer(kCountdownTimer, 1000);
  return index + 1;
}

int CReadingsTestDlg::BeforeStep() {
  const std::int32_t code = script_[static_cast<std::size_t>(position_)];
  CLoggerProtocol* engine = commsWindow();
  // A step with code 31 returns -1 before any command is sent.
  if (code == 31) return -1;
  if (code == kRunTest) {
    SetStatusText(WordText(kStatusTest));
    engine->StartNetworkTest();
  } else if (code == kLastResult) {
    SetStatusText(WordText(kStatusResult));
    engine->GetNetworkTestResult();
  } else {
    // Any other code sends nothing and leaves the start stamp alone.
    return 0;
  }
  // Only the first test step stamps the start, so the countdown runs from it.
  if (startTime_ == 0) startTime_ = CSystemSettings::GetNowStamp(nullptr, 0);
  return 0;
}

void CReadingsTestDlg::OnTextReceived(const char* text) {
  if (!text) return;
  received_ += text;
  // Only the last kKeptText characters are kept, so a "Min: " split across two chunks is still
  // found once they are joined.
  if (received_.size() > kKeptText) received_.erase(0, received_.size() - kKeptText);
  // The result has come: the rest of it follows within seconds.
  if (received_.find("Min: ") != std::string::npos && commsWindow() && commsWindow()->tickLength() > 0)
    commsWindow()->SetStepTimeout(1000 / commsWindow()->tickLength() * 5);
}

void CReadingsTestDlg::OnTimer(std::uintptr_t id) {
  if (id != kCountdownTimer) {
    CCommsBatteryProgressDlg::OnTimer(id);
    return;
  }
  // There is no countdown before a step has started or without an engine.
  if (startTime_ <= 0 || !commsWindow()) return;
  const std::int64_t left =
      commsWindow()->stepTimeout() / 10 + startTime_ - CSystemSettings::GetNowStamp(nullptr, 0);
  SetStatusText(text::Format("%s (%d)", WordText(StatusTextNumber()).c_str(), static_cast<int>(left)));
}

int CReadingsTestDlg::RunProtocolStep() {
  // The step only lists the results and reports 0.
  ShowReadingsResults();
  return 0;
}

void CReadingsTestDlg::ShowReadingsResults() {
  // The countdown stops first, so it cannot overwrite the cleared status text.
  KillTimer(kCountdownTimer);
  comms_dialog::StopAnimation(*this);
  if (progress_) progress_->ResetSegments(0, nullptr);
  const std::string path = commsWindow() ? commsWindow()->CloseDecodedFile() : std::string();
  // A missing or empty file leaves the list empty, but the reset below still happens.
  if (!path.empty() && platform::files::FileSize(path) > 0) {
    CRetryStdioFile file;
    if (file.Open(path, platform::files::File::kRead | CRetryStdioFile::kText)) {
      std::string line;
      while (file.ReadString(line)) {
        const std::string clean = readings_test::CleanLine(line);
        // Only non-empty cleaned lines containing "Min:" become rows; the rest are dropped.
        if (!clean.empty() && clean.find("Min:") != std::string::npos) AddResultRow(clean);
      }
      file.Close();
    }
  }
  startTime_ = 0;
  sessionStarted_ = 0;
  SetStatusText("");
  // Cancel is relabelled with word 1, so the listed results stay until the user closes.
  SetDlgItemText(ui::IDCANCEL, WordText(kTextClose));
}

void CReadingsTestDlg::AddResultRow(const std::string& line) {
  auto* list = Item<ui::ListView>(kList);
  if (!list) return;
  // Each row is inserted at the top, so later lines sit above earlier ones. "Site A Min: 3 Max: 9
  // Ave: 5" gives "Site A ", 3, 9 and 5.
  list->InsertItem(0, line.substr(0, line.find("Min:")));
  list->SetItemText(0, 1, text::Format("%d", readings_test::NumberAfter(line, "Min:")));
  list->SetItemText(0, 2, text::Format("%d", readings_test::NumberAfter(line, "Max:")));
  list->SetItemText(0, 3, text::Format("%d", readings_test::NumberAfter(line, "Ave:")));
}
