// The per-type steps of the upload wizard: channel pages, closing pages and
// what each writes into the working image through a fresh view.
#include <memory>

#include "common/connection_job.h"
#include "common/word_text.h"
#include "params/model/block184_view.h"
#include "params/model/block224_view.h"
#include "params/model/block384_view.h"
#include "params/model/block224_view71.h"
#include "params/model/block426_ext_view.h"
#include "params/model/block426_view.h"
#include "params/model/block74_view.h"
#include "params/model/logger_session.h"
#include "params/model/parameter_view_factory.h"
#include "platform/text.h"
#include "platform/ui/message_box.h"
#include "resources/gprs_templates.h"
#include "resources/list_templates.h"
#include "resources/wizard_templates.h"
#include "wizards/call_times_wizard_page.h"
#include "wizards/combo_choice_wizard_page.h"
#include "wizards/download_channel_pages.h"
#include "wizards/gprs_call_times_wizard_page.h"
#include "wizards/gprs_email_address_wizard_page.h"
#include "wizards/gprs_network_wizard_page.h"
#include "wizards/logger_id_write.h"
#include "wizards/record_times_wizard_page.h"
#include "wizards/sample_interval_wizard_page.h"
#include "wizards/upload_wizard_channels.h"
#include "wizards/upload_wizard_dlg.h"

namespace {

using F = UploadFamily;
// Channel page option used instead of the row's channelOption whenever IsSmsMode holds.
constexpr int kSmsOption = 1105;
// Interval written by StepAfterChannelPage when SMS mode skips the interval page and goes straight
// to the record times.
constexpr int kFixedInterval = 900;

bool IsBlock74(F f) {
  return f == F::A || f == F::A1 || f == F::K;
}
bool IsBlock184(F f) {
  return f == F::J || f == F::J1;
}
bool IsExtended(F f) {
  return f == F::E || f == F::E60 || f == F::E65 || f == F::E67 || f == F::F || f == F::G;
}

// MakeBlock74View may return null for a type it does not know; the generic view over the same
// block is used then, so callers never get null.
std::unique_ptr<CBlock74View> View74(int type, std::uint8_t* block) {
  std::unique_ptr<CBlock74View> view = MakeBlock74View(type, block);
  return view ? std::move(view) : std::make_unique<CBlock74View>(block);
}

// Local copy of the membership test for the literal type sets in this file.
bool In(int type, std::initializer_list<int> types) {
  for (int t : types)
    if (t == type) return true;
  return false;
}

}  // namespace

// Family F is always in SMS mode; E65 and E67 only when the location kind is 3, e.g. type 65 on
// kind 1 is not.
bool CUploadWizardDlg::IsSmsMode() const {
  const UploadFamilyRow* row = Row();
  if (!row) return false;
  return row->family == F::F || ((row->family == F::E65 || row->family == F::E67) && locationKind_ == 3);
}

// Rejects any channel outside the row's count, e.g. channel 1 for family C, which has one channel.
// A fresh view is built over the working image on each call, so the answer follows the block's
// current contents; Every passes each in-range channel.
bool CUploadWizardDlg::PassesChannelTest(int channel) {
  const UploadFamilyRow* row = Row();
  if (!row || !session_ || channel < 0 || channel >= row->channels) return false;
  std::uint8_t* block = session_->GetWorkingImage().blockArea;
  switch (row->test) {
    case ChannelTest::Block74:
      return View74(JobType(), block)->IsValidChannel(channel) != 0;
    case ChannelTest::Block184:
      return CBlock184View(block).IsValidChannel(channel) != 0;
    case ChannelTest::Block384:
      return CBlock384View(block).IsChannelConfigured(channel) != 0;
    case ChannelTest::Block426Ext:
      return CBlock426ExtView(block).HasChannelSensor(channel) != 0;
    case ChannelTest::Every:
      return true;
  }
  return false;
}

