#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "comms_dialogs/usb_tranceiver_comms_dialog.h"
#include "params/model/block426_view.h"

struct ParameterImage;
struct UploadChoice11;

// Writes parameters into a radio logger (type 73) through the USB radio
// transceiver: each write of the working image's values is followed by a
// wait for the logger's acknowledgement, and a write that stays
// unacknowledged is sent again.
class CUSBTranceiverUploadDlg : public CUSBTranceiverCommsDialog {
 public:
  // Step codes of the upload script.
  enum UploadStep : std::int32_t {
    kWakeUp = 46,
    kClock = 47,
    kApply = 48,
    kText1 = 49,
    kText4 = 52,
    kAwaitAck = 53,
    kRecording = 54,
    kChannel1 = 55,
    kChannel2 = 56,
    kScale1 = 57,
    kScale2 = 58,
    kNames = 59,
    kReading1 = 60,
    kReading2 = 61,
    kRestart = 72,
  };

  // One write into the logger's memory.
  struct MemoryWrite {
    int kind = 0;
    std::int32_t offset = 0;
    std::vector<std::uint8_t> bytes;
    std::string text;  // what the step line shows after the sending text
  };

  // The working image is the session's; it must outlive the dialog.
  CUSBTranceiverUploadDlg(const UploadChoice11* choice, int hoursOffset, const ConnectionJob* job,
                          ui::Window* parent, ParameterImage& workingImage);

  // The write a step code makes of the working image; false for a code that
  // writes nothing.
  bool WriteFor(std::int32_t code, MemoryWrite& out);

  void StartStep() override;
  int AddProtocolSteps(int index) override;
  void CheckProgress() override;

 private:
  // The choice's flags as this upload reads them.
  enum Flag { kTexts = 0, kRestartOnly = 1, kSettings = 3, kSetClock = 4 };

  std::array<std::int32_t, 5> flags_{};
  int hoursOffset_;
  ParameterImage& image_;
  CBlock426View view_;
  bool resending_ = false;
};
