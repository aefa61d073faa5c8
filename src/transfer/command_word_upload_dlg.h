#pragma once

#include <cstdint>

#include "transfer/upload_choice.h"
#include "transfer/upload_dlg.h"

// The upload dialogs of the loggers programmed with command words: the
// block, the clock (the time row) and the start command, and for the
// calling models of types 51, 52 and 50 their dial-out settings.

// Types 57, 48 and 4-6 share the rows and the choice.
class CType57UploadDlg : public CUploadDlg {
 public:
  CType57UploadDlg(int typeCode, ConnectionJob* job, const char* zoneKey, const char* zoneText,
                   const char* locationKey, const char* locationText)
      : CUploadDlg(typeCode, job, zoneKey, zoneText, locationKey, locationText, 0, kNoTimeZone, nullptr) {}
  int GetOptionRow(int index, int& text, int& timeRow, int& simRow, int& locked) override;
  void GetChoice(UploadChoice57& choice) const;
};

class CType48UploadDlg : public CType57UploadDlg {
 public:
  using CType57UploadDlg::CType57UploadDlg;
};

class CType4UploadDlg : public CType57UploadDlg {
 public:
  using CType57UploadDlg::CType57UploadDlg;
};

// Types 1, 2, 51, 52, 144-146; the dial-out row for 51 and 52.
class CType1UploadDlg : public CUploadDlg {
 public:
  CType1UploadDlg(int typeCode, ConnectionJob* job, const char* zoneKey, const char* zoneText,
                  const char* locationKey, const char* locationText)
      : CUploadDlg(typeCode, job, zoneKey, zoneText, locationKey, locationText, 0, kNoTimeZone, nullptr) {}
  int GetOptionRow(int index, int& text, int& timeRow, int& simRow, int& locked) override;
  void GetChoice(UploadChoice1& choice) const;

 protected:
  virtual bool CallsOut() const;
};

// Types 3 and 50; the dial-out row for 50.
class CType3UploadDlg : public CType1UploadDlg {
 public:
  using CType1UploadDlg::CType1UploadDlg;

 protected:
  bool CallsOut() const override;
};
