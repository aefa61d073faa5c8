#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/dialog.h"

// Shows a downloaded signal-strength record: a date and a value per day,
// read from the first line of the decoded file as "Day %d %d" entries (day
// offset from the construction day, value). The newest entry of the file is
// at the bottom. A view only; nothing is stored.
class CDownloadedSignalStrengthDialog : public ui::Dialog {
 public:
  CDownloadedSignalStrengthDialog(const char* dataPath, ui::Window* parent);

  std::int64_t referenceTime() const { return reference_; }

 protected:
  bool OnInitDialog() override;

 private:
  void AddRow(std::int64_t time, int value);
  std::string path_;
  std::int64_t reference_;
};

// Reads one "Day %d %d" entry at the start of text; false unless both
// numbers are there and fit an int.
bool ReadDayEntry(std::string_view text, int& day, int& value);

// The advanced-download loop's way in: runs the dialog without a parent.
void RunDownloadedSignalStrengthDialog(const char* dataPath);
