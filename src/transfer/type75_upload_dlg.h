#pragma once

#include "transfer/upload_choice.h"
#include "transfer/upload_dlg.h"

// The upload dialog of the 512-byte flow-control loggers (types 75, 77, 79
// and 83): parameters and clock for all; the restart for the one-channel
// types 79 and 83; the call-out settings and the SIM voice number for 83.
class CType75UploadDlg : public CUploadDlg {
 public:
  CType75UploadDlg(int typeCode, ConnectionJob* job, const char* zoneKey, const char* zoneText,
                   const char* locationKey, const char* locationText)
      : CUploadDlg(typeCode, job, zoneKey, zoneText, locationKey, locationText, 0, kNoTimeZone, nullptr) {}
  int GetOptionRow(int index, int& text, int& timeRow, int& simRow, int& locked) override;
  void GetChoice(UploadChoice75& choice) const;
};
