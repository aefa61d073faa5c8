#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "common/logger_id_formatter.h"
#include "common/parameter_image.h"
#include "params/model/block_placement.h"

class CLoggerComms;

// A logger's parameters as they came from the logger: the typed image, the
// identity texts and the channel map of the extended types.
class CParameterSet {
 public:
  CParameterSet();
  CParameterSet(const CParameterSet&) = delete;
  CParameterSet& operator=(const CParameterSet&) = delete;
  virtual ~CParameterSet();

  // Reads the type's blocks out of a decoded download (path null: the
  // engine's own decoded file). 1 when the blocks were read completely.
  // A failed read leaves the image's bytes and the id texts as they were.
  virtual int ReadParameters(CLoggerComms* comms, int type, int fullRead, const char* path,
                             int reserved);
  // Switches to the type's table row and records whether the blocks are valid.
  virtual void SetType(int type, int valid, int applyCalibration);

  int GetTypeCode() const;
  const LoggerTypeEntry* GetTypeRow() const { return image_->type; }
  int IsValid() const { return image_->valid; }

  // Replaces all four identity texts; a null argument leaves that text absent.
  void SetIdStrings(const char* idPart1, const char* text2, const char* idPart2, const char* text4);
  // The identity texts: 0 id part 1, 1 second text, 2 id part 2, 3 fourth
  // text; null when absent.
  const char* GetIdString(int index) const;

  void CopyFrom(const CParameterSet& other);

  // Types 81, 82, 84: the 768-byte PRV control block at 536.
  int ReadPRVControlBlock(CLoggerComms* comms, int type, int exact, const char* path);
  // Types 75, 77, 79, 83: the 512-byte block at 0.
  int ReadBlock512(CLoggerComms* comms, int type, int exact, const char* path);

  // The 6-byte kind header of types 14 and 15 at 536.
  int ReadKindHeader(CLoggerComms* comms, int type, const char* path);
  void GetKindHeader(std::uint16_t* kind, std::uint8_t* flags, std::uint8_t* byte2,
                     std::uint8_t* byte3) const;
  int IsKind138() const;

  // The other replies of types 14 and 15, each into its stretch of the
  // block area: 1 when the whole reply came, else 0 with the area as it was.
  int ReadExtendedTail(CLoggerComms* comms, int type, const char* path);
  // The extended record, converted into the four-channel 426+110 layout.
  int ReadExtendedRecord(CLoggerComms* comms, int type, const char* path);
  int ReadExtendedStatus(CLoggerComms* comms, int type, const char* path);
  // The live raw values of the primary pairs; 1 also with nothing to read.
  int ReadLiveValues(CLoggerComms* comms, int type, const char* path);
  int ReadLiveExtras(CLoggerComms* comms, int type, const char* path);
  // Where the newest value of every counted pair lies in the logger's ring
  // memory and how many bytes they take; 0 when no pair counts.
  int GetLiveRange(std::uint32_t* start, std::uint32_t* count) const;
  // The channel codes of the record's pairs and code list.
  void BuildChannelMap(const std::uint8_t* record);
  // Map position 0-7 of a code, -1 when absent; index: the code's index in
  // the code table when the record lists it, else 0.
  int FindChannelInMap(const std::uint8_t* record, int code, int* index) const;
  // The code-table index of the first of codes 1-4 at a map position; -1.
  int FindChannelSlot(int position, const std::uint8_t* record);
  // The signed live value the status gives code-table index n (0-3).
  std::int16_t GetStatusCodeValue(int n) const;
  // Pairs that count: the non-zero pair kinds of the record and the tail.
  int GetExtendedChannelCount() const;

  static constexpr std::size_t kPageBlockSize = 256;
  using PageBlock = std::array<std::uint8_t, kPageBlockSize>;
  // A page read from logger memory for the types that have one; 0xFF bytes
  // for the others; null when the read failed.
  std::unique_ptr<PageBlock> ReadPageBlock(CLoggerComms* comms, int type, const char* path);

  TypedParameterImage& Image() { return *image_; }
  const TypedParameterImage& Image() const { return *image_; }
  std::uint8_t* BlockArea() { return image_->BlockArea(); }
  const std::uint8_t* BlockArea() const { return image_->BlockArea(); }

  // Channel codes of the extended types, one byte each.
  std::uint8_t channelMap[8] = {};

 protected:
  CLoggerIdFormatter& Formatter() { return formatter_; }
  // Year bytes of stamps are kept modulo 100, whatever the logger sent.
  void ReduceYearBytes(std::initializer_list<int> offsets);
  // Takes the id from an 8-character id text of the block area and stores
  // the two parts as the id texts.
  void TakeIdFromText(int offset);
  // The parts of a stored-form id of the block area; the id is normalised
  // where it stands, so a later save keeps the form it was matched under.
  void MatchStoredIdAt(int offset, std::string& part1, std::string& part2);

 private:
  // Both helpers return 0 on success, as the decoded-file readers do.
  int ReadRecords(CLoggerComms* comms, std::uint8_t* buffer, std::size_t size, int endRequired,
                  const char* path);
  int ReadBlocks(CLoggerComms* comms, std::uint8_t* buffer, std::size_t size, int exact,
                 const char* path, int skipHeader, std::uint8_t* rest, std::size_t restCapacity);
  int ReadWholeBlock(CLoggerComms* comms, int type, int exact, const char* path, int offset,
                     std::size_t size, std::initializer_list<int> yearBytes, int idOffset);

  CLoggerIdFormatter formatter_;
  std::unique_ptr<TypedParameterImage> image_;
  std::optional<std::string> texts_[4];
};
