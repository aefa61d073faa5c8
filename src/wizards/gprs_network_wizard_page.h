#pragma once

#include <string>

#include "params/gprs_select_dlg.h"
#include "platform/ui/dialog.h"
#include "params/gprs_settings.h"

class CWizardFrameDlg;

// The network a GPRS logger uses, shown by the name of the stored network
// that matches the image; another can be chosen through the network dialog.
// The image changes only when the user moves on with a new SIM set-up.
class CGPRSNetworkWizardPage : public ui::Dialog {
 public:
  static constexpr int kKeepSim = 7344;
  static constexpr int kNewSim = 7345;
  static constexpr int kNameLabel = 7196;
  static constexpr int kName = 7197;
  static constexpr int kSelect = 7198;
  static constexpr int kApnLabel = 7203;
  static constexpr int kApn = 7204;
  static constexpr int kSmtpLabel = 7205;
  static constexpr int kSmtp = 7206;

  CGPRSNetworkWizardPage(CWizardFrameDlg* wizard, int step, CommsSettingsImage* image, int capability, int loggerType);
  ~CGPRSNetworkWizardPage() override;

  // With a new SIM set-up chosen, the six network texts go into the image
  // (trimmed, cut to their fields); the name is not stored. Always 1.
  virtual int StoreNetworkSettings(int skip);

  const std::string& networkName() const { return texts_.networkName; }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& dx) override;

 private:
  void ShowNetworkControls(bool show);
  void WriteSummary();
  void OnSelect();

  CWizardFrameDlg* wizard_;
  int step_;
  CommsSettingsImage* image_;
  int capability_;
  int loggerType_;
  GprsNetworkTexts texts_;
};
