/*
 * Runs the upload wizard on top of CLoggerWizardDlg. CreatePage builds the page for the top step;
 * GetNextStep reads that page's values back into the dialog's fields and picks the next step.
 * Steps not named here fall through to CreateTypePage and GetTypeNextStep. The fields are shared
 * across steps: the zone and location ids, the location's connection kind, sub mode, baud and
 * numbers, the mobile number and the autocall settings. They are filled from the connection job
 * first and then overwritten by LoadLocationRecord once an identity is known. Link, firmware and
 * program runs go through a replaceable static set of service callbacks.
 */
#include "wizards/upload_wizard_dlg.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

#include "common/connection_job.h"
#include "common/control_utils.h"
#include "common/logger_type_table.h"
#include "common/system_settings.h"
#include "common/word_text.h"
#include "comms_dialogs/firmware_check.h"
#include "params/model/logger_session.h"
#include "params/model/parameter_files.h"
#include "platform/process.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/message_box.h"
#include "resources/gprs_templates.h"
#include "resources/list_templates.h"
#include "resources/wizard_templates.h"
#include "store/channel_settings_set.h"
#include "store/location_folders.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/store_environment.h"
#include "wizards/autocall_dlg.h"
#include "wizards/call_times_wizard_page.h"
#include "wizards/combo_choice_wizard_page.h"
#include "wizards/connection_type_wizard_page.h"
#include "wizards/download_channel_pages.h"
#include "wizards/finished_upload_tests_wizard_page.h"
#include "wizards/gprs_call_times_wizard_page.h"
#include "wizards/gprs_email_address_wizard_page.h"
#include "wizards/gprs_network_wizard_page.h"
#include "wizards/location_wizard_page.h"
#include "wizards/logger_id_write.h"
#include "wizards/logger_identity_wizard_page.h"
#include "wizards/logger_type_wizard_page.h"
#include "wizards/message_wizard_page.h"
#include "wizards/name_entry_wizard_page.h"
#include "wizards/record_times_wizard_page.h"
#include "wizards/sample_interval_wizard_page.h"
#include "wizards/stored_logger_wizard_page.h"
#include "wizards/tel_number_wizard_page.h"

namespace {

// kRadioKind is compared against connection kinds. kIdTyped is how many typed characters of each
// id part are kept before padding.
constexpr int kRadioKind = 7;
constexpr int kIdTyped = 7;
constexpr int kZoneNameLimit = 40;
constexpr int kLocationNameLimit = 50;

// A function-local static built from the defaults on first use. SetUploadWizardServices replaces
// it for all later calls, including the checkFirmware call at the connect step.
UploadWizardServices& Services() {
  static UploadWizardServices services = DefaultUploadWizardServices();
  return services;
}

// A string shorter than n is returned whole. For example, "ABCDEFGHI" cut to 7 gives "ABCDEFG".
std::string Cut(const std::string& s, std::size_t n) {
  return s.substr(0, std::min(s.size(), n));
}

// The store environment gives the lengths, and system settings, when present, may then change
// them.
void IdPartLengths(int& part1, int& part2) {
  const StoreEnvironment& env = CurrentStoreEnvironment();
  part1 = env.idPart1Length;
  part2 = env.idPart2Length;
  if (const CSystemSettings* s = GetSystemSettings()) s->GetIdPartLengths(part1, part2);
}

}  // namespace

// The three link runners are taken from the download wizard's defaults. runProgram discards the
// exit code and returns only RunAndWait's result.
UploadWizardServices DefaultUploadWizardServices() {
  const DownloadWizardServices links = DefaultDownloadWizardServices();
  UploadWizardServices s;
  s.runLoggerLink = links.runLoggerLink;
  s.runChirpList = links.runChirpList;
  s.runTransceiver = links.runTransceiver;
  s.checkFirmware = [](const ConnectionJob& job, const ParameterImage& working, ui::Window* parent) {
    return CheckLoggerFirmware(job, working, parent);
  };
  s.runSession = RunFamilySession;
  s.runProgram = [](const std::vector<std::string>& argv) {
    int exitCode = 0;
    return platform::process::RunAndWait(argv, exitCode);
  };
  return s;
}

