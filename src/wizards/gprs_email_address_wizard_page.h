#pragma once

#include <string>

#include "platform/ui/dialog.h"
#include "params/gprs_call_list.h"

class CWizardFrameDlg;
namespace ui {
class ComboBox;
}

// Where a GPRS logger sends its data and its alarms: the destination kinds,
// the two destinations (e-mail addresses from the phone book, FTP or UDP
// servers) and the SMS number. Every change goes into the image at once.
class CGPRSEmailAddressWizardPage : public ui::Dialog {
 public:
  static constexpr int kField1 = 7177;
  static constexpr int kField2 = 7178;
  static constexpr int kDataKind = 7263;
  static constexpr int kAlarmKind = 7264;
  static constexpr int kDataLabel = 7272;
  static constexpr int kAlarmLabel = 7273;
  static constexpr int kKeepServers = 7348;
  static constexpr int kNewServers = 7349;
  static constexpr int kSmsLabel = 7274;
  static constexpr int kSmsNumber = 7149;
  static constexpr int kSelect1 = 7179;
  static constexpr int kSelect2 = 7182;
  static constexpr int kSummaryImage = 73;
  static constexpr std::size_t kEmailLength = gprs::kEmailLength;

  CGPRSEmailAddressWizardPage(CWizardFrameDlg* wizard, int step, CommsSettingsImage* image, int capability);
  ~CGPRSEmailAddressWizardPage() override;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& dx) override;

 private:
  void FillDataKinds();
  void FillAlarmKinds();
  void ShowServerControls(bool show);
  void ShowDestination();
  void WriteSummary();
  void OnKindChosen(ui::ComboBox* combo, std::size_t field);
  // The user changed destination field n (1 or 2): it becomes e-mail address n.
  void OnFieldEdited(int n);
  void OnSmsKillFocus();
  void OnSelect(int n);
  // Puts a text into a field without taking it for the user's typing.
  void ShowField(int id, const std::string& text);
  int DataKind() const;

  CWizardFrameDlg* wizard_;
  int step_;
  CommsSettingsImage* image_;
  int capability_;
  std::string field1_;
  std::string field2_;
  ui::ComboBox* dataKinds_ = nullptr;
  ui::ComboBox* alarmKinds_ = nullptr;
  bool showing_ = false;
};
