#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// One request of the communications server's request file, as the server
// reads it. Everything little-endian; zero before it is filled.
#pragma pack(push, 1)
struct RemoteRequest {
  char kind;    // 'S': an SMS command
  char key[8];  // at most 7 characters, then 0
  std::uint8_t unused9;
  std::int32_t code;
  char number[31];           // at most 30 characters, then 0
  char text[161];            // empty in SMS requests
  std::uint8_t body[140];    // the SMS body, raw bytes
  std::int16_t bodyLength;   // 0-140
  std::int32_t requestTime;  // seconds since 1970, logger time
  std::int32_t value352;
  std::int32_t value356;
  std::int16_t value360;
  std::int16_t value362;  // kept at the larger value when a request replaces a queued one
};
#pragma pack(pop)
static_assert(sizeof(RemoteRequest) == 364);
static_assert(offsetof(RemoteRequest, key) == 1);
static_assert(offsetof(RemoteRequest, unused9) == 9);
static_assert(offsetof(RemoteRequest, code) == 10);
static_assert(offsetof(RemoteRequest, number) == 14);
static_assert(offsetof(RemoteRequest, text) == 45);
static_assert(offsetof(RemoteRequest, body) == 206);
static_assert(offsetof(RemoteRequest, bodyLength) == 346);
static_assert(offsetof(RemoteRequest, requestTime) == 348);
static_assert(offsetof(RemoteRequest, value352) == 352);
static_assert(offsetof(RemoteRequest, value356) == 356);
static_assert(offsetof(RemoteRequest, value360) == 360);
static_assert(offsetof(RemoteRequest, value362) == 362);

inline constexpr char kRemoteRequestFileName[] = "remoterequest.001";
inline constexpr std::size_t kRemoteRequestBodyMax = 140;

// Whether two queued SMS requests are the same request: both SMS, equal body
// lengths and bodies, and equal telephone numbers over their last
// tailLength characters (a shorter number takes part whole; 0 makes every
// pair of numbers equal).
bool SameSmsRequest(const RemoteRequest& a, const RemoteRequest& b, int tailLength);

// Writes requests for the communications server into "remoterequest.001" in
// the "allusers" folder of a data folder. One object serves one request.
class CRemoteRequestQueue {
 public:
  // The two integers are kept for the callers' sake; nothing uses them.
  CRemoteRequestQueue(const std::string& folder, int unusedA, int unusedB);
  ~CRemoteRequestQueue();
  CRemoteRequestQueue(const CRemoteRequestQueue&) = delete;
  CRemoteRequestQueue& operator=(const CRemoteRequestQueue&) = delete;

  // Builds a request and writes it, replacing the queued request it matches,
  // else into a deleted slot, else at the end. 1 written, 0 not (the folder
  // "allusers" is never made here).
  int AddRequest(const char* key, char kind, std::int32_t requestTime, std::int32_t code, const char* number,
                 const char* message, const std::uint8_t* body, int bodyLength, std::int32_t value352,
                 std::int32_t value356, std::int16_t value360, std::int16_t value362);

  // The record AddRequest writes for these arguments.
  static RemoteRequest BuildRequest(const char* key, char kind, std::int32_t requestTime, std::int32_t code,
                                    const char* number, const char* message, const std::uint8_t* body,
                                    int bodyLength, std::int32_t value352, std::int32_t value356,
                                    std::int16_t value360, std::int16_t value362);

  const std::string& requestFolder() const { return requestFolder_; }

 private:
  std::string folder_;
  std::string requestFolder_;
};
