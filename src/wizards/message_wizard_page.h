#pragma once

#include <string_view>

#include "platform/ui/dialog.h"

class CWizardFrameDlg;

// A page of four lines of text and one button that starts hidden: the base
// of the pages that only report.
class CMessageWizardPage : public ui::Dialog {
 public:
  static constexpr int kFirstLine = 7298;
  static constexpr int kLineCount = 4;
  static constexpr int kButton = 7305;

  CMessageWizardPage(CWizardFrameDlg* wizard, ui::Window* parent);

  // Line 0-3; other numbers change nothing.
  void SetLine(int line, std::string_view text);

 protected:
  bool OnInitDialog() override;
  // Fills the lines; the base empties them.
  virtual void ShowLines();
  virtual void OnButton() {}

  CWizardFrameDlg* wizard_;
};

// The download wizard's connect step: the download runs when the user goes on.
// Its separator line puts the lines of the later steps below the download.
class CConnectWizardPage : public CMessageWizardPage {
 public:
  CConnectWizardPage(CWizardFrameDlg* wizard, int step);
  ~CConnectWizardPage() override;

 protected:
  void ShowLines() override;

 private:
  int step_;
};

class CSaveDataWizardPage : public CMessageWizardPage {
 public:
  explicit CSaveDataWizardPage(CWizardFrameDlg* wizard);
  ~CSaveDataWizardPage() override;

 protected:
  void ShowLines() override;
};

class CDownloadFinishedWizardPage : public CMessageWizardPage {
 public:
  explicit CDownloadFinishedWizardPage(CWizardFrameDlg* wizard);
  ~CDownloadFinishedWizardPage() override;

 protected:
  void ShowLines() override;
};

class CUploadReadyWizardPage : public CMessageWizardPage {
 public:
  explicit CUploadReadyWizardPage(CWizardFrameDlg* wizard);
  ~CUploadReadyWizardPage() override;

 protected:
  void ShowLines() override;
};
