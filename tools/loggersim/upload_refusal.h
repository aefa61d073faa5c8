#pragma once

#include <string>

namespace loggersim {

// Which of the upload commands a logger is sent it refuses: every one, or
// only the nth (counted from 1 over the whole run), so a session can fail
// after its first blocks were taken.
class UploadRefusal {
 public:
  void RefuseOnly(int nth) { only_ = nth; }
  // Counts one more upload command; true when it gets the refusal letter
  // (0: no refusal at all) in place of its ready letter.
  bool Refuses(char letter) {
    ++seen_;
    return letter != 0 && (only_ == 0 || seen_ == only_);
  }

 private:
  int only_ = 0;  // 0: every one
  int seen_ = 0;
};

// "--refuse-only N": how many arguments from argv[i] on it takes (0: not
// it, -1: a bad or missing value, why says which).
int TakeUploadRefusalOption(int argc, char** argv, int i, UploadRefusal& refusal, std::string& why);

// Its part of the usage lines, and what it means, for --help.
const char* UploadRefusalOptionsSynopsis();
const char* UploadRefusalOptionsHelp();

}  // namespace loggersim
