// A stand-in for the suite's firmware loader, for tests: it writes each of
// its arguments on a line of the file named by BRELVINOR_QUIBREX_ARGS and
// ends with the exit code given in BRELVINOR_QUIBREX_EXIT (0 without one).
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (const char* path = std::getenv("BRELVINOR_QUIBREX_ARGS")) {
    if (std::FILE* f = std::fopen(path, "ab")) {
      for (int i = 1; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
      std::fprintf(f, "--\n");
      std::fclose(f);
    }
  }
  const char* code = std::getenv("BRELVINOR_QUIBREX_EXIT");
  return code ? std::atoi(code) : 0;
}
