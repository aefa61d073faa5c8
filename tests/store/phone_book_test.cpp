/*
 * Checks that CPhoneBook reads a container file with two 'T' records: record 0 holds 90-byte
 * entries (a 30-byte number, then a 60-byte text), and record 1 holds 60-byte text entries. Number
 * and Text return the entry's string, or "" for indices out of range and for fields the file does
 * not cover. A missing or unreadable file yields a book of empty entries rather than an error.
 */
#include "store/phone_book.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/container_bytes.h"
#include "support/temp_folder.h"

namespace {

namespace cb = container_bytes;

// Copies at most size bytes into a zeroed field, so a string filling the field has no terminator.
cb::Bytes Text(const std::string& s, std::size_t size) {
  cb::Bytes b(size, 0);
  std::memcpy(b.data(), s.data(), std::min(s.size(), size));
  return b;
}

TEST(PhoneBook, Load_NumbersAndTextsByEntry) {
  TempFolder dir;
  // 18000 = 200 × 90 and 12000 = 200 × 60: one field set per entry, entries 0 to 199.
  cb::Bytes numbers(18000, 0), texts(12000, 0);
  auto put = [](cb::Bytes& b, std::size_t at, const cb::Bytes& t) { std::copy(t.begin(), t.end(), b.begin() + at); };
  put(numbers, 0, Text("0123 456", 30));
  put(numbers, 30, Text("first second text", 60));
  put(numbers, 199 * 90, Text("999", 30));
  put(texts, 0, Text("one@example.org", 60));
  put(texts, 199 * 60, Text("last@example.org", 60));
  cb::PutFile(CPhoneBook::PathIn(dir.path()),
              cb::Container([&] {
                cb::Bytes r = cb::RawRecord('T', 0, 18004, numbers);
                const cb::Bytes r2 = cb::RawRecord('T', 1, 12004, texts);
                r.insert(r.end(), r2.begin(), r2.end());
                return r;
              }()));
  const CPhoneBook book(dir.path());
  EXPECT_EQ(book.Number(0), "0123 456");
  EXPECT_EQ(book.Text(0), "one@example.org");
  EXPECT_EQ(book.Number(199), "999");
  EXPECT_EQ(book.Text(199), "last@example.org");
  EXPECT_EQ(book.Number(1), "");
  EXPECT_EQ(book.Number(200), "");
  EXPECT_EQ(book.Text(-1), "");
  // Block exposes the raw numbers bytes; entry 0's text field starts at offset 30.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(book.Block() + 30)), "first second text");
}

TEST(PhoneBook, ShortRecord_FillsWhatItHolds) {
  TempFolder dir;
  cb::Bytes numbers(90, 0);
  // All 30 bytes are used, so Number must stop at the field's width rather than read on into the
  // next field.
  std::memcpy(numbers.data(), "12345678901234567890123456789X", 30);  // no terminator in its field
  // Only 90 bytes, entry 0 alone, and no texts record: entry 1 and every text read as empty.
  cb::PutFile(CPhoneBook::PathIn(dir.path()), cb::Container(cb::RawRecord('T', 0, 94, numbers)));
  const CPhoneBook book(dir.path());
  EXPECT_EQ(book.Number(0), "12345678901234567890123456789X");
  EXPECT_EQ(book.Number(1), "");
  EXPECT_EQ(book.Text(0), "");
}

TEST(PhoneBook, MissingOrDamagedFile_GivesAnEmptyBook) {
  TempFolder dir;
  EXPECT_EQ(CPhoneBook(dir.path()).Number(0), "");
  // Ten bytes that are not a container give the same empty book as no file at all.
  cb::PutFile(CPhoneBook::PathIn(dir.path()), cb::Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  const CPhoneBook book(dir.path());
  for (int i = 0; i < CPhoneBook::kEntries; ++i) ASSERT_EQ(book.Number(i), "") << i;
}

}  // namespace
