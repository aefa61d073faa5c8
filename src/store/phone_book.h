#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The suite's phone book "tnphoneb.ook" in the data folder: 200 entries,
// each a number text (at 0, 30 bytes), a second text (at 30, 60 bytes) and
// a third text from a record of its own (at 90, 60 bytes).
class CPhoneBook {
 public:
  static constexpr int kEntries = 200;
  static constexpr std::size_t kEntrySize = 150;
  static constexpr std::size_t kNumberEntrySize = 90;
  static constexpr std::size_t kNumberSize = 30;
  static constexpr std::size_t kSecondText = 30;
  static constexpr std::size_t kThirdText = 90;
  static constexpr std::size_t kThirdTextSize = 60;
  static constexpr std::size_t kBlockSize = kEntries * kEntrySize;
  static constexpr std::uint8_t kTag = 'T';
  static_assert(kBlockSize == 30000);

  // Loads the phone book of the settings' data folder.
  CPhoneBook();
  // Loads the phone book of the folder given.
  explicit CPhoneBook(std::string_view dataFolder);
  ~CPhoneBook();
  CPhoneBook(const CPhoneBook&) = delete;
  CPhoneBook& operator=(const CPhoneBook&) = delete;

  void Load(std::string_view dataFolder);

  // Entry i's number (what the picker gives for numbers) and its text at
  // 150i + 90 (what it gives for e-mail addresses); empty outside 0-199.
  std::string Number(int index) const;
  std::string Text(int index) const;
  const std::uint8_t* Block() const { return block_.get(); }

  static std::string PathIn(std::string_view dataFolder);

 private:
  std::unique_ptr<std::uint8_t[]> block_;
};
