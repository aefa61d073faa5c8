#pragma once

#include <string>

// Small socket helpers of the network fixtures: everything listens on
// 127.0.0.1 only.
namespace loopback {

// A port that was free a moment ago (0 when none could be had).
int FreePort();
// A listening socket on 127.0.0.1 at port (0: any); -1 on failure, with
// the bound port in port.
int Listen(int& port);
// A connected socket to 127.0.0.1:port, or -1.
int Connect(int port);
// Reads a line (up to LF) within timeoutMs; false on time-out or close.
bool ReadLine(int fd, std::string& line, int timeoutMs);
bool WriteAll(int fd, const std::string& data);
void Close(int& fd);

}  // namespace loopback
