/*
 * Tests CRemoteRequestQueue by adding requests and reading back allusers/remoterequest.001, either
 * raw or through request_file::Walk. The fixture installs settings whose data folder is a fresh
 * temporary folder and creates its allusers subfolder, so each queue built in Add writes there.
 * The file is a chain of slots, each a 6-byte head (a 16-bit state, then a 32-bit length) followed
 * by a body. A request body is 364 bytes, with the number, SMS body, body length and time at fixed
 * offsets. The tests cover that layout, when a request replaces an earlier one or is appended,
 * reuse of a deleted slot, the cut to 140 bytes and the missing-folder case.
 */
#include "transfer/remote_request_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/system_settings.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/text.h"
#include "support/temp_folder.h"
#include "transfer/request_file_walker.h"

namespace {

namespace files = platform::files;

using request_file::Walk;

// Reads from offset up to the first zero byte, so it relies on a zero following the field inside
// the vector.
std::string Text(const std::vector<std::uint8_t>& b, std::size_t offset) {
  return std::string(reinterpret_cast<const char*>(b.data() + offset));
}

class RemoteRequestQueueTest : public ::testing::Test {
 protected:
  // The settings are installed globally, and that is how the queue finds the data folder and the
  // phone compare option. The value 6 is the tail length that the matching test varies per case.
  void SetUp() override {
    text::CopyText(reinterpret_cast<char*>(settings_.Bytes() + settings_pos::kDataFolder),
                   settings_pos::kDataFolderSize, data_.path());
    settings_.Bytes()[settings_pos::kPhoneCompareOptions] = 6;
    SetSystemSettings(&settings_);
    // The queue writes only into an existing allusers folder, as the last test shows, so the
    // folder must be made here.
    ASSERT_TRUE(files::CreateFolder(data_.Path("allusers")));
  }
  // Clearing the global pointer keeps later code from reaching settings_ after the fixture is
  // destroyed.
  void TearDown() override { SetSystemSettings(nullptr); }

  // Builds a new queue on every call, so each request goes through opening and rewriting the file.
  // It returns AddRequest's result, which these tests expect to be 1 when a request was stored and
  // 0 when nothing was written.
  int Add(const std::string& number, const std::vector<std::uint8_t>& body, std::int32_t time = 1000,
          std::int16_t v362 = 0) {
    CRemoteRequestQueue queue(data_.path(), 0, 0);
    return queue.AddRequest("Command SMS", 'S', time, 0, number.c_str(), nullptr, body.data(),
                            static_cast<int>(body.size()), -1, -1, -1, v362);
  }
  std::string File() const { return data_.Path("allusers/remoterequest.001"); }

