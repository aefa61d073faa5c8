/*
 * Runs the logger type page on a combo. The offer list is built from the settings bytes, the fill
 * flag and the subclass's hook; the page's type is checked against it and the combo is filled. A
 * refused type resets the connection job and falls back to the job's type or a fixed type. Select
 * switches to the unknown-type item and moves the wizard on. Select2 takes a stored location's
 * connection and checks its type against the offer list.
 */
#include "wizards/logger_type_wizard_page.h"

#include <string>

#include "common/connection_job.h"
#include "common/host_context.h"
#include "common/logger_type_lists.h"
#include "common/logger_type_table.h"
#include "common/permission_table.h"
#include "common/system_settings.h"
#include "common/word_text.h"
#include "params/model/job_from_location.h"
#include "params/model/logger_session.h"
#include "platform/siblings/location_select.h"
#include "platform/ui/controls.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/message_box.h"
#include "wizards/wizard_frame_dlg.h"

namespace {

constexpr int kTypeText = 304;
constexpr int kSelectText = 1207;
constexpr int kFromLocationText = 790;
constexpr int kNotOfferedText = 1192;
constexpr int kNotOfferedCaption = 788;
constexpr int kPickTitle = 705;
constexpr int kFallbackType = 65;
constexpr int kResetChannelCount = 2;

// Entries of the offer list that the settings block decides.
constexpr int kSettingsEntries[] = {0,  1,  5,  6,  7,  8,  9,  11, 12, 13, 14, 25, 35, 36, 37,
                                    38, 41, 42, 44, 45, 46, 47, 49, 50, 51, 52, 53, 64, 65, 66};

void ShowButton(ui::Dialog& page, int id, int textNumber) {
  if (ui::Window* b = page.GetDlgItem(id)) {
    b->SetWindowText(WordText(textNumber));
    b->EnableWindow(true);
    b->ShowWindow(ui::SW_SHOW);
  }
}

}  // namespace

CLoggerTypeWizardPage::CLoggerTypeWizardPage(CWizardFrameDlg* wizard, int step, int typeCode, ConnectionJob* job,
                                             ui::ImageList* images, COfficeNameTable* officeNames,
                                             CLoggerSession* session)
    : CComboChoiceWizardPage(wizard, step, wizard), type_(static_cast<std::uint8_t>(typeCode)), job_(job),
      images_(images), officeNames_(officeNames), session_(session) {}

CLoggerTypeWizardPage::OfferList CLoggerTypeWizardPage::BuildOfferList(int flag) {
  OfferList list{};
  // Each listed entry comes from the settings bytes at kOfferedTypes plus its index. Without
  // settings these entries stay zero.
  if (const CSystemSettings* settings = GetSystemSettings())
    for (int i : kSettingsEntries) list[static_cast<std::size_t>(i)] = settings->Bytes()[settings_pos::kOfferedTypes + i];
  // Entries 15 to 17 are offered only for the download fill.
  for (int i : {15, 16, 17}) list[static_cast<std::size_t>(i)] = flag == kDownloadFill ? 1 : 0;
  // The subclass hook runs last, so it can override any entry set above.
  AdjustOfferedTypes(list);
  return list;
}

bool CLoggerTypeWizardPage::FillTypes(int flag) {
  const OfferList list = BuildOfferList(flag);
  // Types 14 and 15 are checked and shown as 13 and 12.
  if (type_ == 14) type_ = 13;
  if (type_ == 15) type_ = 12;
  // The unknown type is accepted even when the list does not offer it.
  bool accepted = IsLoggerTypeOffered(type_, list.data()) || type_ == kUnknownLoggerType;
  // Rows 48 to 51 are offered only for an accepted type on a download fill.
  bool offerRows48to51 = accepted && flag == kDownloadFill;
  if (!accepted) {
    ui::MessageBox(this, WordText(kNotOfferedText), WordText(kNotOfferedCaption), ui::MB_OK);
    ResetJob();
    // After the reset the page takes the job's type, or kFallbackType when there is no job. It
    // also takes kFallbackType when the job's type is not offered.
    type_ = job_ ? job_->loggerType : static_cast<std::uint8_t>(kFallbackType);
    if (!IsLoggerTypeOffered(type_, list.data())) type_ = kFallbackType;
    offerRows48to51 = false;
  }
  UpdateData(true);
  FillLoggerTypeComboEx(combo_, wizard_ ? wizard_->GetImageList() : nullptr, type_, list.data(), offerRows48to51,
                        false, false, false, true, false, false);
  // Returns whether the starting type was accepted, so callers see a refusal even though the page
  // now has a type it can use.
  return accepted;
}