void SetUploadWizardServices(UploadWizardServices services) {
  Services() = std::move(services);
}

const UploadWizardServices& GetUploadWizardServices() {
  return Services();
}

// meterData_ gets one zeroed entry per channel before the job is read, so a location with no
// record leaves zeros.
CUploadWizardDlg::CUploadWizardDlg(ConnectionJob* job, ui::ImageList* images, COfficeNameTable* officeNames,
                                   int startAtConnect, CLoggerSession* session, ui::Window* parent)
    : CLoggerWizardDlg(WordText(1035), kFinishedStep, job, images, officeNames, startAtConnect, session, parent),
      meterData_(kChannels) {
  for (auto& m : meterData_) m.fill(0);
  LoadConnectionJob();
}

CUploadWizardDlg::~CUploadWizardDlg() {
  DestroyPages();
}

// Autocall is reset even when the job holds no connection. Otherwise the location's connection
// fields start as copies of the job's.
void CUploadWizardDlg::LoadConnectionJob() {
  autocall_ = 0;
  autocallTime_ = 0;
  if (!ReadJobConnection()) return;
  locationKind_ = kind_;
  locationSubMode_ = subMode_;
  locationBaud_ = baudIndex_;
  dataNumber_ = firstNumber_;
  locationSecond_ = secondNumber_;
}

// The job's type wins over type_. GetNextStep copies type_ into the job after the type step.
int CUploadWizardDlg::JobType() const {
  return job_ ? job_->loggerType : type_;
}

const UploadFamilyRow* CUploadWizardDlg::Row() const {
  return UploadFamilyOf(JobType());
}

// A negative result means the type has no default, and the current kind is kept.
void CUploadWizardDlg::SetDefaultConnectionKind() {
  const int kind = DefaultConnectionKind(JobType());
  if (kind >= 0) locationKind_ = static_cast<std::uint8_t>(kind);
}

// The listed types default autocall off; every other type defaults it on.
int CUploadWizardDlg::GetAutocallDefault(int type) {
  switch (type) {
    case 4:
    case 5:
    case 6:
    case 11:
    case 14:
    case 15:
    case 49:
    case 53:
    case 66:
    case 71:
      return 0;
    default:
      return 1;
  }
}

// The key is the zone id followed directly by the location id. Only a successful read (0) replaces
// the name, connection, numbers, autocall, meter data and serial text. A missing record keeps the
// earlier values, but the spare settings stay freed.
void CUploadWizardDlg::LoadLocationRecord() {
  const StoreEnvironment& env = CurrentStoreEnvironment();
  CLocationTable locations(env);
  locations.Open(env.dataFolder, false);
  if (session_) session_->FreeSpareSettings();
  const std::string key = text::Format("%s%s", zoneId_.c_str(), locationId_.c_str());
  auto record = std::make_unique<LocationRecord>();
  if (locations.Read(key, *record) == 0) {
    LocationView view(*record);
    locationName_ = std::string(view.Name());
    locationBaud_ = view.BaudIndex();
    locationKind_ = view.ConnectionKind();
    dataNumber_ = std::string(view.DataNumber());
    locationSecond_ = std::string(view.SecondNumber());
    mobileNumber_ = std::string(view.MobileNumber());
    locationSubMode_ = view.SubMode();
    // Only a MarkChanges value of exactly 1 turns autocall on.
    autocall_ = view.MarkChanges() == 1 ? 1 : 0;
    autocallTime_ = view.MarkFromTime();
    for (int k = 0; k < kChannels; ++k)
      std::memcpy(
          meterData_[static_cast<std::size_t>(k)].data(),
          view.data() + location_record::kChannelEntries166 + location_record::kChannelEntry166Size * k,
          kMeterDataSize);
    serialText_ = std::string(view.SerialNumber());
    if (session_) {
      session_->GetChannelSettings().LoadFromLocation(zoneId_.c_str(), locationId_.c_str(), record.get());
      session_->LoadSpareSettings(key.c_str(), view.LoggerType());
    }
  }
  locations.Close();
  // Runs after the record is read, so a type with a default connection kind overrides the kind the
  // record held.
  SetDefaultConnectionKind();
  if (session_) {
    // A non-empty serial text in the comms settings replaces the mobile number taken from the
    // record.
    const std::string_view held = text::FieldText(
        reinterpret_cast<const char*>(session_->GetCommsSettings().bytes + CommsSettingsImage::kSerialText),
        CommsSettingsImage::kSerialTextSize + 1);
    if (!held.empty()) mobileNumber_ = std::string(held);
  }
  // Snapshot compared at the mobile-number step to decide whether to ask about a changed SIM.
  loadedMobile_ = mobileNumber_;
}

