#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Every text the library shows comes from the suite's word files, by number.
// The English files (".eng") are loaded first and the translation named by
// "default.lan" over them, so a text the translation lacks stays English.
class CWordTable {
 public:
  static constexpr char kMissingText[] = "*****";
  static constexpr char kIdent[] = "Kestry Binary Word File";  // with its zero byte: 24 bytes
  static constexpr std::size_t kIdentSize = 24;
  static constexpr std::size_t kHeaderSumOffset = 300;
  static constexpr std::size_t kHeaderSize = 302;
  static constexpr std::size_t kRecordHeadSize = 8;
  static constexpr char kLanguageFile[] = "default.lan";
  static constexpr std::size_t kLanguageFileSize = 206;
  static constexpr std::size_t kLanguageNameOffset = 100;
  static constexpr std::size_t kLanguageNameSize = 100;
  static constexpr std::size_t kLanguageExtOffset = 200;
  static constexpr std::size_t kLanguageExtSize = 4;
  static constexpr std::size_t kLanguageSumOffset = 204;
  static_assert(sizeof kIdent == kIdentSize);

  // Results of LoadFile.
  static constexpr int kLoaded = 0;
  static constexpr int kNoLanguage = 254;
  static constexpr int kFailed = 255;

  struct Source {
    const char* baseName;
    int first;
    int count;
  };

  explicit CWordTable(const char* folder = nullptr);
  virtual ~CWordTable();
  CWordTable(const CWordTable&) = delete;
  CWordTable& operator=(const CWordTable&) = delete;

  // Sizes the table and loads each source from the first of three places
  // that gives something: the table's folder, the current folder, the host
  // program's folder (which then becomes the current folder).
  void Load(std::initializer_list<Source> sources) { Load(std::span<const Source>(sources.begin(), sources.size())); }
  void Load(std::span<const Source> sources);
  // One source from one place: 0 loaded, 254 English only (no valid
  // "default.lan"), 255 failed.
  int LoadFile(const char* folder, const char* baseName, int first, int count);
  bool ReadLanguageFile(std::string& name, std::string& extension);
  // The stored text, or "*****" for a number outside the table or a missing one.
  const char* GetText(int number) const;
  // The same with every backslash-t turned into a TAB.
  std::string GetString(int number) const;
  int count() const { return static_cast<int>(texts_.size()); }

  // The record part of one word file in memory: 0 when the header and every
  // record check, else 255. Records k < count are stored as first + k.
  int ReadWords(std::span<const std::uint8_t> data, int first, int count);
  static bool ParseLanguageFile(std::span<const std::uint8_t> data, std::string& name, std::string& extension);
  // Stores a text with the loader's transformations (first '&' removed,
  // "<TAB>" to TAB, "<CR>" to CR LF).
  void StoreText(const char* text, std::size_t length, int number);

 protected:
  // Where the host program's file lies ("" when unknown).
  virtual std::string HostProgramFolder() const;

 private:
  int LoadPass(const std::string& path, int first, int count);
  std::optional<std::string> folder_;
  std::vector<std::optional<std::string>> texts_;
};

// The library's word table while an export call runs (the export frame makes
// it); null outside calls.
CWordTable* GetWordTable();
void SetWordTable(CWordTable* table);
