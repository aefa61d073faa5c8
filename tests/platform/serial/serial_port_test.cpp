/*
 * Tests port-name resolution and framing codes. A COMn name, in any letter case and with or
 * without the "\\\\.\\" prefix, resolves to the device in its per-port environment variable when
 * that is set and not empty; otherwise it resolves to the serial device numbered n − 1, so COM3
 * becomes /dev/ttyS2. Names that are not a COM number pass through unchanged. Framing codes map to
 * data bits and parity and back.
 */
#include "platform/serial/serial_port.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace platform::serial {
namespace {

struct NameCase {
  const char* name;
  const char* variable;  // set to "/dev/pts/77" for the case, or null
  const char* device;
};

const NameCase kNames[] = {
    {"COM3", "BRELVINOR_COM3", "/dev/pts/77"},
    {"COM3", nullptr, "/dev/ttyS2"},
    {"\\\\.\\COM10", "BRELVINOR_COM10", "/dev/pts/77"},
    {"\\\\.\\COM10", nullptr, "/dev/ttyS9"},
    {"com1", nullptr, "/dev/ttyS0"},
    {"COM0", nullptr, "COM0"},
    {"COM", nullptr, "COM"},
    {"COM1x", nullptr, "COM1x"},
    {"/dev/ttyUSB0", nullptr, "/dev/ttyUSB0"},
};

TEST(ResolvePortNameTest, ComNames_GoToTheMappedDeviceOrTheSerialDevice) {
  for (const NameCase& c : kNames) {
    // Both variables are cleared before each case, so a previous case's mapping cannot affect this
    // one.
    unsetenv("BRELVINOR_COM3");
    unsetenv("BRELVINOR_COM10");
    if (c.variable != nullptr) setenv(c.variable, "/dev/pts/77", 1);
    EXPECT_EQ(ResolvePortName(c.name), c.device) << c.name;
  }
  unsetenv("BRELVINOR_COM3");
  unsetenv("BRELVINOR_COM10");
}

TEST(ResolvePortNameTest, EmptyVariable_FallsBackToTheSerialDevice) {
  setenv("BRELVINOR_COM4", "", 1);
  EXPECT_EQ(ResolvePortName("COM4"), "/dev/ttyS3");
  unsetenv("BRELVINOR_COM4");
}

TEST(FramingTest, Codes_GiveDataBitsAndParity) {
  struct Case {
    int code;
    int dataBits;
    char parity;
  };
  const Case cases[] = {{0, 8, 'N'}, {1, 7, 'E'}, {2, 8, 'E'}, {3, 8, 'O'},
                        {4, 7, 'N'}, {5, 7, 'O'}, {6, 8, 'N'}, {-1, 8, 'N'}};
  for (const Case& c : cases) {
    const Framing f = FramingOf(c.code);
    EXPECT_EQ(f.dataBits, c.dataBits) << c.code;
    EXPECT_EQ(f.parity, c.parity) << c.code;
    const int back = FramingCode(c.dataBits, c.parity);
    // Codes 0, 6 and -1 all mean 8 data bits without parity, and that combination maps back to 0.
    EXPECT_EQ(back, c.code >= 1 && c.code <= 5 ? c.code : 0) << c.code;
  }
}

}  // namespace
}  // namespace platform::serial
