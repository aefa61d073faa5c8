#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "transfer/upload_choice.h"
#include "transfer/upload_dlg.h"
#include "transfer/upload_rows.h"

// The upload dialog of the four-channel loggers of types 12-15, 56, 60, 65
// and 68: two recordings, channel settings, the clock with the logger's time
// zone, call-out or GPRS settings, the SIM voice number and meter readings.
// A text-message connection (kind 3) offers a shorter list.
class CType12UploadDlg : public CUploadDlg {
 public:
  // Rows of the lists, by index; an absent row keeps its index.
  enum SmsRow { kSmsRecording, kSmsCallOut, kSmsClock, kSmsMeters, kSmsSim, kSmsRowCount };
  enum Row {
    kRecording,
    kSecondRecording,
    kIdentity,
    kChannels,
    kClock,
    kCallOut,
    kSim,
    kRestart,
    kSecondRestart,
    kRowCount
  };

  // block: the working image's parameter block, from which the rows learn
  // the logger's communication capability (null: none).
  CType12UploadDlg(int typeCode, ConnectionJob* job, std::int32_t secondRecording, std::uint8_t timeZoneCode,
                   const char* zoneKey, const char* zoneText, const char* locationKey, const char* locationText,
                   std::uint8_t* block = nullptr);

  int GetOptionRow(int index, int& text, int& timeRow, int& simRow, int& locked) override;
  // By the job copy's connection kind at the time of the call.
  void GetChoice(UploadChoice12& choice) const;
  // The call-out row's text for the job's logger type (-1: no row).
  int GetCallOutRowText() const;

  // The types with framed command records, and those with a SIM voice number.
  static bool InFramedSet(int type);
  static bool InSimSet(int type);
  static int CallOutRowText(int type, int capability);
  // The rows a connection kind, logger type, second-recording flag and
  // capability give, by index.
  static std::vector<UploadRow> Rows(int connectionKind, int type, std::int32_t secondRecording, int capability);
  // The choice the checked rows (selection by row index) give.
  static UploadChoice12 ChoiceOf(int connectionKind, int type, std::span<const std::int32_t> selection,
                                 std::int32_t production);

 protected:
  int CommsCapability() const;

 private:
  std::int32_t secondRecording_;
  std::uint8_t* block_;
};
