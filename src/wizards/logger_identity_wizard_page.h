#pragma once

#include <string>

#include "platform/ui/dialog.h"

class CWizardFrameDlg;
namespace ui {
class ImageList;
}

// The logger's identity: the zone and location under which its data are
// kept, with their names. With free-form ids the two are kept apart, each
// padded to its part length; otherwise the page works on one logger id of
// both parts, padded to 7 characters.
class CLoggerIdentityWizardPage : public ui::Dialog {
 public:
  static constexpr int kZoneGroup = 7166;
  static constexpr int kLocationGroup = 7167;
  static constexpr int kZoneIdLabel = 7329;
  static constexpr int kLocationIdLabel = 7335;
  static constexpr int kZoneNameLabel = 7330;
  static constexpr int kLocationNameLabel = 7336;
  static constexpr int kZoneIdEdit = 7331;
  static constexpr int kZoneNameEdit = 7332;
  static constexpr int kLocationIdEdit = 7337;
  static constexpr int kLocationNameEdit = 7338;
  static constexpr int kSelect = 7333;
  static constexpr int kLoggerIdWidth = 7;

  CLoggerIdentityWizardPage(CWizardFrameDlg* wizard, int step, ui::ImageList* images, std::string firstId,
                            std::string secondId, int typeCode, ui::Window* parent);

  std::string GetZoneId();
  std::string GetLocationId();
  std::string GetZoneName();
  std::string GetLocationName();
  void SetIdentity(const std::string& first, const std::string& second);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& dx) override;

 private:
  void LookUpNames();
  void OnIdChanged(int editId);
  void PadIds();
  void WriteSummary();
  void OnPickLocation();

  CWizardFrameDlg* wizard_;
  int step_;
  bool split_;
  int part1_;
  int part2_;
  std::string zoneId_;
  std::string locationId_;
  std::string firstName_;
  std::string locationName_;
  std::string paddedZoneId_;
  std::string paddedLocationId_;
  ui::ImageList* images_;
  int type_;
};

// Left-pads an id with '_' to width; a longer id stays whole.
std::string PadIdLeft(const std::string& id, int width);
// Every character other than a letter, a digit, '_' or '-' becomes '_';
// true when any did.
bool FilterIdCharacters(std::string& id);
