#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "comms/serial_comms_wnd.h"

class CSegmentedProgressCtrl;

// What a radio logger's status report (reply 0x8B) tells: each optional
// field comes with its own presence flag. Never copied as bytes.
struct RadioStatusReport {
  std::uint32_t radioSerial = 0;  // the sender's 24-bit radio address
  std::uint8_t command = 0;
  int signalPercent = 0;  // 0-100
  bool firmwarePresent = false;
  std::uint8_t firmwareMajor = 0;
  std::uint8_t firmwareMinor = 0;
  bool valuePresent = false;
  std::uint32_t value = 0;
  bool channel1Present = false;
  std::uint16_t channel1 = 0;
  bool channel2Present = false;
  std::uint16_t channel2 = 0;
};

// What a reply 0x81 carries besides its byte 6.
struct Reply81Record {
  std::uint32_t address = 0;
  std::uint8_t command = 0;
  std::uint8_t bytes[3] = {};
  std::uint16_t value = 0;  // data bytes 4 and 5, high byte first
  std::uint8_t byte6 = 0;
  std::uint8_t byte7 = 0;
};

// The hidden comms window of a session through the USB radio transceiver. It
// frames requests for the transceiver, cuts what comes back into frames,
// checks them and hands each reply to its owner's handlers; per radio address
// it keeps the memory blocks asked for and which of their bytes have come, so
// that the owner can tell when a block is whole and ask again for what is
// missing. Owners subclass it and override only the reply handlers.
class CUSBTranceiverLink : public CSerialCommsWnd {
 public:
  static constexpr std::size_t kReceiveSize = 30000;
  static constexpr std::int32_t kMaxRequestLength = 0x7FFF;
  static constexpr std::size_t kMaxFrameData = 250;
  static constexpr std::uint8_t kStart = 0x02;
  static constexpr std::uint8_t kEnd = 0x03;

  // Commands on the wire.
  static constexpr std::uint8_t kCommandB = 'B';
  static constexpr std::uint8_t kCommandR = 'R';
  static constexpr std::uint8_t kRead = '1';
  static constexpr std::uint8_t kWrite = '2';
  static constexpr std::uint8_t kReply81 = 0x81;
  static constexpr std::uint8_t kReply85 = 0x85;
  static constexpr std::uint8_t kStatus = 0x8B;

  // Logger memory kinds.
  static constexpr int kStatusKind = 1;
  static constexpr int kSetupKind = 2;
  static constexpr int kDataKind = 3;
  static constexpr int kIdentityKind = 6;

  CUSBTranceiverLink(int portIndex, CSegmentedProgressCtrl* progress, int progressFlag);
  ~CUSBTranceiverLink() override;

  // Requests.
  void SendFrame(std::uint32_t address, std::uint8_t command, const std::uint8_t* data, int length);
  void SendCommandB();
  void SendCommandR();
  void RequestBlock(std::uint32_t address, int kind, std::int32_t start, std::int32_t length, int progress);
  void WriteMemory(std::uint32_t address, int kind, std::int32_t offset, const std::uint8_t* data, int count);

  // The block map.
  void AddBlock(std::uint32_t address, std::int32_t start, std::int32_t size, int kind);
  void RequestIdentityBlock(std::uint32_t address);
  void RequestSetupBlock(std::uint32_t address);
  void RequestStatusBlock(std::uint32_t address);
  void RequestDataBlock(std::uint32_t address, std::int32_t start, std::int32_t size);
  bool IsComplete(std::uint32_t address) const;
  bool RequestFirstGap(std::uint32_t address);
  bool IsGapRefilled(std::uint32_t address);
  // False when the address has no entry at start, or the bytes asked for do
  // not lie inside it.
  bool CopyBlock(std::uint32_t address, std::int32_t start, std::uint8_t* destination, std::int32_t length,
                 std::int32_t offset) const;
  void ClearBlocks();

  bool HeardWithin(std::int64_t seconds) const;
  int GetTimeout() const { return 5; }

  int OnTransactionDone() override;
  void OnBytesReceived(const std::uint8_t* data, std::int32_t length) override;

  // The owner's side, in slot order; the link itself does nothing.
  virtual int OnStatusReport(const RadioStatusReport& report);
  virtual int OnReply81(std::uint8_t byte, const Reply81Record& record);
  // Non-zero empties the receive buffer.
  virtual int OnReply85(const std::uint8_t data[2]);
  virtual int OnTransactionHook();
  virtual int OnBlockData(std::uint32_t address, std::int32_t offset, std::int32_t length);
  virtual int OnWriteAck(std::uint32_t address, std::uint8_t byte);

  // The status report a frame's data carries; none when its flags claim
  // more bytes than it has.
  static std::optional<RadioStatusReport> ParseStatusReport(std::uint32_t address, const std::uint8_t* data,
                                                            std::size_t length);
  static int SignalPercent(std::uint8_t signal);

  // What owners and tests read.
  std::size_t receivedCount() const { return received_; }
  std::int32_t blockTimeout() const { return timeout_; }
  std::int32_t progressPosition() const { return progressPosition_; }
  std::size_t blockCount() const { return blocks_.size(); }
  bool gapPending() const { return gap_.has_value(); }

 private:
  struct BlockEntry {
    std::uint32_t address;
    std::int32_t start;
    int kind;
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> arrived;  // one per data byte: 1 once it came
  };
  struct Gap {
    std::uint32_t address;
    std::int32_t start;
    std::int32_t count;
  };
  // The first run of missing bytes of an entry from a byte on: its index
  // and length (length 0: none).
  static void FindMissingRun(const BlockEntry& entry, std::size_t from, std::size_t& index,
                             std::size_t& length);
  void Scan();
  // True when the frame at the start of the buffer was one the link takes.
  bool ParseFrame();
  void StoreBlockData(std::uint32_t address, const std::uint8_t* data, std::size_t length);
  void EmptyBuffer();

  int progressFlag_;
  std::vector<std::uint8_t> buffer_;
  std::size_t received_ = 0;
  std::vector<BlockEntry> blocks_;
  std::optional<Gap> gap_;
  std::int32_t timeout_ = 5;
  std::int32_t progressPosition_ = 0;
  std::int64_t lastHeard_ = 0;
  bool emptied_ = false;  // a handler emptied the buffer during a scan
};
