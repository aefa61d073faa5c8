#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/parameter_page_manager.h"
#include "platform/ui/dialog.h"
#include "platform/ui/image_list.h"
#include "platform/ui/ui_types.h"

class CLoggerParametersPage;
struct ConnectionJob;
namespace ui {
class TreeView;
}

// The modal sheet in which one logger's parameters are shown and edited: a
// tree of pages on the left, the chosen page on the right, and Upload,
// Cancel, Load and Save for the whole set. A type sheet derives from it,
// builds its view and pages in BuildPages and implements the other three
// operations; the base knows nothing of parameter blocks.
class CLoggerParametersSheetDlg : public ui::Dialog {
 public:
  static constexpr int kTreeId = 7255;
  static constexpr int kFrameId = 7000;
  static constexpr int kTabId = 7001;
  static constexpr int kLoadId = 7002;
  static constexpr int kSaveId = 7003;
  static constexpr int kNoteId = 7369;

  CLoggerParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode, ui::ImageList* hostImages,
                            int pageCount, ui::Window* parent);
  ~CLoggerParametersSheetDlg() override;

  void SetUploadVisible(int flag) { uploadVisible_ = flag; }
  void SetLoadSaveVisible(int flag) { loadSaveVisible_ = flag; }
  // A new manager with that many slots when the count changes.
  void SetPageCount(int count);
  void AddTreeHeading(std::string_view text, int image, int selectedImage);
  // index < 0: a sorted bold heading that later page items follow; else a
  // page item (image 1) whose data is the page index.
  ui::TreeItem AddTreeItem(std::string_view text, int image, int selectedImage, int index);
  // A slot at or past the page count is not a page of this sheet: neither
  // registered nor put in the tree.
  void AddPage(int index, CLoggerParametersPage* page, int templateId, std::string_view caption);
  void SetTitle(std::string_view text);
  void SetNoteText(std::string_view text);

  const std::string& GetTitle() const { return title_; }
  int GetPageCount() const { return pageCount_; }
  CParameterPageManager* GetPageManager() const { return manager_.get(); }
  ConnectionJob* GetConnectionJob() const { return job_; }
  std::uint8_t GetTypeCode() const { return typeCode_; }
  ui::ImageList* GetHostImageList() const { return hostImages_; }
  ui::TreeView* GetTree() const;

  virtual void BuildPages() {}
  virtual void OnUpload() {}
  virtual void LoadParameters() {}
  virtual void SaveParameters() {}

 protected:
  bool OnInitDialog() override;
  void OnOK() override { OnUpload(); }
  void OnTreeSelChanged();

 private:
  std::unique_ptr<CParameterPageManager> manager_;
  int pageCount_ = 0;
  ui::ImageList* hostImages_;
  ConnectionJob* job_;
  std::uint8_t typeCode_;
  int uploadVisible_ = 0;
  int loadSaveVisible_ = 0;
  std::unique_ptr<ui::ImageList> images_;
  std::string title_;
  ui::TreeItem currentHeading_ = 0;
  ui::TreeItem lastAccepted_ = 0;
};
