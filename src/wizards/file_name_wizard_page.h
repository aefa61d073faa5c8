#pragma once

#include <string>

#include "platform/ui/dialog.h"

class CWizardFrameDlg;

// The name of the series the download will be stored as (the location's
// next one) and the comment that goes with it.
class CFileNameWizardPage : public ui::Dialog {
 public:
  static constexpr int kFileNameLabel = 7324;
  static constexpr int kFileName = 7325;
  static constexpr int kCommentLabel = 7326;
  static constexpr int kCommentEdit = 7327;
  static constexpr int kCommentLimit = 40;
  static constexpr int kIdSize = 8;

  CFileNameWizardPage(CWizardFrameDlg* wizard, int step, const std::string& zoneId, const std::string& locationId,
                      std::string comment, ui::Window* parent);

  // The comment as typed; 0 when a comment is required and there is none.
  int GetComment(std::string& comment);
  const std::string& GetSeriesPath() const { return seriesPath_; }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& dx) override;

 private:
  void WriteSummary();

  CWizardFrameDlg* wizard_;
  int step_;
  std::string comment_;
  char zoneId_[kIdSize] = {};
  char locationId_[kIdSize] = {};
  std::string seriesPath_;
};