// The channel must first pass the family's test; then the family's own enabled flag decides. A
// family not matched above is read through the extended view with index 0.
bool CUploadWizardDlg::ChannelLogs(int channel) {
  const UploadFamilyRow* row = Row();
  if (!PassesChannelTest(channel) || !row) return false;
  std::uint8_t* block = session_->GetWorkingImage().blockArea;
  if (IsBlock74(row->family)) return View74(JobType(), block)->IsChannelEnabled(channel) != 0;
  if (IsBlock184(row->family)) return CBlock184View(block).IsChannelEnabled(channel) != 0;
  if (row->family == F::H || row->family == F::H61) return CBlock384View(block).IsChannelLogged(channel) != 0;
  if (row->family == F::D) return CBlock426View(block).IsChannelEnabled(channel) != 0;
  return CBlock426ExtView(block).IsChannelEnabled(0, channel) != 0;
}

// Channel k owns four steps starting at kFirstChannelStep + 4k, e.g. channel 2 is step 23;
// channels past the row's count fail the test, so the scan then returns the fallback.
int CUploadWizardDlg::ChannelStepFrom(int channel, int fallback) {
  for (int k = channel; k < kChannels; ++k)
    if (PassesChannelTest(k)) return kFirstChannelStep + 4 * k;
  return fallback;
}

// The question shows the channel 1-based; only Yes lets the wizard move on past a disabled
// channel.
bool CUploadWizardDlg::ConfirmDisabledChannel(int channel) {
  const std::string question = text::FormatChecked(WordText(1448), channel + 1);
  return ui::MessageBox(this, question, WordText(1447), ui::MB_YESNO | ui::MB_ICONWARNING) == ui::IDYES;
}

// Writes the zone and location identities through the type's own view; without a session nothing
// is written.
void CUploadWizardDlg::WriteIdentity() {
  if (!session_) return;
  WriteLoggerIdThroughView(JobType(), session_->GetWorkingImage().blockArea, zoneId_, locationId_);
}

// Returns 0 when there is no row or session, and for family I, whose interval step shows a
// samples-per-second page instead.
int CUploadWizardDlg::CurrentInterval() {
  const UploadFamilyRow* row = Row();
  if (!row || !session_) return 0;
  std::uint8_t* block = session_->GetWorkingImage().blockArea;
  switch (row->family) {
    case F::A:
    case F::A1:
    case F::K: {
      auto view = View74(JobType(), block);
      // The second channel's interval is read only when channel 0 is off and channel 1 on;
      // otherwise channel 0's.
      const bool secondOnly = !view->IsChannelEnabled(0) && view->IsChannelEnabled(1);
      return view->GetChannelInterval(secondOnly ? 1 : 0);
    }
    case F::J:
    case F::J1:
      return CBlock184View(block).GetInterval();
    case F::B:
      return CBlock224PairView(block).GetInterval();
    case F::C:
      return CBlock224View(block).GetInterval();
    case F::D:
      return CBlock426View(block).GetInterval();
    case F::H:
    case F::H61:
      return CBlock384View(block).GetInterval();
    case F::I:
    case F::None:
      return 0;
    default:
      return CBlock426ExtView(block).GetInterval(0);
  }
}

void CUploadWizardDlg::WriteInterval(int seconds) {
  const UploadFamilyRow* row = Row();
  if (!row || !session_) return;
  std::uint8_t* block = session_->GetWorkingImage().blockArea;
  switch (row->family) {
    case F::A:
    case F::A1:
    case F::K: {
      auto view = View74(JobType(), block);
      // Both channels get the same value, so CurrentInterval reads it back whichever channel it
      // picks.
      view->SetChannelInterval(seconds, 0);
      view->SetChannelInterval(seconds, 1);
      break;
    }
    case F::J:
    case F::J1:
      CBlock184View(block).SetInterval(seconds);
      break;
    case F::B:
      CBlock224PairView(block).SetInterval(seconds);
      break;
    case F::C:
      CBlock224View(block).SetInterval(seconds);
      break;
    case F::D:
      CBlock426View(block).SetInterval(seconds);
      break;
    case F::H:
    case F::H61:
      CBlock384View(block).SetInterval(seconds);
      break;
    case F::I:
    case F::None:
      break;
    default:
      CBlock426ExtView(block).SetInterval(seconds, 0);
      break;
  }
}

