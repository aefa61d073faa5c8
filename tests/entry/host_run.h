#pragma once

// Runs brelvinor-host as the suite's host program would be run, and reads
// the transcript it wrote.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/command_run.h"

namespace entry_test {

using HostRun = CommandRun;

// The host's output, standard error included unless only standard output is wanted.
inline HostRun RunHost(const std::string& env, const std::string& args, bool stdoutOnly = false) {
  return RunCommand("env " + env + " " BRELVINOR_HOST_PATH " " + args + (stdoutOnly ? " 2>/dev/null" : " 2>&1"));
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
