#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/logger_parameters_page.h"
#include "platform/ui/image_list.h"
#include "platform/ui/ui_types.h"

class CParamBlockView;
namespace ui {
class TreeView;
}

// The read-only Status page: one tree of text lines of what a logger
// reported about itself. A type sheet derives from it (or from one of the
// two decoder pages) and lays out its sections in FillStatus.
class CLoggerParametersStatusDlg : public CLoggerParametersPage {
 public:
  // Images of the tree.
  static constexpr int kTypeImage = 0;
  static constexpr int kCountersImage = 2;
  static constexpr int kLoggingStateImage = 3;
  static constexpr int kChannelImage = 4;
  static constexpr int kLineImage = 5;
  static constexpr int kSectionImage = 6;
  static constexpr int kIdentitySectionImage = 7;

  CLoggerParametersStatusDlg(int typeCode, ui::Window* parent);

  virtual void FillStatus() {}

  void BeginTree(std::string_view text);
  ui::TreeItem AddSection(int image, std::string_view label, std::string_view value, std::string_view unit);
  // image -1: the plain line image.
  ui::TreeItem AddLine(ui::TreeItem parent, std::string_view label, std::string_view value,
                       std::string_view unit, int image = -1);
  void EndTree();
  void ShowLoggingStateWarning();

  // Label, "  -  " and the value when there is one, two blanks and the unit
  // when there is one.
  static std::string LineText(std::string_view label, std::string_view value, std::string_view unit);

  ui::TreeView* GetTree() const;
  ui::TreeItem GetRoot() const { return root_; }
  int GetTypeCode() const { return typeCode_; }

 protected:
  bool OnInitDialog() override;

 private:
  ui::TreeItem root_ = 0;
  std::unique_ptr<ui::ImageList> images_;
  int typeCode_;
};

// The line decoders of the older loggers with the 426-byte block (types 11,
// 66 and 73). They read the view's block; offsets are those of that block.
class CLoggerParametersStatusType11Dlg : public CLoggerParametersStatusDlg {
 public:
  CLoggerParametersStatusType11Dlg(CParamBlockView* view, int typeCode);

  void AddIdentitySection(ui::TreeItem parent);
  // A logging state of 0 also warns.
  void AddLoggingStateSection(ui::TreeItem parent, int secondary);
  void AddCountersSection(ui::TreeItem parent, int unused = 0);
  void AddChannelSection(ui::TreeItem parent, int channel, int unused = 0);

 protected:
  CParamBlockView* view_;
};

// The line decoders of the newer loggers with the 426-byte block; secondary
// 1 decodes the second record set.
class CLoggerParametersStatusType12Dlg : public CLoggerParametersStatusDlg {
 public:
  CLoggerParametersStatusType12Dlg(CParamBlockView* view, int typeCode);

  void AddIdentitySection(ui::TreeItem parent, int percentage);
  void AddLoggingStateSection(ui::TreeItem parent, int secondary);
  void AddCountersSection(ui::TreeItem parent, int secondary);
  void AddChannelSection(ui::TreeItem parent, int channel, int secondary);

  void AddBlockIdentity(ui::TreeItem parent, int percentage);
  // Types 14 and 15 keep their identity in the working image; the view's
  // block is the start of that image.
  void AddType14Identity(ui::TreeItem parent);
  void AddBlockChannel(ui::TreeItem parent, int channel, int secondary);
  void AddType14Channel(ui::TreeItem parent, int channel);

 protected:
  CParamBlockView* view_;
};

// Value texts the status trees share.
namespace status_text {
// A date of a {day, month, year byte} in the settings' date order.
std::string Date(int yearByte, int month, int day);
// A 6-byte stamp's time of day, one blank and its date as dd/mm/yyyy (or the
// Persian date when that calendar is on).
std::string Stamp(const std::uint8_t* stamp);
// The alarm-flags line of a flags byte (bits 0-3 alarms 1-4, bit 4 a
// further alarm).
std::string AlarmFlags(std::uint8_t flags);
// A modem baud index 0-7 as its rate; any other index reads "0".
std::string BaudRate(std::uint8_t index);
}  // namespace status_text
