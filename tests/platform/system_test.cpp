/*
 * Tests system queries: the computer name, the first network adapter's hardware address as eight
 * bytes and as 16 lower-case hex digits, and the selection rule PickAdapterAddress applies to an
 * interface list. The live tests check only the shape of the results, since the values depend on
 * the machine. The table tests fix the rule: loopback, empty and all-zero addresses are skipped;
 * an up adapter beats an earlier down one; the first of equals wins; a down adapter is taken when
 * none is up; and the result is padded with zeros or cut to eight bytes.
 */
#include "platform/system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_names.h"

namespace {

namespace sys = platform::system;
using sys::AdapterAddress;
using sys::Interface;

// Upper-case hex digits are rejected, and so is any other length.
bool IsLowerHex16(const std::string& s) {
  if (s.size() != 16) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

TEST(System, ComputerName_IsReadAndNotEmpty) {
  std::string name;
  ASSERT_TRUE(sys::ComputerName(name));
  EXPECT_FALSE(name.empty());
  // The name must not carry NUL characters inside the string.
  EXPECT_EQ(name.find('\0'), std::string::npos);
}

TEST(System, FirstAdapterAddressText_Is16LowerCaseHexDigits) {
  const std::string text = sys::FirstAdapterAddressText();
  EXPECT_TRUE(IsLowerHex16(text)) << text;
  AdapterAddress a{};
  // The text form must be exactly the per-byte formatting of the address bytes.
  sys::FirstAdapterAddress(a);
  EXPECT_EQ(sys::AdapterAddressText(a), text);
}

struct TextCase {
  AdapterAddress bytes;
  const char* text;
};

class AddressText : public ::testing::TestWithParam<TextCase> {};

TEST_P(AddressText, EachByteAsTwoLowerCaseDigits) {
  EXPECT_EQ(sys::AdapterAddressText(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, AddressText,
    ::testing::Values(TextCase{{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x00, 0x00}, "0011223344550000"},
                      TextCase{{0xAB, 0xCD, 0xEF, 0x01, 0x9A, 0xFF, 0x00, 0x00}, "abcdef019aff0000"},
                      TextCase{{}, "0000000000000000"},
                      TextCase{{1, 2, 3, 4, 5, 6, 7, 8}, "0102030405060708"}),
    [](const auto& i) { return test_names::Join(i.param.text); });

struct PickCase {
  const char* what;
  std::vector<Interface> interfaces;
  bool found;
  AdapterAddress expected;
};

// Two distinct six-byte addresses let each case show which adapter won.
const std::vector<std::uint8_t> kMac = {0x02, 0xfc, 0x00, 0x00, 0x00, 0x01};
const std::vector<std::uint8_t> kOther = {0x4e, 0xac, 0x78, 0x6d, 0x8c, 0x77};

class PickAdapter : public ::testing::TestWithParam<PickCase> {};

TEST_P(PickAdapter, ChoosesTheFirstRealAdapterPaddedToEightBytes) {
  const PickCase& c = GetParam();
  AdapterAddress out;
  // Filling with 0xEE first shows that all eight bytes are written, and are zeroed when nothing is
  // found.
  out.fill(0xEE);
  EXPECT_EQ(sys::PickAdapterAddress(c.interfaces, out), c.found) << c.what;
  EXPECT_EQ(out, c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, PickAdapter,
    ::testing::Values(PickCase{"no interfaces", {}, false, {}},
                      PickCase{"loopback only", {{"lo", true, true, {0, 0, 0, 0, 0, 0}}}, false, {}},
                      PickCase{"loopback skipped",
                               {{"lo", true, true, {0, 0, 0, 0, 0, 0}}, {"eth0", false, true, kMac}},
                               true,
                               {0x02, 0xfc, 0x00, 0x00, 0x00, 0x01, 0, 0}},
                      PickCase{"an up adapter wins over an earlier one that is down",
                               {{"ifb0", false, false, kOther}, {"eth0", false, true, kMac}},
                               true,
                               {0x02, 0xfc, 0x00, 0x00, 0x00, 0x01, 0, 0}},
                      PickCase{"the first of two up adapters",
                               {{"eth0", false, true, kOther}, {"eth1", false, true, kMac}},
                               true,
                               {0x4e, 0xac, 0x78, 0x6d, 0x8c, 0x77, 0, 0}},
                      PickCase{"a down adapter when none is up",
                               {{"lo", true, true, {}}, {"eth0", false, false, kMac}},
                               true,
                               {0x02, 0xfc, 0x00, 0x00, 0x00, 0x01, 0, 0}},
                      PickCase{"no hardware address (tunnel) skipped",
                               {{"tun0", false, true, {}}, {"eth0", false, true, kMac}},
                               true,
                               {0x02, 0xfc, 0x00, 0x00, 0x00, 0x01, 0, 0}},
                      PickCase{"all-zero address skipped",
                               {{"dummy0", false, true, {0, 0, 0, 0, 0, 0}}, {"eth0", false, true, kMac}},
                               true,
                               {0x02, 0xfc, 0x00, 0x00, 0x00, 0x01, 0, 0}},
                      PickCase{"a longer address is cut to eight bytes",
                               {{"ib0", false, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}},
                               true,
                               {1, 2, 3, 4, 5, 6, 7, 8}}),
    test_names::ByWhat());

}  // namespace
