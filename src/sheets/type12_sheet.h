#pragma once

#include <cstdint>
#include <string>

#include "sheets/block426_ext_sheet.h"
#include "sheets/type_sheet.h"
#include "transfer/upload_choice.h"

// The sheet of the four-channel loggers with the 426-byte block and its
// totaliser extension, types 12-15, 56, 60, 65 and 68 (records 56 and 254):
// channel configuration, two record sets, logging mode and calibration by
// type, and the dial-out pages or, for a logger that reports by GPRS, the
// GPRS settings page.
namespace sheets {

// Which pages a type gets, before the status flag and the logger's comms
// capability are known.
struct Type12Options {
  bool channelConfig;
  bool secondRecordSet;
  bool dataCalibration;
  bool callTimes;
  bool powerWindows;
};
Type12Options Type12OptionsFor(int typeCode);

// What runs after the upload dialog's OK, by the job's logger type and
// connection kind.
enum class Type12UploadRoute { Nothing, Type14Sms, Type14Session, Type12Sms, Type12Session };
Type12UploadRoute RouteType12Upload(int loggerType, int connectionKind);
// What the upload dialog's OK hands the session or the text-message dialog:
// the choice, the dialog's hours and time-zone code, the validated SIM
// voice number (null: none) and the job; the session writes the sheet's
// working image.
struct Type12UploadRequest {
  const UploadChoice12* choice = nullptr;
  std::int32_t hours = 0;
  std::uint8_t timeZoneCode = 255;
  const char* simVoiceNumber = nullptr;
  ConnectionJob* job = nullptr;
  CLoggerSession* session = nullptr;
  ui::Window* parent = nullptr;
};
// Runs the dialog a route names; 1 when it ended with OK.
int RunType12UploadRoute(Type12UploadRoute route, const Type12UploadRequest& request = {});

class CType12ParametersSheetDlg : public CBlock426ExtSheet {
 public:
  enum Slots : Slot {
    kGeneral = kGeneralSlot,
    kProduction,
    kChannelConfig,
    kRecord0,
    kLoggingMode,
    kRecord1,
    kCalibration,
    kStatus,
    kCallTimes,
    kGprs,
    kPowerWindows,
  };

  CType12ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode, ui::ImageList* hostImages, int statusFlag,
                            int clockErrorFlag, ui::Window* parent, CLoggerSession& session);
  static const SheetRecipe& Recipe(std::uint8_t typeCode);

  int GetCommsCapability() const { return capability_; }
  int HasSecondRecordSet() const { return secondRecordSet_; }
  // The logger's time-zone code the upload dialog starts from (104-152).
  std::uint8_t UploadTimeZoneCode() const;

 protected:
  void CreatePages(const std::string& zoneId, const std::string& locationId) override;

 private:
  int capability_ = 0;
  int secondRecordSet_ = 0;
};

}  // namespace sheets
