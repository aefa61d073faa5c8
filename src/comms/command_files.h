#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct ConnectionJob;

// Every byte as two upper-case hexadecimal digits, no separators, no line
// end; false when the file could not be opened.
bool WriteHexTextFile(const std::string& path, const std::uint8_t* bytes, std::size_t count);
// The same into the command folder beside the folder ("<folder>/../cmd"),
// which is made when missing; false when it cannot be.
bool WriteCommandFile(const std::string& folder, const std::string& fileName, const std::uint8_t* bytes,
                      std::size_t count);
// A port whose name holds "vosket" (any case) always talks to a type-14
// logger at 115200 bit/s.
void ApplyVosketPortOverride(ConnectionJob* job);
// The signal quality and bit error rate of a modem's "+CSQ" reply kept in a
// log file; 1 when both were read, else 0.
int ReadSignalQualityLog(const std::string& path, int* quality, int* errorRate);
