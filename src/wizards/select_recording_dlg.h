#pragma once

#include "platform/ui/dialog.h"

struct ConnectionJob;

// Which of a logger's two recordings a data download fetches: the job's
// recording selector, 0 the main recording, 1 the secondary one. Cancel
// leaves the selector as it was.
class CSelectRecordingDlg : public ui::Dialog {
 public:
  static constexpr int kGroup = 7162;
  static constexpr int kMain = 7163;
  static constexpr int kSecondary = 7165;

  CSelectRecordingDlg(ConnectionJob* job, ui::Window* parent = nullptr);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  ConnectionJob* job_;
};
