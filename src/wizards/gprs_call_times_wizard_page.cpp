#include "wizards/gprs_call_times_wizard_page.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "common/word_text.h"
#include "params/model/block426_view.h"
#include "params/model/logger_session.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "resources/gprs_templates.h"
#include "wizards/configure_gprs_call_time_dialog.h"
#include "wizards/wizard_frame_dlg.h"

namespace {

using Image = CommsSettingsImage;
namespace field = gprs::field;

constexpr int kModeLabelText = 1276;
constexpr int kBatteryOptionText = 1512;
constexpr int kBatteryNoteText = 1513;
constexpr int kSummaryLabelText = 1327;
constexpr int kModeTexts[] = {1287, 1288, 1289, 1428};
constexpr int kEnabledText = 1072;
constexpr int kTimeText = 1073;
constexpr int kEmailText = 1286;
constexpr int kFrequencyText = 1284;
constexpr int kWindowStartText = 1306;
constexpr int kWindowEndText = 1307;
constexpr int kNormalFrequencyText = 1429;
constexpr int kAlarmFrequencyText = 1430;
constexpr int kManyCallsText = 1323;
constexpr int kCallsCaptionText = 1322;
constexpr int kNoCallsText = 1386;
constexpr int kEmptyRecordText = 1423;
constexpr int kEmptyDestinationText = 1424;
constexpr int kFillInText = 1425;
constexpr int kEmptyCaptionText = 1422;

// Page 1's option byte whose bit 0, when clear, marks the alarm frequency.
constexpr std::size_t kAlarmModeByte = 101;
// Page 3's byte for the battery option of 7141.
constexpr std::size_t kBatteryOptionByte = 248;
// Firmware 3.20 brought the alarm frequency.
constexpr int kAlarmFirmwareMajor = 3;
constexpr int kAlarmFirmwareMinor = 20;

int RegisteredTemplate() {
  resources::RegisterGprsTemplates();
  return resources::kGprsCallTimesPageTemplate;
}

using gprs::IsFtpKind;

std::string Text(const Image& image, std::size_t offset, std::size_t size) {
  return gprs::GetText(image, offset, size);
}

// Destinations d of the records are 0 and 1, the image's slots 1 and 2.
std::size_t EmailOffset(int d) { return gprs::EmailOffset(d + 1); }
std::size_t AddressOffset(int d) { return gprs::ServerAddressOffset(d + 1); }
std::size_t FolderOffset(int d) { return gprs::ServerFolderOffset(d + 1); }

}  // namespace

CGPRSCallTimesWizardPage::CGPRSCallTimesWizardPage(CWizardFrameDlg* wizard, int step, CLoggerSession* session,
                                                   CommsSettingsImage* image, ui::ImageList* images)
    : ui::Dialog(RegisteredTemplate(), wizard), wizard_(wizard), step_(step), session_(session), image_(image),
      images_(images) {}

CGPRSCallTimesWizardPage::~CGPRSCallTimesWizardPage() = default;

void CGPRSCallTimesWizardPage::DoDataExchange(ui::DataExchange& dx) {
  dx.Control(kModeCombo, modeCombo_);
  dx.Control(kList, list_);
}

bool CGPRSCallTimesWizardPage::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  SetDlgItemText(kModeLabel, WordText(kModeLabelText));
  SetDlgItemText(kBatteryOption, WordText(kBatteryOptionText));
  SetDlgItemText(kBatteryNote, WordText(kBatteryNoteText));
  InitState();
  FillModeCombo();
  BuildList();
  MapCommand(kModeCombo, ui::CBN_SELCHANGE, [this] { OnModeChanged(); });
  MapNotify(kList, ui::NM_DBLCLK, [this](const ui::Notify&, std::intptr_t&) { OnListDblClk(); });
  return true;
}

