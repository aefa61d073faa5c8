#pragma once

#include <cstdint>

// The fixed table of every logger model the library knows, keyed by the type
// code that loggers report and records store.
struct LoggerTypeEntry {
  std::uint8_t typeCode;
  std::uint8_t reserved;
  std::int16_t nameText;  // word-table number of the display name
  std::uint8_t channels;
  std::int8_t iconFamily;
  std::uint16_t connectionKinds;  // kind bits
  std::uint16_t allowed[10];      // per baud index: kind bits that may use it
  std::uint16_t defaults[10];     // per baud index: kind bits for which it is the default
};

constexpr int kLoggerTypeCount = 68;
constexpr std::uint8_t kUnknownLoggerType = 255;

// The row whose code equals typeCode (the last such row); row 0 when none.
const LoggerTypeEntry& FindLoggerType(int typeCode);
// The row at index 0-67 (row 0 outside that range).
const LoggerTypeEntry& LoggerTypeRow(int index);

int BaudIndexToRate(int baudIndex);
// The last index 0-9 whose rate equals rate; 4 when none.
int BaudRateToIndex(long rate);

// Kind bit of a stored connection kind and its sub-mode.
std::uint16_t ConnectionKindBit(int storedKind, int subMode);
// The baud index to use for a type over a connection kind; kindBit receives
// the kind's bit.
int PickBaudIndex(int baudIndex, std::uint16_t& kindBit, int typeCode, int storedKind, int subMode);

// Connection method codes (0-9) of the connection-method list.
struct ConnectionMethod {
  int code;
  int wordText;
  std::uint16_t kindBit;
  int storedKind;
  int subMode;
};
const ConnectionMethod& ConnectionMethodRow(int code);
int JoinConnectionMethod(int storedKind, int subMode);
void SplitConnectionMethod(int methodCode, int& storedKind, int& subMode);

// Image index of the type's icon in the library's image list.
int LoggerTypeImageIndex(int typeCode);
int IconFamilyImageIndex(int family);
bool IsTypeSetByDownload(int typeCode);
long GprsTestRateArgument(int typeCode, long rate);
