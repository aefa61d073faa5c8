#pragma once

// An FTP server as a user types it into the destination page's server
// dialog, and the server record the logger then takes.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace test_ftp {

// One FTP server typed into the server dialog (7363) opened by the Select
// button of destination n.
inline std::string TypeServer(int selectButton, const std::string& host, const std::string& user,
                              const std::string& password, const std::string& folder, const std::string& port,
                              bool passive) {
  return "press " + std::to_string(selectButton) + "\nwhen dialog 7363 is shown\nset edit 7264 to \"" + host +
         "\"\nset edit 7265 to \"" + user + "\"\nset edit 7084 to \"" + password + "\"\nset edit 7266 to \"" +
         folder + "\"\nset edit 7275 to \"" + port + "\"\n" + (passive ? "check" : "uncheck") +
         " 7141\npress 1\n";
}

// A 0x80 record: the server's index, its text and its folder text, each
// zero-filled to its field.
inline std::vector<std::uint8_t> FtpServerRecord(std::uint8_t index, const std::string& server,
                                                 const std::string& folder) {
  std::vector<std::uint8_t> r(98, 0);
  r[0] = 0x80;
  r[1] = index;
  std::memcpy(r.data() + 2, server.data(), server.size());
  std::memcpy(r.data() + 66, folder.data(), folder.size());
  return r;
}

}  // namespace test_ftp
