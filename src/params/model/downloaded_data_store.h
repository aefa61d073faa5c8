#pragma once

#include <cstdint>
#include <string>

class CLoggerSession;
namespace ui {
class Window;
}

// Turns a finished download (the comms engine's decoded file) into stored
// data: one value file per recorded channel of a new series of the location
// (the temporary series T0001 of the data folder when the location is not
// stored), the channel headers through the family's parameter view,
// "lastdnld.nam" naming the series, and export files when an export
// destination is set. The session's working image holds the logger's blocks.
class CDownloadedDataStore {
 public:
  explicit CDownloadedDataStore(CLoggerSession* session);
  virtual ~CDownloadedDataStore() = default;

  // Non-zero when the caller may go on: the logger's clock and the data's
  // length are checked, and the logging state may ask the user.
  int ConfirmStore(int typeCode, int blockFirst, const char* decodedPath, int recordSet, ui::Window* parent);
  // Non-zero when stored; 0 after a failure that has been reported.
  int StoreDownload(int typeCode, int blockFirst, const char* decodedPath, const char* zoneId,
                    const char* locationId, const char* comment, int recordSet, ui::Window* parent);

  // What the last StoreDownload stored under (for the callers' own records and tests).
  const std::string& lastBaseName() const { return lastBaseName_; }

 private:
  void SetMembers(int typeCode, int blockFirst, const char* decodedPath, ui::Window* parent);

  CLoggerSession* session_;
  std::uint8_t type_ = 0;
  int blockFirst_ = 0;
  std::string path_;
  ui::Window* parent_ = nullptr;
  std::string lastBaseName_;
};

// The file in the current folder that names the newest stored series.
inline constexpr char kLastDownloadFileName[] = "lastdnld.nam";
