/*
 * Checks the shared library's dynamic interface from outside. The set of defined dynamic symbols,
 * as nm lists them, must equal kExports exactly. The version export must also be reachable through
 * dlopen and dlsym, and the host program's version command must print the same version string.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

// The symbols the shared library may export, and nothing more.
const std::set<std::string> kExports = {
    "BrelvinorDLLGetVersion",
    "BrelvinorDisplayParams",
    "BrelvinorWizardDownload",
    "BrelvinorWizardUpload",
    "CheckPromptPerformFTP2ToHarborixUpload",
    "BrelvinorSynchroniseHarborixDlg",
    "BrelvinorDisplayParamsFromDataHeaderFile",
    "BrelvinorDisplayLastKnownParams",
    "BrelvinorAdvancedDownload",
};

// Runs nm -D --defined-only and keeps the last space-separated field of each line, the symbol
// name. If popen fails the set comes back empty, so the equality test fails instead of crashing.
std::set<std::string> DefinedDynamicSymbols(const std::string& library) {
  std::set<std::string> out;
  const std::string cmd = "nm -D --defined-only " + library;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char line[512];
  while (std::fgets(line, sizeof line, p)) {
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    const auto pos = s.find_last_of(' ');
    if (pos != std::string::npos) out.insert(s.substr(pos + 1));
  }
  pclose(p);
  return out;
}

TEST(Exports, SharedLibraryExportsOnlyTheEntryPoints) {
  EXPECT_EQ(DefinedDynamicSymbols(BRELVINOR_LIBRARY_PATH), kExports);
}

TEST(Exports, VersionQueryThroughDlopen) {
  void* h = dlopen(BRELVINOR_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(h, nullptr) << dlerror();
  using Fn = const char* (*)();
  auto fn = reinterpret_cast<Fn>(dlsym(h, "BrelvinorDLLGetVersion"));
  ASSERT_NE(fn, nullptr);
  EXPECT_STREQ(fn(), "V4.84.1");
  dlclose(h);
}

TEST(Exports, HostPrintsVersion) {
  FILE* p = popen(BRELVINOR_HOST_PATH " version", "r");
  ASSERT_NE(p, nullptr);
  char buf[64] = {};
  ASSERT_NE(std::fgets(buf, sizeof buf, p), nullptr);
  EXPECT_EQ(pclose(p), 0);
  EXPECT_STREQ(buf, "result: V4.84.1\n");
}

}  // namespace
