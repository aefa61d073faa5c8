#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "transfer/type12_upload_dlg.h"
#include "transfer/upload_choice.h"

// The upload dialog of the PRV controllers (types 81, 82 and 84): the
// logger rows of the four-channel loggers, then five rows of the controller
// (full settings, its restart, the '^', 'a' and 'b' records), which a
// text-message connection (kind 3) does not offer.
class CType81UploadDlg : public CType12UploadDlg {
 public:
  enum PrvRow { kPrvSettings = kRowCount, kPrvRecordA, kPrvCommand, kPrvCaret, kPrvRecordB, kPrvRowCount };

  // block: the working image's parameter block, from which the rows learn
  // the logger's communication capability (null: none).
  CType81UploadDlg(int typeCode, ConnectionJob* job, std::uint8_t timeZoneCode, const char* zoneKey,
                   const char* zoneText, const char* locationKey, const char* locationText,
                   std::uint8_t* block = nullptr);

  int GetOptionRow(int index, int& text, int& timeRow, int& simRow, int& locked) override;
  void GetChoice(UploadChoice81& choice) const;
  int GetCallOutRowText() const;

  // The family's sets: the type-12 framed set without 14 and 15, with 82
  // and 84; the SIM set, the same without 60. Type 81 is in neither.
  static bool InFramedSet(int type);
  static bool InSimSet(int type);
  static int CallOutRowText(int type, int capability);
  static std::vector<UploadRow> Rows(int connectionKind, int type, int capability);
  static UploadChoice81 ChoiceOf(int connectionKind, int type, std::span<const std::int32_t> selection,
                                 std::int32_t production);
};
