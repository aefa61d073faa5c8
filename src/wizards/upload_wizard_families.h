#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "transfer/upload_choice.h"

// The logger families of the upload wizard: one set of per-type steps, one
// parameter view and one upload session each.
enum class UploadFamily { A, A1, B, C, D, E, E60, E65, E67, F, G, H, H61, I, J, J1, K, None };

// How a family picks the channels that get pages.
enum class ChannelTest { Block74, Block184, Block384, Block426Ext, Every };

// One row of the family table, keyed by the job's type code.
struct UploadFamilyRow {
  UploadFamily family;
  ChannelTest test;
  int channels;
  bool calibrationPage;  // 16+4k after each channel page
  bool listPages;        // 85-87 after the record times
  bool powerWindows;     // 87 among the list pages
  int channelOption;     // option text of the channel pages
};

// The row of a type; null for a type without a family.
const UploadFamilyRow* UploadFamilyOf(int type);

// The family session a runner starts and the choice it hands it.
enum class UploadSessionKind {
  Type1,
  Type3,
  Type4,
  Type49,
  Type53,
  Type11,
  Transceiver,
  Type10,
  Type71,
  Type12,
  Type14,
  Type63
};
struct UploadChoice63Flags {
  std::int32_t flags[7];
};
struct UploadRun {
  UploadSessionKind session = UploadSessionKind::Type1;
  std::variant<UploadChoice1, UploadChoice57, UploadChoice49, UploadChoice11, UploadChoice10, UploadChoice12,
               UploadChoice63Flags>
      choice;
  bool wizardParent = true;  // the session gets the wizard as its parent
  bool withRate = false;     // the job also gets the rate of its baud index
  std::string mobileNumber;  // the four-channel and type-63 sessions' SIM number
};

// The choice of a family's runner: gprsFlag 1 re-programs after a firmware
// update, simChanged the SIM-number-changed flag of step 13; kind is the
// location's connection kind (family D on the transceiver).
UploadRun BuildFamilyRun(int type, int gprsFlag, int simChanged, int locationKind);

// The kind a location gets by default for the type; -1 leaves it.
int DefaultConnectionKind(int type);
// The types re-programmed through the GPRS runner and through the family runners.
bool ReprogramsThroughGprs(int type);
bool ReprogramsThroughFamily(int type);
