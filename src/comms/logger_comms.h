#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "common/hex_decoder.h"
#include "common/retry_stdio_file.h"
#include "platform/files.h"
#include "platform/serial/serial_port.h"
#include "platform/ui/ui_types.h"

struct ScriptNode;

// What a transaction's steps send or expect, copied into the engine when the
// transaction starts.
struct CommsStepSpec {
  std::uint8_t transactionType = 0;  // 0-24
  std::uint8_t waitCharacter = 0;    // steps 2 and 19
  const std::uint8_t* data = nullptr;  // Intel HEX data or the block to send
  std::int32_t dataLength = 0;
  std::uint8_t endLine = 0;          // 1: the lines end with the end-of-file line
  std::int32_t expectedTotal = 0;    // bytes of a received series
  std::uint16_t startAddress = 0;    // first Intel HEX line
  std::uint8_t extraByte = 0;        // extra first data byte; type 23: the command
};

// The argument block of one transaction.
struct CommsTransaction {
  const std::uint8_t* data = nullptr;
  std::int32_t length = 0;
  std::int32_t hexAckMode = 0;
  std::int32_t blockAckMode = 0;
  const CommsStepSpec* stepSpec = nullptr;
  std::int32_t firstAddress = 0;
  std::int32_t stepTimeoutSeconds = 5;
  std::int32_t progressSegments = -1;
  std::int32_t byteGapMs = 0;
  std::int32_t preDelayMs = 0;
  std::int32_t gapChangeAfter = 0;
  std::int32_t laterGapMs = 0;
  std::int32_t chainedRequest = 0;
  std::int32_t keepFiles = 0;
};

// The serial transaction engine: one port, one transaction at a time, driven
// one tick at a time by its owner's timer. What a logger sends lands in two
// temporary files, read afterwards through the decoded-file readers.
class CLoggerComms : public CHexDecoder {
 public:
  static constexpr std::size_t kReceiveBufferSize = 32768;
  static constexpr std::size_t kMaxRead = 16384;
  static constexpr std::size_t kSendTextSize = 1001;
  static constexpr std::size_t kReplyTextSize = 4097;
  static constexpr std::size_t kRecordBufferSize = 8201;
  static constexpr std::size_t kHexRecordSize = 42;
  static constexpr std::size_t kSohRecordSize = 130;
  static constexpr std::size_t kShortBlockRecordSize = 264;
  static constexpr std::size_t kLongBlockRecordSize = 8201;
  static constexpr std::size_t kMaxHexLineData = 32;
  static constexpr std::size_t kHexDataField = 34;  // a line's data bytes and its checksum
  static constexpr std::size_t kMaxBlockPayload = 8192;
  // A memory read's decoded file: one block per reply, a head and its chunk.
  static constexpr std::size_t kDataBlockSize = 505;
  static constexpr std::size_t kDataHeadSize = 5;
  static constexpr int kSteps = 10;

  // Byte offsets of the decoded file's records.
  struct HexRecord {
    static constexpr std::size_t kCount = 0, kAddress = 2, kType = 4, kData = 6, kCheck = 40;
  };
  struct BlockRecord {
    static constexpr std::size_t kType = 0, kNumber = 1, kCount = 5, kPayload = 9;
  };
  struct SohRecord {
    static constexpr std::size_t kFlags = 0, kCount = 1, kData = 2;
  };
  static_assert(HexRecord::kData + kHexDataField == HexRecord::kCheck);
  static_assert(kMaxHexLineData + 1 <= kHexDataField);
  static_assert(kShortBlockRecordSize - BlockRecord::kPayload == 255);
  static_assert(kLongBlockRecordSize - BlockRecord::kPayload == kMaxBlockPayload);
  static_assert(kSohRecordSize - SohRecord::kData == 128);

  explicit CLoggerComms(std::int32_t connectionLimitSeconds);
  ~CLoggerComms() override;
  CLoggerComms(const CLoggerComms&) = delete;
  CLoggerComms& operator=(const CLoggerComms&) = delete;

  // Slots 1-21, in the order owners rely on.
  virtual void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
  virtual void StartTimer(std::int32_t intervalMs);
  virtual void StopTimer();
  virtual void ResumeTimer();
  virtual void PauseTimer();
  virtual void SetTimerInterval(std::int32_t intervalMs);
  virtual ui::Handle GetOwnerWindow();
  virtual void OnTimeRemaining(std::int32_t seconds);
  virtual void ProgressReset(std::int32_t segments);
  virtual void ProgressStep(std::int32_t colour);
  virtual std::int32_t GetProgressPosition();
  virtual std::int32_t GetProgressCount();
  virtual void OnBaudRateChanged(std::uint32_t baudRate);
  virtual int OnTick();
  virtual int OnTransactionEnd();
  virtual int OnTransactionDone();
  virtual void OnTextReceived(const char* text);
  virtual void OnBytesReceived(const std::uint8_t* data, std::int32_t length);
  virtual void ReadPort();
  virtual void ResetTransaction();
  virtual int OnLineReceived(const char* line);

