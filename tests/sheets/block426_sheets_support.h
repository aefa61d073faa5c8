#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "common/parameter_page_manager.h"
#include "params/logger_parameters_status_dlg.h"
#include "platform/ui/tree_view.h"

#include "params/model/block426_ext_view.h"
#include "sheets_test_support.h"

namespace sheets_test {

// The words the sheets of the four-channel 426-byte loggers show here.
inline constexpr std::pair<int, const char*> kBlock426Words[] = {
    {352, "Channels"},   {349, "Recording"}, {356, "Logging mode"}, {350, "Second recording"},
    {1305, "Calibration"}, {1274, "GPRS"},   {1522, "One record set only."},
    {355, "Identity"},   {353, "First set"},   {354, "Second set"},
};

// A type sheet test whose working image holds a 426-byte block with its
// extension, with defaults for logger "__12" "_34", firmware digits 0 2 3 5
// and that logger's stored location.
class Block426SheetTest : public TypeSheetTest {
 protected:
  Block426SheetTest() {
    for (const auto& [number, text] : kBlock426Words) words_.Set(number, text);
    for (int type : {12, 13, 14, 15, 56, 60, 63, 65, 67, 68, 69, 72})
      words_.Set(FindLoggerType(type).nameText, "Type " + std::to_string(type));
    session_.GetWorkingImage().Clear();
    CBlock426ExtView view(Block());
    view.SetDefaults(kZone, kLocation);
    const std::uint8_t digits[] = {0, 2, 3, 5};
    std::copy(std::begin(digits), std::end(digits), Block() + block426::kFirmwareDigits);
    view.GetLoggerId(zone_, location_);
    StoreLocation(zone_ + location_);
    std::string folder;
    EXPECT_EQ(FindLocationFolder(zone_, location_, folder), 0);
    siteFile_ = folder + "/R" + zone_ + location_ + ".HHH";
  }

  // Bits 1 and 2 of byte 55 give types 12-15 and 65-72 a comms capability
  // (2 with bit 2, else 1).
  void SetCapability(int level) {
    Block()[block426ext::kCommsBits] = level == 0 ? 0 : level == 2 ? 0x04 : 0x02;
  }
  std::vector<std::uint8_t> AreaBytes(int from, int size) {
    return std::vector<std::uint8_t>(Block() + from, Block() + from + size);
  }
};

// Whether a control of a page is shown.
inline bool Shown(const ui::Window* page, int id) {
  const ui::Window* w = page ? page->GetDlgItem(id) : nullptr;
  return w && w->HasStyle(ui::style::kVisible);
}

// The templates of the pages a sheet registered, in page order.
template <class SheetT>
std::vector<int> Templates(SheetT& sheet) {
  std::vector<int> out;
  CParameterPageManager* pages = sheet.GetPageManager();
  for (int i = 0; i < pages->GetPageCount(); ++i)
    if (pages->GetPage(i)) out.push_back(pages->GetPage(i)->GetTemplateId());
  return out;
}

// Every line of a status page's tree.
inline std::vector<std::string> StatusLines(CLoggerParametersPage* page) {
  std::vector<std::string> out;
  auto* status = static_cast<CLoggerParametersStatusDlg*>(page);
  if (!status || !status->GetTree()) return out;
  for (ui::TreeItem item : status->GetTree()->AllItems()) out.push_back(status->GetTree()->GetItemText(item));
  return out;
}

inline int CountOf(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

// What a sheet showed when it opened: its tree and whether the General page
// shows the GSM clock.
struct Opened {
  std::vector<std::string> tree;
  bool gsmClock = false;
  bool siteInfo = false;
  std::string note;
};
template <class SheetT>
void ObserveOpening(SheetT& sheet, Opened& opened) {
  sheet.onInit = [&opened](SheetT& s) {
    opened.tree = s.TreeItems();
    opened.gsmClock = Shown(s.GetGeneralPage(), 7022);
    opened.siteInfo = Shown(s.GetGeneralPage(), 7018);
    opened.note = s.GetDlgItemText(SheetT::kNoteId);
  };
}

}  // namespace sheets_test
