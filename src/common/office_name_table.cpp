/*
 * Loads the office names of the data folder's file as one record of tag 'A', id 0, read straight
 * into a block of 100 entries (6000 bytes).
 */
#include "common/office_name_table.h"

#include <cstring>

#include "platform/files.h"

COfficeNameTable::COfficeNameTable(std::string dataFolder)
    : block_(std::make_unique<Block>()), dataFolder_(std::move(dataFolder)) {
  Load();
}

void COfficeNameTable::Load() {
  std::memset(block_->data(), 0, sizeof(Block));
  RecordDescriptor item{kRecordTag, kRecordId, block_->data(), 1, sizeof(Block), 0, nullptr};
  ReadItems(platform::files::JoinPath(dataFolder_, kFileName), &item);
}
