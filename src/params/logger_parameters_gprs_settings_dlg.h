#pragma once

#include <string>

#include "common/logger_parameters_page.h"
#include "params/gprs_select_dlg.h"

class CLoggerSession;
struct CommsSettingsImage;
namespace ui {
class ComboBox;
class ImageList;
class ListView;
}  // namespace ui

// The GPRS settings page of the GPRS-capable sheets: the mobile network and
// e-mail account, where data and alarms go, and when the logger calls. It
// edits the sheet's settings image: destinations, kinds and the SMS number on
// each edit, the call mode and the texts in the store pass.
class CLoggerParametersGPRSSettingsDlg : public CLoggerParametersPage {
 public:
  static constexpr int kModeLabel = 7190;
  static constexpr int kModeCombo = 7185;
  static constexpr int kCallList = 7210;
  static constexpr int kBatteryOption = 7141;
  static constexpr int kDataKind = 7263;
  static constexpr int kAlarmKind = 7264;
  static constexpr int kDataLabel = 7272;
  static constexpr int kAlarmLabel = 7273;
  static constexpr int kEmail1 = 7177;
  static constexpr int kEmail2 = 7178;
  static constexpr int kSelect1 = 7179;
  static constexpr int kSelect2 = 7182;
  static constexpr int kDestinationLabel1 = 7211;
  static constexpr int kDestinationLabel2 = 7212;
  static constexpr int kSmsLabel = 7274;
  static constexpr int kSmsNumber = 7149;
  static constexpr int kNetworkGroup = 7195;
  static constexpr int kNetworkName = 7197;
  static constexpr int kNetworkSelect = 7198;
  static constexpr int kGprsUser = 7200;
  static constexpr int kGprsPassword = 7202;
  static constexpr int kApn = 7204;
  static constexpr int kSmtpServer = 7206;
  static constexpr int kEmailGroup = 7258;
  static constexpr int kEmailUser = 7208;
  static constexpr int kEmailPassword = 7213;
  // Above this many calls a day the user is told that the battery suffers.
  static constexpr int kCallsPerDayNotice = 12;

  // session: the loaded logger's session (type, firmware, extra pages), or null.
  CLoggerParametersGPRSSettingsDlg(ui::ImageList* hostImages, CommsSettingsImage* image, int gprsLevel,
                                   ui::Window* parent, CLoggerSession* session = nullptr);
  ~CLoggerParametersGPRSSettingsDlg() override;

  // Fills every control again from the settings image.
  void RefreshFromParameters();
  // Never refuses; the store pass tells the user about the calls a day.
  int UpdateParameters(int checkOnly) override;
  // The number of values the logger sends per record.
  virtual int GetCallChannelCount() { return 1; }

  int GetGprsLevel() const { return gprsLevel_; }
  int GetCallMode() const { return mode_; }
  bool AlarmModeAllowed() const { return alarmModeAllowed_; }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& dx) override;

 private:
  void SetTexts();
  void LoadFromImage();
  void FillModeCombo();
  void FillKindCombos();
  void ShowDestinations();
  void RebuildList();
  void OnModeChosen();
  void OnKindChosen(ui::ComboBox* combo, std::size_t offset);
  void OnEmailEdited(int slot);
  void OnSmsKillFocus();
  void OnListDblClk();
  void OnNetworkSelect();
  void OnDestinationSelect(int slot);
  // Puts a text into an edit without taking it for the user's typing.
  void ShowEdit(int id, const std::string& text);
  void Show(int id, bool visible);
  void ShowCallNotice();
  int DataKind() const;

  ui::ImageList* images_;
  CommsSettingsImage* image_;
  int gprsLevel_;
  CLoggerSession* session_;
  int mode_ = 0;
  bool alarmModeAllowed_ = false;
  bool dualModeAllowed_ = true;
  bool secondDestination_ = true;
  bool showing_ = false;
  std::string email1_;
  std::string email2_;
  GprsNetworkTexts network_;
  ui::ComboBox* modeCombo_ = nullptr;
  ui::ComboBox* dataKinds_ = nullptr;
  ui::ComboBox* alarmKinds_ = nullptr;
  ui::ListView* list_ = nullptr;
};
