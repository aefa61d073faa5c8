/*
 * Runs a modal sheet that lists parameter pages in a tree and shows one page at a time in a frame,
 * through a CParameterPageManager. The constructor creates the manager and wires the tree
 * selection and the Load and Save buttons. A derived sheet adds headings and pages in BuildPages,
 * which OnInitDialog calls after setting up texts, buttons and the tree's image list, and before
 * showing page 0. Tree items carry the page index as data, or -1 for headings, and
 * OnTreeSelChanged uses that data to ask the manager for a page.
 */
#include "params/logger_parameters_sheet_dlg.h"

#include "common/logger_parameters_page.h"
#include "common/logger_type_table.h"
#include "common/permission_table.h"
#include "common/word_text.h"
#include "platform/ui/tree_view.h"
#include "resources/params_templates.h"
#include "resources/type_icons.h"

namespace {
constexpr unsigned kColourWithMask = 0x0008 | 0x0001;
constexpr int kPageImage = 1;
// Group and item of the right to upload parameters.
constexpr int kUploadRightGroup = 2;
constexpr int kUploadRightItem = 11;
}  // namespace

CLoggerParametersSheetDlg::CLoggerParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode,
                                                     ui::ImageList* hostImages, int pageCount,
                                                     ui::Window* parent)
    : ui::Dialog((resources::RegisterParamsTemplates(), resources::kParametersSheetTemplate), parent),
      hostImages_(hostImages),
      job_(job),
      typeCode_(typeCode) {
  SetPageCount(pageCount);
  MapNotify(kTreeId, ui::TVN_SELCHANGED, [this](const ui::Notify&, std::intptr_t&) { OnTreeSelChanged(); });
  MapClicked(kLoadId, [this] { LoadParameters(); });
  MapClicked(kSaveId, [this] { SaveParameters(); });
}

// The pages belong to the type sheet; their windows go with this one.
CLoggerParametersSheetDlg::~CLoggerParametersSheetDlg() = default;

void CLoggerParametersSheetDlg::SetPageCount(int count) {
  // A new manager replaces the old one, and with it any pages set on it, so the count must be set
  // before pages are added. An unchanged count keeps the existing manager.
  if (manager_ && count == pageCount_) return;
  pageCount_ = count;
  manager_ = std::make_unique<CParameterPageManager>(this, count, -1, kFrameId);
}

ui::TreeView* CLoggerParametersSheetDlg::GetTree() const {
  return Item<ui::TreeView>(kTreeId);
}

void CLoggerParametersSheetDlg::AddTreeHeading(std::string_view text, int image, int selectedImage) {
  ui::TreeView* tree = GetTree();
  if (!tree) return;
  const ui::TreeItem item = tree->InsertItem(text, image, selectedImage);
  // Data -1 marks the item as a heading, so selecting it shows no page.
  tree->SetItemData(item, -1);
  tree->SetItemState(item, ui::TVIS_BOLD, ui::TVIS_BOLD);
}

ui::TreeItem CLoggerParametersSheetDlg::AddTreeItem(std::string_view text, int image, int selectedImage,
                                                    int index) {
  ui::TreeView* tree = GetTree();
  if (!tree) return 0;
  ui::TreeItem item = 0;
  if (index < 0) {
    item = tree->InsertItem(text, image, selectedImage, ui::TVI_ROOT, ui::TVI_SORT);
    tree->SetItemData(item, -1);
    tree->SetItemState(item, ui::TVIS_BOLD, ui::TVIS_BOLD);
    currentHeading_ = item;
  } else {
    // Page items always use kPageImage; the image arguments are used only for headings.
    item = tree->InsertItem(text, kPageImage, kPageImage);
    tree->SetItemData(item, index);
  }
  // The latest heading is expanded after every insertion so its items stay visible.
  if (currentHeading_) tree->Expand(currentHeading_, ui::TVE_EXPAND);
  return item;
}

void CLoggerParametersSheetDlg::AddPage(int index, CLoggerParametersPage* page, int templateId,
                                        std::string_view caption) {
  if (index < 0 || index >= pageCount_) return;
  manager_->SetPage(index, page, templateId, caption);
  AddTreeItem(caption, 0, 0, index);
}

void CLoggerParametersSheetDlg::SetTitle(std::string_view text) {
  title_ = text;
  SetWindowText(title_);
}

void CLoggerParametersSheetDlg::SetNoteText(std::string_view text) {
  SetDlgItemText(kNoteId, text);
}

bool CLoggerParametersSheetDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  // A title set before the window existed.
  if (!title_.empty()) SetWindowText(title_);
  SetDlgItemText(ui::IDOK, WordText(463));
  SetDlgItemText(ui::IDCANCEL, WordText(1));
  SetDlgItemText(kLoadId, WordText(462));
  SetDlgItemText(kSaveId, WordText(461));
  SetDlgItemText(kNoteId, "");
  if (!uploadVisible_) GetDlgItem(ui::IDOK)->ShowWindow(ui::SW_HIDE);
  if (!loadSaveVisible_) {
    GetDlgItem(kLoadId)->ShowWindow(ui::SW_HIDE);
    GetDlgItem(kSaveId)->ShowWindow(ui::SW_HIDE);
  }
  const CPermissionTable* rights = GetCallPermissions();
  // With no permission table, upload is allowed. With one, the Upload button is enabled only when
  // IsAllowed returns exactly 1.
  const int allowed = rights ? rights->IsAllowed(kUploadRightGroup, kUploadRightItem) : 1;
  GetDlgItem(ui::IDOK)->EnableWindow(allowed == 1);

  images_ = std::make_unique<ui::ImageList>();
  // Icon 0 is the logger type icon and icon 1 is the page icon, which is the index kPageImage
  // uses.
  images_->Create(16, 16, kColourWithMask, 2, 0);
  images_->Add(TypeIconResourceId(LoggerTypeImageIndex(typeCode_)));
  images_->Add(resources::kPageItemIcon);
  if (ui::TreeView* tree = GetTree()) tree->SetImageList(images_.get(), ui::TVSIL_NORMAL);

  // The pages must exist before the manager shows page 0.
  BuildPages();
  manager_->ShowPages(0);
  GetDlgItem(kTabId)->ShowWindow(ui::SW_HIDE);
  CenterWindow();
  return true;
}

void CLoggerParametersSheetDlg::OnTreeSelChanged() {
  ui::TreeView* tree = GetTree();
  if (!tree) return;
  ui::TreeItem item = tree->GetSelectedItem();
  const std::intptr_t data = tree->GetItemData(item);
  // Headings carry -1 and skip page selection. When SelectPage returns false, the title and the
  // drop-target highlight go back to the last accepted item, so the marked item still matches the
  // page on view.
  if (data >= 0) {
    if (manager_->SelectPage(static_cast<int>(data))) {
      lastAccepted_ = item;
    } else if (lastAccepted_) {
      item = lastAccepted_;
    }
    SetWindowText(title_ + " - " + tree->GetItemText(item));
  }
  tree->SelectDropTarget(item);
}
