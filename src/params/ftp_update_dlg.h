#pragma once

#include "platform/ui/dialog.h"
#include "params/gprs_settings.h"

// Edits one FTP server destination: address, folder, log-in, port and
// passive mode, or a site picked from the suite's FTP site list. The record
// changes only on OK.
class FTPUpdateDlg : public ui::Dialog {
 public:
  FTPUpdateDlg(GPRSDestination* destination, ui::Window* parent);

  static constexpr int kAddress = 7264;
  static constexpr int kUser = 7265;
  static constexpr int kPassword = 7084;
  static constexpr int kFolder = 7266;
  static constexpr int kPort = 7275;
  static constexpr int kPassive = 7141;
  static constexpr int kSelect = 7104;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(ui::DataExchange& dx) override;

 private:
  void OnSelect();

  GPRSDestination* destination_;
  unsigned port_;
};

// Edits one UDP server destination: address and port. The folder, log-in and
// passive mode of the record are kept, so an FTP set-up survives a switch.
class CHTTPUpdateDlg : public ui::Dialog {
 public:
  CHTTPUpdateDlg(GPRSDestination* destination, ui::Window* parent);

  static constexpr int kAddress = 7291;
  static constexpr int kPort = 7275;
  static constexpr int kUser = 7292;
  static constexpr int kPassword = 7295;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(ui::DataExchange& dx) override;

 private:
  GPRSDestination* destination_;
  unsigned port_;
};

// Exchanges a server port as an unsigned number from 0 to 65535.
void ExchangeServerPort(ui::DataExchange& dx, int id, unsigned& port);
