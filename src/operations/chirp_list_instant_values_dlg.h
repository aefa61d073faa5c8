#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "operations/chirp_session_dlg.h"
#include "operations/instant_values_dlg.h"

class CLoggerSession;
struct ConnectionJob;

// The current values of a radio logger's channels as its status reports
// bring them: one row a report, newest on top, each value averaged over a
// widening window, shown in the channel's units with the last raw figure.
class CChirpListInstantValuesDlg : public CChirpSessionDlg {
 public:
  static constexpr int kList = 7361;
  static constexpr int kPortLine = 7120;
  static constexpr int kSerialLine = 7122;
  static constexpr int kChannels = 16;

  // setupBlock: the 512 bytes of the logger's channel memory; statusBlock:
  // the further 161 bytes; both as the transceiver dialog read them, the
  // caller's, valid during the dialog.
  CChirpListInstantValuesDlg(const ConnectionJob* job, const std::uint8_t* setupBlock,
                             const std::uint8_t* statusBlock, CLoggerSession* session, ui::Window* parent);

  int AddProtocolSteps(int index) override;
  int BeforeStep() override;
  int OnReport(const RadioStatusReport& report) override;

  void TakeValues(const RadioStatusReport& report);
  // Feeds a channel's window; true when it is full at its current size.
  bool AddToWindow(int channel, float value, double& average);
  // A raw sample of channel 0 or 1 through the channel's scale curve, as the
  // transceiver dialog converts its data.
  std::uint16_t ConvertSample(int channel, std::uint16_t sample) const;

  int reportCount() const { return reportCount_; }

 protected:
  bool OnInitDialog() override;

 private:
  void SetUpColumns();
  bool IsCounter(int channel) const;

  std::vector<std::uint8_t> setup_;
  std::vector<std::uint8_t> status_;
  CLoggerSession* session_;
  bool firstReport_ = true;
  int nextColumn_ = 1;
  int channelCount_ = 0;
  std::array<std::uint8_t, kChannels> enabled_{};
  std::array<instant_values::AverageWindow, kChannels> windows_{};
};
