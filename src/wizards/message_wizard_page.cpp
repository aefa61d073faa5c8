/*
 * Builds reporting pages that show four text lines. Each page registers its dialog template before
 * the base dialog is created and fills its lines once the dialog initialises; the connect page
 * also rewrites the wizard summary for its step.
 */
#include "wizards/message_wizard_page.h"

#include "common/word_text.h"
#include "resources/wizard_templates.h"
#include "wizards/wizard_frame_dlg.h"

namespace {

constexpr char kSeparator[] = "***********************";
constexpr int kSeparatorImage = 103;

// Called in the base-class initializer so the templates are registered before the dialog uses the
// id.
int RegisteredTemplate() {
  resources::RegisterWizardTemplates();
  return resources::kMessagePageTemplate;
}

// A reporting page's lines: a word text first, a fixed text third.
struct Lines {
  int line0;
  const char* line2;
};

void ShowPageLines(CMessageWizardPage& page, const Lines& lines) {
  page.SetLine(0, WordText(lines.line0));
  page.SetLine(1, "");
  page.SetLine(2, lines.line2);
  page.SetLine(3, "");
}

void DestroyIfShown(ui::Dialog& page) {
  // A page that was never shown skips the destroy call.
  if (page.IsWindow()) page.DestroyWindow();
}

}  // namespace

CMessageWizardPage::CMessageWizardPage(CWizardFrameDlg* wizard, ui::Window* parent)
    : ui::Dialog(RegisteredTemplate(), parent), wizard_(wizard) {}

bool CMessageWizardPage::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  MapClicked(kButton, [this] { OnButton(); });
  // Called after the base initialisation so the controls exist; a subclass's override is what
  // fills them.
  ShowLines();
  return true;
}

void CMessageWizardPage::ShowLines() {
  for (int line = 0; line < kLineCount; ++line) SetLine(line, "");
}

void CMessageWizardPage::SetLine(int line, std::string_view text) {
  // Out-of-range lines are ignored; line n goes to control kFirstLine + n.
  if (line < 0 || line >= kLineCount) return;
  SetDlgItemText(kFirstLine + line, text);
}

CConnectWizardPage::CConnectWizardPage(CWizardFrameDlg* wizard, int step)
    : CMessageWizardPage(wizard, wizard), step_(step) {}
CConnectWizardPage::~CConnectWizardPage() { DestroyIfShown(*this); }

void CConnectWizardPage::ShowLines() {
  ShowPageLines(*this, {1044, ""});
  if (!wizard_) return;
  // The step's summary is trimmed before the separator line is added with the separator in both
  // columns.
  wizard_->TrimSummary(step_);
  wizard_->AddSummaryLine(step_, kSeparator, kSeparator, kSeparatorImage);
}

CSaveDataWizardPage::CSaveDataWizardPage(CWizardFrameDlg* wizard) : CMessageWizardPage(wizard, wizard) {}
CSaveDataWizardPage::~CSaveDataWizardPage() { DestroyIfShown(*this); }
void CSaveDataWizardPage::ShowLines() { ShowPageLines(*this, {1178, " "}); }

CDownloadFinishedWizardPage::CDownloadFinishedWizardPage(CWizardFrameDlg* wizard)
    : CMessageWizardPage(wizard, wizard) {}
CDownloadFinishedWizardPage::~CDownloadFinishedWizardPage() { DestroyIfShown(*this); }
void CDownloadFinishedWizardPage::ShowLines() { ShowPageLines(*this, {1183, ""}); }

CUploadReadyWizardPage::CUploadReadyWizardPage(CWizardFrameDlg* wizard) : CMessageWizardPage(wizard, wizard) {}
CUploadReadyWizardPage::~CUploadReadyWizardPage() { DestroyIfShown(*this); }
void CUploadReadyWizardPage::ShowLines() { ShowPageLines(*this, {1069, " "}); }