  // Port and line.
  int OpenPort(int portIndex, std::uint32_t baudRate, int crMode);
  int ClosePort();
  int SetLine(std::uint32_t baudRate, int crMode, int framingCode, int powerUpPulse);
  std::size_t WritePort(const std::uint8_t* data, std::size_t length, int counted);
  std::size_t ReadPortBytes(std::uint8_t* buffer, std::size_t max, int progress, int stripNul);
  void DrainInput();
  void Wait(std::int32_t seconds, std::int32_t milliseconds);
  std::size_t SendEscapes();
  std::size_t SendCR();
  int GetResult(const std::uint8_t** receiveBuffer = nullptr) const;
  std::string CloseDecodedFile();
  int RequestCancel();
  void ResetLineState();
  void MakeDecodedFileName(std::string& out, int sequence) const;
  void SetLogPath(const std::string& path) { logPath_ = path; }

  // Transactions and steps.
  void StartTransaction(const CommsTransaction& t);
  void NextStep();
  void RunStep();
  void SendStep();
  void StartDelay(std::int32_t ms);
  void ClearSteps();
  void ClearHexLines();
  void EndTransaction();
  void RestartSteps();
  void WaitTransaction(std::int32_t ms);

  // Frames built for callers (uploads and command frames).
  static std::size_t BeginFramedBlock(std::vector<std::uint8_t>& buffer, std::size_t size);
  static void AppendStuffed(std::vector<std::uint8_t>& buffer, std::size_t& position,
                            const std::uint8_t* data, std::size_t length, std::uint32_t& rawCount);
  static std::size_t FinishFramedBlock(std::vector<std::uint8_t>& buffer, std::size_t end,
                                       std::uint32_t rawCount, std::size_t& start,
                                       std::size_t& length, int longFill);
  static void AppendDleSum(std::vector<std::uint8_t>& buffer, const std::uint8_t* data,
                           std::size_t length, std::size_t& position, std::uint16_t& sum);
  static std::size_t FinishSynFrame(std::vector<std::uint8_t>& buffer, std::size_t end,
                                    std::uint32_t rawCount, std::uint16_t sum);
  static std::size_t EscStuffByte(std::vector<std::uint8_t>& buffer, std::size_t position,
                                  std::uint8_t byte, std::uint8_t& check);
  static void SumCheck(const std::uint8_t* data, std::size_t length, std::uint8_t& check,
                       std::uint8_t& sum, int unstuff);
  void BuildIntelHexLines(const std::uint8_t* data, std::size_t length, int endLine,
                          std::uint16_t startAddress, std::uint8_t extraByte);
  void DecodeIntelHexFile();
  std::size_t BuildSohFrame(const std::uint8_t* text, std::size_t length);
  void DecodeSohFile();
  void SendBlockAck(std::uint8_t answer, std::uint32_t blockNumber);
  void SendHeaderAck(std::uint8_t answer);
  void SendHexAck(std::uint16_t address);

  // Modem dialogue, replies to file, clear replies and the send/expect script.
  static constexpr std::int32_t kAtTimeoutSeconds = 8;
  void SendATCommand(const char* text, std::size_t length, std::int32_t timeoutSeconds,
                     std::int32_t postDelayMs);
  void SendEscapeSequence(int quick);
  void SendModemQuery(const char* text, std::size_t length, std::int32_t timeoutSeconds,
                      std::int32_t preDelayMs);
  void SendRegistrationQuery();
  void SendTextWithReply(const char* text, std::size_t length, std::int32_t timeoutSeconds, int crFlag);
  void SendATE0();
  void SendOperatorQuery();
  void ResetModemQuietly();
  void RunScriptNode(ScriptNode* node);
  void SendSReceiveLines();
  static const char* GetProtocolToken() { return "ZAV"; }
  ScriptNode* currentScriptNode() const { return scriptNode_; }