void CUploadWizardDlg::DestroyPages() {
  DisposePage(typePage_);
  DisposeSharedPages();
  DisposePage(storedZonePage_);
  DisposePage(locationPage_);
  DisposePage(zoneIdentityPage_);
  DisposePage(locationNamePage_);
  DisposePage(readyPage_);
  DisposePage(finishedPage_);
  DisposePage(telNumbersPage_);
  DisposePage(callTimesPage_);
  DisposePage(powerWindowsPage_);
  DisposePage(gprsDestinationPage_);
  DisposePage(gprsCallTimesPage_);
  DisposePage(gprsNetworkPage_);
  DisposePage(intervalPage_);
  DisposePage(autocallPage_);
  DisposePage(recordTimesPage_);
  DisposePage(rateListPage_);
  DisposePage(sampleRatePage_);
}

// Only the finished step with its page built can refuse the cancel, through the page's
// ConfirmLeave.
bool CUploadWizardDlg::CanCancel() {
  if (GetTopStep() == kFinishedStep && finishedPage_) return finishedPage_->ConfirmLeave() != 0;
  return true;
}

// The id part lengths bound the zone and location identity pages. idText gives "" when there is no
// session or no string.
ui::Dialog* CUploadWizardDlg::CreatePage(int& templateId, std::string& header, std::string& option) {
  const int step = GetTopStep();
  ui::Dialog* page = nullptr;
  int part1 = 0;
  int part2 = 0;
  IdPartLengths(part1, part2);
  auto idText = [this](int index) -> std::string {
    const char* s = session_ ? session_->GetIdString(index) : nullptr;
    return s ? s : "";
  };
  switch (step) {
    case kTypeStep:
      typePage_ = std::make_unique<CLoggerTypeWizardPage>(this, step, type_, job_, hostImages_, officeNames_,
                                                          session_);
      typePage_->SetJobLoaded([this] { LoadConnectionJob(); });
      page = typePage_.get();
      templateId = resources::kComboChoicePageTemplate;
      header = WordText(304);
      option = text::FormatChecked(WordText(1205), WordText(722));
      break;
    case kConnectionStep:
      page = CreateConnectionPage(step, templateId, header, option);
      break;
    case kNumberStep:
    case kDataNumberStep:
    // All three number steps share numberPage_. The number step shows the job's connection
    // numbers, with the second shown for sub modes 1 and 2. The data step shows the location's
    // numbers under the same rule on the location sub mode. The mobile step never shows a second
    // number.
    case kMobileNumberStep: {
      std::string first = firstNumber_;
      std::string second = secondNumber_;
      int showSecond = subMode_ == 1 || subMode_ == 2;
      int optionText = 1041;
      if (step == kDataNumberStep) {
        first = dataNumber_;
        second = locationSecond_;
        showSecond = locationSubMode_ == 1 || locationSubMode_ == 2;
        optionText = 1057;
      } else if (step == kMobileNumberStep) {
        first = mobileNumber_;
        second = locationSecond_;
        showSecond = 0;
        optionText = 1047;
      }
      numberPage_ = std::make_unique<CTelNumberWizardPage>(this, step, first, second, showSecond, this);
      page = numberPage_.get();
      templateId = resources::kTelNumberPageTemplate;
      header = WordText(476);
      option = WordText(optionText);
      break;
    }
    case kConnectStep:
      page = CreateConnectPage(step, 1038, templateId, header, option);
      break;
    case kIdentityStep:
      page = CreateIdentityPage(step, templateId, header, option);
      break;
    case kStoredZoneStep:
      storedZonePage_ = std::make_unique<CStoredLoggerWizardPage>(this, step, idText(0));
      page = storedZonePage_.get();
      templateId = resources::kComboChoicePageTemplate;
      header = WordText(121);
      option = WordText(1045);
      break;
    // This page and the location name page are built with the step of the choice page before them,
    // not their own step.
    case kZoneIdentityStep:
      zoneIdentityPage_ =
          std::make_unique<CIdentityWizardPage>(this, kStoredZoneStep, zoneId_, part1, kZoneNameLimit);
      page = zoneIdentityPage_.get();
      templateId = resources::kNameEntryPageTemplate;
      header = WordText(1064);
      option = WordText(1101);
      break;
    case kLocationStep:
      locationPage_ = std::make_unique<CLocationWizardPage>(this, step, zoneId_, idText(2), type_);
      page = locationPage_.get();
      templateId = resources::kComboChoicePageTemplate;
      header = WordText(128);
      option = WordText(1046);
      break;
    case kLocationNameStep:
      locationNamePage_ = std::make_unique<CNameWizardPage>(this, kLocationStep, locationId_, part2,
                                                            kLocationNameLimit, type_);
      page = locationNamePage_.get();
      templateId = resources::kNameEntryPageTemplate;
      header = WordText(1065);
      option = WordText(1102);
      break;
    case kLocationConnectionStep:
      connectionPage_ = std::make_unique<CConnectionTypeWizardPage>(
          this, step, type_, locationKind_, locationSubMode_, 1, 1, locationBaud_, this);
      page = connectionPage_.get();
      templateId = resources::kConnectionTypePageTemplate;
      header = WordText(478);
      option = WordText(1055);
      break;
    // autocall_ is set to the type's default every time the page is built, replacing the value
    // loaded from the record. The call time keeps the loaded value.
    case kAutocallStep:
      autocall_ = GetAutocallDefault(JobType());
      autocallPage_ = std::make_unique<CAutocallDlg>(this, step, static_cast<std::uint32_t>(autocallTime_),
                                                     autocall_, this);
      page = autocallPage_.get();
      templateId = resources::kAutocallPageTemplate;
      header = WordText(1063);
      option = WordText(1054);
      break;
    case kReadyStep:
      readyPage_ = std::make_unique<CUploadReadyWizardPage>(this);
      page = readyPage_.get();
      templateId = resources::kMessagePageTemplate;
      header = WordText(1066);
      option = WordText(1052);
      break;
    case kFinishedStep:
      finishedPage_ = std::make_unique<CFinishedUploadTestsWizardPage>(job_, session_, mobileNumber_, this);
      page = finishedPage_.get();
      templateId = resources::kFinishedUploadTestsPageTemplate;
      header = WordText(1067);
      option = WordText(1053);
      break;
    default:
      page = CreateTypePage(step, templateId, header, option);
      break;
  }
  // Buttons are set for every step, including those built by the base-class helpers.
  SetButtons(step);
  return page;
}

