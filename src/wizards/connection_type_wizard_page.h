#pragma once

#include <cstdint>

#include "platform/ui/dialog.h"

class CWizardFrameDlg;
namespace ui {
class ComboBox;
class ImageList;
}  // namespace ui

// How the logger is reached (connection kind and sub-mode as one method
// code in the combo) and, through Baud Rate..., the line speed.
class CConnectionTypeWizardPage : public ui::Dialog {
 public:
  static constexpr int kLabel = 7342;
  static constexpr int kCombo = 7343;
  static constexpr int kBaudButton = 7344;

  CConnectionTypeWizardPage(CWizardFrameDlg* wizard, int step, int typeCode, int connectionKind, int subMode,
                            int dialogFlag, int optionFlag, int baudIndex, ui::Window* parent);

  int GetConnectionKind() const;
  int GetSubMode() const;
  int GetBaudIndex() const { return baudIndex_; }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& dx) override;

 private:
  void OnSelectionChanged();
  void RefreshDisplay();
  void OnBaudRate();

  CWizardFrameDlg* wizard_;
  int step_;
  int selected_ = -1;
  ui::ComboBox* combo_ = nullptr;
  int method_;
  int type_;
  int kind_;
  int subMode_;
  int optionFlag_;
  int baudIndex_;
  int dialogFlag_;
  int initialKind_;
  int initialBaudIndex_;
  int initialSubMode_;
};

// The line speeds a type may use over a connection kind.
class CBaudRateDlg : public ui::Dialog {
 public:
  static constexpr int kCombo = 7346;
  static constexpr int kText = 7347;

  CBaudRateDlg(ui::ImageList* images, int typeCode, int connectionKind, int subMode, int baudIndex, int textFlag,
               ui::Window* parent);
  int GetBaudIndex() const { return baudIndex_; }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& dx) override;

 private:
  ui::ComboBox* combo_ = nullptr;
  int type_;
  int kind_;
  int subMode_;
  int baudIndex_;
  ui::ImageList* images_;
  int textFlag_;
};
