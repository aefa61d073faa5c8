#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "comms/usb_tranceiver_link.h"
#include "platform/ui/dialog.h"

class CLoggerSession;
class CSegmentedProgressCtrl;
class CUSBTranceiverCommsDialog;
struct ConnectionJob;

// The dialog's link window: block arrivals and write acknowledgements go to
// the dialog.
class CUSBTranceiverDialogLinkWnd : public CUSBTranceiverLink {
 public:
  CUSBTranceiverDialogLinkWnd(CUSBTranceiverCommsDialog* owner, int portIndex,
                              CSegmentedProgressCtrl* progress, int progressFlag)
      : CUSBTranceiverLink(portIndex, progress, progressFlag), owner_(owner) {}

  int OnBlockData(std::uint32_t address, std::int32_t offset, std::int32_t length) override;
  int OnWriteAck(std::uint32_t address, std::uint8_t byte) override;
  // The owner is going: nothing more is reported to it.
  void Detach() { owner_ = nullptr; }

 private:
  CUSBTranceiverCommsDialog* owner_;
};

// Reads a radio logger (type 73) through the USB radio transceiver: its
// identity, setup and status blocks, which become the session's type-73
// parameter block, and with action 1 its data memory, put in time order and
// with the curve channels converted. A small script of step codes, each a
// request followed by a listen step that the one-second timer or an
// acknowledgement ends.
class CUSBTranceiverCommsDialog : public ui::Dialog {
 public:
  static constexpr int kStatusLabel = 7358;
  static constexpr int kStepText = 7306;
  static constexpr int kDetail1 = 7359;
  static constexpr int kDetail2 = 7307;
  static constexpr int kProgressPlaceholder = 7360;
  static constexpr int kTimerId = 3;
  static constexpr int kScriptLength = 150;

  static constexpr std::size_t kSetupSize = 512;
  static constexpr std::size_t kStatusSize = 161;
  static constexpr std::size_t kIdentitySize = 12;
  // The data memory a 3-byte offset can address.
  static constexpr std::uint32_t kMaxDataSize = 0x1000000;
  static constexpr int kRadioType = 73;

  // Step codes of the reading script.
  enum Step : std::int32_t {
    kFinish = 3,
    kWake = 36,
    kSetup = 37,
    kStatus = 38,
    kIdentity = 39,
    kData = 40,
    kListen = 41,
  };

  // A point of a channel's scale curve: raw sample to value.
  struct CurvePoint {
    double x;
    double y;
  };

  CUSBTranceiverCommsDialog(const ConnectionJob* job, CLoggerSession* session, int mode, ui::Window* parent);
  ~CUSBTranceiverCommsDialog() override;

  // What the caller reads after IDOK.
  const std::uint8_t* GetSetupBlock() const { return setup_.data(); }
  const std::uint8_t* GetStatusBlock() const { return status_.data(); }
  const std::uint8_t* GetIdentityBlock() const { return identity_.data(); }
  const std::vector<std::uint8_t>& GetData() const { return data_; }
  std::uint32_t GetDataSize() const { return static_cast<std::uint32_t>(data_.size()); }

  // The scale curve of a channel (0 or 1) of a setup block; empty when the
  // channel has none.
  static std::vector<CurvePoint> BuildChannelCurve(const std::uint8_t* setup, int channel);
  // The curve's value at x; the curve must not be empty.
  static double CurveValueAt(const std::vector<CurvePoint>& curve, double x);
  // One sample of channel 0 or 1 as the data conversion turns it (rounded).
  static std::uint16_t ConvertSample(const std::uint8_t* setup, int channel, std::uint16_t sample);
  // Turns the curve channels' samples into their values, in place.
  static void ConvertCurveChannels(const std::uint8_t* setup, std::vector<std::uint8_t>& data);
  // The type-73 block from the three blocks read (block: the 426-byte area).
  static void FillRadioBlock(const std::uint8_t* setup, const std::uint8_t* status,
                             const std::uint8_t* identity, std::uint8_t* block);
  // The data in time order for a cyclic memory that has wrapped; false when
  // the write address lies beyond the data.
  static bool PutInTimeOrder(std::vector<std::uint8_t>& data, std::uint32_t writeAddress);
  // The bytes the data read asks for; 0 when the logger's value is unusable.
  static std::uint32_t DataSizeToRead(const std::uint8_t* setup, const std::uint8_t* status);

  // Own operations, in slot order.
  virtual int Finish();
  virtual void StartStep();
  virtual int AddProtocolSteps(int index);
  virtual int Hook() { return 0; }
  virtual void CheckProgress();
  virtual int OnWriteAck(std::uint32_t address, std::uint8_t byte);

  // A block's bytes came: the wait counts from now.
  void NoteActivity();

  const std::array<std::int32_t, kScriptLength>& script() const { return script_; }
  std::int32_t position() const { return position_; }
  std::int32_t errorCode() const { return errorCode_; }
  int retryCount() const { return retries_; }
  CUSBTranceiverDialogLinkWnd* link() const { return link_.get(); }
  CSegmentedProgressCtrl* progressBar() const { return progress_.get(); }

 protected:
  bool OnInitDialog() override;
  void OnCancel() override;
  void OnTimer(std::uintptr_t id) override;

  int StartSession();
  void RunScript();
  // The code the script holds at a position (3 past its end).
  std::int32_t CodeAt(std::int32_t position) const;
  // Shows the radio address in the status label.
  void ShowAddress();
  void Fail();
  void AbortEnding();
  // The engine's error, once its listening ended with one: true when the
  // session ends on it (a time-out fails, any other error aborts).
  bool EndOnEngineError();
  bool Running() const { return running_ && !failed_ && !IsEnded(); }
  std::int64_t Now() const;

  std::unique_ptr<CUSBTranceiverDialogLinkWnd> link_;
  std::unique_ptr<CSegmentedProgressCtrl> progress_;
  const ConnectionJob* job_;
  CLoggerSession* session_;
  int mode_;
  int portIndex_ = 0;
  std::uint32_t baudRate_ = 0;
  int connectionKind_ = 0;
  std::uint32_t radioAddress_ = 0;
  std::array<std::int32_t, kScriptLength> script_{};
  std::int32_t position_ = -1;
  std::int32_t errorCode_ = 0;
  bool running_ = false;
  bool failed_ = false;
  std::int64_t lastActivity_ = 0;
  int retries_ = 0;
  bool gapPending_ = false;
  std::array<std::uint8_t, kSetupSize> setup_{};
  std::array<std::uint8_t, kStatusSize> status_{};
  std::array<std::uint8_t, kIdentitySize> identity_{};
  std::vector<std::uint8_t> data_;
  std::uint32_t dataSize_ = 0;

 private:
  struct BlockStep;
  static const BlockStep* FindBlockStep(std::int32_t code);
  std::span<std::uint8_t> BlockBuffer(std::int32_t code);
  // Takes the block the current listen step waits for; false when the
  // session cannot go on.
  bool TakeBlock(std::int32_t code);
  bool FillParameterBlock();
};