  TempFolder data_;
  CSystemSettings settings_;
};

// One request makes one slot. The head holds state 0 and length 364, and then come 'S' and
// "Command" at 1. The number sits at 14 and the body at 206, with zeros around it up to 346. The
// body length is at 346 and the time at 348, and the three -1 arguments are at 352, 356 and 360.
// The last argument is at 362.
TEST_F(RemoteRequestQueueTest, OneRequest_HasTheServersLayout) {
  const std::vector<std::uint8_t> body = {0x04, 0x41, 0x42, 0x5F, 0x24};
  ASSERT_EQ(Add("+447700900123", body, 0x01020304), 1);
  std::string raw;
  ASSERT_TRUE(files::ReadWholeFile(File(), raw));
  // 370 bytes: the 6-byte head plus the 364-byte request.
  ASSERT_EQ(raw.size(), 6u + 364u);
  const auto* p = reinterpret_cast<const std::uint8_t*>(raw.data());
  EXPECT_EQ(bytes::U16(p), 0);
  EXPECT_EQ(bytes::U32(p + 2), 364u);
  const std::vector<std::uint8_t> r(p + 6, p + raw.size());
  EXPECT_EQ(r[0], 'S');
  EXPECT_EQ(Text(r, 1), "Command");
  EXPECT_EQ(r[8], 0);
  EXPECT_EQ(r[9], 0);
  EXPECT_EQ(bytes::I32(&r[10]), 0);
  EXPECT_EQ(Text(r, 14), "+447700900123");
  for (std::size_t i = 45; i < 206; ++i) ASSERT_EQ(r[i], 0) << i;
  EXPECT_EQ(std::vector<std::uint8_t>(r.begin() + 206, r.begin() + 211), body);
  for (std::size_t i = 211; i < 346; ++i) ASSERT_EQ(r[i], 0) << i;
  EXPECT_EQ(bytes::I16(&r[346]), 5);
  EXPECT_EQ(bytes::I32(&r[348]), 0x01020304);
  EXPECT_EQ(bytes::I32(&r[352]), -1);
  EXPECT_EQ(bytes::I32(&r[356]), -1);
  EXPECT_EQ(bytes::I16(&r[360]), -1);
  EXPECT_EQ(bytes::I16(&r[362]), 0);
}

// Each case starts from no file, adds +447700900123 at time 1000 and then a second request at
// 2000. One slot means the second matched and replaced the first; two slots mean it was appended.
// With a tail of 6, 0044700900123 and +447700900123 both end in 900123 and match. A tail of 0
// matches any number, and a tail of 20 uses the shorter number whole. A different body byte or
// length never matches.
TEST_F(RemoteRequestQueueTest, Matching_ReplacesInPlace_OrAppends) {
  const std::vector<std::uint8_t> body = {0x04, 1, 2, 3, 0x5F, 0x99};
  struct Case {
    const char* name;
    int tail;
    std::string second;
    std::vector<std::uint8_t> secondBody;
    std::size_t slots;
  } cases[] = {
      {"same tail of 6 replaces", 6, "0044700900123", body, 1},
      {"other tail appends", 6, "+447700900124", body, 2},
      {"other body appends", 6, "+447700900123", {0x04, 1, 2, 4, 0x5F, 0x98}, 2},
      {"other length appends", 6, "+447700900123", {0x04, 1, 2, 0x5F, 0x9A}, 2},
      {"tail 0 matches any number", 0, "123", body, 1},
      {"short number takes part whole", 20, "+447700900123", body, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    files::DeleteFile(File());
    // Set through the global settings before the next Add builds its queue.
    settings_.Bytes()[settings_pos::kPhoneCompareOptions] = static_cast<std::uint8_t>(c.tail);
    ASSERT_EQ(Add("+447700900123", body, 1000), 1);
    ASSERT_EQ(Add(c.second, c.secondBody, 2000), 1);
    const auto slots = Walk(File());
    ASSERT_EQ(slots.size(), c.slots);
    // Every slot is 370 bytes, so after a replacement the file keeps the size of one slot.
    EXPECT_EQ(files::FileSize(File()), static_cast<std::int64_t>(c.slots * 370));
    // The newest request is the one the file holds last.
    EXPECT_EQ(bytes::I32(&slots.back().body[348]), 2000);
  }
}

// The second request replaces the first, yet 362 keeps the 3 from the first, because the larger
// value wins over the 0 passed now. The time at 348 is the second request's.
TEST_F(RemoteRequestQueueTest, Replacing_KeepsTheLargerValueAt362) {
  const std::vector<std::uint8_t> body = {0x04, 7, 0x5F, 0xA2};
  ASSERT_EQ(Add("+447700900123", body, 1000, 3), 1);
  ASSERT_EQ(Add("+447700900123", body, 2000, 0), 1);
  const auto slots = Walk(File());
  ASSERT_EQ(slots.size(), 1u);
  EXPECT_EQ(bytes::I16(&slots[0].body[362]), 3);
  EXPECT_EQ(bytes::I32(&slots[0].body[348]), 2000);
}

// The queue must step over a foreign 4-byte slot and reuse the slot whose state is 1. That slot
// then has state 0 and holds the new request, and the file does not grow.
TEST_F(RemoteRequestQueueTest, DeletedSlot_IsTakenBeforeTheFileGrows) {
  // Another program's short record, then a deleted request slot.
  std::string raw;
  // Each head is written as a 16-bit state followed by a 32-bit body length.
  std::uint8_t head[6];
  bytes::PutU16(head, 0);
  bytes::PutU32(head + 2, 4);
  raw.append(reinterpret_cast<char*>(head), 6);
  raw += "abcd";
  bytes::PutU16(head, 1);
  bytes::PutU32(head + 2, 364);
  raw.append(reinterpret_cast<char*>(head), 6);
  raw.append(364, '\x7F');
  ASSERT_TRUE(files::WriteFileAtomic(File(), raw));
  ASSERT_EQ(Add("+447700900123", {0x04, 9, 0x5F, 0x9C}), 1);
  const auto slots = Walk(File());
  ASSERT_EQ(slots.size(), 2u);
  EXPECT_EQ(slots[0].body, std::vector<std::uint8_t>({'a', 'b', 'c', 'd'}));
  EXPECT_EQ(slots[1].state, 0);
  EXPECT_EQ(slots[1].body[0], 'S');
  EXPECT_EQ(files::FileSize(File()), static_cast<std::int64_t>(raw.size()));
}

// Bytes 0 to 199 go in, but only 140 are stored: the length at 346 reads 140, and bytes 0 to 139
// fill 206 up to 346 exactly.
TEST_F(RemoteRequestQueueTest, LongBody_IsCutTo140) {
  std::vector<std::uint8_t> body(200);
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<std::uint8_t>(i);
  ASSERT_EQ(Add("1", body), 1);
  const auto slots = Walk(File());
  ASSERT_EQ(slots.size(), 1u);
  EXPECT_EQ(bytes::I16(&slots[0].body[346]), 140);
  EXPECT_EQ(std::vector<std::uint8_t>(slots[0].body.begin() + 206, slots[0].body.begin() + 346),
            std::vector<std::uint8_t>(body.begin(), body.begin() + 140));
}

// With allusers removed, AddRequest returns 0 and creates neither the folder nor the file.
TEST_F(RemoteRequestQueueTest, WithoutTheAllUsersFolder_NothingIsWritten) {
  files::RemoveTree(data_.Path("allusers"));
  EXPECT_EQ(Add("1", {0x04, 1, 0x5F, 0xAA}), 0);
  EXPECT_FALSE(files::Exists(data_.Path("allusers")));
  EXPECT_FALSE(files::Exists(File()));
}

}  // namespace