  // Readers of the decoded file; an empty path closes and reads the engine's own.
  int ReadDecodedBlocks(std::uint8_t* destination, std::size_t n, int exact,
                        const std::string& path = {}, int skip = 0, std::uint8_t* rest = nullptr,
                        std::size_t restCapacity = 0, std::size_t* restCount = nullptr);
  int ReadDecodedRecords(std::uint8_t* destination, std::size_t n, int endRequired,
                         const std::string& path = {});
  std::size_t CountDecodedBytes(const std::string& path = {});
  int ReadDecodedData(std::uint8_t* destination, std::size_t n, const std::string& path = {});
  int ReadDecodedHead(std::uint8_t* destination, std::size_t length, const std::string& path = {});

  // What owners and tests read.
  int errorCode() const { return errorCode_; }
  std::uint8_t currentStep() const { return currentStep_; }
  bool ended() const { return ended_ != 0; }
  std::uint32_t baudRate() const { return baudRate_; }
  int crMode() const { return crMode_; }
  int portIndex() const { return portIndex_; }
  const std::string& decodedPath() const { return decodedPath_; }
  const std::string& rawPath() const { return rawPath_; }
  bool filesOpen() const { return decodedFile_.IsOpen() || rawFile_.IsOpen(); }
  std::int32_t tickLength() const { return tickLengthMs_; }
  std::int32_t stepTimeout() const { return stepTimeout_; }
  // Shortens or lengthens the running step's wait, in ticks.
  void SetStepTimeout(std::int32_t ticks) { stepTimeout_ = ticks; }
  std::uint8_t cancelFlag() const { return cancel_; }
  void SetCancelFlag(std::uint8_t flag) { cancel_ = flag; }
  const std::vector<std::string>& hexLines() const { return hexLines_; }

 protected:
  struct SeriesState {
    std::size_t framePosition = 0;
    bool first = true;
    std::uint32_t nextAddress = 0;
    std::int32_t previousAddress = -1;
    bool jumpUsed = false;
    std::int32_t linesSinceJump = 0;
    std::uint16_t accepted = 0;
    std::uint32_t bytesAccepted = 0;
    std::int32_t lastBlockNumber = -1;
    std::int32_t blocksInSeries = 0;
  };

  // A parsed Intel HEX line.
  struct HexLine {
    std::uint8_t count = 0;
    std::uint16_t address = 0;
    std::uint8_t type = 0;
    std::uint8_t bytes[kMaxHexLineData + 1] = {};  // data, then the checksum
  };
  enum class Parse { NeedMore, Drop, BadCheck, Complete };
  static Parse ParseHexLine(const std::uint8_t* p, std::size_t avail, HexLine& line,
                            std::size_t& used);
  enum class Sequence { Accept, Repeat, OutOfOrder };
  Sequence CheckHexSequence(const HexLine& line);
  void AcceptHexLine(const HexLine& line, bool liveMode2);
  void WriteHexRecord(const HexLine& line);

  // A received SYN block after DLE is undone.
  struct SynBlock {
    std::uint8_t type = 0;
    std::uint32_t number = 0;
    std::uint32_t count = 0;
    std::vector<std::uint8_t> payload;
    bool sumOk = false;
  };
  static Parse ParseSynBlock(const std::uint8_t* p, std::size_t avail, SynBlock& block,
                             std::size_t& used);

  // Step handlers.
  void SendText();
  void SendHexLineStep();
  void WaitCharacterStep();
  void ReceiveHexStep();
  void LineAckStep();
  void ParseModemReply();
  void SendBlockPieces();
  void WaitAckStep();
  void HexAckLineStep();
  template <typename OnLine>
  void ReadHexLines(OnLine onLine);
  void ReplyLineStep();
  void ParseClearReply();
  void WaitScriptReply();
  // Script mode at the end of a node: true when another node was started.
  bool ContinueScript();
  // Starts a step list filled by a direct starter (no CommsTransaction).
  void StartStepList(std::initializer_list<std::pair<std::uint8_t, std::int32_t>> steps);
  void SetSendText(const char* text, std::size_t length, bool addCr);
  void TextStreamStep();
  void SohFramesStep();
  void FramedBlocksStep();
  void ParseModemReplyTable();
  void SignalQualityStep();
  void LinesStep();
  void HeaderReplyStep();
  void RawReceiveStep();
  void EscapeReplyStep();
  void TimeEstimate();
  void HandleStepTimeout();
  void EndStepAtNextTick() { tickCounter_ = stepTimeout_ - 1; }
  void ResetSeries() { series_ = SeriesState{}; }
  // Reads one chunk into the receive buffer; 0 when nothing came.
  std::size_t ReadChunk(int stripNul = 0);
  void Consume(std::size_t count);
  void ReceivedSomething();
  void WriteRaw(const std::uint8_t* data, std::size_t length);
  // Text mode turns line ends into CR LF; raw keeps the bytes as they came.
  void WriteDecoded(const void* data, std::size_t length, bool raw = false);
  bool OpenTempFile(CRetryStdioFile& file, const std::string& path, bool text, bool append = false);
  void CloseTempFiles();
  bool AcceptBlock(const SynBlock& block);
  std::string ResolveReadPath(const std::string& path);

