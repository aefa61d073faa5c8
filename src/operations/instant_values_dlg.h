#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "comms_dialogs/comms_battery_progress_dlg.h"

class CLoggerSession;
struct ConnectionJob;

namespace instant_values {

// A counter's growth since its last reading, by the rules of the loggers'
// counter widths (a reading below the last one counts as a wrap when the
// wrapped distance is small, else as a fall).
std::int64_t Difference32(std::uint32_t value, std::uint32_t last);
std::int64_t Difference16(std::uint16_t value, std::uint16_t last);
std::int64_t DifferenceExtended(std::uint32_t value, std::uint32_t last);

// The recent readings of one channel: a window of 5 that widens to 15 and
// 30 while the values stay small.
struct AverageWindow {
  static constexpr int kPlaces = 30;
  int index = -1;  // newest value; -1: empty
  int size = 5;
  std::array<float, kPlaces> values{};
  std::int64_t lastReading = 0;
  std::int64_t lastTime = 0;

  // Takes the value (a value that is not a number is left out) and gives the
  // average; true when the window is full at its current size.
  bool Add(float value, bool mayWiden, double& average);
};

// The battery line of the types 14 and 15 from the internal and external
// words; figure gets the voltage in tenths that counts.
std::string ExtendedBatteryText(std::uint16_t internal, std::uint16_t external, int& figure);

}  // namespace instant_values

// Advanced operation 6 on a logger reached over a line: one row of channel
// values a round, each averaged over a widening window and shown in the
// channel's units, and the battery voltage, until the user aborts.
class CInstantValuesDlg : public CCommsBatteryProgressDlg {
 public:
  static constexpr int kChannels = 16;

  CInstantValuesDlg(const ConnectionJob* job, CLoggerSession* session, ui::Window* parent);
  ~CInstantValuesDlg() override;

  void PrepareControls() override;
  void OnCancelRequested() override { cancelAsked_ = true; }
  int OnAbort() override;
  int AddProtocolSteps(int index) override;
  int BeforeStep() override;
  int OnTransactionResult() override;
  int RunProtocolStep() override;

  bool GetLatestValue(int channel, int& value) const;
  bool GetBatteryVoltage(int& value) const;

  const std::array<std::uint8_t, 3>& samplingSetUp() const { return sampling_; }
  bool counterMode() const { return counterMode_; }

 protected:
  // Framed block 'W' of the set-up command and of type 71's.
  std::vector<std::uint8_t> SetUpRecords() const;
  std::vector<std::uint8_t> SetUpRecords71() const;

 private:
  bool Framed() const;
  bool Extended() const;
  std::int32_t Code() const;
  void FirstReadSetUp();
  void ConfirmSetUp();
  void ReplaceLater(std::int32_t from, std::int32_t to);
  void SetUpColumns();
  void ShowParameterValues();
  void ShowInstantReply(const std::uint8_t* page);
  void AfterParameterRead();
  int InsertValueRow();
  void ShowCell(int channel, double average, bool full, std::int64_t figure);
  bool AddToWindow(int channel, float value, int flag, double& average);
  bool IsCounter(int channel) const;
  void ShowBattery(int tenths);
  void ShowExtendedBattery();

  std::unique_ptr<ConnectionJob> job_;
  CLoggerSession* session_;
  std::uint8_t retries_ = 0;
  bool firstReadPending_ = true;
  bool firstValues_ = true;
  bool cancelAsked_ = false;
  bool counterMode_ = false;
  std::array<std::uint8_t, kChannels> enabled_{};
  int channelCount_ = 0;
  int nextColumn_ = 1;
  std::array<instant_values::AverageWindow, kChannels> windows_{};
  int battery_ = 0;
  std::array<std::uint8_t, 3> sampling_{2, 0, 0};
  std::vector<std::uint8_t> frame_;
};

// The operation: a radio logger through its radio dialogs, any other logger
// through the dialog above.
void RunInstantValuesOperation(ConnectionJob* job, CLoggerSession* session);