// Times stay zeroed when there is no row or session, and for families B and C, which match no
// branch.
RecordTimes CUploadWizardDlg::ReadRecordTimes() {
  RecordTimes times{};
  const UploadFamilyRow* row = Row();
  if (!row || !session_) return times;
  std::uint8_t* block = session_->GetWorkingImage().blockArea;
  if (IsBlock74(row->family)) {
    auto view = View74(JobType(), block);
    times = {view->GetStartTime(), view->GetStopTime(), view->IsStopTimeEnabled(), view->IsCyclicMemory()};
  } else if (IsBlock184(row->family)) {
    CBlock184View view(block);
    times = {view.GetStartTime(), view.GetStopTime(), view.IsStopTimeEnabled(), view.IsCyclicMemory()};
  } else if (row->family == F::H || row->family == F::H61) {
    CBlock384View view(block);
    times = {view.GetStartTime(), view.GetStopTime(), view.IsStopTimeEnabled(), view.IsCyclicMemory()};
  } else if (row->family == F::D) {
    CBlock426View view(block);
    times = {view.GetStartTime(), view.GetStopTime(), view.IsStopTimeEnabled(), view.IsCyclicMemory()};
  } else if (row->family == F::I) {
    CBlock224View71 view(block);
    times = {view.GetStartTime(), view.GetStopTime(), view.IsStopTimeEnabled(), view.IsCyclicMemory()};
  } else if (IsExtended(row->family)) {
    CBlock426ExtView ext(block);
    CBlock426View view(block);
    // Extended loggers keep the start time and memory mode at index 0 of the extended view but the
    // stop time and its flag in the plain 426 view over the same block.
    times = {ext.GetStartTime(0), view.GetStopTime(), view.IsStopTimeEnabled(), ext.IsCyclicMemory(0)};
  }
  return times;
}

// Writes the memory mode, the stop flag, the start and then the stop time through the family's
// view, in the same split as ReadRecordTimes.
void CUploadWizardDlg::WriteRecordTimes(const RecordTimes& t) {
  const UploadFamilyRow* row = Row();
  if (!row || !session_) return;
  std::uint8_t* block = session_->GetWorkingImage().blockArea;
  // Generic lambda so one sequence serves every view type that has these four setters.
  auto write = [&t](auto& view) {
    view.SetCyclicMemory(t.memoryMode);
    view.SetStopTimeEnabled(t.stopEnabled);
    view.SetStartTime(t.startTime);
    view.SetStopTime(t.stopTime);
  };
  if (IsBlock74(row->family)) {
    write(*View74(JobType(), block));
  } else if (IsBlock184(row->family)) {
    CBlock184View view(block);
    write(view);
  } else if (row->family == F::H || row->family == F::H61) {
    CBlock384View view(block);
    write(view);
  } else if (row->family == F::D) {
    CBlock426View view(block);
    write(view);
  } else if (row->family == F::I) {
    CBlock224View71 view(block);
    write(view);
  } else if (IsExtended(row->family)) {
    // Two views over the same block, as in ReadRecordTimes: start and memory mode at index 0 of
    // the extended view, stop fields through the plain view.
    CBlock426ExtView ext(block);
    CBlock426View view(block);
    ext.SetCyclicMemory(t.memoryMode, 0);
    view.SetStopTimeEnabled(t.stopEnabled);
    ext.SetStartTime(0, t.startTime);
    view.SetStopTime(t.stopTime);
  }
}

