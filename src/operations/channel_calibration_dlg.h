#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "operations/calibration_comms_dlg.h"

class CLoggerComms;
class CLoggerSession;

// What the calibration and zeroing of one channel read from the logger's
// lines and block, shared by the single-point, multi-point and zero dialogs.
namespace channel_calibration {

// The text between "[" and the next "]" after where; false without "[".
bool BracketedReading(const std::string& line, std::size_t where, std::string& reading);
// What a line that is no reading does to the receive step.
enum class LineKind { Other, EndsStep, Consumed, LoggerError };
LineKind ClassifyLine(const std::string& line);
// The block's firmware (major 10 x byte 286 + 287, minor 10 x 288 + 289)
// is newer than 3.54.
bool FirmwareNewerThan354(const std::uint8_t* block);
// The input class of each of the channels.
std::vector<int> InputClasses(int type, const std::uint8_t* block, int channelCount);
// Hold flags H0, H1, H2 by type, firmware and logging states; type71Both:
// type 71 holds recording 1 too (calibration) or only recording 0 (zeroing).
struct HoldFlags {
  int h0 = 0, h1 = 0, h2 = 0;
  int Of(int recording) const { return recording == 0 ? h0 : recording == 1 ? h1 : h2; }
};
HoldFlags HoldFlagsFor(int type, const std::uint8_t* block, bool type71Both);
// The firmware rule alone: nothing held after 3.54, else the logging states
// of recordings 0 and 1, and 2 for the third of types 81, 82 and 84.
HoldFlags FirmwareRuleHolds(int type, const std::uint8_t* block);
// Types whose recordings are held during calibration: none, 0 and 1, or 0-2.
int HeldRecordings(int type, bool zeroing);
// The frame block of a release of the recordings (the byte 0x1C).
std::vector<std::uint8_t> ReleaseBlock();
// Type 71's release block: 0x11, byte 34 | 0x80, bytes 35-38, byte 39 with
// 100 added below 50, then 0x1C.
std::vector<std::uint8_t> Type71ReleaseBlock(const std::uint8_t* block);
// A whole framed data block around a payload, ready for a 'W' command.
std::vector<std::uint8_t> FramedBlock(const std::vector<std::uint8_t>& payload);
// A line that is no reading: ends the receive step ("??", "$$"; "!!" after
// the logger's error box), is consumed (ACK ACK at its end, "##") or is left
// (0).
int HandleOtherLine(ui::Window* owner, CLoggerComms& engine, const std::string& line, int errorText,
                    int errorCaption);

}  // namespace channel_calibration

// The single-point calibration and the zeroing of one channel: read the
// parameters, decide the channel and the holds, hold, put the logger into
// its mode, show the readings it streams (types 14 and 15: poll its status
// from memory), then store, again or abandon by the user's choice, and
// release what was held.
class CChannelCalibrationDlg : public CCalibrationCommsDlg {
 public:
  static constexpr int kResultList = 7164;
  static constexpr std::int32_t kUnreadable = 50;

  // What a protocol code does in this dialog.
  enum class Op {
    None, Escape, ReadParameters, Hold0, Hold1, Hold2, Mode, Receive, Poll, Options, Store,
    OptionsAfterCancel, Release0, Release1, Read1, Read2, Read3, Base
  };

  ~CChannelCalibrationDlg() override;

  int channel() const { return channel_; }
  int phase() const { return phase_; }
  channel_calibration::HoldFlags holds() const { return holds_; }
  int mark() const { return mark_; }

  // Every store code becomes an escape: the values are not kept.
  void SkipStore();
  // Empties the lists and the readings and runs the calibration codes
  // again from the mark; the releases stay as the evaluation left them.
  void Restart();

  int AddProtocolSteps(int index) override;
  int BeforeStep() override;
  int OnTransactionResult() override;
  int OnLineReceived(const char* line) override;
  void OnCancelRequested() override;
  void OnActionButton() override;
  int OnAbort() override;
  int RunProtocolStep() override;
  int FinishAborted() override;
  void OnBeforeSession() override;

 protected:
  CChannelCalibrationDlg(int captionText, const ConnectionJob* job, CLoggerSession* session, int channel,
                         bool zeroing, ui::Window* parent);

  virtual Op OpOf(std::int32_t code) const;
  // The calibration codes after the mark.
  virtual std::vector<std::int32_t> CalibrationCodes() const;
  // Runs the options dialog of the mode (after a cancel: store disabled).
  virtual void RunOptions(bool afterCancel) = 0;
  // A reading line: true when it was one and was consumed.
  virtual bool ParseReading(const std::string& line) = 0;
  virtual void SetPhase(int phase) = 0;
  virtual void ShowReading(const std::string& text);
  virtual void AddResultRow() = 0;
  // Types 14 and 15: the live value became the reading of the phase.
  virtual void TakeLiveValue(std::int16_t value) = 0;
  virtual void ClearReadings() = 0;
  virtual void WriteMemoryValues() = 0;
  virtual std::int32_t ModeText() const = 0;
  virtual int LoggerErrorText() const = 0;
  virtual int LoggerErrorCaption() const = 0;
  // After the parameters (and, for 14 and 15, the extended record): the
  // channel and the holds; false when the protocol was skipped.
  bool Evaluate();
  virtual void SkipProtocol();
  bool Extended() const { return type_ == 14 || type_ == 15; }
  // The channel's calibration record slot (0-3), else -1.
  int ChannelSlot();
  void WriteCalibrationRecord(int slot);
  void StartRelease(int selector);

  CLoggerSession* session_;
  int type_;
  int channelCount_;
  int channel_;
  int channelGiven_;
  bool zeroing_;
  int phase_ = -1;
  std::uint8_t retries_ = 0;
  int mark_ = 0;
  channel_calibration::HoldFlags holds_;
  int captionText_;
  // The options dialog goes on with the script from inside its own OK, so
  // the end can be reached twice: it is taken once.
  bool finished_ = false;
};