void CGPRSCallTimesWizardPage::InitState() {
  UpdateData(true);
  const std::uint8_t* b = image_->bytes;
  if (b[Image::kFrequency1] == gprs::kFrequencyUnused)
    mode_ = kCallTimes;
  else if (b[Image::kFrequency2] == gprs::kFrequencyUnused)
    mode_ = kSingleFrequency;
  else
    mode_ = kDualFrequency;
  dualAlarmOffered_ = 0;
  dualFrequencyOffered_ = 1;
  twoDestinations_ = 1;
  if (session_ && session_->IsValid()) {
    const int type = session_->GetTypeCode();
    static constexpr int kAlarmTypes[] = {12, 13, 56, 60, 65, 68};
    if (std::ranges::find(kAlarmTypes, type) != std::end(kAlarmTypes)) {
      const std::uint8_t* digits = session_->BlockArea() + block426::kFirmwareDigits;
      const int major = 10 * digits[0] + digits[1];
      const int minor = 10 * digits[2] + digits[3];
      dualAlarmOffered_ =
          major > kAlarmFirmwareMajor || (major == kAlarmFirmwareMajor && minor >= kAlarmFirmwareMinor) ? 1 : 0;
    } else if (type == 14 || type == 15) {
      dualFrequencyOffered_ = 0;
      twoDestinations_ = 0;
    }
  }
  // The alarm frequency is marked by page 1 or by the image's own flag.
  const CLoggerSession::Page* page1 = session_ ? session_->GetPage(0) : nullptr;
  if (mode_ == kDualFrequency &&
      ((page1 && ((*page1)[kAlarmModeByte] & 1u) == 0) || b[Image::kDualAlarmInUse] == 1))
    mode_ = kDualAlarmFrequency;
  CheckDlgButton(kBatteryOption, ui::BST_UNCHECKED);
  const CLoggerSession::Page* page3 = session_ ? session_->GetPage(2) : nullptr;
  if (!page3) {
    for (int id : {kBatteryNote, kBatteryOption})
      if (ui::Window* w = GetDlgItem(id)) w->ShowWindow(ui::SW_HIDE);
  } else if ((*page3)[kBatteryOptionByte] == 1) {
    CheckDlgButton(kBatteryOption, ui::BST_CHECKED);
  }
  UpdateData(false);
  WriteSummary();
}

void CGPRSCallTimesWizardPage::FillModeCombo() {
  if (!modeCombo_) return;
  modeCombo_->ResetContent();
  for (int mode = kCallTimes; mode <= kDualAlarmFrequency; ++mode) {
    if (mode == kDualFrequency && !dualFrequencyOffered_) continue;
    if (mode == kDualAlarmFrequency && !dualAlarmOffered_) continue;
    modeCombo_->InsertItem(-1, WordText(kModeTexts[mode]), -1, -1, mode);
  }
  modeCombo_->SetCurSel(-1);
  for (int i = 0; i < modeCombo_->GetCount(); ++i)
    if (modeCombo_->GetItemData(i) == mode_) modeCombo_->SetCurSel(i);
}

void CGPRSCallTimesWizardPage::WriteSummary() {
  if (!wizard_) return;
  wizard_->TrimSummary(step_);
  wizard_->AddSummaryLine(step_, WordText(kSummaryLabelText), WordText(kModeTexts[mode_]), kEnabledImage);
}

std::string CGPRSCallTimesWizardPage::FrequencyCell(std::size_t offset) {
  int i = gprs::FrequencyIndex(image_->bytes[offset]);
  if (i < 0) {
    image_->bytes[offset] = gprs::kTwelveHours;
    i = gprs::FrequencyIndex(gprs::kTwelveHours);
  }
  return gprs::FrequencyText(gprs::kFrequencies[static_cast<std::size_t>(i)]);
}

std::string CGPRSCallTimesWizardPage::DestinationCell(int d) const {
  const int kind = image_->bytes[Image::kDataDestination];
  if (IsFtpKind(kind))
    return text::Format("[%d] %s/%s", d + 1, Text(*image_, AddressOffset(d), field::kServerAddressSize).c_str(),
                        Text(*image_, FolderOffset(d), field::kServerTextSize).c_str());
  if (kind == gprs::kKindUdp)
    return text::Format("[%d] %s", d + 1, Text(*image_, AddressOffset(d), field::kServerAddressSize).c_str());
  if (mode_ == kCallTimes && kind == gprs::kKindSms) return {};
  return text::Format("[%d] %s", d + 1, Text(*image_, EmailOffset(d), field::kEmailSize).c_str());
}

