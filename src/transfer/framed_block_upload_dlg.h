#pragma once

#include "transfer/upload_choice.h"
#include "transfer/upload_dlg.h"

// The upload dialogs of the loggers programmed with one framed block of
// command records: types 11 and 66, type 71 and type 10, 61 and 62; and
// type 73, whose radio logger takes the same actions through the USB
// transceiver.

// Recording settings, identity, clock (the time row) and restart; one
// choice for types 11, 66, 71 and 73.
class CType71UploadDlg : public CUploadDlg {
 public:
  CType71UploadDlg(int typeCode, ConnectionJob* job, const char* zoneKey, const char* zoneText,
                   const char* locationKey, const char* locationText)
      : CUploadDlg(typeCode, job, zoneKey, zoneText, locationKey, locationText, 0, kNoTimeZone, nullptr) {}
  int GetOptionRow(int index, int& text, int& timeRow, int& simRow, int& locked) override;
  void GetChoice(UploadChoice11& choice) const;
};

class CType11UploadDlg : public CType71UploadDlg {
 public:
  using CType71UploadDlg::CType71UploadDlg;
};

class CType73UploadDlg : public CType71UploadDlg {
 public:
  using CType71UploadDlg::CType71UploadDlg;
};

// Types 10, 61 and 62: the call-out row only for 10 and 62.
class CType10UploadDlg : public CUploadDlg {
 public:
  CType10UploadDlg(int typeCode, ConnectionJob* job, const char* zoneKey, const char* zoneText,
                   const char* locationKey, const char* locationText)
      : CUploadDlg(typeCode, job, zoneKey, zoneText, locationKey, locationText, 0, kNoTimeZone, nullptr) {}
  int GetOptionRow(int index, int& text, int& timeRow, int& simRow, int& locked) override;
  void GetChoice(UploadChoice10& choice) const;

 private:
  bool CallsOut() const;
};
