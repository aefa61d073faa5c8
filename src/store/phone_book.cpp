/*
 * Loads the phone book into one block of 200 entries of 150 bytes. The file's two records tagged
 * 'T', numbers then texts, are read into separate zeroed buffers and interleaved entry by entry.
 * Both constructors load at once; Number and Text read fields out of the block.
 */
#include "store/phone_book.h"

#include <cstring>
#include <vector>

#include "common/record_file.h"
#include "common/system_settings.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {
constexpr std::size_t kNumbersRecordSize = CPhoneBook::kEntries * CPhoneBook::kNumberEntrySize;  // 18000
constexpr std::size_t kTextsRecordSize = CPhoneBook::kEntries * CPhoneBook::kThirdTextSize;      // 12000
static_assert(kNumbersRecordSize == 18000 && kTextsRecordSize == 12000);
}  // namespace

CPhoneBook::CPhoneBook() : block_(std::make_unique<std::uint8_t[]>(kBlockSize)) {
  const CSystemSettings* s = GetSystemSettings();
  // Without settings the folder is empty, so Load reads no file and every entry stays zero.
  Load(s ? s->GetDataFolder() : std::string());
}

CPhoneBook::CPhoneBook(std::string_view dataFolder) : block_(std::make_unique<std::uint8_t[]>(kBlockSize)) {
  Load(dataFolder);
}

CPhoneBook::~CPhoneBook() = default;

std::string CPhoneBook::PathIn(std::string_view dataFolder) {
  return platform::files::JoinPath(dataFolder, "tnphoneb.ook");
}

void CPhoneBook::Load(std::string_view dataFolder) {
  // Clearing first keeps a reload from leaving entries of the file read before.
  std::memset(block_.get(), 0, kBlockSize);
  std::vector<std::uint8_t> numbers(kNumbersRecordSize, 0);
  std::vector<std::uint8_t> texts(kTextsRecordSize, 0);
  RecordDescriptor second{kTag, 1, texts.data(), static_cast<std::uint32_t>(kTextsRecordSize), 1, 0, nullptr};
  RecordDescriptor first{kTag, 0, numbers.data(), static_cast<std::uint32_t>(kNumbersRecordSize), 1, 0, &second};
  CRecordFile file;
  // Whatever ReadItems leaves in the buffers is copied below.
  if (!dataFolder.empty()) file.ReadItems(PathIn(dataFolder), &first);
  // Buffers start empty and a short record fills only what it holds.
  for (int i = 0; i < kEntries; ++i) {
    std::uint8_t* entry = block_.get() + static_cast<std::size_t>(i) * kEntrySize;
    // Entry 2, for example, takes number bytes 180-269 into block bytes 300-389 and text bytes
    // 120-179 into block bytes 390-449.
    std::memcpy(entry, numbers.data() + static_cast<std::size_t>(i) * kNumberEntrySize, kNumberEntrySize);
    std::memcpy(entry + kThirdText, texts.data() + static_cast<std::size_t>(i) * kThirdTextSize, kThirdTextSize);
  }
}

std::string CPhoneBook::Number(int index) const {
  if (index < 0 || index >= kEntries) return {};
  return std::string(text::FieldText(block_.get() + static_cast<std::size_t>(index) * kEntrySize, kNumberSize));
}

std::string CPhoneBook::Text(int index) const {
  if (index < 0 || index >= kEntries) return {};
  return std::string(
      text::FieldText(block_.get() + static_cast<std::size_t>(index) * kEntrySize + kThirdText, kThirdTextSize));
}
