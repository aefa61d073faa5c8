#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "common/comms_settings_image.h"
#include "common/parameter_image.h"
#include "params/model/parameter_set.h"
#include "params/model/unit_record.h"

class CChannelSettingsSet;

// The one parameter set the whole library shares during an export call
// chain. Beside the as-downloaded image it keeps the working image that
// sheets, wizards and upload dialogs edit, the logger's communication
// settings, the settings of its 16 channels and their unit records.
class CLoggerSession : public CParameterSet {
 public:
  static constexpr int kChannels = 16;
  static constexpr std::size_t kPageSize = 256;
  using Page = std::array<std::uint8_t, kPageSize>;

  CLoggerSession();
  ~CLoggerSession() override;

  // Switches the type; with valid blocks the 11/66 variant is settled from
  // the block and the channel settings are rebuilt from it, with the
  // logger's totaliser calibrations copied in when applyCalibration is 1 and
  // the settings ask for it. The unit records follow the channels.
  void SetType(int type, int valid, int applyCalibration) override;

  // Copies up to 7926 bytes of a working image or of a typed image's block
  // area (whose first two spare bytes become the 16-bit word).
  void SetWorkingImage(const void* source, int size, int type);
  void SetWorkingImage(const ParameterImage& source);
  void SetWorkingImage(const TypedParameterImage& source);
  ParameterImage& GetWorkingImage() { return *working_; }
  const ParameterImage& GetWorkingImage() const { return *working_; }

  void CopyFrom(const CLoggerSession& other);

  // The id of the as-downloaded block; empty for a type without an id.
  void GetLoggerId(std::string& part1, std::string& part2);

  int GetExtraChannelBase(int type) const;
  int GetExtraChannelIndex(int type, int n) const;

  // block: a 7924-byte block area; extraRecord: a 224-byte block, or null.
  void InitChannelSettings(int type, int channelCount, const std::uint8_t* block, int recordSet,
                           const void* extraRecord);
  // 0 past the type's channels; 1 without valid downloaded parameters; else
  // whether the downloaded block records the channel.
  int IsChannelLogged(int channel) const;
  void LoadChannelSettings(const char* zoneId, const char* locationId);
  CChannelSettingsSet& GetChannelSettings() { return *channels_; }

  CommsSettingsImage& GetCommsSettings() { return *commsSettings_; }
  const CommsSettingsImage& GetCommsSettings() const { return *commsSettings_; }
  CommsSettingsImage* GetSpareSettings() { return spareSettings_.get(); }
  // The last-known settings of a logger id as a spare image.
  void LoadSpareSettings(const char* idText, int type);
  void RestoreSpareSettings();
  void FreeSpareSettings();

  // The logger's settings block read from a decoded download into the
  // settings image: 0, or 255 for a short or missing block, which leaves the
  // image as it was.
  int ReadCommsSettings200(CLoggerComms* comms, const char* path);
  int ReadCommsSettings238(CLoggerComms* comms, const char* path);
  int ReadCommsSettings456(CLoggerComms* comms, const char* path);
  int ReadCommsSettings768(CLoggerComms* comms, const char* path);
  // Types 14 and 15: the settings from the extended record in the block area.
  int SetCommsSettingsFromExtended(const std::uint8_t* blockArea);

  // The three 256-byte pages read from logger memory; null until read.
  void ResetExtraPages();
  int ReadPage1(CLoggerComms* comms, const char* path) { return ReadPage(0, comms, path); }
  int ReadPage2(CLoggerComms* comms, const char* path) { return ReadPage(1, comms, path); }
  int ReadPage3(CLoggerComms* comms, const char* path) { return ReadPage(2, comms, path); }
  void FreePage1() { pages_[0].reset(); }
  void FreePage2() { pages_[1].reset(); }
  void FreePage3() { pages_[2].reset(); }
  const Page* GetPage(int index) const;
  Page* GetPage(int index);
  // The meter unit codes of page 1 into the working image.
  void ApplyPage1();

  // Null for a channel outside 0-15.
  UnitRecord* GetUnitRecord(int channel);
  const std::string& GetUnitFilePath() const { return unitFilePath_; }
  // The unit record of every channel for its unit code (the channel type
  // entry's unit kind).
  void LoadUnitRecords();
  // A raw value through the channel's transducer record; unchanged while the
  // image is not valid.
  double GetRawChannelValue(int channel, double raw);
  // That value in the channel's unit.
  double GetChannelValueInUnits(int channel, double raw);
  double ApplyUnitScaling(int channel, double value) const;
  // The logger's calibration of a channel of the totaliser types, from the
  // working image, into the channel's record.
  void ApplyTotaliserCalibration(int type, int channel);
  void ApplyAllTotaliserCalibrations(int type);

 private:
  int ReadPage(int index, CLoggerComms* comms, const char* path);

  std::unique_ptr<CommsSettingsImage> commsSettings_;
  std::unique_ptr<CommsSettingsImage> spareSettings_;
  std::unique_ptr<Page> pages_[3];
  std::unique_ptr<CChannelSettingsSet> channels_;
  std::string unitFilePath_;
  std::array<UnitRecord, kChannels> units_{};
  std::unique_ptr<ParameterImage> working_;
};
