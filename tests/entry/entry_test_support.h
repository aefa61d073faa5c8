#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/system_settings.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/dialog.h"
#include "platform/ui/driver.h"
#include "platform/ui/message_box.h"
#include "platform/ui/transcript.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/record_store.h"
#include "support/temp_folder.h"
#include "wordfile/word_file_builder.h"

namespace entry_test {

inline std::string WordListPath(const char* name) {
  return std::string(BRELVINOR_SOURCE_DIR) + "/tools/wordfile/words/" + name;
}

// Our English word files, built into a folder.
inline void WriteWordFiles(const std::string& folder) {
  struct WordFileCase {
    const char* list;
    const char* file;
    int first;
  };
  for (const WordFileCase& s : {WordFileCase{"gnrlword.txt", "gnrlword.eng", 0}, WordFileCase{"manlword.txt", "manlword.eng", 788}}) {
    std::string content, error;
    ASSERT_TRUE(platform::files::ReadWholeFile(WordListPath(s.list), content));
    std::vector<wordfile::Entry> entries;
    ASSERT_TRUE(wordfile::ParseList(content, entries, error)) << error;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(wordfile::BuildWordFile(entries, s.first, 788, bytes, error)) << error;
    ASSERT_TRUE(platform::files::WriteFileAtomic(platform::files::JoinPath(folder, s.file), bytes.data(),
                                                 bytes.size()));
  }
}

// The English text of a number, as our list has it.
inline std::string ListedWord(int number) {
  std::string content, error;
  platform::files::ReadWholeFile(WordListPath(number < 788 ? "gnrlword.txt" : "manlword.txt"), content);
  std::vector<wordfile::Entry> entries;
  wordfile::ParseList(content, entries, error);
  for (const auto& e : entries)
    if (e.number == number) return e.text;
  return {};
}

// Settings whose data folder is the given one.
inline void PointAt(CSystemSettings& settings, const std::string& folder) {
  text::CopyText(reinterpret_cast<char*>(settings.Bytes() + settings_pos::kDataFolder),
                 settings_pos::kDataFolderSize, folder);
}

// Empty zone and logger tables in the data folder, with id parts of 4 and 3
// characters, as a fresh installation has them.
inline void CreateLocationTables(const std::string& data) {
  for (const char* table : {"zonedb", "loggerdb"}) {
    CRecordStore store;
    store.Open(data, table, false, false);
    EXPECT_EQ(store.Create(4, 3), 0);
  }
}

// A data folder for the host program: the word files, settings pointing at
// it (made current) and empty zone and logger tables; each key gets a location.
inline void PrepareHostData(CSystemSettings& settings, const std::string& data,
                            std::initializer_list<const char*> locationKeys) {
  EXPECT_TRUE(platform::files::CreateFolderPath(data));
  WriteWordFiles(data);
  settings.SetSettingsFolder(data);
  PointAt(settings, data);
  EXPECT_EQ(settings.ReadWriteFile(true, nullptr), 1);
  SetSystemSettings(&settings);
  CreateLocationTables(data);
  CLocationTable table;
  table.Open(data, false);
  for (const char* key : locationKeys) {
    LocationRecord r;
    InitLocationRecord(r);
    LocationView(r).SetKey(key);
    EXPECT_EQ(table.Write(r, key, "site", 1), 0);
  }
  table.Close();
}

inline void SetPortRow(CSystemSettings& settings, int index, std::uint8_t enabled, std::uint8_t kind) {
  std::uint8_t* row = settings.Bytes() + settings_pos::kPortTable + index * settings_pos::kPortRowSize;
  row[0] = enabled;
  row[2] = kind;
}

// The user as these tests need it: answers every box with its first button
// and lets the test look at the library's state while the box is up.
class BoxDriver : public ui::Driver {
 public:
  std::function<void(const ui::MessageBoxRequest&)> onBox;
  std::vector<ui::MessageBoxRequest> boxes;

  // What the user does when a dialog waits; without it a waiting dialog fails the test.
  std::function<void(ui::Dialog&)> onDialog;

  ui::InputResult Input(ui::Dialog& active, const ui::InputContext&) override {
    if (onDialog) {
      onDialog(active);
      return ui::InputResult::Acted;
    }
    ADD_FAILURE() << "a dialog waited for input";
    return ui::InputResult::Nothing;
  }
  int AnswerMessageBox(const ui::MessageBoxRequest& box) override {
    boxes.push_back(box);
    if (onBox) onBox(box);
    const std::uint32_t buttons = box.type & ui::MB_TYPEMASK;
    return buttons == ui::MB_YESNO || buttons == ui::MB_YESNOCANCEL ? ui::IDYES
           : buttons == ui::MB_RETRYCANCEL                          ? ui::IDRETRY
                                                                    : ui::IDOK;
  }
};

}  // namespace entry_test
