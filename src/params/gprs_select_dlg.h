#pragma once

#include <string>

#include "platform/ui/dialog.h"
#include "params/gprs_network_list.h"

namespace ui {
class ComboBox;
}

// The mobile network of a GPRS logger: pick a known network or enter one,
// keep it in the network list or remove it, export the list. The seven texts
// go back to the caller on OK.
class CGPRSSelectDlg : public ui::Dialog {
 public:
  static constexpr int kNetworkName = 7223;
  static constexpr int kNetworkCombo = 7217;
  static constexpr int kApn = 7227;
  static constexpr int kSmtpServer = 7228;
  static constexpr int kGprsUser = 7229;
  static constexpr int kGprsPassword = 7084;
  static constexpr int kEmailUser = 7236;
  static constexpr int kEmailPassword = 7085;
  static constexpr int kAdd = 7224;
  static constexpr int kRemove = 7220;
  static constexpr int kExport = 7226;
  static constexpr int kEmailGroup = 7258;
  static constexpr char kApnListName[] = "APN_List.txt";

  CGPRSSelectDlg(int capability, std::string networkName, std::string apn, std::string smtpServer,
                 std::string gprsUser, std::string gprsPassword, std::string emailUser,
                 std::string emailPassword, ui::Window* parent);
  ~CGPRSSelectDlg() override;

  const std::string& networkName() const { return networkName_; }
  const std::string& apn() const { return apn_; }
  const std::string& smtpServer() const { return smtpServer_; }
  const std::string& gprsUser() const { return gprsUser_; }
  const std::string& gprsPassword() const { return gprsPassword_; }
  const std::string& emailUser() const { return emailUser_; }
  const std::string& emailPassword() const { return emailPassword_; }

  // The networks of "APN_List.txt" in the current folder; always 0.
  static int ImportApnList(GPRSNetworkList& out);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(ui::DataExchange& dx) override;

 private:
  void LoadNetworkList();
  void FreeNetworkList() { networks_.clear(); }
  void FillNetworkCombo();
  void OnNetworkSelected();
  void OnAddNetwork();
  void OnRemoveNetwork();
  void OnExport();
  // Stores the edits and trims the name; false when it is then empty.
  bool TakeName();
  GPRSNetworkEntry EntryFromFields() const;
  const GPRSNetworkEntry* NetworkOfItem(int item) const;

  int capability_;
  std::string networkName_;
  ui::ComboBox* combo_ = nullptr;
  GPRSNetworkList networks_;
  std::string apn_;
  std::string smtpServer_;
  std::string gprsUser_;
  std::string gprsPassword_;
  std::string emailUser_;
  std::string emailPassword_;
};

struct CommsSettingsImage;

// The mobile network's texts as the pages edit them.
struct GprsNetworkTexts {
  std::string networkName;
  std::string apn;
  std::string smtpServer;
  std::string gprsUser;
  std::string gprsPassword;
  std::string emailUser;
  std::string emailPassword;
};

// The six texts of the image; the name becomes that of the last stored
// network equal in user, password, APN and SMTP server, and is kept when
// none is.
void LoadNetworkTexts(const CommsSettingsImage& image, GprsNetworkTexts& texts);
// Runs the network dialog on the texts; OK copies all seven back. True on OK.
bool SelectGprsNetwork(int capability, GprsNetworkTexts& texts, ui::Window* parent);
// Stores the six texts (not the name) trimmed and cut to their fields.
void StoreNetworkTexts(const GprsNetworkTexts& texts, CommsSettingsImage& image);
