#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "comms/logger_comms.h"
#include "common/comms_settings_image.h"
#include "common/time_stamp.h"
#include "transfer/upload_choice.h"
#include "transfer/upload_session_dlg.h"

class CLoggerProtocol;
class CLoggerSession;

// The records of the dial-out writes ('Z') of the calling models.
namespace dial_out {
inline constexpr std::size_t kCallOutTableSize = 226;
inline constexpr std::size_t kPowerWindowSize = 8;
inline constexpr std::size_t kTimeSize = 10;

// 0x09, 0, the 24 call times, the four dial strings of the type.
std::array<std::uint8_t, kCallOutTableSize> CallOutTable(const CommsSettingsImage& settings, int type);
// 0x0B, 0, the first power window with its second byte sent as 0.
std::array<std::uint8_t, kPowerWindowSize> PowerWindow(const CommsSettingsImage& settings);
// 0x0A, 0, "0000", second, minute, hour, 0.
std::array<std::uint8_t, kTimeSize> TimeOfDay(const TimeStamp& now);
}  // namespace dial_out

// What tells one command-word family's upload from another's.
struct CommandWordFamily {
  std::size_t blockBytes;      // the part of the block the 'W' sends
  std::size_t clockAt;         // the block's clock field
  std::int32_t clockLength;    // bytes of the clock-only line
  const char* wordLead;        // what goes before the protocol token ("." or nothing)
  const char* wordNumber;      // the family number after it ("10" or "20")
  int settleType;              // the logger type waited for after dialling (0: none)
  bool idFromNumber;           // the call-out id: the block's number, else its id text
};

// The flags a session's steps are chosen by.
struct CommandWordActions {
  bool block = false;
  bool clock = false;
  bool command = false;
  bool dialOut = false;
  bool dialOutTime = false;
};

// Loggers programmed with plain command words: the stop command 'Q' and 't',
// the head of the parameter block (with the clock patched in) as Intel HEX
// lines after 'W', a clock-only line after 'w', and for the calling models
// their call-out table, power window and time of day after 'Z'. The block
// sent is the session's working image, which keeps the clock patch.
class CCommandWordUploadSessionDlg : public CUploadSessionDlg {
 public:
  static constexpr int kStopStep = 36;
  static constexpr int kStopCharStep = 37;
  static constexpr int kBlockStep = 38;
  static constexpr int kClockStep = 39;
  static constexpr int kCallOutStep = 40;
  static constexpr int kPowerWindowStep = 41;
  static constexpr int kTimeStep = 42;

  int AddProtocolSteps(int index) override;
  int OnTransactionResult() override;

 protected:
  CCommandWordUploadSessionDlg(const CommandWordFamily& family, int choiceProduction, std::int32_t hoursOffset,
                               const ConnectionJob* job, ui::Window* parent, CLoggerSession& session);

  void RunFamilyStep(std::int32_t code) override;
  virtual CommandWordActions Actions() const = 0;
  // The family's command word of the letter, with the data the word sends.
  virtual void SendWord(CLoggerProtocol& engine, char letter, const std::uint8_t* data, std::int32_t length) = 0;

  CLoggerSession& session() const { return session_; }

 private:
  void PatchClock(bool setClock);
  void StartClockOnly(CLoggerProtocol& engine);
  void SaveCallOutSettings();

  CommandWordFamily family_;
  CLoggerSession& session_;
  // What a running transaction sends: it stays until the next step.
  std::vector<std::uint8_t> record_;
  std::array<std::uint8_t, 7> clockLine_{};
  std::vector<std::uint8_t> clockWord_;
  CommsStepSpec clockSpec_{};
};

// Types 57, 48 and 4-6.
class CType57UploadSessionDlg : public CCommandWordUploadSessionDlg {
 public:
  CType57UploadSessionDlg(const UploadChoice57* choice, std::int32_t hoursOffset, const ConnectionJob* job,
                          ui::Window* parent, CLoggerSession& session);

 protected:
  CType57UploadSessionDlg(const CommandWordFamily& family, const UploadChoice57* choice, std::int32_t hoursOffset,
                          const ConnectionJob* job, ui::Window* parent, CLoggerSession& session);
  CommandWordActions Actions() const override;
  void SendWord(CLoggerProtocol& engine, char letter, const std::uint8_t* data, std::int32_t length) override;

 private:
  const UploadChoice57* choice_;
};

class CType48UploadSessionDlg : public CType57UploadSessionDlg {
 public:
  CType48UploadSessionDlg(const UploadChoice57* choice, std::int32_t hoursOffset, const ConnectionJob* job,
                          ui::Window* parent, CLoggerSession& session);

 protected:
  void SendWord(CLoggerProtocol& engine, char letter, const std::uint8_t* data, std::int32_t length) override;
};

class CType4UploadSessionDlg : public CType57UploadSessionDlg {
 public:
  CType4UploadSessionDlg(const UploadChoice57* choice, std::int32_t hoursOffset, const ConnectionJob* job,
                         ui::Window* parent, CLoggerSession& session);

 protected:
  void SendWord(CLoggerProtocol& engine, char letter, const std::uint8_t* data, std::int32_t length) override;
};

// Types 1, 2, 51, 52, 144-146 and (derived) 3, 50: the calling models 51,
// 52 and 50 add their dial-out writes.
class CType1UploadSessionDlg : public CCommandWordUploadSessionDlg {
 public:
  CType1UploadSessionDlg(const UploadChoice1* choice, std::int32_t hoursOffset, const ConnectionJob* job,
                         ui::Window* parent, CLoggerSession& session);

 protected:
  CType1UploadSessionDlg(const CommandWordFamily& family, const UploadChoice1* choice, std::int32_t hoursOffset,
                         const ConnectionJob* job, ui::Window* parent, CLoggerSession& session);
  CommandWordActions Actions() const override;
  void SendWord(CLoggerProtocol& engine, char letter, const std::uint8_t* data, std::int32_t length) override;

 private:
  const UploadChoice1* choice_;
};

class CType3UploadSessionDlg : public CType1UploadSessionDlg {
 public:
  CType3UploadSessionDlg(const UploadChoice1* choice, std::int32_t hoursOffset, const ConnectionJob* job,
                         ui::Window* parent, CLoggerSession& session);

 protected:
  void SendWord(CLoggerProtocol& engine, char letter, const std::uint8_t* data, std::int32_t length) override;
};