// Decides the step after a channel page (slot 0). Returns the same step to keep the page showing,
// e.g. when the user refuses to skip a disabled channel.
int CUploadWizardDlg::StepAfterChannelPage(int step) {
  const UploadFamilyRow* row = Row();
  if (!row) return step;
  const F family = row->family;
  const int channel = StepToChannel(step);
  const int type = JobType();
  if (family == F::I) return kIntervalStep;
  // The page's values go into the working image before any test below reads the block.
  if (session_ && channelPages_[static_cast<std::size_t>(channel)])
    WriteUploadChannelPage(type, *session_, channel, *channelPages_[static_cast<std::size_t>(channel)]);
  const bool sms = IsSmsMode();
  // In SMS mode the interval page is skipped: past the last channel the wizard goes to the record
  // times instead.
  const int fallback = sms ? kRecordTimesStep : kIntervalStep;
  auto nextChannel = [&] {
    const int next = ChannelStepFrom(channel + 1, fallback);
    // Where the others go to the interval list the fixed interval applies.
    if (sms && next == kRecordTimesStep) WriteInterval(kFixedInterval);
    return next;
  };
  // Families B and C visit every channel in turn without the channel test, e.g. family B (two
  // channels) goes from channel 0 to step 19, then from channel 1 to the interval step.
  if (family == F::B || family == F::C)
    return channel + 1 < row->channels ? kFirstChannelStep + 4 * (channel + 1) : kIntervalStep;
  // Families D, H and H61 move to the next passing channel whether or not this one is enabled.
  if (family == F::D || family == F::H || family == F::H61) return nextChannel();
  bool enabled = true;
  const auto page = channelPages_[static_cast<std::size_t>(channel)].get();
  if (page) enabled = page->GetEnabled() != 0;
  // A channel left disabled needs confirmation; its calibration page is skipped and the next
  // passing channel follows.
  if (!enabled) {
    if (!ConfirmDisabledChannel(channel)) return step;
    return nextChannel();
  }
  // Rows with a calibration page go to step + 1, slot 1 of the same channel, before the next
  // channel.
  if (row->calibrationPage) return channel < row->channels ? step + 1 : kIntervalStep;
  return nextChannel();
}

// Stores the page's times first, so a refused start date keeps them in the image while the page
// stays on screen.
int CUploadWizardDlg::StepAfterRecordTimes() {
  const UploadFamilyRow* row = Row();
  if (recordTimesPage_) {
    const RecordTimes times = recordTimesPage_->GetTimes();
    WriteRecordTimes(times);
    if (!ConfirmStartDate(times.startTime)) return kRecordTimesStep;
  }
  // Family G continues with its GPRS pages; other rows with list pages go to the numbers, the rest
  // straight to the ready page.
  if (row->family == F::G) return kGprsDestinationStep;
  return row->listPages ? kNumbersStep : kReadyStep;
}