int CUploadWizardDlg::GetNextStep(int step) {
  switch (step) {
    // -1 is the step before the first, so the wizard starts at the type step.
    case -1:
      return kTypeStep;
    case kTypeStep:
      if (typePage_) type_ = static_cast<std::uint8_t>(typePage_->GetLoggerType());
      if (job_) job_->loggerType = type_;
      return kConnectionStep;
    // The location's connection fields follow whatever the connection page chose.
    case kConnectionStep: {
      const int next = StepAfterConnection();
      locationKind_ = kind_;
      locationSubMode_ = subMode_;
      locationBaud_ = baudIndex_;
      return next;
    }
    case kNumberStep:
      ReadNumberPage();
      dataNumber_ = firstNumber_;
      locationSecond_ = secondNumber_;
      return kConnectStep;
    case kConnectStep: {
      // The wizard stays on the connect step until the link run returns exactly 1.
      if (RunLinkSession() != 1) return kConnectStep;
      // Once per link: a refused id or a Previous to step 5 does not offer
      // the loader again. A firmware update re-programs before any page.
      if (firmwareChecked_) return kIdentityStep;
      firmwareChecked_ = 1;
      // Radio links skip the check. A result of 1 reprograms the logger and clears
      // firmwareChecked_, so the check runs again after the next successful link.
      if (kind_ != kRadioKind && job_ && session_ && Services().checkFirmware &&
          Services().checkFirmware(*job_, session_->GetWorkingImage(), this) == 1) {
        ReprogramWithRetry();
        firmwareChecked_ = 0;
        return kConnectStep;
      }
      return kIdentityStep;
    }
    case kIdentityStep:
      return LeaveIdentity();
    case kStoredZoneStep:
      if (storedZonePage_) {
        // Choice data 1 is kUnknownZone, which leads to the zone identity step. Without a page,
        // newZone_ keeps its earlier value.
        newZone_ = storedZonePage_->GetChoiceData() == 1 ? 1 : 0;
        zoneId_ = storedZonePage_->GetZoneId();
      }
      return newZone_ ? kZoneIdentityStep : kLocationStep;
    case kZoneIdentityStep:
      if (zoneIdentityPage_) {
        zoneId_ = zoneIdentityPage_->GetPaddedIdentity();
        zoneName_ = zoneIdentityPage_->GetName();
      }
      return kLocationStep;
    case kLocationStep:
      if (locationPage_) {
        newLocation_ = locationPage_->GetChoice() == CLocationWizardPage::kNewLocation ? 1 : 0;
        locationId_ = locationPage_->GetLocationId();
      }
      // A new location gets its name before the record is looked up. An existing one loads at
      // once.
      if (newLocation_) return kLocationNameStep;
      LoadLocationRecord();
      return GetTypeNextStep(step);
    case kLocationNameStep:
      if (locationNamePage_) {
        locationId_ = locationNamePage_->GetLocationText();
        locationName_ = locationNamePage_->GetName();
      }
      LoadLocationRecord();
      return GetTypeNextStep(step);
    case kLocationConnectionStep:
      if (connectionPage_) {
        locationKind_ = static_cast<std::uint8_t>(connectionPage_->GetConnectionKind());
        locationSubMode_ = static_cast<std::uint8_t>(connectionPage_->GetSubMode());
        locationBaud_ = static_cast<std::uint8_t>(connectionPage_->GetBaudIndex());
      }
      return GetTypeNextStep(step);
    case kDataNumberStep:
      if (numberPage_) {
        dataNumber_ = numberPage_->GetTelNumber();
        locationSecond_ = numberPage_->GetPagerNumber();
      }
      return GetTypeNextStep(step);
    case kMobileNumberStep:
      if (numberPage_) mobileNumber_ = numberPage_->GetTelNumber();
      // Asks only when the number differs from the one loaded. Yes sets simChanged_; No leaves it
      // as it was.
      if (mobileNumber_ != loadedMobile_) {
        const std::string question = WordText(1420) + "\n\n" + WordText(1421);
        if (ui::MessageBox(this, question, WordText(1420), ui::MB_YESNO) == ui::IDYES) simChanged_ = 1;
      }
      return GetTypeNextStep(step);
    case kAutocallStep:
      if (autocallPage_) {
        autocall_ = autocallPage_->IsEnabled();
        autocallTime_ = static_cast<std::int32_t>(autocallPage_->GetCallTime());
      }
      return GetTypeNextStep(step);
    case kFinishedStep:
      return kFinishedStep;
    default:
      return GetTypeNextStep(step);
  }
}

