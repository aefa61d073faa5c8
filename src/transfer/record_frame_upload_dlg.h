#pragma once

#include "transfer/upload_choice.h"
#include "transfer/upload_dlg.h"

// The upload dialogs of the loggers written with one record frame
// (types 49 and 53): parameters, two logger commands and the clock.
class CType49UploadDlg : public CUploadDlg {
 public:
  CType49UploadDlg(int typeCode, ConnectionJob* job, const char* zoneKey, const char* zoneText,
                   const char* locationKey, const char* locationText)
      : CUploadDlg(typeCode, job, zoneKey, zoneText, locationKey, locationText, 0, kNoTimeZone, nullptr) {}
  int GetOptionRow(int index, int& text, int& timeRow, int& simRow, int& locked) override;
  void GetChoice(UploadChoice49& choice) const;
};

class CType53UploadDlg : public CType49UploadDlg {
 public:
  using CType49UploadDlg::CType49UploadDlg;
};