  // Port and line.
  std::unique_ptr<platform::serial::SerialPort> port_;
  int portIndex_ = 0;
  std::string portName_;
  std::uint32_t baudRate_ = 0;
  int framingCode_ = 0;
  int crMode_ = 0;
  platform::serial::LineSettings line_;

  // Buffers.
  std::vector<std::uint8_t> receive_;
  std::size_t receiveFill_ = 0;
  std::vector<std::uint8_t> sendText_;
  std::size_t sendLength_ = 0;
  std::size_t sentCount_ = 0;
  std::vector<std::uint8_t> block_;
  std::size_t blockSent_ = 0;
  std::string reply_;
  std::int32_t replyPosition_ = -1;
  std::int32_t replyCode_ = -1;
  bool replyWordStart_ = true;  // nothing but CR and LF since the last CR
  std::vector<std::uint8_t> record_;

  // Files.
  CRetryStdioFile decodedFile_;
  CRetryStdioFile rawFile_;
  std::string decodedPath_;
  std::string rawPath_;
  std::string logPath_;

  // Timing.
  std::int32_t tickLengthMs_ = 100;
  std::int32_t stepTimeout_ = 5;
  std::int32_t savedTimeout_ = 5;
  bool timeoutExtended_ = false;
  std::int32_t tickCounter_ = 0;
  std::int32_t connectionLimit_ = 0;
  std::int32_t connectionTicks_ = 0;
  std::int64_t delayDeadlineMs_ = 0;
  std::int64_t stepStartMs_ = 0;
  std::int64_t lastEstimateSecond_ = -1;
  std::int64_t estimateStartMs_ = -1;  // first tick of the current step
  std::int32_t byteGapMs_ = 0;
  std::int32_t gapChangeAfter_ = 0;
  std::int32_t laterGapMs_ = 0;

  // Result and control.
  std::int16_t errorCode_ = 0;
  std::int32_t emptyWrites_ = 0;
  std::uint8_t cancel_ = 0;
  std::uint8_t ack_[2] = {6, 13};
  std::uint8_t nak_[2] = {21, 13};
  std::uint16_t ackLength_ = 1;
  std::uint16_t nakLength_ = 1;
  std::int32_t modemFailures_ = 0;

  // Transaction state.
  std::uint8_t steps_[kSteps] = {};
  std::int32_t stepDelays_[kSteps] = {};
  std::int8_t stepIndex_ = -1;
  std::uint8_t currentStep_ = 4;
  std::uint8_t ended_ = 1;
  std::uint16_t retries_ = 0;
  SeriesState series_;
  std::vector<std::string> hexLines_;
  std::size_t hexLineIndex_ = 0;
  std::uint16_t ackBase_ = 0;
  CommsStepSpec spec_;
  std::int32_t hexAckMode_ = 0;
  std::int32_t blockAckMode_ = 1;
  std::uint16_t firstAddress_ = 0;
  std::int32_t chained_ = 0;
  bool progressOn_ = false;
  std::int32_t modemRetry_ = 0;
  std::int32_t handlerGuard_ = 0;
  std::int32_t hexAcksSent_ = 0;
  bool csqSeen_ = false;
  // Data bytes of the good escape-framed reply of this transaction.
  std::size_t escapeReplyLength_ = 0;
  // Something was read since the current step's handler began.
  bool lineHeard_ = false;
  // Counts transactions started, so a step can tell that an owner's
  // callback replaced the transaction under it.
  std::uint32_t generation_ = 0;
  ScriptNode* scriptNode_ = nullptr;
};

// Copies a path and writes "%02d.tmp" with the number over its last 6 characters.
void MakeSequenceFileName(const std::string& source, std::string& out, int number);

// Frames that the engine builds, also used by uploads and the logger layer.
std::size_t BeginPlainBlock(std::vector<std::uint8_t>& buffer, std::size_t size);
void AppendPlain(std::vector<std::uint8_t>& buffer, std::size_t& position,
                 const std::uint8_t* data, std::size_t length, std::uint32_t& rawCount);
std::size_t AppendUnderscoreSum(std::vector<std::uint8_t>& buffer, std::size_t length);
std::size_t BeginSynFrame(std::vector<std::uint8_t>& buffer);
void Crc16Printable(const std::uint8_t* data, std::size_t length, char out[2]);
