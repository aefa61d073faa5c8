/*
 * Writes one request record at a time into the communications server's request file. BuildRequest
 * packs the arguments into a zero-filled, 364-byte RemoteRequest. AddRequest then hands that
 * record to a RemoteRequestFile, a CRecordListFile whose match test is SameSmsRequest. Each call
 * reads the number-tail length from the system settings. When the written record replaces a
 * matched one, it takes the larger value362 of the two.
 */
#include "transfer/remote_request_queue.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "common/record_list_file.h"
#include "common/system_settings.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {

// strnlen stops at the field's 31 bytes, so a number with no NUL ends at the field's end. With a
// tail of 4, "+441234567890" gives "7890", and "12" is returned whole.
std::string_view NumberTail(const RemoteRequest& r, int tailLength) {
  const std::string_view number(r.number, strnlen(r.number, sizeof r.number));
  if (number.size() <= static_cast<std::size_t>(tailLength)) return number;
  return number.substr(number.size() - static_cast<std::size_t>(tailLength));
}

// Reads one settings byte as the number-tail length. When there are no settings it gives 0, and
// SameSmsRequest then ignores the numbers.
int TailLengthFromSettings() {
  const CSystemSettings* settings = GetSystemSettings();
  return settings ? settings->Bytes()[settings_pos::kPhoneCompareOptions] : 0;
}

// The request file: its records match as SMS requests do, and a request that
// replaces a queued one keeps the larger value at 362.
class RemoteRequestFile : public CRecordListFile {
 public:
  RemoteRequestFile(const std::string& folder, int tailLength)
      : CRecordListFile(kRemoteRequestFileName, folder), tailLength_(tailLength) {}

  // When Compare finds a match, the record about to be written takes the stored value362 if that
  // value is larger. For example, a new 0 against a stored 3 writes 3. The stored record itself is
  // not changed.
  bool IsSameRecord(void* record, const void* stored, std::uint32_t length) override {
    if (!Compare(record, stored, length)) return false;
    RemoteRequest mine;
    RemoteRequest theirs;
    std::memcpy(&mine, record, sizeof mine);
    std::memcpy(&theirs, stored, sizeof theirs);
    mine.value362 = std::max(mine.value362, theirs.value362);
    std::memcpy(record, &mine, sizeof mine);
    return true;
  }

  bool Compare(const void* key, const void* stored, std::uint32_t length) override {
    // Any length other than 364 bytes never matches, so records of another size are never taken
    // for requests.
    if (length != sizeof(RemoteRequest)) return false;
    RemoteRequest a;
    RemoteRequest b;
    std::memcpy(&a, key, sizeof a);
    std::memcpy(&b, stored, sizeof b);
    return SameSmsRequest(a, b, tailLength_);
  }

 private:
  int tailLength_;
};

}  // namespace

bool SameSmsRequest(const RemoteRequest& a, const RemoteRequest& b, int tailLength) {
  // Both records must be SMS requests and have equal body lengths.
  if (a.kind != 'S' || b.kind != 'S' || a.bodyLength != b.bodyLength) return false;
  // A stored length outside the body is another program's record, never ours.
  if (a.bodyLength < 0 || a.bodyLength > static_cast<int>(kRemoteRequestBodyMax)) return false;
  // The numbers are compared only when tailLength is above 0. With a tail of 4, "+441234567890"
  // matches "01234567890" because both end in "7890".
  if (tailLength > 0 && NumberTail(a, tailLength) != NumberTail(b, tailLength)) return false;
  // Only the first bodyLength bytes are compared, so two empty bodies are equal.
  return std::memcmp(a.body, b.body, static_cast<std::size_t>(a.bodyLength)) == 0;
}

// requestFolder_ is the data folder joined with the all-users name, and it is where the request
// file lives.
CRemoteRequestQueue::CRemoteRequestQueue(const std::string& folder, int, int)
    : folder_(folder), requestFolder_(platform::files::JoinPath(folder, GetAllUsersName())) {}

CRemoteRequestQueue::~CRemoteRequestQueue() = default;

RemoteRequest CRemoteRequestQueue::BuildRequest(const char* key, char kind, std::int32_t requestTime,
                                                std::int32_t code, const char* number,
                                                const char* /*message: no request kind of ours carries one*/,
                                                const std::uint8_t* body, int bodyLength,
                                                std::int32_t value352, std::int32_t value356,
                                                std::int16_t value360, std::int16_t value362) {
  RemoteRequest r;
  // The record is zero-filled, so text, unused9 and any body bytes past the copy are always
  // written as zeros.
  std::memset(&r, 0, sizeof r);
  if (key) text::CopyText(r.key, key);
  r.kind = kind;
  r.code = code;
  if (number) text::CopyText(r.number, number);
  // A body is only stored for kind 'S' with a non-null body and a positive length. Every other
  // request keeps bodyLength 0.
  if (kind == 'S' && body && bodyLength > 0) {
    // A longer body is cut to 140 bytes; for example, 200 bytes store 140 and set bodyLength to
    // 140.
    const int length = std::min(bodyLength, static_cast<int>(kRemoteRequestBodyMax));
    std::memcpy(r.body, body, static_cast<std::size_t>(length));
    r.bodyLength = static_cast<std::int16_t>(length);
  }
  r.requestTime = requestTime;
  r.value352 = value352;
  r.value356 = value356;
  r.value360 = value360;
  r.value362 = value362;
  return r;
}

int CRemoteRequestQueue::AddRequest(const char* key, char kind, std::int32_t requestTime, std::int32_t code,
                                    const char* number, const char* message, const std::uint8_t* body,
                                    int bodyLength, std::int32_t value352, std::int32_t value356,
                                    std::int16_t value360, std::int16_t value362) {
  // The record is built before the folder check, but nothing is written when the folder is
  // missing.
  RemoteRequest r = BuildRequest(key, kind, requestTime, code, number, message, body, bodyLength, value352,
                                 value356, value360, value362);
  // Without the folder the file cannot be made; the folder is the server's.
  if (!platform::files::IsDirectory(requestFolder_)) return 0;
  // The tail length is read from the settings on each call, so a change in the settings affects
  // the next request.
  RemoteRequestFile file(requestFolder_, TailLengthFromSettings());
  const int written = file.Write(&r, sizeof r, false);
  file.Close();
  // The result is what Write returned. The file is closed before the return in every case that
  // gets this far.
  return written;
}
