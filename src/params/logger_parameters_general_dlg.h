#pragma once

#include <cstdint>
#include <string>

#include "common/logger_parameters_page.h"

namespace ui {
class ImageList;
}

// The first page of every sheet: who the logger is (zone and location with
// their names from the local database), its clock at download and how far
// that was from the PC's, the GSM clock where the type has one, and the
// block's name and site information texts.
class CLoggerParametersGeneralDlg : public CLoggerParametersPage {
 public:
  // nameLength, siteInfoLength: characters of the block's fields, 0 or less
  // when the type has none. gsmClock: {second, minute, hour} or null.
  CLoggerParametersGeneralDlg(std::uint8_t typeCode, const char* zoneId, const char* locationId,
                              std::int64_t loggerTime, int clockErrorFlag, int nameLength, int siteInfoLength,
                              ui::ImageList* hostImages, const std::uint8_t* gsmClock, ui::Window* parent);

  const std::string& GetZoneId() const { return zoneId_; }
  const std::string& GetZoneName() const { return zoneName_; }
  const std::string& GetLocationId() const { return locationId_; }
  const std::string& GetLocationName() const { return locationName_; }
  std::int64_t GetPcTime() const { return pcTime_; }

  void ShowIdentity();
  void ShowComments();
  // Stores whatever the flag and accepts.
  int UpdateParameters(int checkOnly) override;

  virtual std::string GetName() { return {}; }
  virtual std::string GetSiteInfo() { return {}; }
  // Exactly the name length of characters, blank-padded, no terminator.
  virtual void SetName(const char* /*name*/) {}
  // Terminated; line breaks as a lone CR.
  virtual void SetSiteInfo(const char* /*siteInfo*/) {}
  virtual void SetIdentity(const char* /*zoneId*/, const char* /*locationId*/) {}

  // The site information as the edit shows it: cut at length - 1, every
  // lone CR made CR LF within length + 27 characters, a trailing line break
  // dropped.
  static std::string SiteInfoForEdit(const std::string& stored, int length);
  // The site information as stored: length bytes, the edit's text without
  // its LFs, zero-filled, terminated at length - 1.
  static std::string SiteInfoForBlock(const std::string& edit, int length);

 protected:
  bool OnInitDialog() override;

 private:
  void PickLocation();

  std::string zoneId_;
  std::string zoneName_;
  std::string locationId_;
  std::string locationName_;
  std::int64_t loggerTime_;
  std::int64_t pcTime_;
  int nameLength_;
  int siteInfoLength_;
  int clockErrorFlag_;
  ui::ImageList* hostImages_;
  std::uint8_t typeCode_;
  const std::uint8_t* gsmClock_;
};
