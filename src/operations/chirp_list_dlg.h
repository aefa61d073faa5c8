#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "operations/chirp_session_dlg.h"
#include "store/location_list.h"

class CLoggerSession;
struct ConnectionJob;

// The radio loggers heard through the USB radio transceiver, with the stored
// location each belongs to, its signal and its firmware; the user picks one,
// whose radio serial the caller then reads. Newer firmware for the
// transceiver or the picked logger is offered through the firmware loader.
class CChirpListDlg : public CChirpSessionDlg {
 public:
  static constexpr int kList = 7145;
  static constexpr int kInfo = 7357;
  // A logger not heard for this long leaves the list.
  static constexpr std::int64_t kRowLifeSeconds = 10;

  enum Step : std::int32_t {
    kVersion = 36,  // the transceiver's firmware ('B', reply 0x85)
    kListen = 37,
    kRelay = 38,  // the transceiver relays status reports ('R')
  };

  CChirpListDlg(const ConnectionJob* job, CLoggerSession* session, ui::Window* parent);

  int BeforeStep() override;
  int AddProtocolSteps(int index) override { return AddProtocolSteps(index, withVersion_ ? 1 : 0); }
  int AddProtocolSteps(int index, int withVersionRequest);
  int OnReport(const RadioStatusReport& report) override;
  int OnTransceiverFirmware(int major, int minor) override;

  void OnChirpReport(const RadioStatusReport& report);
  int CheckLoggerFirmware(int major, int minor, std::uint32_t serial);
  int CheckTransceiverFirmware(int major, int minor);
  void UpdateOkButton();
  void OnOkClicked();

  // Valid after IDOK.
  std::uint32_t selectedSerial() const { return selectedSerial_; }
  int selectedMajor() const { return selectedMajor_; }
  int selectedMinor() const { return selectedMinor_; }

  // The 15-digit radio id of a serial: the serial written over the end of
  // "582030000000000".
  static std::string RadioId(std::uint32_t serial);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnTimer(std::uintptr_t id) override;

 private:
  struct FirmwareTarget;
  int CheckFirmware(const FirmwareTarget& target, int major, int minor, std::uint32_t serial);
  void StartListening(bool withVersionRequest);

  CLoggerSession* session_;
  std::vector<LocationListEntry> locations_;
  bool withVersion_ = true;
  std::uint32_t selectedSerial_ = 0;
  int selectedMajor_ = 0;
  int selectedMinor_ = 0;
};

// The list over the job: true on OK with the picked logger's radio serial.
bool RunChirpListDialog(ConnectionJob& job, CLoggerSession& session, std::uint32_t& chosenLogger);