void CLoggerTypeWizardPage::ResetJob() {
  if (!job_) return;
  // A direct connection with the settings' type and that type's baud index.
  InitDefaultJob(*job_, 0);
  job_->channelCount = kResetChannelCount;
  // The session gets the reset job's type as well.
  if (session_) session_->SetType(job_->loggerType, 0, 0);
}

void CLoggerTypeWizardPage::FillCombo() {
  SetDlgItemText(kLabel, WordText(kTypeText));
  FillTypes(FillFlag());
  ShowButton(*this, kSelect, kSelectText);
  ShowButton(*this, kSelect2, kFromLocationText);
}

void CLoggerTypeWizardPage::OnChoice(int index) {
  if (!combo_) return;
  // An index past the last item reads as 255: the type is then learnt from the logger.
  type_ = static_cast<std::uint8_t>(combo_->GetItemData(index));
  if (!wizard_) return;
  wizard_->TrimSummary(step_);
  wizard_->AddSummaryLine(step_, WordText(kTypeText), combo_->GetLBText(index), LoggerTypeImageIndex(type_));
}

void CLoggerTypeWizardPage::OnSelect() {
  UpdateData(true);
  if (type_ != kUnknownLoggerType && combo_) {
    // The scan ends at the first item whose data is 0. The first item whose low byte is the
    // unknown type is selected and taken as the choice.
    for (int i = 0;; ++i) {
      const std::intptr_t data = combo_->GetItemData(i);
      if (data == 0) break;
      if ((data & 0xFF) == kUnknownLoggerType) {
        combo_->SetCurSel(i);
        selected_ = combo_->GetCurSel();
        OnChoice(i);
        break;
      }
    }
  }
  // The wizard moves on whether or not such an item was found.
  if (wizard_) wizard_->OnNext();
}

bool CLoggerTypeWizardPage::PickStoredLocation() {
  LocationPick pick;
  int unused = 0;
  const CPermissionTable* rights = GetCallPermissions();
  if (!WyndrelDLLViewLocationSelect(this, GetHostContext(), rights ? rights->GetTable() : nullptr,
                                    WordText(kPickTitle), GetSystemSettings(), images_, officeNames_, 0, &unused,
                                    &pick))
    return false;
  if (session_) {
    session_->SetIdStrings(pick.zoneKey.c_str(), pick.zoneText.c_str(), pick.locationKey.c_str(),
                           pick.locationText.c_str());
    if (job_) TakeStoredLocationConnection((pick.zoneKey + pick.locationKey).c_str(), *session_, *job_);
  }
  return true;
}

void CLoggerTypeWizardPage::OnSelect2() {
  if (!PickStoredLocation()) return;
  // The callback lets the wizard take over the job now filled from the picked location.
  if (jobLoaded_) jobLoaded_();
  if (!job_) return;
  // The picked type is checked as the page's own; the job keeps the old one
  // until it is accepted.
  const std::uint8_t old = type_;
  type_ = job_->loggerType;
  job_->loggerType = old;
  // On refusal FillTypes has already reset the job.
  if (!FillTypes(FillFlag())) {
    // The wizard took the refused location's job over above; it takes the
    // reset job now, and the refused location's ids go with it.
    type_ = old;
    if (session_) session_->SetIdStrings("", "", "", "");
    if (jobLoaded_) jobLoaded_();
    return;
  }
  // The job takes the checked type, which may differ from the picked one, for example 13 for 14.
  job_->loggerType = type_;
  // The summary changes only when the combo has a selection.
  if (combo_ && combo_->GetCurSel() >= 0) {
    selected_ = combo_->GetCurSel();
    OnChoice(selected_);
  }
  if (wizard_) wizard_->OnNext();
}

void CDownloadLoggerTypeWizardPage::AdjustOfferedTypes(OfferList& list) {
  // The download page always offers entries 32, 39 and 54, whatever the settings hold.
  for (int i : {32, 39, 54}) list[static_cast<std::size_t>(i)] = 1;
}
