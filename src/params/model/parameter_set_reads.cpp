// The readers that take a type's blocks out of the comms engine's decoded
// download. Every read lands in a scratch buffer first, so a short or broken
// download leaves the image as it was.
#include <cstring>
#include <string>
#include <vector>

#include "comms/logger_comms.h"
#include "params/model/parameter_set.h"
#include "platform/bytes.h"

namespace {

// Any nonzero result counts as a failed read; the two wrappers return this value when no comms
// engine is given.
constexpr int kReadFailed = 255;

// ReadParameters hands Block512 and KindHeader rows to their own readers; the other three kinds go
// through its scratch-buffer switch.
enum class ReadKind : std::uint8_t {
  Records,      // Intel HEX records, end record when fullRead asks
  Blocks,       // block records after the 12-byte header
  Block512,     // as ReadBlock512: no header, 512 bytes at 0
  Extended426,  // the 426-byte block and, with fullRead, its 110-byte extension
  KindHeader,   // types 14 and 15
};

enum class IdForm : std::uint8_t { None, Number, Stored, Text };

// The bytes land at offset in the block area, size bytes long; each entry of years, up to its
// first 0, goes to ReduceYearBytes in turn, and idForm picks how the id is taken from idOffset.
struct ReadRow {
  std::uint8_t types[12];  // ends at the first 0
  ReadKind kind;
  std::uint16_t offset;
  std::uint16_t size;
  std::uint16_t years[4];  // ends at the first 0
  IdForm idForm;
  std::uint16_t idOffset;
};

// FindRead returns the first row listing a type. Types 75 and 77 come through the Blocks row here,
// 252 bytes landing at offset 512, so ReadParameters reaches ReadBlock512 only for 79 and 83.
const ReadRow kReads[] = {
    {{1, 2, 4, 5, 6, 51, 52, 57, 144, 145, 146}, ReadKind::Records, 0, 74, {9, 43, 57}, IdForm::Number, 0},
    {{48}, ReadKind::Records, 0, 74, {9, 43, 57}, IdForm::Number, 0},
    {{3, 50}, ReadKind::Records, 0, 184, {94, 11, 5}, IdForm::Stored, 14},
    {{49}, ReadKind::Records, 0, 224, {17, 11, 5}, IdForm::Number, 18},
    {{53}, ReadKind::Records, 0, 224, {17, 11, 5}, IdForm::Text, 74},
    {{71}, ReadKind::Blocks, 0, 224, {21, 33, 39}, IdForm::Text, 2},
    {{10, 61, 62}, ReadKind::Blocks, 0, 384, {43, 13, 7}, IdForm::Text, 44},
    {{58}, ReadKind::Blocks, 0, 400, {43, 13, 7}, IdForm::Text, 44},
    {{11, 63, 66}, ReadKind::Blocks, 0, 426, {51, 13, 19, 7}, IdForm::Text, 38},
    {{79, 83}, ReadKind::Block512, 0, 512, {57, 359}, IdForm::Text, 2},
    {{12, 13, 56, 60, 65, 67, 68, 69, 72, 81, 82, 84}, ReadKind::Extended426, 0, 426,
     {51, 13, 19, 7}, IdForm::Text, 38},
    {{75, 77}, ReadKind::Blocks, 512, 252, {555, 543}, IdForm::Text, 514},
    {{14, 15}, ReadKind::KindHeader, 536, 6, {}, IdForm::None, 0},
};

const ReadRow* FindRead(int type) {
  for (const ReadRow& row : kReads) {
    for (std::uint8_t t : row.types) {
      // A row that fills all twelve slots, as the 426-byte extension row does, has no terminating
      // 0, and the loop stops at the array's end instead.
      if (t == 0) break;
      if (t == type) return &row;
    }
  }
  return nullptr;
}

std::string PathOf(const char* path) { return path ? std::string(path) : std::string(); }

}  // namespace

int CParameterSet::ReadRecords(CLoggerComms* comms, std::uint8_t* buffer, std::size_t size,
                               int endRequired, const char* path) {
  if (!comms) return kReadFailed;
  return comms->ReadDecodedRecords(buffer, size, endRequired, PathOf(path));
}

int CParameterSet::ReadBlocks(CLoggerComms* comms, std::uint8_t* buffer, std::size_t size,
                              int exact, const char* path, int skipHeader, std::uint8_t* rest,
                              std::size_t restCapacity) {
  if (!comms) return kReadFailed;
  return comms->ReadDecodedBlocks(buffer, size, exact, PathOf(path), skipHeader, rest,
                                  restCapacity, nullptr);
}

int CParameterSet::ReadWholeBlock(CLoggerComms* comms, int type, int exact, const char* path,
                                  int offset, std::size_t size,
                                  std::initializer_list<int> yearBytes, int idOffset) {
  std::vector<std::uint8_t> scratch(size, 0);
  // Header not skipped: the whole block is taken from the start of the download. On failure
  // nothing is copied and only the type is recorded, with a 0 flag.
  if (ReadBlocks(comms, scratch.data(), size, exact, path, 0, nullptr, 0) != 0) {
    SetType(type, 0, 0);
    return 0;
  }
  std::memcpy(BlockArea() + offset, scratch.data(), size);
  ReduceYearBytes(yearBytes);
  TakeIdFromText(idOffset);
  SetType(type, 1, 0);
  return 1;
}