// Each typed part is cut to 7 characters and left-padded with underscores to its part length. The
// result goes back into the identity page. A form refused by CheckLoggerIdForm shows message 1201
// for types 3 and 50 (1202 otherwise) and keeps the wizard on the identity step.
int CUploadWizardDlg::LeaveIdentity() {
  int part1 = 0;
  int part2 = 0;
  IdPartLengths(part1, part2);
  if (identityPage_) {
    std::string zone = Cut(identityPage_->GetZoneId(), kIdTyped);
    std::string location = Cut(identityPage_->GetLocationId(), kIdTyped);
    PadLeftWithUnderscores(zone, zoneId_, part1);
    PadLeftWithUnderscores(location, locationId_, part2);
    identityPage_->SetIdentity(zoneId_, locationId_);
  }
  std::string pattern;
  const int type = JobType();
  if (CheckLoggerIdForm(type, zoneId_.c_str(), locationId_.c_str(), pattern) != 1) {
    ShowErrorBox(this, WordText(type == 3 || type == 50 ? 1201 : 1202), zoneId_, locationId_, pattern);
    return kIdentityStep;
  }
  LoadLocationRecord();
  // Taken after LoadLocationRecord, so the names on the identity page replace the ones the record
  // held.
  if (identityPage_) {
    zoneName_ = identityPage_->GetZoneName();
    locationName_ = identityPage_->GetLocationName();
  }
  return GetTypeNextStep(kIdentityStep);
}

