/*
 * Builds what a calling logger is told to dial from its communication settings image: four "ATD"
 * dial strings and a 24-entry call-time table. Only types in the call-out set get them; without an
 * image or for another type, both buffers are left untouched.
 */
#include "store/call_out_table.h"

#include <algorithm>
#include <cstring>

#include "platform/bytes.h"
#include "platform/text.h"
#include "store/type_set.h"

namespace {

constexpr TypeSet kCallOutTypes{10, 12, 13, 50, 51, 52, 60, 62, 63, 65, {67, 69}, 72, {82, 84}};
constexpr char kDialCommand[] = "ATD";
constexpr std::uint8_t kCarriageReturn = 13;

}  // namespace

bool IsCallOutType(int type) {
  return kCallOutTypes.Has(type);
}

bool BuildCallOutTable(const CommsSettingsImage* image, int type,
                       std::span<std::uint8_t, call_out::kEntryBytes> entries,
                       std::span<std::uint8_t, call_out::kDialBytes> dialStrings) {
  using call_out::kDialStringSize;
  if (!image || !IsCallOutType(type)) return false;
  const std::uint8_t* m = image->bytes;
  // Each 32-byte string is cleared first, so the bytes after the CR stay 0. A stored number "0123"
  // gives "ATD0123", then CR, then zeros.
  for (std::size_t k = 0; k < call_out::kDialStrings; ++k) {
    std::uint8_t* out = dialStrings.data() + kDialStringSize * k;
    std::memset(out, 0, kDialStringSize);
    std::memcpy(out, kDialCommand, 3);
    // A number that fills its whole field would leave no room for the CR.
    const std::string_view number =
        text::FieldText(m + CommsSettingsImage::kDialNumbers + CommsSettingsImage::kDialNumberSize * k,
                        CommsSettingsImage::kDialNumberSize - 1);
    std::memcpy(out + 3, number.data(), number.size());
    out[3 + number.size()] = kCarriageReturn;
  }
  for (std::size_t j = 0; j < call_out::kEntries; ++j) {
    // The source entries are 3-byte triples {minute, hour, destination}.
    const std::uint8_t* in = m + CommsSettingsImage::kCallTimes + 3 * j;
    std::uint8_t* out = entries.data() + call_out::kEntrySize * j;
    // The destination byte is read as signed and stored plus one as 16 bits. A stored 0xFF (-1)
    // becomes 0, and 2 becomes 3.
    bytes::PutI16(out, static_cast<std::int16_t>(static_cast<std::int8_t>(in[2]) + 1));
    out[2] = in[0];
    out[3] = in[1];
  }
  return true;
}