int CParameterSet::ReadPRVControlBlock(CLoggerComms* comms, int type, int exact,
                                       const char* path) {
  // Any other type returns 0 with nothing read and the type left as it was; for 81, 82 and 84, 768
  // bytes land at the PRV control block offset, with year byte 567 and id text at 538.
  if (type != 81 && type != 82 && type != 84) return 0;
  return ReadWholeBlock(comms, type, exact, path, block_offsets::kPrvControlBlock, 768, {567}, 538);
}

int CParameterSet::ReadBlock512(CLoggerComms* comms, int type, int exact, const char* path) {
  if (type != 75 && type != 77 && type != 79 && type != 83) return 0;
  return ReadWholeBlock(comms, type, exact, path, 0, 512, {57, 359}, 2);
}

int CParameterSet::ReadKindHeader(CLoggerComms* comms, int /*type*/, const char* path) {
  std::uint8_t header[6] = {};
  // The 6 bytes reach the block area only when the engine returns 0, so a failed read leaves the
  // earlier header in place.
  if (!comms || comms->ReadDecodedHead(header, sizeof header, PathOf(path)) != 0) return 0;
  std::memcpy(BlockArea() + block_offsets::kKindHeader, header, sizeof header);
  return 1;
}

int CParameterSet::ReadParameters(CLoggerComms* comms, int type, int fullRead, const char* path,
                                  int /*reserved*/) {
  const ReadRow* row = FindRead(type);
  if (!row) return 0;

  if (row->kind == ReadKind::KindHeader) {
    // The header always comes from the engine's own decoded file.
    const int result = ReadKindHeader(comms, type, nullptr);
    std::uint16_t kind = 0;
    std::uint8_t sub = 0;
    // GetKindHeader runs even after a failed read and then sees whatever header the block already
    // held; kind 138 re-types the set as 15 when sub is 6 and as 14 otherwise, with a 0 flag.
    GetKindHeader(&kind, &sub, nullptr, nullptr);
    if (kind == 138) SetType(sub == 6 ? 15 : 14, 0, 0);
    return result;
  }
  if (row->kind == ReadKind::Block512) return ReadBlock512(comms, type, 0, path);

  // The extension belongs to the read only when the whole 426+110 is asked for.
  const bool withExtension = row->kind == ReadKind::Extended426 && fullRead;
  // Example: type 12 with fullRead set reads 426 block bytes into a 536-byte scratch and the 110
  // extension bytes straight after them, then copies all 536 to offset 0; without fullRead only
  // 426 bytes are read and copied.
  const std::size_t extension = withExtension ? 110 : 0;
  std::vector<std::uint8_t> scratch(row->size + extension, 0);
  int result = kReadFailed;
  switch (row->kind) {
    case ReadKind::Records:
      result = ReadRecords(comms, scratch.data(), row->size, fullRead, path);
      break;
    case ReadKind::Blocks:
      result = ReadBlocks(comms, scratch.data(), row->size, 0, path, 1, nullptr, 0);
      break;
    case ReadKind::Extended426:
      result = ReadBlocks(comms, scratch.data(), row->size, 0, path, 1,
                          withExtension ? scratch.data() + row->size : nullptr, extension);
      break;
    default:
      break;
  }
  // Failure stops here before any copy, so the block area keeps its previous bytes.
  if (result != 0) {
    SetType(type, 0, 0);
    return 0;
  }

  std::memcpy(BlockArea() + row->offset, scratch.data(), scratch.size());
  // A partial read of an extended 426-byte type copies its bytes but skips year reduction and id
  // extraction.
  const bool normalise = row->kind != ReadKind::Extended426 || fullRead;
  if (normalise) {
    for (std::uint16_t year : row->years) {
      if (year == 0) break;
      ReduceYearBytes({year});
    }
    std::string part1;
    std::string part2;
    switch (row->idForm) {
      case IdForm::Number:
        Formatter().SplitNumber(bytes::U16(BlockArea() + row->idOffset), part1, part2);
        SetIdStrings(part1.c_str(), nullptr, part2.c_str(), nullptr);
        break;
      case IdForm::Stored:
        MatchStoredIdAt(row->idOffset, part1, part2);
        SetIdStrings(part1.c_str(), nullptr, part2.c_str(), nullptr);
        break;
      case IdForm::Text:
        TakeIdFromText(row->idOffset);
        break;
      case IdForm::None:
        break;
    }
  }

  int finalType = type;
  // Type 66 is re-typed as 11 when the low nibble of byte 54 is 7: 0x37 gives 11, 0x38 keeps 66.
  if (type == 66 && (BlockArea()[54] & 0x0F) == 7) finalType = 11;
  SetType(finalType, 1, 0);
  return 1;
}
