#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "operations/calibration_options_dlg.h"
#include "operations/chirp_session_dlg.h"

class CLoggerSession;
struct ConnectionJob;

// Calibrates channel 0 or 1 of a radio logger over the USB radio
// transceiver: the transceiver keeps relaying the logger's status reports,
// the channel's raw reading of each is shown, the user takes a first and a
// second reading, and on confirmation the channel's two-point scale record
// is written into the logger's memory over the radio.
class CChirpCalibrationDlg : public CChirpSessionDlg {
 public:
  static constexpr int kReadingList = 7175;
  static constexpr int kResultList = 7164;
  static constexpr int kPortLine = 7120;
  static constexpr int kSerialLine = 7122;
  static constexpr int kStageButton = 7178;
  // A channel's calibration record in space 2.
  static constexpr int kRecordSpace = 2;
  static constexpr std::int32_t kRecordBase = 269;
  static constexpr std::int32_t kRecordStride = 128;
  static constexpr float kPointValue = 1023.0F;

  enum Step : std::int32_t {
    kRelay = kRelayStep,
    kReportMode = kReportModeStep,
    kListen = kListenStep,
    kWriteRecord = 39,
  };

  CChirpCalibrationDlg(std::string caption, const ConnectionJob* job, int channel, ui::Window* parent);

  // Own operations, in slot order.
  virtual void SetUpReadingList();
  virtual void SetUpResultList();
  virtual void OnStageButton();
  int AddProtocolSteps(int index) override;
  int BeforeStep() override;
  int RunProtocolStep() override;
  virtual void OnReading(const RadioStatusReport& report);
  virtual void UpdateStageButton();

  int OnReport(const RadioStatusReport& report) override;
  void ResetReadings();
  // The dialog's Cancel processing, for its options dialog.
  void RequestAbort() { OnCancel(); }

  // The channel's reading in a report: the first value for channel 0, the
  // second for channel 1, each only when the report carries it.
  static std::optional<std::uint16_t> ReadingOf(const RadioStatusReport& report, int channel);
  // The 9-byte record: one point after the zero point.
  static std::array<std::uint8_t, 9> CalibrationRecord(std::uint16_t first, std::uint16_t second);

  int stage() const { return stage_; }
  int channel() const { return channel_; }
  std::uint16_t firstReading() const { return first_; }
  std::uint16_t secondReading() const { return second_; }
  int reportCount() const { return reportCount_; }

 protected:
  bool OnInitDialog() override;
  // The channel's reading of a report, if it has one, shown as the live
  // reading; the first one starts stage 0.
  std::optional<std::uint16_t> ShowReading(const RadioStatusReport& report);
  // A step that writes the logger's memory and goes on at once.
  void WriteAndGoOn(int space, std::int32_t address, const std::uint8_t* data, int count);

  std::string caption_;
  int channel_;
  int stage_ = -1;
  std::uint16_t first_ = 0;
  std::uint16_t second_ = 0;
};

// The choice after the readings: store, take them again or abort, each
// confirmed with its own question; the variants fill the list.
class CChirpOptionsDlg : public CCalibrationOptionsDlg {
 public:
  struct Texts {
    int caption;
    int choices[3];
    int storeQuestion;
    int againQuestion;
    int cancelQuestion;
  };
  CChirpOptionsDlg(CChirpCalibrationDlg* owner, const Texts& texts);

  void SetChoiceTexts() override;
  int ConfirmChoice() override;
  int ConfirmCancel() override;

 protected:
  CChirpCalibrationDlg* owner_;

 private:
  const Texts& texts_;
};

// After the second reading: both readings and their difference.
class CChirpCalibrationOptionsDlg : public CChirpOptionsDlg {
 public:
  CChirpCalibrationOptionsDlg(CChirpCalibrationDlg* owner, std::uint16_t first, std::uint16_t second);
  void FillResultList() override;

 private:
  std::uint16_t first_;
  std::uint16_t second_;
};

// Zeroes channel 0 or 1 of a radio logger: the live reading becomes the
// channel's zero when the user fixes it, and on confirmation is written as
// the zero point of the channel's calibration record.
class CChirpZeroTransducerDlg : public CChirpCalibrationDlg {
 public:
  static constexpr std::int32_t kZeroBase = 270;

  enum ZeroStep : std::int32_t {
    kWriteZero = 46,
  };

  CChirpZeroTransducerDlg(const ConnectionJob* job, CLoggerSession* session, int channel, ui::Window* parent);

  void SetUpResultList() override;
  void OnStageButton() override;
  int AddProtocolSteps(int index) override;
  int BeforeStep() override;
  int RunProtocolStep() override;
  void OnReading(const RadioStatusReport& report) override;
  void UpdateStageButton() override;

  std::uint16_t zeroReading() const { return zero_; }

 private:
  CLoggerSession* session_;
  std::uint16_t zero_ = 0;
};

// After the zero reading was fixed: that reading.
class CChirpZeroOptionsDlg : public CChirpOptionsDlg {
 public:
  CChirpZeroOptionsDlg(CChirpZeroTransducerDlg* owner, std::uint16_t zero);
  void FillResultList() override;

 private:
  std::uint16_t zero_;
};
