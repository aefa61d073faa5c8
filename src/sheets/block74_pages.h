#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "params/logger_parameters_general_dlg.h"
#include "params/logger_parameters_record_dlg.h"
#include "params/logger_parameters_status_dlg.h"
#include "params/model/block74_view.h"
#include "sheets/single_group_rows.h"
#include "sheets/type_sheet.h"

namespace ui {
class ComboBox;
}

// The pages the sheets of the 74-byte block share: the General page (with or
// without the id stamped by its store), the Record page's forwards to the
// view, the fixed sample-rate list and the status tree.
namespace sheets {

// The General page of a 74-byte sheet. With stampsId its store writes the
// page's zone and location ids into the block through the view.
template <bool stampsId>
class CBlock74GeneralPage : public CLoggerParametersGeneralDlg {
 public:
  CBlock74GeneralPage(CBlock74View* view, std::uint8_t typeCode, const char* zoneId, const char* locationId,
                      int clockErrorFlag, ui::ImageList* hostImages, const std::uint8_t* gsmClock)
      : CLoggerParametersGeneralDlg(typeCode, zoneId, locationId, view->GetClockTime(), clockErrorFlag, 0, 0,
                                    hostImages, gsmClock, nullptr),
        view_(view) {}

  void SetIdentity(const char* zoneId, const char* locationId) override {
    if constexpr (stampsId) view_->SetLoggerNumber(zoneId, locationId);
  }

 private:
  CBlock74View* view_;
};

// Which channel a per-channel accessor reaches.
enum class ChannelMap {
  AsGiven,   // the channel the page passes
  Channel0,  // channel 0 whatever the page passes (single-channel loggers)
};

// The Record page bound to the 74-byte view.
template <ChannelMap map>
class CBlock74RecordPage : public CLoggerParametersRecordDlg {
 public:
  CBlock74RecordPage(CBlock74View* view, ui::ImageList* hostImages, std::uint8_t typeCode, int stopTimeOption,
                     int memoryModeOption, int perChannelIntervalOption, int sampleRateListOption,
                     int dataToleranceOption, int channelCount)
      : CLoggerParametersRecordDlg(hostImages, typeCode, stopTimeOption, memoryModeOption,
                                   perChannelIntervalOption, sampleRateListOption, dataToleranceOption,
                                   channelCount, nullptr),
        view_(view) {}

  std::uint32_t GetStartTime() override { return static_cast<std::uint32_t>(view_->GetStartTime()); }
  std::uint32_t GetStopTime() override { return static_cast<std::uint32_t>(view_->GetStopTime()); }
  int IsStopTimeEnabled() override { return view_->IsStopTimeEnabled(); }
  void SetStartTime(std::uint32_t time) override { view_->SetStartTime(static_cast<std::int32_t>(time)); }
  void SetStopTime(std::uint32_t time) override { view_->SetStopTime(static_cast<std::int32_t>(time)); }
  void SetStopTimeEnabled(int on) override { view_->SetStopTimeEnabled(on); }
  int GetChannelInterval(int ch) override { return view_->GetChannelInterval(Ch(ch)); }
  void SetChannelInterval(int ch, int seconds) override { view_->SetChannelInterval(seconds, Ch(ch)); }
  int IsCyclicMemory() override { return view_->IsCyclicMemory(); }
  void SetCyclicMemory(int on) override { view_->SetCyclicMemory(on); }
  int GetChannelOffset(int ch) override { return view_->GetChannelOffset(Ch(ch)); }
  void SetChannelOffset(int ch, int value) override {
    view_->SetChannelOffset(Ch(ch), static_cast<std::int16_t>(value));
  }
  int GetCalibrationX(int ch) override { return view_->GetCalibrationX(Ch(ch)); }
  void SetCalibrationX(int ch, int value) override {
    view_->SetCalibrationX(Ch(ch), static_cast<std::uint16_t>(value));
  }
  int GetCalibrationY(int ch) override { return view_->GetCalibrationY(Ch(ch)); }
  void SetCalibrationY(int ch, int value) override {
    view_->SetCalibrationY(Ch(ch), static_cast<std::uint16_t>(value));
  }
  int GetPulsePowerPoints(int ch) override { return view_->GetPulsePowerPoints(Ch(ch)); }
  void SetPulsePowerPoints(int ch, int value) override {
    view_->SetPulsePowerPoints(Ch(ch), static_cast<std::uint8_t>(value));
  }
  int IsChannelEnabled(int ch) override { return view_->IsChannelEnabled(Ch(ch)); }
  void SetChannelEnabled(int ch, int on) override { view_->SetChannelEnabled(Ch(ch), on); }
  std::uint8_t IsNonPulseChannel(int ch) override {
    return static_cast<std::uint8_t>(view_->IsNonPulseChannel(Ch(ch)));
  }