// Steps from the interval page to the ready page, each storing its page's values into the image or
// comms settings before choosing the next step; an unknown step or a family without that page
// returns the step unchanged.
int CUploadWizardDlg::ClosingStepAfter(int step) {
  const UploadFamilyRow* row = Row();
  const F family = row->family;
  const int type = JobType();
  switch (step) {
    case kIntervalStep:
      // Stores the chosen interval before any branch, so every family's interval is saved.
      if (intervalPage_) WriteInterval(intervalPage_->GetCurrentInterval());
      if (family == F::B || family == F::C) return kReadyStep;
      if (family == F::I) {
        if (rateListPage_ && session_)
          CBlock224View71(session_->GetWorkingImage().blockArea).SetSampleRate(rateListPage_->GetSamplesPerSecond());
        return kSampleRateStep;
      }
      // Only family D blocks for which IsVariantSeven holds get the sample rate page.
      if (family == F::D && session_ && CBlock426View(session_->GetWorkingImage().blockArea).IsVariantSeven())
        return kSampleRateStep;
      return kRecordTimesStep;
    case kSampleRateStep:
      if (family == F::D && sampleRatePage_ && session_)
        CBlock426View(session_->GetWorkingImage().blockArea)
            .SetOptionByte75(static_cast<std::uint8_t>(sampleRatePage_->GetSampleRate()));
      if (family == F::I && sampleRatePage_ && session_)
        CBlock224View71(session_->GetWorkingImage().blockArea).SetDataTolerance(sampleRatePage_->GetSampleRate());
      return kRecordTimesStep;
    case kRecordTimesStep:
      return StepAfterRecordTimes();
    case kGprsDestinationStep:
      if (family != F::G) return step;
      // A zero data destination byte skips the GPRS call times and network pages and goes to the
      // numbers.
      return session_ && session_->GetCommsSettings().bytes[CommsSettingsImage::kDataDestination] != 0
                 ? kGprsCallTimesStep
                 : kNumbersStep;
    case kGprsCallTimesStep:
      if (family != F::G) return step;
      // A failed CheckAndStore keeps the call times page; with no page object the step moves on.
      return !gprsCallTimesPage_ || gprsCallTimesPage_->CheckAndStore(0) ? kGprsNetworkStep
                                                                         : kGprsCallTimesStep;
    case kGprsNetworkStep:
      if (family != F::G) return step;
      if (gprsNetworkPage_) gprsNetworkPage_->StoreNetworkSettings(0);
      // Types 13, 14, 15 and 68 have no power windows page.
      return In(type, {13, 14, 15, 68}) ? kReadyStep : kPowerWindowsStep;
    case kNumbersStep:
      return kCallTimesStep;
    case kCallTimesStep:
      if (callTimesPage_) callTimesPage_->WarnIfNoCallTimes();
      // E67 and G end at the ready page; E60, E65 and F skip the power windows only for types 13
      // and 68.
      if (family == F::E67 || family == F::G) return kReadyStep;
      if (family == F::E60 || family == F::E65 || family == F::F)
        return In(type, {13, 68}) ? kReadyStep : kPowerWindowsStep;
      return kPowerWindowsStep;
    case kPowerWindowsStep:
      return kReadyStep;
    case kReadyStep: {
      if (family == F::D) SetIdentityNumber();
      // Family D first copies its identity number into the mobile number; a failed save or upload
      // keeps the ready page so it can be retried.
      if (!SaveLocation() || !RunUpload(0)) return kReadyStep;
      if (IsExtended(family) && session_) {
        const std::uint8_t* comms = session_->GetCommsSettings().bytes;
        // The GPRS test runs only after a successful upload, when the destination byte is 5 and
        // the APN byte is '*'.
        if (comms[CommsSettingsImage::kDataDestination] == 5 && comms[CommsSettingsImage::kApn] == '*')
          RunGprsTest();
      }
      return kFinishedStep;
    }
    default:
      return step;
  }
}

