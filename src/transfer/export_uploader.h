#pragma once

#include <cstdint>
#include <string>

// Delivers the export files waiting for the web data service: each is posted
// to the service's message receiver, then whatever still waits is put on the
// export FTP server. Delivered files are deleted; the rest stay for the next
// time. The callbacks tell a window how far it got.
class CExportUploader {
 public:
  CExportUploader() = default;
  virtual ~CExportUploader() = default;
  CExportUploader(const CExportUploader&) = delete;
  CExportUploader& operator=(const CExportUploader&) = delete;

  // The HTTP pass, then the FTP pass, then Finished; the FTP pass's result.
  // Null record or folder: the settings' export target and folder.
  int UploadPendingExports(int continueAfterFailure, std::uint8_t* ftpRecord, const char* folder);
  // 1 unless a file failed. Null web record: the export target's.
  int PostExportsHttp(int continueAfterFailure, std::uint8_t* webRecord, const char* folder);
  // 0 when the host is unusable or the connection fails, else 1.
  int SendExportsFtp(std::uint8_t* ftpRecord, const char* folder);

  virtual void SetFileText(const std::string& text);
  virtual void SetStatusText(const std::string& text);
  virtual void Finished();

 protected:
  std::int32_t cancel_ = 0;  // set: the running pass stops before its next file
  std::int32_t busy_ = 0;    // 1 while the FTP pass holds a connection
  std::int32_t total_ = 0;
  std::int32_t current_ = 0;
};

// The error files of the HTTP pass, in the current folder.
inline constexpr char kExportHttpErrorLog[] = "FTP2ToHarborixHtppError.xml";
inline constexpr char kExportHttpErrorReply[] = "FTP2ToHarborixHtppError.txt";

// The address an export is posted to, from the lower-cased base address:
// as it stands (trimmed) when its last part names a page, else with the
// message receiver's page appended. Empty when nothing is left.
std::string ExportPostAddress(const std::string& lowerBase);
