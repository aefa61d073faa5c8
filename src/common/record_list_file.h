#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/memory_file.h"
#include "common/retry_stdio_file.h"
#include "common/shared_file_edit.h"

// A plain file of variable-length records shared with other programs of the
// suite (the GPRS network list, the remote request queue). Each record is a
// 6-byte head {16-bit state, 32-bit body length} and the body; a deleted
// record keeps its slot for a later record of the same length.
//
// Readers never write: a cut-off last record is turned into a deleted one by
// the next Write or Delete, under their lock.
class CRecordListFile {
 public:
  static constexpr std::uint16_t kValid = 0;
  static constexpr std::uint16_t kDeleted = 1;
  static constexpr std::size_t kHeadSize = 6;
  static constexpr std::size_t kStateOffset = 0;
  static constexpr std::size_t kLengthOffset = 2;

  // path = folder/subFolder/name (without the sub-folder when none is given).
  CRecordListFile(const char* name, const std::string& folder, const char* subFolder = nullptr);
  virtual ~CRecordListFile();
  CRecordListFile(const CRecordListFile&) = delete;
  CRecordListFile& operator=(const CRecordListFile&) = delete;

  // path = folder/name, or the name alone without a folder.
  virtual void SetPath(const char* name, const char* folder);
  // True when stored is the same entity as record, so that a write replaces
  // it; a subclass may update record from stored here.
  virtual bool IsSameRecord(void* record, const void* stored, std::uint32_t length);
  // True when stored matches the key of a delete.
  virtual bool Compare(const void* key, const void* stored, std::uint32_t length);

  // Offset of the first (next) valid record of that length with its body
  // copied out, -1 when there is none more or the file cannot be opened.
  std::int64_t ReadFirst(void* out, std::uint32_t length);
  std::int64_t ReadNext(void* out, std::uint32_t length);
  // 1 when written, 0 when the file can be neither opened nor created.
  int Write(void* record, std::uint32_t length, bool append);
  // 1 when a record was marked deleted, else 0.
  int Delete(const void* key, std::uint32_t length, std::int64_t offset);
  void Close();
  // Opens the existing file for a read walk; never creates it.
  bool OpenForRead();
  // Opens the file for a change (locked, read whole), creating it when missing.
  bool OpenForWrite() { return OpenForChange(true); }

  const std::string& path() const { return path_; }
  bool otherLength() const { return otherLength_ != 0; }
  bool locked() const { return locked_ != 0; }
  void setLoadIntoMemory(bool on) { loadIntoMemory_ = on ? 1 : 0; }

 private:
  bool OpenForChange(bool create);
  // Turns a cut-off last record into a deleted one (or drops a fragment too
  // short for a head), so the next walk and append see whole records.
  static void RepairTail(MemoryFile& file);
  std::int64_t NextFromMemory(void* out, std::uint32_t length);
  std::int64_t NextFromFile(void* out, std::uint32_t length);
  void EndWalk();

  std::string path_;
  std::int32_t otherLength_ = 0;
  std::int32_t loadIntoMemory_ = 1;
  CRetryStdioFile file_;
  std::int32_t open_ = 0;
  std::int32_t locked_ = 0;
  std::unique_ptr<MemoryFile> memory_;
  SharedFileEdit edit_;
};