// The per-type transition table. The location kind is read once into kind, but the SMS branch of
// the mobile number step overwrites locationKind_ with 3 before the channel pages.
int CUploadWizardDlg::GetTypeNextStep(int step) {
  const UploadFamilyRow* row = Row();
  if (!row) return step;
  const F family = row->family;
  const int kind = locationKind_;
  const bool sms = IsSmsMode();
  auto firstChannel = [this](int fallback) { return ChannelStepFrom(0, fallback); };
  auto clearAutocall = [this] { autocall_ = 0; };
  switch (step) {
    case kIdentityStep:
    case kLocationStep:
    case kLocationNameStep:
      WriteIdentity();
      // All three identity and location steps write the identity; family F goes straight to the
      // mobile number.
      return family == F::F ? kMobileNumberStep : kLocationConnectionStep;
    case kLocationConnectionStep:
      // SMS-mode loggers always go to the mobile number, never the data number.
      if (sms) return kMobileNumberStep;
      if (family == F::I) {
        clearAutocall();
        return kFirstChannelStep;
      }
      if (family == F::B || family == F::C) {
        if (kind == 1 || kind == 4) {
          clearAutocall();
          return kFirstChannelStep;
        }
        return kDataNumberStep;
      }
      // Kinds 1 and 4, and kind 7 for family D, need no numbers: the autocall flag is cleared and
      // the channel pages follow.
      if (kind == 1 || kind == 4 || (family == F::D && kind == 7)) {
        clearAutocall();
        return firstChannel(kIntervalStep);
      }
      // Extended loggers on kinds 3 and 6 take a mobile number; every remaining case goes to the
      // data number.
      if (IsExtended(family) && (kind == 3 || kind == 6)) return kMobileNumberStep;
      return kDataNumberStep;
    case kDataNumberStep:
    case kMobileNumberStep:
      // The data number page does not apply in SMS mode, so Next stays on it.
      if (step == kDataNumberStep && sms) return step;
      // SMS mode forces kind 3 and falls back to the numbers page when no channel passes.
      if (step == kMobileNumberStep && sms) {
        locationKind_ = 3;
        return firstChannel(kNumbersStep);
      }
      if (family == F::I || (step == kMobileNumberStep && !IsExtended(family))) return step;
      if (family == F::B || family == F::C) {
        if (kind == 3) {
          clearAutocall();
          return kFirstChannelStep;
        }
        return kAutocallStep;
      }
      // Kind 3, and kind 6 for extended loggers, skip the autocall page and clear its flag.
      if (kind == 3 || (IsExtended(family) && kind == 6)) {
        clearAutocall();
        return firstChannel(kIntervalStep);
      }
      return kAutocallStep;
    case kAutocallStep:
      // The autocall page does not apply in SMS mode or to family I, so Next stays there.
      if (sms || family == F::I) return step;
      if (family == F::B || family == F::C) return kFirstChannelStep;
      return firstChannel(kIntervalStep);
    default:
      break;
  }
  // Each channel owns four steps; slot 0 is the channel page and slot 1 the calibration page, e.g.
  // step 20 is slot 1.
  if (step >= kFirstChannelStep && step < kIntervalStep) {
    const int slot = (step - kFirstChannelStep) % 4;
    const int channel = StepToChannel(step);
    if (slot == 0) return StepAfterChannelPage(step);
    // The calibration page is written back before the next passing channel is chosen; the interval
    // step follows after the last.
    if (slot == 1 && row->calibrationPage) {
      if (session_ && calibrationPages_[static_cast<std::size_t>(channel)])
        WriteBackCalibrationPage(JobType(), *session_, channel,
                                 *calibrationPages_[static_cast<std::size_t>(channel)]);
      return ChannelStepFrom(channel + 1, kIntervalStep);
    }
    return step;
  }
  // SMS mode skips the interval page, so Next stays on it.
  if (step == kIntervalStep && sms) return step;
  return ClosingStepAfter(step);
}

