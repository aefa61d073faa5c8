#pragma once

#include <cstddef>
#include <cstdint>

// What the upload dialog of families 11 and 71 hands its session: one flag
// per action (0 or 1), then the production flag. The type-73 transceiver
// upload reads the first five flags.
struct UploadChoice11 {
  std::int32_t settingsFlag;
  std::int32_t commandFlag;
  std::int32_t recordingFlagCopy;
  std::int32_t recordingFlag;
  std::int32_t clockFlag;
  std::int32_t productionFlag;
};
static_assert(sizeof(UploadChoice11) == 24);
static_assert(offsetof(UploadChoice11, commandFlag) == 4 && offsetof(UploadChoice11, recordingFlag) == 12 &&
              offsetof(UploadChoice11, clockFlag) == 16 && offsetof(UploadChoice11, productionFlag) == 20);

// What the upload dialogs of the command-word families (types 57, 48 and
// 4-6) hand their session.
struct UploadChoice57 {
  std::int32_t blockFlag;
  std::int32_t clockFlag;
  std::int32_t commandFlag;
  std::int32_t productionFlag;
};
static_assert(sizeof(UploadChoice57) == 16);
static_assert(offsetof(UploadChoice57, commandFlag) == 8 && offsetof(UploadChoice57, productionFlag) == 12);

// The same for the families with dial-out records (types 1, 2, 51, 52,
// 144-146 and types 3, 50).
struct UploadChoice1 {
  std::int32_t blockFlag;
  std::int32_t clockFlag;
  std::int32_t commandFlag;
  std::int32_t dialOutFlag;
  std::int32_t dialOutTimeFlag;
  std::int32_t productionFlag;
};
static_assert(sizeof(UploadChoice1) == 24);
static_assert(offsetof(UploadChoice1, dialOutFlag) == 12 && offsetof(UploadChoice1, productionFlag) == 20);

// The choice of the family of types 10, 61 and 62: the call-out records
// (and with them the call times) only for types 10 and 62.
struct UploadChoice10 {
  std::int32_t identityFlag;
  std::int32_t commandFlag;
  std::int32_t recordingFlag;
  std::int32_t callOutFlag;
  std::int32_t clockTimeFlag;
  std::int32_t clockFlag;
  std::int32_t productionFlag;
};
static_assert(sizeof(UploadChoice10) == 28);
static_assert(offsetof(UploadChoice10, callOutFlag) == 12 && offsetof(UploadChoice10, clockFlag) == 20 &&
              offsetof(UploadChoice10, productionFlag) == 24);

// The choice of the loggers written with one record frame (types 49 and 53).
struct UploadChoice49 {
  std::int32_t parametersFlag;
  std::int32_t record10Flag;
  std::int32_t record12Flag;
  std::int32_t clockFlag;
  std::int32_t productionFlag;
};
static_assert(sizeof(UploadChoice49) == 20);
static_assert(offsetof(UploadChoice49, record12Flag) == 8 && offsetof(UploadChoice49, productionFlag) == 16);

// The choice of the 512-byte flow-control loggers (types 75, 77, 79 and
// 83): the call-out records only for type 83.
struct UploadChoice75 {
  std::int32_t parametersFlag;
  std::int32_t clockFlag;
  std::int32_t commandFlag;
  std::int32_t callOutFlag;
  std::int32_t simFlag;
  std::int32_t productionFlag;
};
static_assert(sizeof(UploadChoice75) == 24);
static_assert(offsetof(UploadChoice75, commandFlag) == 8 && offsetof(UploadChoice75, simFlag) == 16 &&
              offsetof(UploadChoice75, productionFlag) == 20);
// The choice of the four-channel loggers of types 12, 13, 56, 60, 65 and 68
// (and the dialog of types 14 and 15): eleven action flags, then the
// production flag.
struct UploadChoice12 {
  std::int32_t identityFlag;         // identity, comment and production records
  std::int32_t firstCommandFlag;     // 'Q' of the first recording
  std::int32_t secondCommandFlag;    // 'Q' of the second recording
  std::int32_t channelModeFlag;      // channel-mode records
  std::int32_t channelFlag;          // channel 'A' records
  std::int32_t firstRecordingFlag;   // the first recording's set
  std::int32_t secondRecordingFlag;  // the second recording's set
  std::int32_t clockFlag;            // logger clock and time zone
  std::int32_t callOutFlag;          // call-out and GPRS settings
  std::int32_t simFlag;              // SIM voice number
  std::int32_t meterFlag;            // meter readings
  std::int32_t productionFlag;
};
static_assert(sizeof(UploadChoice12) == 48);
static_assert(offsetof(UploadChoice12, channelModeFlag) == 12 && offsetof(UploadChoice12, firstRecordingFlag) == 20 &&
              offsetof(UploadChoice12, clockFlag) == 28 && offsetof(UploadChoice12, callOutFlag) == 32 &&
              offsetof(UploadChoice12, meterFlag) == 40 && offsetof(UploadChoice12, productionFlag) == 44);

// The choice of type 63: flag 2 is never set.
struct UploadChoice63 {
  std::int32_t identityFlag;   // identity and comment records
  std::int32_t commandFlag;    // 'Q'
  std::int32_t unusedFlag;
  std::int32_t channelFlag;    // channel 'A' records
  std::int32_t recordingFlag;  // the recording's set
  std::int32_t clockFlag;      // logger clock
  std::int32_t callOutFlag;    // call-out settings
  std::int32_t simFlag;        // SIM voice number (text messages only)
  std::int32_t productionFlag;
};
static_assert(sizeof(UploadChoice63) == 36);
static_assert(offsetof(UploadChoice63, recordingFlag) == 16 && offsetof(UploadChoice63, simFlag) == 28 &&
              offsetof(UploadChoice63, productionFlag) == 32);

// The choice of types 67, 69 and 72: flag 2, never set by the dialog, sends
// 0x0B in place of 0x1C.
struct UploadChoice67 {
  std::int32_t identityFlag;     // identity, comment and production records
  std::int32_t commandFlag;      // 'Q'
  std::int32_t channelModeFlag;
  std::int32_t recordingFlag;    // the recording's set
  std::int32_t clockFlag;        // logger clock
  std::int32_t callOutFlag;      // call-out and GPRS settings
  std::int32_t simFlag;          // SIM voice number
  std::int32_t meterFlag;        // meter values in the text messages
  std::int32_t productionFlag;
};
static_assert(sizeof(UploadChoice67) == 36);
static_assert(offsetof(UploadChoice67, recordingFlag) == 12 && offsetof(UploadChoice67, meterFlag) == 28 &&
              offsetof(UploadChoice67, productionFlag) == 32);

// The choice of the PRV controllers (types 81, 82 and 84): the logger's
// eleven flags and the production flag as the four-channel loggers have
// them, so production is the twelfth field, then the controller's five.
struct UploadChoice81 {
  UploadChoice12 logger;
  std::int32_t prvSettingsFlag;  // full controller settings
  std::int32_t prvCommandFlag;   // the controller's 'Q'
  std::int32_t prvCaretFlag;     // the '^' record
  std::int32_t prvRecordAFlag;   // the 'a' record
  std::int32_t prvRecordBFlag;   // the 'b' record
};
static_assert(sizeof(UploadChoice81) == 68);
static_assert(offsetof(UploadChoice81, logger) + offsetof(UploadChoice12, productionFlag) == 44 &&
              offsetof(UploadChoice81, prvSettingsFlag) == 48 && offsetof(UploadChoice81, prvRecordBFlag) == 64);
