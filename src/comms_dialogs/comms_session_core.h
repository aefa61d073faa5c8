#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "comms/modem_dialogue.h"

class CLoggerProtocol;
struct ConnectionJob;

// What the comms session dialogs share: the job's values, the connection
// step script and its sequencer, the abort rules and the first failure of
// the session. The dialogs supply the window side through the hooks below.
class CommsSessionCore {
 public:
  static constexpr int kScriptLength = 150;
  static constexpr std::size_t kTextSize = 1001;
  static constexpr std::size_t kReceivedSize = 16384;

  // Step codes of the connection script.
  enum Step : std::int32_t {
    kModemReset = -1,
    kAutoAnswerOff = -2,
    kWaitForCarrier = -3,
    kModemInit = -4,
    kNoOperation = -5,
    kEscape = -6,
    kHangUp = -7,
    kRingFirst = -8,
    kFirstCarrierWait = -9,
    kRingFirstDelay = -10,
    kPagerCall = -11,
    kPagerModemInit = -12,
    kPagerToLogger = -13,
    kDial = 0,
    kFinish = 3,
    kLine7E1 = 20,
    kWakeUp = 21,
    kLine8N1 = 22,
    kDle = 23,
    kClear = 24,
    kPage = 32,
  };

  virtual ~CommsSessionCore();

  // The engine mode a connection kind runs in.
  static int EngineModeForKind(int connectionKind);

  int StartSession();
  int RunScript();
  int OnStepDone();
  int AddPagerStep(int index);

  const std::array<std::int32_t, kScriptLength>& script() const { return script_; }
  std::int32_t position() const { return position_; }
  std::int32_t result() const { return result_; }
  bool sessionStarted() const { return sessionStarted_ != 0; }

 protected:
  // pause84: the list of types that pause after connecting takes type 84.
  CommsSessionCore(const ConnectionJob* job, bool pause84);

  // Window side.
  virtual CLoggerProtocol* SessionEngine() = 0;
  virtual void ShowStatus(const std::string& text) = 0;
  virtual int SetLineAndCaption(std::uint32_t baud, int crMode, int framingCode, int pulse) = 0;
  virtual void ShowOpenError(int code) = 0;
  virtual void EndOnOpenFailure() = 0;
  virtual int RunFinishAborted() = 0;

  // What derived dialogs supply.
  virtual int OnAbort() = 0;
  virtual int AddProtocolSteps(int index) = 0;
  virtual int BeforeStep() = 0;
  virtual int OnTransactionResult() = 0;
  virtual int RunProtocolStep() = 0;

  void BuildScript();
  void AbortCheck();
  // Runs the base's own step of a code; true when it started no transaction
  // so the script goes on at once.
  bool RunOwnStep(std::int32_t code, std::int32_t& value);
  std::int32_t WaitAfterDial(std::int32_t delaySeconds, std::int32_t carrierWaitSeconds) const;

  std::string title_;
  std::uint8_t connectionKind_ = 0;
  std::int32_t baudRate_ = 0;
  std::int8_t portIndex_ = 0;
  std::uint8_t sessionStarted_ = 0;
  std::array<std::int32_t, kScriptLength> script_{};
  std::int32_t position_ = -1;
  std::string modemInitText_;
  std::string number_;
  std::uint8_t subMode_ = 0;
  std::string secondNumber_;
  std::int32_t result_ = 0;
  std::uint8_t lineFlag_ = 0;
  std::uint8_t pulseDialling_ = 0;
  std::vector<std::uint8_t> received_;
  std::unique_ptr<ScriptNode> pagerScript_;
  std::int32_t pagerBaudRate_ = 0;
  std::string pagerModemText_;
  std::uint8_t pagerFramingCode_ = 0;
  std::uint8_t loggerType_ = 0;
  bool pause84_ = false;
};
