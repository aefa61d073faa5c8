/*
 * Builds the page where the series name for the download is shown and its comment is typed. On
 * init it asks the store for the location's next series base name, shows part of it and fills the
 * comment from the system settings when they say to. Each time the comment edit loses focus, the
 * frame's summary line for this page's step is written again. GetComment is the caller's check
 * before going on, since it refuses an empty comment when the settings require one.
 */
#include "wizards/file_name_wizard_page.h"

#include <utility>

#include "common/control_utils.h"
#include "common/system_settings.h"
#include "common/word_text.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/message_box.h"
#include "resources/wizard_templates.h"
#include "store/series_base_name.h"
#include "wizards/wizard_frame_dlg.h"

namespace {

constexpr int kFileText = 813;
constexpr int kCommentText = 398;
constexpr int kCommentNeededText = 1223;
constexpr int kFileImage = 19;
// "M" and the series number of a base name that ends "M%04d001".
constexpr std::size_t kBaseNameTail = 8;
// Only the first five of the eight tail characters are shown: "M" and the four series digits, so a
// name ending "M0042001" shows "M0042".
constexpr std::size_t kShownName = 5;

// Registers the templates before returning the id, because the id is used in the base
// constructor's initialiser.
int RegisteredTemplate() {
  resources::RegisterWizardTemplates();
  return resources::kFileNamePageTemplate;
}

}  // namespace

CFileNameWizardPage::CFileNameWizardPage(CWizardFrameDlg* wizard, int step, const std::string& zoneId,
                                         const std::string& locationId, std::string comment, ui::Window* parent)
    : ui::Dialog(RegisteredTemplate(), parent), wizard_(wizard), step_(step), comment_(std::move(comment)) {
  text::CopyText(zoneId_, zoneId);
  text::CopyText(locationId_, locationId);
}

void CFileNameWizardPage::DoDataExchange(ui::DataExchange& dx) {
  dx.Text(kCommentEdit, comment_, kCommentLimit);
}

bool CFileNameWizardPage::OnInitDialog() {
  int number = 0;
  std::string shown;
  // If no next name is made or the path is shorter than the tail, the field stays empty.
  // seriesPath_ keeps whatever the call left in it, and GetSeriesPath returns that.
  if (MakeNextSeriesBaseName(seriesPath_, text::FieldText(zoneId_), text::FieldText(locationId_), nullptr, number) &&
      seriesPath_.size() >= kBaseNameTail)
    shown = seriesPath_.substr(seriesPath_.size() - kBaseNameTail, kShownName);
  SetDlgItemText(kFileName, shown);
  SetDlgItemText(kFileNameLabel, WordText(kFileText));
  SetDlgItemText(kCommentLabel, WordText(kCommentText));
  // A prefilled comment from the settings replaces the one passed to the constructor. This is done
  // before UpdateData(false) pushes comment_ into the edit.
  if (const CSystemSettings* settings = GetSystemSettings())
    if (settings->Bytes()[settings_pos::kCommentPrefilled] != 0)
      comment_ = std::string(text::FieldText(
          reinterpret_cast<const char*>(settings->Bytes() + settings_pos::kDownloadComment),
          settings_pos::kDownloadCommentSize));
  UpdateData(false);
  MapCommand(kCommentEdit, ui::EN_KILLFOCUS, [this] { WriteSummary(); });
  WriteSummary();
  return true;
}

void CFileNameWizardPage::WriteSummary() {
  // Pulls the edit into comment_ first, so the summary shows what is typed now. The summary is
  // trimmed at this page's step before its line is added.
  UpdateData(true);
  if (!wizard_) return;
  wizard_->TrimSummary(step_);
  wizard_->AddSummaryLine(step_, WordText(kFileText), GetDlgItemText(kFileName) + " " + comment_, kFileImage);
}

int CFileNameWizardPage::GetComment(std::string& comment) {
  // The control is only read while the window exists, so after the page is gone the last exchanged
  // comment is returned.
  if (IsWindow()) UpdateData(true);
  comment = comment_;
  const CSystemSettings* settings = GetSystemSettings();
  // Without settings, or when no comment is required, the comment comes back untrimmed with 1.
  // Otherwise it is trimmed, and a blank one gives an error box and 0.
  if (!settings || settings->Bytes()[settings_pos::kCommentRequired] == 0) return 1;
  comment = text::Trim(comment);
  if (comment.empty()) {
    ui::MessageBox(this, WordText(kCommentNeededText), kErrorCaption, ui::MB_OK | ui::MB_ICONERROR);
    return 0;
  }
  return 1;
}