int CUploadWizardDlg::RunLinkSession() {
  // Returns 0 without a job or session. The connection is written into the job with the rate
  // before either link runs.
  if (!job_ || !session_) return 0;
  WriteConnectionIntoJob(true);
  DownloadLinkOutcome link;
  if (kind_ == kRadioKind) return RunRadioLink(Services().runChirpList, Services().runTransceiver, link) ? 1 : 0;
  if (!RunCableLink(Services().runLoggerLink, link)) return 0;
  // When the link reports a line speed, the job's baud index is copied into both the link and the
  // location baud.
  if (link.lineSpeed) {
    baudIndex_ = job_->baudIndex;
    locationBaud_ = job_->baudIndex;
  }
  // The job takes the type the block tells for types 11 and 66.
  job_->loggerType = type_;
  return 1;
}

void CUploadWizardDlg::WriteConnectionIntoJob(bool withRate) {
  // The type-71 session always uses the port kept for the cable.
  const UploadFamilyRow* row = Row();
  WriteJobConnection(row && row->family == UploadFamily::I ? 1 : kind_, withRate);
}

bool CUploadWizardDlg::ConfirmStartDate(std::int32_t startTime) {
  const CSystemSettings* settings = GetSystemSettings();
  const std::int64_t now = settings ? settings->NowWithDaylight(nullptr) : 0;
  // Integer division truncates toward zero, so a start less than a full day ahead returns true
  // without asking. A start 1.5 days ahead gives 1 and asks. Without system settings, now is 0.
  const std::int64_t days = (static_cast<std::int64_t>(startTime) - now) / 86400;
  if (days <= 0) return true;
  const std::string question = text::FormatChecked(WordText(1456), static_cast<int>(days));
  return ui::MessageBox(this, question, WordText(1447), ui::MB_YESNO | ui::MB_ICONWARNING) == ui::IDYES;
}

// Replaces the mobile number with text taken from the working block, read in its radio form when
// the location's kind is the radio kind.
void CUploadWizardDlg::SetIdentityNumber() {
  if (!session_) return;
  const std::uint8_t* block = session_->GetWorkingImage().blockArea;
  mobileNumber_ = IdentityNumberText(block, locationKind_ == kRadioKind);
}
