/*
 * Reads, lists and edits the dial-out schedule kept in the settings image. The telephone numbers
 * lie 29 bytes apart from kDialNumbers. Call times are three-byte entries {minute, hour, number
 * index} from kCallTimes, and windows are kCallWindowSize-byte records from kCallWindows. The Fill
 * functions rebuild list views and combos from the image. The Edit functions run one modal dialog
 * and copy its result into the image only on OK. The count functions map logger type codes to how
 * many numbers, call times and windows the pages use.
 */
#include "params/dial_out_schedule.h"

#include <algorithm>
#include <cstring>

#include "params/call_time_dlg.h"
#include "params/power_window_dlg.h"
#include "params/tel_number_dlg.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/list_view.h"

namespace dial_out {

namespace {

bool OneOf(int type, std::initializer_list<int> types) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

std::string TimeText(int hour, int minute) {
  return text::Format("%02d:%02d:00", hour, minute);
}

// Number index a call-time row shows: a disabled entry shows number 1.
int ShownIndex(const std::uint8_t* entry) {
  return CallTimeEnabled(entry) ? entry[2] : 0;
}

}  // namespace

int NumberCount(int type) {
  // Types 14 and 15 have one number; every other type has four.
  return type == 14 || type == 15 ? 1 : 4;
}

// This differs from CallTimeCount only for types 14 and 15: the wizard lists 8 rows for them, but
// CallTimeCount gives 24.
int CallTimeWizardRows(int type) {
  if (type == 10 || type == 63) return 4;
  if (OneOf(type, {12, 13, 14, 15, 60, 62, 65, 67, 68, 69, 72, 83})) return 8;
  return 24;
}

int CallTimeCount(int type) {
  if (type == 10 || type == 63) return 4;
  if (OneOf(type, {12, 13, 60, 62, 65, 67, 68, 69, 72, 83})) return 8;
  return 24;
}

int PowerWindowCount(int type, bool sheet) {
  if (OneOf(type, {10, 12, 60, 62, 65, 83})) return 8;
  // Type 84 gives 8 windows on the sheet and 1 elsewhere. Types not listed get 1.
  if (type == 84) return sheet ? 8 : 1;
  if (type == 63) return 4;
  if (OneOf(type, {13, 67, 68, 69, 72})) return 0;
  return 1;
}

std::string Number(const CommsSettingsImage& image, int i) {
  // Any index outside 0 to 3 gives an empty string; SetNumber ignores the same range.
  if (i < 0 || i > 3) return {};
  return std::string(text::FieldText(image.bytes + CommsSettingsImage::kDialNumbers + 29 * i,
                                     CommsSettingsImage::kDialNumberSize));
}

void SetNumber(CommsSettingsImage& image, int i, std::string_view number) {
  if (i < 0 || i > 3) return;
  char* field = reinterpret_cast<char*>(image.bytes + CommsSettingsImage::kDialNumbers + 29 * i);
  // The field is cleared first, so a shorter new number leaves no characters of the old one
  // behind.
  std::memset(field, 0, CommsSettingsImage::kDialNumberSize);
  text::CopyText(field, CommsSettingsImage::kDialNumberSize, number);
}

std::string NumberLabel(const CommsSettingsImage& image, int i) {
  return text::Format("[%02d] %s", i + 1, Number(image, i).c_str());
}

void FillNumberRows(ui::ListView* list, const CommsSettingsImage& image, int count) {
  if (!list) return;
  list->DeleteAllItems();
  for (int i = 0; i < count; ++i) list->InsertItem(i, NumberLabel(image, i), kNumberImage);
}

void FillCallTimeRows(ui::ListView* list, const CommsSettingsImage& image, int count) {
  if (!list) return;
  list->DeleteAllItems();
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* entry = CallTime(image, i);
    const int row =
        list->InsertItem(i, text::Format("%02d", i + 1), CallTimeEnabled(entry) ? kCallTimeOnImage : kCallTimeOffImage);
    list->SetItemText(row, 1, TimeText(entry[1], entry[0]));
    list->SetItemText(row, 2, NumberLabel(image, ShownIndex(entry)));
  }
}

void FillWindowRows(ui::ListView* list, const CommsSettingsImage& image, int count) {
  if (!list) return;
  list->DeleteAllItems();
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* w = Window(image, i);
    // A window is shown as on when its first byte is nonzero. Bytes 3:2 fill column 1 and bytes
    // 5:4 fill column 2, each as hour:minute.
    const int row = list->InsertItem(i, text::Format("%02d", i + 1), w[0] ? kWindowOnImage : kWindowOffImage);
    list->SetItemText(row, 1, TimeText(w[3], w[2]));
    list->SetItemText(row, 2, TimeText(w[5], w[4]));
  }
}

void FillTimeCombo(ui::ComboBox* combo, int count, int selected) {
  if (!combo) return;
  combo->ResetContent();
  for (int v = 0; v < count; ++v) {
    const int item = combo->InsertItem(-1, text::Format("%02d", v), kTimeImage, kTimeImage, v);
    if (v == selected) combo->SetCurSel(item);
  }
}

void TakeChoice(ui::ComboBox* combo, std::uint8_t& byte) {
  if (!combo) return;
  if (const int s = combo->GetCurSel(); s >= 0) byte = static_cast<std::uint8_t>(combo->GetItemData(s));
}

std::string CallTimeSummary(const CommsSettingsImage& image, int i) {
  const std::uint8_t* entry = CallTime(image, i);
  // Unlike the list rows, this uses the raw index. A disabled byte of 4 prints "[05]" with an
  // empty number, because Number returns nothing outside 0 to 3.
  return text::Format("%02d:%02d:00  [%02d] %s", entry[1], entry[0], entry[2] + 1,
                      Number(image, entry[2]).c_str());
}

std::string WindowSummary(const CommsSettingsImage& image, int i) {
  const std::uint8_t* w = Window(image, i);
  return TimeText(w[3], w[2]) + "  " + TimeText(w[5], w[4]);
}

bool EditNumber(ui::Window* parent, CommsSettingsImage& image, int i) {
  CTelNumberDlg dlg(i, Number(image, i), parent);
  if (dlg.DoModal() != ui::IDOK) return false;
  SetNumber(image, i, dlg.GetNumber());
  return true;
}

bool EditCallTime(ui::Window* parent, CommsSettingsImage& image, int i, int numberCount) {
  CCallTimeDlg dlg(&image, i, numberCount, parent);
  if (dlg.DoModal() != ui::IDOK) return false;
  std::uint8_t* entry = CallTime(image, i);
  // All three bytes are copied. A disabled entry then gets kCallDisabled (4), which
  // CallTimeEnabled treats as off.
  std::memcpy(entry, dlg.GetEntry(), 3);
  if (!dlg.IsEnabled()) entry[2] = kCallDisabled;
  return true;
}

bool EditWindow(ui::Window* parent, CommsSettingsImage& image, int i) {
  CPowerWindowDlg dlg(&image, i, parent);
  if (dlg.DoModal() != ui::IDOK) return false;
  // The whole window record is replaced by the dialog's copy.
  std::memcpy(Window(image, i), dlg.GetEntry(), CommsSettingsImage::kCallWindowSize);
  return true;
}

}  // namespace dial_out
