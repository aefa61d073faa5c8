/*
 * Declares a logger comms engine on top of CLoggerComms in which each command word or frame
 * becomes one transaction. A sender writes the bytes to send into commandBytes_ and the expected
 * reply shape into commandSpec_. It then starts a transaction that is given pointers to both, so
 * these two members are shared by every sender and the next command rewrites them. The timeout
 * fields and connectionMode_ decide each transaction's step time-out, whether hex and block
 * acknowledgements are expected, and the byte gaps.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "comms/logger_comms.h"

// Known here only by name. The word senders accept a null image, which ImageStart turns into a
// start address of 0, and the frame senders do not use it at all.
struct ParameterImage;

// The comms engine with the knowledge of logger families: command words and
// frames by type, the modem and transceiver texts, identification with its
// baud search, and chunked escape-framed memory reads.
class CLoggerProtocol : public CLoggerComms {
 public:
  // Families of command frames; they share the frame and differ in letters,
  // time-outs and acknowledgements.
  enum class FrameFamily { Main, F71, B, C, F81, D };

  explicit CLoggerProtocol(int connectionMode);

  void UpdateTimeouts();
  int OnTransactionEnd() override;

  // Modem dialogue.
  void ModemReset();
  void ModemSetAutoAnswer(int on);
  void ModemSetWaitForCarrier(int seconds);
  void ModemSendAT(const char* text);
  void ModemHangUp();
  void ModemDial(const char* number, const char* prefix, int pulse, int prefixWanted,
                 std::int32_t dialTime, std::int32_t waitSeconds, int pause);
  void SendText(const char* text, std::int32_t seconds);
  void SendDle();
  void SendClear();

  // Transceiver and GSM logger texts.
  void RequestSignalStrength(int longWait);
  void SendAttention();
  void SendTerminate();
  void SendEscape();
  void RequestSignalText();
  void ReadRegister(int address);
  void WriteRegister(int address, int value);
  void SendPfCommand(int value);
  void SendCalibrate(int channel);
  void SendZero(int channel);
  void SendCalibrationCheck(int channel);
  void StartNetworkTest();
  void GetNetworkTestResult();
  void ReceiveLines();
  void WaitForChar(char character, std::int32_t seconds);
  void WaitForY();
  void WaitForE();
  void ReceiveRaw(std::int32_t seconds);

  // Command words.
  void SendCommand10(char letter, char digit, const std::uint8_t* data, std::int32_t length, int typeCode,
                     const ParameterImage* image);
  // Spelled without the leading dot and with "20". It reads the start address as 32 bits at offset
  // 154 and keeps both acknowledgements on.
  void SendCommand20(char letter, char digit, const std::uint8_t* data, std::int32_t length,
                     const ParameterImage* image);
  // Sends only 'U', 'H', 'h', 'L' and 'W'; any other letter starts nothing. The hex
  // acknowledgement depends on the connection mode, and the block acknowledgement is off.
  void SendCommand50(char letter, const std::uint8_t* data, std::int32_t length, const ParameterImage* image,
                     std::int32_t preDelayMs);
  // Sends only 'c', 'H', 'h', 'L' and 'W', with both acknowledgements off.
  void SendCommand40(char letter, const std::uint8_t* data, std::int32_t length, const ParameterImage* image,
                     std::int32_t preDelayMs);
  // Spelled with no leading dot. channelIndex is used only by 'U', and a null image gives first
  // address 0 with no subtraction.
  void SendCommandPlain10(char letter, char digit, const std::uint8_t* data, std::int32_t length,
                          int channelIndex, const ParameterImage* image);

  // Command frames.
  void SendBinaryCommand(char letter, const std::uint8_t* data, std::int32_t length, std::uint8_t byteArg,
                         std::uint32_t arg1, std::uint32_t arg2, const ParameterImage* image,
                         std::int32_t byteGapMs);
  void SendBinaryData(char letter, const std::uint8_t* data, std::int32_t length, std::uint32_t arg1,
                      std::uint32_t arg2, const ParameterImage* image);
  // value is shifted into arg1, and the 'M' frame sends the low three bytes of arg1 lowest first,
  // so 0x1234 goes out as 0x00, 0x34, 0x12.
  void SendCommandM(std::uint16_t value);
  void SendBinaryCommand71(char letter, const std::uint8_t* data, std::int32_t length, std::uint8_t byteArg,
                           std::uint32_t arg1, const ParameterImage* image, std::int32_t gapMs);
  // With ackFlag 0 the frame's lead byte is 0x00 instead of 0x02 and both acknowledgements are
  // off; the same holds for the C and 81 senders.
  void SendBinaryCommandB(char letter, const std::uint8_t* data, std::int32_t length, std::uint8_t byteArg,
                          std::uint32_t arg1, std::uint32_t arg2, const ParameterImage* image, int ackFlag);
  void SendBinaryCommandC(char letter, const std::uint8_t* data, std::int32_t length, std::uint8_t byteArg,
                          std::uint32_t arg1, std::uint32_t arg2, const ParameterImage* image, int ackFlag);
  void SendBinaryCommand81(char letter, const std::uint8_t* data, std::int32_t length, std::uint8_t byteArg,
                           std::uint32_t arg1, std::uint32_t arg2, const ParameterImage* image, int ackFlag);
  // ackFlag is ignored; family D always expects both acknowledgements.
  void SendBinaryCommandD(char letter, const std::uint8_t* data, std::int32_t length, std::uint8_t byteArg,
                          std::uint32_t arg1, std::uint32_t arg2, const ParameterImage* image, int ackFlag);

  // Commands by logger type.
  int SendCommandH(int typeCode, const ParameterImage* image, int mode1Flag, std::int32_t preDelayMs,
                   std::uint8_t byteArg);
  int SendCommandQ(int typeCode, std::uint8_t byteArg);
  int SendCommandI(int typeCode, const ParameterImage* image);
  int SendCommandHFrame(int typeCode, const ParameterImage* image, int flag);
  int SendCommandT(int typeCode, const ParameterImage* image);

  // Identification and baud search.
  void StartIdentification();
  void StartBaudSearch();
  bool IdentifyStep(int slowStart);
  bool BaudSearchStep();
  // identifiedType_ is 8 bits, so this returns 0 to 255.
  int GetIdentifiedType() const { return identifiedType_; }
  int DetermineLoggerType(const std::uint8_t* block);
  void ProbeAutoBaud();
  void ProbeDot();

  // Chunked escape-framed requests.
  int StartMemoryRead(char command, const std::uint8_t* data, std::int32_t length, std::uint32_t address,
                      std::int32_t size, std::int32_t preDelayMs);
  int ReadMemoryBlock1(int typeCode);
  int ReadMemoryBlock2(int typeCode);
  int ReadMemoryBlock3(int typeCode, std::int32_t preDelayMs);
  int ReadMemoryBlock4(int typeCode);
  int ReadMemory(int typeCode, std::uint32_t address, std::int32_t size, std::int32_t preDelay);
  int SendEscRequest(std::int32_t preDelayMs);

  // Handles pending window messages and idle processing once a chunked read
  // has completed; the comms window sets it, the engine alone does nothing.
  std::function<void()> pumpMessages;

  int connectionMode() const { return connectionMode_; }
  std::uint32_t dialTime() const { return dialTime_; }
  std::int32_t atTimeout() const { return atTimeout_; }
  std::int32_t commandTimeout() const { return commandTimeout_; }
  std::int32_t uploadTimeout() const { return uploadTimeout_; }
  std::int32_t longTimeout() const { return longTimeout_; }
  // Each of these is true for any nonzero field value.
  bool identificationPending() const { return identPending_ != 0; }
  bool baudSearchPending() const { return baudPending_ != 0; }
  bool probeAnswered() const { return probeAnswered_ != 0; }

 protected:
  struct WordCommand;
  struct FrameLetter;
  // Copies word into commandBytes_ before starting, so the transaction's data pointer outlives the
  // caller's string.
  void StartWord(const std::string& word, const WordCommand& c);
  // Letters a family does not know start no transaction and leave commandBytes_ and commandSpec_
  // as they were.
  void StartFrame(FrameFamily family, char letter, const std::uint8_t* data, std::int32_t length,
                  std::uint8_t byteArg, std::uint32_t arg1, std::uint32_t arg2, std::int32_t gapMs, int ackFlag);
  void StartTextCommand(const std::string& text, std::uint8_t type, std::int32_t timeoutSeconds,
                        std::int32_t gapMs, std::int32_t gapChangeAfter, std::int32_t laterGapMs,
                        std::int32_t preDelayMs, std::uint8_t waitChar = 0, std::int32_t progress = 0,
                        std::int32_t hexAckMode = 0);
  bool ExamineIdentification();
  bool MemoryReplyFits() const;

  // Among the command senders, modes 0, 8 and 17 allow the hex acknowledgement of some words, and
  // mode 1 shortens the gaps of Main frames other than 'W'.
  int connectionMode_ = 0;
  std::uint32_t dialTime_ = 0;
  std::int32_t atTimeout_ = 8;
  // Default step time-out in seconds for words and frames; Main frames add 2, and some families
  // and letters replace it.
  std::int32_t commandTimeout_ = 5;
  // Used as the step time-out by the plain 'W' word.
  std::int32_t uploadTimeout_ = 5;
  // Step time-out of every family D frame.
  std::int32_t longTimeout_ = 10;

  std::int32_t identPending_ = 0;
  std::int32_t identAttempt_ = -1;
  std::int32_t probeAnswered_ = 0;
  std::uint8_t identifiedType_ = 0;
  std::int32_t baudPending_ = 0;
  std::int32_t baudAttempt_ = -1;

  char requestCommand_ = 0;
  std::uint32_t requestAddress_ = 0;
  std::int32_t requestRemaining_ = 0;
  std::int32_t requestChunk_ = 0;
  std::vector<std::uint8_t> requestData_;
  std::int32_t requestCount_ = 0;

  // What the current transaction sends and expects; it must outlive it.
  CommsStepSpec commandSpec_;
  // Holds the spelled word or the built frame; the running transaction's data pointer refers into
  // it.
  std::vector<std::uint8_t> commandBytes_;
};