// Builds the page for a per-type step and fills in its template, header and option text; returns
// null when the step has no page for this family or no session exists. Each call replaces the page
// object held for that step.
ui::Dialog* CUploadWizardDlg::CreateTypePage(int step, int& templateId, std::string& header,
                                             std::string& option) {
  const UploadFamilyRow* row = Row();
  if (!row || !session_) return nullptr;
  const F family = row->family;
  const int type = JobType();
  CommsSettingsImage* comms = &session_->GetCommsSettings();
  std::uint8_t* block = session_->GetWorkingImage().blockArea;
  if (step >= kFirstChannelStep && step < kIntervalStep) {
    const int channel = StepToChannel(step);
    const int slot = (step - kFirstChannelStep) % 4;
    // The channel page uses the SMS option in SMS mode and the row's option otherwise.
    if (slot == 0)
      return ShowChannelPage(channel, MakeUploadChannelPage(type, this, step, channel, *session_, job_),
                             IsSmsMode() ? kSmsOption : row->channelOption, templateId, header, option);
    // The calibration page only exists for rows with calibrationPage; other slots get no page.
    if (slot == 1 && row->calibrationPage)
      return ShowCalibrationPage(channel, MakeUploadCalibrationPage(type, this, step, channel, *session_), 1204,
                                 templateId, header, option);
    return nullptr;
  }
  switch (step) {
    case kIntervalStep:
      if (family == F::I) {
        rateListPage_ = std::make_unique<CSamplesPerSecondWizardPage>(this, step, CBlock224View71(block).GetSampleRate());
        templateId = resources::kComboSelection2PageTemplate;
        header = WordText(172);
        option = WordText(1243);
        return rateListPage_.get();
      }
      // The page starts from the interval now in the block, as read by CurrentInterval.
      intervalPage_ = std::make_unique<CSampleIntervalWizardPage>(this, step, type, CurrentInterval());
      templateId = resources::kComboChoicePageTemplate;
      header = WordText(172);
      option = WordText(1058);
      return intervalPage_.get();
    case kSampleRateStep:
      // Seeded from the same field ClosingStepAfter writes back: option byte 75 for D, the data
      // tolerance for I, else 0.
      sampleRatePage_ = std::make_unique<CSampleRateWizardPage>(
          this, step,
          family == F::D   ? CBlock426View(block).GetOptionByte75()
          : family == F::I ? CBlock224View71(block).GetDataTolerance()
                           : 0);
      templateId = resources::kComboSelection2PageTemplate;
      header = WordText(1242);
      option = WordText(1244);
      return sampleRatePage_.get();
    case kRecordTimesStep: {
      const bool gprsOnly = In(type, {14, 15});
      // Types 14 and 15 hide both the stop time and the memory mode; family K hides only the stop
      // time.
      const int showStop = family == F::K || gprsOnly ? 0 : 1;
      int showMemory = gprsOnly ? 0 : 1;
      // For family D the memory mode is shown only when IsFirmwareAtLeast110 holds.
      if (family == F::D) showMemory = CBlock426View(block).IsFirmwareAtLeast110() ? 1 : 0;
      recordTimesPage_ =
          std::make_unique<CRecordTimesWizardPage>(this, step, ReadRecordTimes(), showStop, showMemory, this);
      templateId = resources::kRecordTimesPageTemplate;
      header = WordText(1099);
      option = WordText(1100);
      return recordTimesPage_.get();
    }
    case kGprsDestinationStep:
      if (family != F::G) return nullptr;
      // The GPRS pages exist only for family G; they edit the comms settings directly through
      // comms.
      gprsDestinationPage_ = std::make_unique<CGPRSEmailAddressWizardPage>(
          this, step, comms, CBlock426ExtView(block).GetCommsCapability(type));
      templateId = resources::kGprsDestinationPageTemplate;
      header = WordText(1325);
      option = WordText(1326);
      return gprsDestinationPage_.get();
    case kGprsCallTimesStep:
      if (family != F::G) return nullptr;
      gprsCallTimesPage_ =
          std::make_unique<CGPRSCallTimesWizardPage>(this, step, session_, comms, hostImages_);
      templateId = resources::kGprsCallTimesPageTemplate;
      header = WordText(1327);
      option = WordText(1328);
      return gprsCallTimesPage_.get();
    case kGprsNetworkStep:
      if (family != F::G) return nullptr;
      gprsNetworkPage_ = std::make_unique<CGPRSNetworkWizardPage>(
          this, step, comms, CBlock426ExtView(block).GetCommsCapability(type), type);
      templateId = resources::kGprsNetworkPageTemplate;
      header = WordText(1329);
      option = WordText(1330);
      return gprsNetworkPage_.get();
    case kNumbersStep:
      // The three list pages share one template and edit the comms settings with the session.
      telNumbersPage_ = std::make_unique<CTelNumbersWizardPage>(this, step, type, comms, session_);
      templateId = resources::kListWizardPageTemplate;
      header = WordText(1060);
      option = WordText(1049);
      return telNumbersPage_.get();
    case kCallTimesStep:
      callTimesPage_ = std::make_unique<CCallTimesWizardPage>(this, step, comms, type, session_);
      templateId = resources::kListWizardPageTemplate;
      header = WordText(1061);
      option = WordText(1050);
      return callTimesPage_.get();
    case kPowerWindowsStep:
      powerWindowsPage_ = std::make_unique<CPowerWindowsWizardPage>(this, step, comms, type, session_);
      templateId = resources::kListWizardPageTemplate;
      header = WordText(1062);
      option = WordText(1051);
      return powerWindowsPage_.get();
    default:
      return nullptr;
  }
}