void CGPRSCallTimesWizardPage::BuildList() {
  if (!list_) return;
  list_->DeleteAllItems();
  while (list_->GetColumnCount() > 0) list_->DeleteColumn(0);
  list_->SetExtendedStyle(list_->GetExtendedStyle() | ui::LVS_EX_FULLROWSELECT);
  list_->SetImageList(images_, ui::LVSIL_SMALL);
  const int u = list_->GetClientRect().Width() / 12;
  std::uint8_t* b = image_->bytes;
  const auto row = [this](int r, bool enabled, std::string first) {
    const int item = list_->InsertItem(list_->GetItemCount(), first, enabled ? kEnabledImage : kDisabledImage);
    list_->SetItemData(item, r);
    return item;
  };

  if (mode_ == kSingleFrequency || mode_ == kDualFrequency) {
    if (b[Image::kWindowStartHour] > 23) b[Image::kWindowStartHour] = 0;
    if (b[Image::kWindowEndHour] > 23) {
      b[Image::kWindowEndHour] = 0;
      if (b[Image::kWindowEndHour] == b[Image::kWindowStartHour]) b[Image::kWindowEndHour] = 12;
    }
  }
  switch (mode_) {
    case kCallTimes: {
      const int kind = b[Image::kDataDestination];
      std::string title = WordText(kEmailText);
      if (kind == gprs::kKindSms)
        title.clear();
      else if (IsFtpKind(kind))
        title = "FTP";
      else if (kind == gprs::kKindUdp)
        title = "UDP";
      list_->InsertColumn(0, WordText(kEnabledText), ui::LVCFMT_LEFT, 3 * u);
      list_->InsertColumn(1, WordText(kTimeText), ui::LVCFMT_LEFT, 4 * u);
      list_->InsertColumn(2, title, ui::LVCFMT_LEFT, 4 * u);
      for (int k = 0; k < gprs::kCallTimeRecords; ++k) {
        const gprs::CallTime call = gprs::GetCallTime(*image_, k);
        const bool enabled = gprs::IsCallEnabled(call.destination);
        const int item = row(k, enabled, text::Format("%02d", k + 1));
        list_->SetItemText(item, 1, text::Format("%02d:%02d:00", call.hour, call.minute));
        list_->SetItemText(item, 2, DestinationCell(enabled ? call.destination : 0));
      }
      break;
    }
    case kSingleFrequency: {
      list_->InsertColumn(0, WordText(kEnabledText), ui::LVCFMT_LEFT, 4 * u);
      list_->InsertColumn(1, WordText(kFrequencyText), ui::LVCFMT_LEFT, 3 * u);
      for (int r = 0; r < (twoDestinations_ ? 2 : 1); ++r) {
        const int item = row(r, RowEnabled(r), DestinationCell(r));
        list_->SetItemText(item, 1, FrequencyCell(Image::kFrequency1));
      }
      break;
    }
    case kDualFrequency: {
      const std::string frequency = WordText(kFrequencyText);
      list_->InsertColumn(0, WordText(kEnabledText), ui::LVCFMT_LEFT, 4 * u);
      list_->InsertColumn(1, text::Format("%s %d", frequency.c_str(), 1), ui::LVCFMT_LEFT, 3 * u);
      list_->InsertColumn(2, text::Format("%s %d", frequency.c_str(), 2), ui::LVCFMT_LEFT, 3 * u);
      list_->InsertColumn(3, WordText(kWindowStartText), ui::LVCFMT_LEFT, 5 * u);
      list_->InsertColumn(4, WordText(kWindowEndText), ui::LVCFMT_LEFT, 5 * u);
      for (int r = 0; r < 2; ++r) {
        const int item = row(r, RowEnabled(r), DestinationCell(r));
        list_->SetItemText(item, 1, FrequencyCell(Image::kFrequency1));
        list_->SetItemText(item, 2, FrequencyCell(Image::kFrequency2));
        list_->SetItemText(item, 3, text::Format("%02d:00", b[Image::kWindowStartHour]));
        list_->SetItemText(item, 4, text::Format("%02d:00", b[Image::kWindowEndHour]));
      }
      break;
    }
    default: {
      list_->InsertColumn(0, WordText(kEnabledText), ui::LVCFMT_LEFT, 4 * u);
      list_->InsertColumn(1, WordText(kNormalFrequencyText), ui::LVCFMT_LEFT, 3 * u);
      list_->InsertColumn(2, WordText(kAlarmFrequencyText), ui::LVCFMT_LEFT, 3 * u);
      for (int r = 0; r < 2; ++r) {
        const int item = row(r, RowEnabled(r), DestinationCell(r));
        list_->SetItemText(item, 1, FrequencyCell(Image::kFrequency1));
        list_->SetItemText(item, 2, FrequencyCell(Image::kFrequency2));
      }
      break;
    }
  }
}

void CGPRSCallTimesWizardPage::OnModeChanged() {
  UpdateData(true);
  const int item = modeCombo_ ? modeCombo_->GetCurSel() : -1;
  if (item < 0) return;
  mode_ = static_cast<int>(modeCombo_->GetItemData(item));
  WriteSummary();
  BuildList();
}

void CGPRSCallTimesWizardPage::OnListDblClk() {
  UpdateData(true);
  const int item = list_ ? list_->GetFirstSelected() : -1;
  if (item < 0) return;
  const int d = static_cast<int>(list_->GetItemData(item));
  int result = ui::IDCANCEL;
  switch (mode_) {
    case kSingleFrequency: result = CGPRSSingleFrequencyUpdateDlg(d, image_, this).DoModal(); break;
    case kDualFrequency: result = CGPRSDualFrequencyUpdateDlg(d, image_, this).DoModal(); break;
    case kDualAlarmFrequency: result = CGPRSDualAlarmFrequencyUpdateDlg(d, image_, this).DoModal(); break;
    default: result = CConfigureGPRSCallTimeDialog(image_, d, this).DoModal(); break;
  }
  if (result == ui::IDOK) BuildList();
}

