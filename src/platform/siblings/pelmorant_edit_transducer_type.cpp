/*
 * Lets the user edit two floats in place inside a channel's settings record: a scale at byte 12,
 * and an offset whose position depends on the kind byte at 10. Both are shown as %g text in a
 * two-field form. On OK they are parsed back and written to the same offsets.
 */
#include "platform/siblings/pelmorant_edit_transducer_type.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/siblings/sibling_form.h"
#include "platform/text.h"

namespace {
constexpr std::size_t kRecordSize = 90;
constexpr std::size_t kKind = 10;
constexpr std::size_t kScaleAt = 12;

// value is kept when strtod consumes nothing, so "abc" leaves the old float, while "2.5x" still
// gives 2.5.
void ReadFloat(const std::string& text, float& value) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str()) value = static_cast<float>(v);
}
}  // namespace

int PelmorantDLLEditTransducerType(ui::Window* parent, const HostContext* /*context*/,
                                   const std::uint8_t* /*permissions*/, CSystemSettings* /*settings*/,
                                   const TransducerEditRecords& records) {
  // A record shorter than 90 bytes is not edited and 0 is returned without showing the form.
  if (records.record.size() < kRecordSize) return 0;
  std::uint8_t* r = records.record.data();
  const int kind = r[kKind];
  const std::size_t offsetAt = (kind == 3 || kind == 4) ? 68 : 16;
  float scale = bytes::F32(r + kScaleAt);
  float offset = bytes::F32(r + offsetAt);
  std::vector<siblings::FormField> fields = {
      {pelmorant::kScale, "<Scale>", text::Format("%g", scale)},
      {pelmorant::kOffset, "<Offset>", text::Format("%g", offset)},
  };
  if (!siblings::RunForm(parent, pelmorant::kTemplate, "<Transducer>", fields)) return 0;
  ReadFloat(fields[0].text, scale);
  ReadFloat(fields[1].text, offset);
  bytes::PutF32(r + kScaleAt, scale);
  bytes::PutF32(r + offsetAt, offset);
  return 1;
}
