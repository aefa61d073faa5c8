#pragma once

#include <string>

#include "platform/ui/dialog.h"
#include "transfer/export_uploader.h"

// The prompt that tells how many export files wait and sends them when the
// user presses Upload. The window stays usable while files go: each progress
// text lets pending messages (a Cancel click among them) through.
class CUploadToFTPDlg : public ui::Dialog, public CExportUploader {
 public:
  explicit CUploadToFTPDlg(ui::Window* parent);

  void SetFileText(const std::string& text) override;
  void SetStatusText(const std::string& text) override;
  void Finished() override;

 protected:
  bool OnInitDialog() override;
  void OnCancel() override;

 private:
  void OnUpload();
  void ShowAndPump(int id, const std::string& text);
};
