#pragma once

// Runs brelvinor-host as the suite's host program would be run, and reads
// the transcript it wrote.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/files.h"

namespace entry_test {

struct HostRun {
  int status = -1;
  std::string out;
};

// env: "NAME=value ..." set for the host; its output and error together.
inline HostRun RunHost(const std::string& env, const std::string& args) {
  const std::string cmd = "env " + env + " " BRELVINOR_HOST_PATH " " + args + " 2>&1";
  HostRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) r.out += buf;
  const int raw = pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

inline std::vector<nlohmann::json> ReadTranscript(const std::string& path) {
  std::string content;
  EXPECT_TRUE(platform::files::ReadWholeFile(path, content));
  std::vector<nlohmann::json> events;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    if (end > start) events.push_back(nlohmann::json::parse(content.substr(start, end - start)));
    start = end + 1;
  }
  return events;
}

}  // namespace entry_test
