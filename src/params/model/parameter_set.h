#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "common/logger_id_formatter.h"
#include "params/model/block_placement.h"
#include "common/parameter_image.h"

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