bool CGPRSCallTimesWizardPage::RowEnabled(int r) const { return gprs::GetCallTime(*image_, r).destination == r; }

int CGPRSCallTimesWizardPage::CountCallsPerDay() const {
  const std::uint8_t* b = image_->bytes;
  int n = 0;
  switch (mode_) {
    case kCallTimes:
      for (int k = 0; k < gprs::kCallTimeRecords; ++k)
        if (gprs::IsCallEnabled(gprs::GetCallTime(*image_, k).destination)) ++n;
      break;
    case kDualFrequency: {
      int w = b[Image::kWindowEndHour] - b[Image::kWindowStartHour];
      if (w < 0) w += 24;
      for (int r = 0; r < 2; ++r)
        if (RowEnabled(r))
          n += (24 - w) * gprs::CallsPerDay(b[Image::kFrequency1]) / 24 +
               w * gprs::CallsPerDay(b[Image::kFrequency2]) / 24;
      break;
    }
    default:
      for (int r = 0; r < 2; ++r)
        if (RowEnabled(r)) n += gprs::CallsPerDay(b[Image::kFrequency1]);
      break;
  }
  return n;
}

int CGPRSCallTimesWizardPage::FirstEmptyDestination() const {
  const int kind = image_->bytes[Image::kDataDestination];
  const auto destinationText = [this, kind](int d) {
    if (IsFtpKind(kind))
      return Text(*image_, AddressOffset(d), field::kServerAddressSize) +
             Text(*image_, FolderOffset(d), field::kServerTextSize);
    if (kind == gprs::kKindUdp) return Text(*image_, AddressOffset(d), field::kServerAddressSize);
    return Text(*image_, EmailOffset(d), field::kEmailSize);
  };
  const auto empty = [](const std::string& s) { return text::Trim(s).empty(); };
  if (mode_ == kCallTimes) {
    for (int k = 0; k < gprs::kCallTimeRecords; ++k) {
      const int d = gprs::GetCallTime(*image_, k).destination;
      if (!gprs::IsCallEnabled(static_cast<std::uint8_t>(d))) continue;
      const std::string s = kind == gprs::kKindSms
                                ? Text(*image_, field::kSmsNumber, field::kSmsNumberSize)
                                : destinationText(d);
      if (empty(s)) return k + 1;
    }
    return 0;
  }
  for (int r = 0; r < 2; ++r)
    if (RowEnabled(r) && empty(destinationText(r))) return r + 1;
  return 0;
}

int CGPRSCallTimesWizardPage::CheckAndStore(int skip) {
  UpdateData(true);
  if (skip) return 1;
  const int n = CountCallsPerDay() * GetCallCountFactor();
  if (n > kCallsPerDayWarning)
    ui::MessageBox(this, text::FormatChecked(WordText(kManyCallsText), n, kCallsPerDayWarning),
                   WordText(kCallsCaptionText), ui::MB_OK);
  else if (n == 0)
    ui::MessageBox(this, WordText(kNoCallsText), WordText(kCallsCaptionText), ui::MB_OK | ui::MB_ICONWARNING);
  if (CLoggerSession::Page* page3 = session_ ? session_->GetPage(2) : nullptr)
    (*page3)[kBatteryOptionByte] = IsDlgButtonChecked(kBatteryOption) == ui::BST_CHECKED ? 1 : 255;

  std::uint8_t* b = image_->bytes;
  if (mode_ == kCallTimes) {
    b[Image::kFrequency1] = gprs::kFrequencyUnused;
    b[Image::kFrequency2] = gprs::kFrequencyUnused;
  } else {
    if (mode_ == kSingleFrequency) b[Image::kFrequency2] = gprs::kFrequencyUnused;
    for (int k = 2; k < static_cast<int>(Image::kCallTimeCount); ++k)
      b[gprs::CallTimeOffset(k) + 2] = gprs::kCallDisabled;
    for (int r = 0; r < 2; ++r)
      if (b[gprs::CallTimeOffset(r) + 2] != r) b[gprs::CallTimeOffset(r) + 2] = gprs::kCallDisabled;
    b[Image::kDualAlarmInUse] = mode_ == kDualAlarmFrequency ? 1 : 0;
  }
  b[Image::kDualAlarmOffered] = dualAlarmOffered_ ? 1 : 0;

  if (const int empty = FirstEmptyDestination()) {
    const std::string message =
        text::FormatChecked(WordText(mode_ == kCallTimes ? kEmptyRecordText : kEmptyDestinationText), empty) +
        "\n\n" + WordText(kFillInText);
    ui::MessageBox(this, message, WordText(kEmptyCaptionText), ui::MB_OK | ui::MB_ICONWARNING);
    return 0;
  }
  return 1;
}
