#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/record_list_file.h"
#include "common/retry_stdio_file.h"

// One mobile network: a record of "gprs_config.001". Texts are terminated,
// at most 59 characters and zero-padded.
#pragma pack(push, 1)
struct GPRSNetworkEntry {
  static constexpr std::size_t kTextSize = 60;
  char networkName[kTextSize];
  char gprsUser[kTextSize];
  char gprsPassword[kTextSize];
  char apn[kTextSize];
  char smtpServer[kTextSize];
  char emailUser[kTextSize];
  char emailPassword[kTextSize];
  std::uint8_t reserved[600];
};
#pragma pack(pop)
static_assert(sizeof(GPRSNetworkEntry) == 1020);
static_assert(offsetof(GPRSNetworkEntry, gprsUser) == 60);
static_assert(offsetof(GPRSNetworkEntry, gprsPassword) == 120);
static_assert(offsetof(GPRSNetworkEntry, apn) == 180);
static_assert(offsetof(GPRSNetworkEntry, smtpServer) == 240);
static_assert(offsetof(GPRSNetworkEntry, emailUser) == 300);
static_assert(offsetof(GPRSNetworkEntry, emailPassword) == 360);
static_assert(offsetof(GPRSNetworkEntry, reserved) == 420);

// The networks a dialog shows, in list order (stored ones, then imported).
using GPRSNetworkList = std::vector<GPRSNetworkEntry>;

// The factory list's record: the first five texts of a network.
constexpr std::size_t kFactoryNetworkSize = 300;

// "gprs_config.001" in the settings folder. A network is known by its exact
// name, so writing one replaces the stored network of that name. The file
// holds passwords: when this class creates it, only its owner may read it.
class CGPRSNetworkListFile : public CRecordListFile {
 public:
  static constexpr char kFileName[] = "gprs_config.001";
  static constexpr char kFactoryFileName[] = "gprs_config.000";
  static constexpr std::uint32_t kRecordSize = sizeof(GPRSNetworkEntry);

  // In the settings object's folder; creates the list from the factory list
  // when it does not exist yet.
  CGPRSNetworkListFile();
  explicit CGPRSNetworkListFile(const std::string& settingsFolder);

  static bool IsSameNetwork(const GPRSNetworkEntry& a, const GPRSNetworkEntry& b);
  bool IsSameRecord(void* record, const void* stored, std::uint32_t length) override;

  // Write with replacement by name; 1 when written.
  int WriteNetwork(GPRSNetworkEntry& entry);
  int RemoveNetwork(const GPRSNetworkEntry& entry);
  // Every stored network in file order.
  GPRSNetworkList ReadAll();

 private:
  void CreateFromFactory(const std::string& settingsFolder);
};

// The name of the last stored network whose GPRS user, password, APN and SMTP
// server equal the texts exactly; false when none does.
bool FindNetworkName(const std::string& gprsUser, const std::string& gprsPassword, const std::string& apn,
                     const std::string& smtpServer, std::string& name);

// A cleared entry whose fields take the texts cut to 59 characters.
GPRSNetworkEntry MakeNetworkEntry(std::string_view name, std::string_view apn, std::string_view smtp,
                                  std::string_view gprsUser, std::string_view gprsPassword,
                                  std::string_view emailUser, std::string_view emailPassword);

// The networks of an "APN_List.txt"-style text at path (none when it cannot
// be read): "netid,APN,user,password,name" a line.
GPRSNetworkList ReadApnList(const std::string& path);
// One line of it; false for a header or a line of fewer than five fields.
bool ParseApnLine(std::string_view line, GPRSNetworkEntry& out);

// Creates path readable by its owner only when it does not exist; an
// existing file keeps its mode.
void CreateOwnerOnlyFile(const std::string& path);

// A text file of fixed-width columns, one row a line ending in CR LF.
class CColumnTextFile : public CRetryStdioFile {
 public:
  CColumnTextFile(int columns, const std::string& path);
  ~CColumnTextFile();

  int IsOpen() const { return open_; }
  void SetSeparator(char separator) { separator_ = separator; }
  void SetReplacement(char replacement) { replacement_ = replacement; }
  int SetColumnWidth(int column, int width);
  void SetColumnText(int column, const char* text);
  void WriteRow();
  // The line WriteRow would write now, without its CR LF.
  std::string BuildRow() const;

 private:
  int columns_;
  std::vector<std::unique_ptr<std::string>> texts_;
  std::vector<std::int32_t> widths_;
  std::int32_t lineLength_ = -1;
  char separator_ = ',';
  char replacement_ = '.';
  std::int32_t open_ = 0;
};
