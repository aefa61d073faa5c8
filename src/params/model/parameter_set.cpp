/*
 * Holds one logger's parameter image and its four optional identity texts, with helpers that the
 * type-specific readers use on the block area. Construction clears the image and selects type 1 as
 * not valid. SetType only swaps the type-table row and the valid flag. The id helpers split or
 * match an id found in the block area and store its two parts as id texts 0 and 2.
 */
#include "params/model/parameter_set.h"

#include <cstring>

#include "platform/bytes.h"
#include "platform/text.h"
#include "store/location_folders.h"

CParameterSet::CParameterSet() : formatter_(0, 0), image_(std::make_unique<TypedParameterImage>()) {
  image_->Clear();
  // Qualified, so this class's SetType runs: it selects type 1 and marks the blocks not valid.
  CParameterSet::SetType(1, 0, 0);
}

CParameterSet::~CParameterSet() = default;

int CParameterSet::GetTypeCode() const { return image_->type->typeCode; }

void CParameterSet::SetType(int type, int valid, int /*applyCalibration*/) {
  image_->type = &FindLoggerType(type);
  image_->valid = valid;
}

void CParameterSet::SetIdStrings(const char* idPart1, const char* text2, const char* idPart2,
                                 const char* text4) {
  const char* args[4] = {idPart1, text2, idPart2, text4};
  // Copy first: an argument may be one of our own texts.
  std::optional<std::string> next[4];
  for (int i = 0; i < 4; ++i) {
    if (args[i]) next[i] = std::string(args[i]);
  }
  // Every slot is replaced, so a null argument clears a text that was set before.
  for (int i = 0; i < 4; ++i) texts_[i] = std::move(next[i]);
}

const char* CParameterSet::GetIdString(int index) const {
  if (index < 0 || index >= 4 || !texts_[index]) return nullptr;
  return texts_[index]->c_str();
}

void CParameterSet::CopyFrom(const CParameterSet& other) {
  if (&other == this) return;
  *image_ = *other.image_;
  // Only id parts 1 and 2 are copied, and only when the other set has them; texts 1 and 3, and any
  // part the other set lacks, keep this set's values.
  if (other.texts_[0]) texts_[0] = other.texts_[0];
  if (other.texts_[2]) texts_[2] = other.texts_[2];
}

void CParameterSet::ReduceYearBytes(std::initializer_list<int> offsets) {
  for (int offset : offsets) {
    std::uint8_t& b = image_->BlockArea()[offset];
    // A stamp's year byte of 124, for example, is stored as 24.
    b = static_cast<std::uint8_t>(b % 100);
  }
}

void CParameterSet::TakeIdFromText(int offset) {
  std::string part1;
  std::string part2;
  formatter_.Split(text::FieldText(image_->BlockArea() + offset, 8), part1, part2);
  SetIdStrings(part1.c_str(), nullptr, part2.c_str(), nullptr);
}

void CParameterSet::MatchStoredIdAt(int offset, std::string& part1, std::string& part2) {
  char* id = reinterpret_cast<char*>(image_->BlockArea() + offset);
  formatter_.MatchStoredId(id, part1, part2, [](const std::string& zone, const std::string& location) {
    return EnsureLocation(zone, location, nullptr, nullptr) == 0;
  });
}

void CParameterSet::GetKindHeader(std::uint16_t* kind, std::uint8_t* flags, std::uint8_t* byte2,
                                  std::uint8_t* byte3) const {
  const std::uint8_t* header = image_->BlockArea() + block_offsets::kKindHeader;
  std::uint16_t k = header[0];
  // Bit 7 of the second byte adds 512 to the kind and bit 6 adds 256; the low six bits are the
  // flags. For example, bytes 10 and 0xC5 give kind 778 and flags 5.
  if (header[1] & 0x80) k = static_cast<std::uint16_t>(k + 0x200);
  if (header[1] & 0x40) k = static_cast<std::uint16_t>(k + 0x100);
  if (kind) *kind = k;
  if (flags) *flags = header[1] & 0x3F;
  if (byte2) *byte2 = header[2];
  if (byte3) *byte3 = header[3];
}

int CParameterSet::IsKind138() const {
  std::uint16_t kind = 0;
  std::uint8_t sub = 0;
  GetKindHeader(&kind, &sub, nullptr, nullptr);
  // True only for kind 138 with flags 5 or 6, e.g. header bytes 138 and 0x05.
  return kind == 138 && (sub == 5 || sub == 6) ? 1 : 0;
}