 protected:
  static int Ch(int ch) { return map == ChannelMap::Channel0 ? 0 : ch; }
  CBlock74View* View() const { return view_; }

 private:
  CBlock74View* view_;
};

// The fixed list of whole-logger sample rates (1 s to 60 min), from 1 s when
// channel 0 is exactly a non-pulse channel, else from 15 s; the entry equal
// to the interval is selected.
void FillFixedRateList(ui::ComboBox* combo, int nonPulse, int interval);

// The sections the four status trees differ in.
enum class Status74 {
  Type1,   // types 1, 2, 51, 52, 144-146 and 4-6
  Type57,
  Type48,
};

// The status tree of a 74-byte block: the type name and firmware, then the
// battery, logging-state and counter sections.
void FillBlock74Status(CLoggerParametersStatusDlg& page, const std::uint8_t* block, int typeCode,
                       Status74 variant);
// The five lines of a counters section: three counts, then the overflow
// flag (bit 7 of the flag byte) and the count in its low seven bits.
void AddCounterLines(CLoggerParametersStatusDlg& page, ui::TreeItem section, unsigned long first,
                     unsigned long second, unsigned long third, std::uint8_t flags);
// The 0.1-step percentage lines: the single-precision 0.1 times the word,
// optionally capped at 100, with six decimals.
std::string TenthsText(std::uint16_t word, bool capped);

template <Status74 variant>
class CBlock74StatusPage : public CLoggerParametersStatusDlg {
 public:
  CBlock74StatusPage(CBlock74View* view, int typeCode) : CLoggerParametersStatusDlg(typeCode, nullptr), view_(view) {}
  void FillStatus() override { FillBlock74Status(*this, view_->Block(), GetTypeCode(), variant); }

 private:
  CBlock74View* view_;
};

}  // namespace sheets

namespace sheets {

// A sheet over one of the 74-byte views: the view is made over the block
// area, and the logger id is read from and stamped into it.
template <class View>
class CBlock74Sheet : public CTypeSheet {
 protected:
  using CTypeSheet::CTypeSheet;
  void CreateView() override { view_ = MakeView<View>(); }
  void ReadLoggerId(std::string& zoneId, std::string& locationId) override { view_->GetLoggerId(zoneId, locationId); }
  void StampLoggerId(const char* zoneId, const char* locationId) override {
    view_->SetLoggerNumber(zoneId, locationId);
  }
  View* view_ = nullptr;
};

// A 74-byte sheet without a list group: General, one editor page and, with
// the status flag, the Status page, in the slots of single_group_rows.h.
template <class View, class General, class Editor, class Status>
class CSingleGroupSheet : public CBlock74Sheet<View> {
 protected:
  using CBlock74Sheet<View>::CBlock74Sheet;
  void CreatePages(const std::string& zoneId, const std::string& locationId) override {
    const std::uint8_t type = this->GetTypeCode();
    View* view = this->view_;
    this->SetPage(single_group::kGeneral, std::make_unique<General>(view, type, zoneId.c_str(), locationId.c_str(),
                                               this->GetClockErrorFlag(), this->GetHostImageList(), nullptr));
    this->SetPage(single_group::kEditor, std::make_unique<Editor>(view, this->GetHostImageList(), type));
    if (this->GetStatusFlag()) this->SetPage(single_group::kStatus, std::make_unique<Status>(view, type));
  }
};

}  // namespace sheets
