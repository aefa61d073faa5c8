#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/connection_job.h"
#include "platform/ui/dialog.h"

// The dialog in which the user decides, just before parameters are written
// to a logger, what is sent (a list of option rows with check boxes) and over
// which connection, with the clock offset, optionally the logger's time zone
// and the SIM card's voice number. A family's dialog supplies only its rows
// and its choice record. The dialog edits a copy of the caller's job and
// writes it back only on OK.
class CUploadDlg : public ui::Dialog {
 public:
  static constexpr int kSelectionSize = 100;
  static constexpr std::uint8_t kNoTimeZone = 255;
  static constexpr std::size_t kNumberLength = 30;

  // The location texts may be null: zone key, zone text, location key,
  // location text.
  CUploadDlg(int typeCode, ConnectionJob* job, const char* zoneKey, const char* zoneText,
             const char* locationKey, const char* locationText, int modeFlag, std::uint8_t timeZoneCode,
             ui::Window* parent);

  // Row index -> its word text (-1: no row at this index, which still
  // counts), whether it governs the time or the SIM controls and whether it
  // is always chosen. 1 while the index exists, 0 past the last row.
  virtual int GetOptionRow(int index, int& text, int& timeRow, int& simRow, int& locked);
  // Called after each refresh of the time controls.
  virtual void OnOptionsChanged() {}

  // After OK.
  const std::array<std::int32_t, kSelectionSize>& GetSelection() const { return selection_; }
  std::int32_t GetProductionFlag() const { return production_; }
  std::int32_t GetTimeOffset() const { return timeOffset_; }
  std::uint8_t GetTimeZoneCode() const { return timeZone_; }
  std::string GetSimVoiceNumber() const { return simVoiceNumber_; }
  // The SIM card voice number the edit starts with.
  void SetSimVoiceNumberText(std::string_view text) { simText_ = text; }

  const ConnectionJob& GetJobCopy() const { return job_; }
  int GetTimeRow() const { return timeRow_; }
  int GetSimRow() const { return simRow_; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  std::uint8_t JobLoggerType() const { return jobType_; }
  int AdvancedFlag() const { return advanced_; }
  void SetAdvancedFlag(int flag) { advanced_ = flag; }

 private:
  void ShowLocationTexts();
  void UpdateAdvancedButton();
  void SetupOptionList();
  void FillOptionList();
  void FillTimeOffsetCombo(std::int64_t seconds);
  void UpdateTimeControls();
  void UpdateConnectionControls(int kind, int subMode, int previousKind);
  void ReadSelection();
  bool RowChecked(int position) const;
  void OnAdvanced();
  void SelectFtpSite();
  void OnConnectionKindChanged();
  void OnBaudRateChanged();
  void OnPortChanged();
  void OnNumberKillFocus(int id);

  int typeCode_;
  ConnectionJob* callerJob_;
  ConnectionJob job_;
  std::uint8_t jobType_;
  std::array<std::optional<std::string>, 4> texts_;
  std::array<std::int32_t, kSelectionSize> selection_{};
  std::int32_t production_ = 0;
  std::int32_t timeOffset_ = 0;
  std::uint8_t timeZone_;
  int mode_;
  int advanced_ = 1;
  int timeRow_ = -1;
  int simRow_ = -1;
  int smsNumberInUse_ = 0;
  int secondNumberInUse_ = 0;
  int kind6Offered_ = 0;
  int kind7Offered_ = 0;
  std::string simText_;
  std::string simVoiceNumber_;
};
