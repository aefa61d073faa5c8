#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/location_record_bytes.h"
#include "platform/ui/dialog.h"
#include "store/location_list.h"

namespace ui {
class ImageList;
}

// One logger of the web data service's list, as its elements said.
struct ServiceLogger {
  std::string id;
  std::string mobileNumber;
  std::string serialNumber;
  std::string type;
  std::string siteId;
  std::string siteName;
  std::array<std::optional<std::string>, 4> channelTypes;
  std::array<std::optional<std::string>, 4> flowPulseFactors;
};

// "Vellichordan+" the version without its dots, "+" and the adapter text:
// the software value of the logger list request, sent as it stands.
std::string LoggerListSoftwareText(std::string_view version, std::string_view adapterText);
// The first network adapter's address as 16 lower-case hex digits.
std::string GetAdapterAddressText();
// The key of a logger the service names by its mobile number: the last 7
// characters, or a shorter number right-aligned over the default key's 7
// characters (whose leading ones stay); upper-cased.
std::string ServiceLocationKey(std::string_view mobileNumber, std::string_view defaultKey);
// A flowPulseFactor text as a factor: read with '.', whatever the locale;
// absent, 0 or no number give 1.0.
float ServiceFactor(const std::optional<std::string>& text);
// Writes the service's name, numbers, type and typed channels into a copy
// of the local record.
void WriteServiceValues(LocationRecord& record, const ServiceLogger& logger);
// Whether the service version differs from the local record in what the
// synchronisation compares (channel offsets are not compared).
bool ServiceVersionDiffers(const LocationRecord& local, const LocationRecord& service, const ServiceLogger& logger);

// Brings the local logger database in line with the web data service's
// logger list: OK downloads the list, creates missing loggers and shows the
// differences of stored ones.
class CSynchroniseHarborixDlg : public ui::Dialog {
 public:
  CSynchroniseHarborixDlg(ui::ImageList* images, ui::Window* parent);

  void DownloadLoggerList();
  // 1 when the file was loaded as XML, else 0.
  int ApplyLoggerList(const std::string& path);

  // The service updates prepared for loggers whose local values were kept
  // ("address?username=..&password=.. " and the pairs). How the service
  // takes them is not known, so they are kept here only, never sent and
  // never logged.
  const std::vector<std::string>& PreparedUpdates() const { return updates_; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void SetStatus(const std::string& text);
  void ApplyLogger(const ServiceLogger& logger, const std::vector<LocationListEntry>& stored);
  void PrepareUpdate(const std::string& query);

  ui::ImageList* images_;
  int row_ = -1;
  std::vector<std::string> updates_;
};
