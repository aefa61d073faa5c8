/*
 * Shared logic for the GPRS call schedule held in a CommsSettingsImage. It reads and writes the
 * call mode through the frequency fields, counts calls a day, fills a list view with one layout
 * per mode and opens the matching row editor. The image's bytes are read and in places mended in
 * place, so FillCallList and FrequencyCell can change the image they draw. The kind helpers build
 * combo contents from the offered bit field or the GPRS level. The server, e-mail and SMS helpers
 * move texts between dialogs, the phone book and the image's fixed-size fields.
 */
#include "params/gprs_call_list.h"

#include <algorithm>

#include "common/host_context.h"
#include "common/word_text.h"
#include "params/configure_gprs_call_time_dialog.h"
#include "params/ftp_update_dlg.h"
#include "platform/siblings/phone_book_picker.h"
#include "platform/text.h"
#include "platform/ui/dialog.h"
#include "platform/ui/list_view.h"
#include "store/phone_book.h"

namespace gprs {

namespace {

using Image = CommsSettingsImage;

constexpr int kEnabledText = 1072;
constexpr int kTimeText = 1073;
constexpr int kEmailColumnText = 1286;
constexpr int kFrequencyText = 1284;
constexpr int kWindowStartText = 1306;
constexpr int kWindowEndText = 1307;
constexpr int kNormalFrequencyText = 1429;
constexpr int kAlarmFrequencyText = 1430;

constexpr int kSmsText = 1367;
constexpr int kEmailText = 1347;
constexpr int kFtpText = 1352;
constexpr int kFtpSmsText = 1348;
constexpr int kFtpVariantText = 1366;
constexpr int kFtpVariantLevelText = 1365;
constexpr int kUdpText = 1374;

// Page 1's option byte whose bit 0, when clear, marks the alarm frequency.
constexpr std::size_t kAlarmModeByte = 101;

// Returns the text of the frequency code at offset. A code FrequencyIndex does not know (index
// below 0) is replaced by kTwelveHours in the image itself, so the list and the stored bytes agree
// afterwards.
std::string FrequencyCell(Image& image, std::size_t offset) {
  int i = FrequencyIndex(image.bytes[offset]);
  if (i < 0) {
    image.bytes[offset] = kTwelveHours;
    i = FrequencyIndex(kTwelveHours);
  }
  return FrequencyText(kFrequencies[static_cast<std::size_t>(i)]);
}

}  // namespace

// The checks run in order: an unused first frequency means call times whatever else is set, and
// then an unused second frequency means single. For example, with both frequencies in use, page1
// null and kDualAlarmInUse 0, the result is kModeDual.
int LoadCallMode(const Image& image, const std::uint8_t* page1) {
  const std::uint8_t* b = image.bytes;
  if (b[Image::kFrequency1] == kFrequencyUnused) return kModeCallTimes;
  if (b[Image::kFrequency2] == kFrequencyUnused) return kModeSingle;
  if ((page1 && (page1[kAlarmModeByte] & 1u) == 0) || b[Image::kDualAlarmInUse] == 1) return kModeDualAlarm;
  return kModeDual;
}

// Each byte is taken as a digit value, not a character code. Digits {0,3,1,2} make 3.12: against
// major 3, minor 10 the majors tie and 12 >= 10 gives true, and against major 4 the result is
// false whatever the minor.
bool FirmwareAtLeast(const std::uint8_t* digits, int major, int minor) {
  const int have = 10 * digits[0] + digits[1];
  return have > major || (have == major && 10 * digits[2] + digits[3] >= minor);
}

// Row 0 is on when call time 0 holds destination 0, and row 1 when call time 1 holds destination
// 1.
bool FrequencyRowOn(const Image& image, int r) { return GetCallTime(image, r).destination == r; }

// Call times count the enabled records. Single and dual alarm count the first frequency once for
// each row that is on. Dual splits the day between the two frequencies.
int CountCallsPerDay(const Image& image, int mode) {
  const std::uint8_t* b = image.bytes;
  int n = 0;
  switch (mode) {
    case kModeCallTimes:
      for (int k = 0; k < kCallTimeRecords; ++k)
        if (IsCallEnabled(GetCallTime(image, k).destination)) ++n;
      break;
    case kModeDual: {
      // Hours inside the start-to-end window use Frequency2, and the rest use Frequency1. With
      // start 8 and end 20 the span is 12; if CallsPerDay yields 24 and 4, each row that is on
      // adds 12*24/24 + 12*4/24 = 14. Start 20 and end 6 wrap to -14+24 = 10. Equal hours give
      // span 0, so every hour uses Frequency1.
      int span = b[Image::kWindowEndHour] - b[Image::kWindowStartHour];
      if (span < 0) span += 24;
      for (int r = 0; r < 2; ++r)
        if (FrequencyRowOn(image, r))
          n += (24 - span) * CallsPerDay(b[Image::kFrequency1]) / 24 + span * CallsPerDay(b[Image::kFrequency2]) / 24;
      break;
    }
    default:
      for (int r = 0; r < 2; ++r)
        if (FrequencyRowOn(image, r)) n += CallsPerDay(b[Image::kFrequency1]);
      break;
  }
  return n;
}

// Call times mark both frequencies unused and leave every call-time entry and the alarm field
// untouched.
void StoreCallMode(Image& image, int mode) {
  std::uint8_t* b = image.bytes;
  if (mode == kModeCallTimes) {
    b[Image::kFrequency1] = kFrequencyUnused;
    b[Image::kFrequency2] = kFrequencyUnused;
    return;
  }
  // Dual modes keep Frequency2 as it stands; LoadCallMode reads them back as dual only while it
  // holds a used code.
  if (mode == kModeSingle) b[Image::kFrequency2] = kFrequencyUnused;
  // Frequency modes use only entries 0 and 1. Byte 2 of each entry is its destination, so every
  // later entry is disabled.
  for (int k = 2; k < static_cast<int>(Image::kCallTimeCount); ++k) b[CallTimeOffset(k) + 2] = kCallDisabled;
  // Entry 0 or 1 survives only when it holds its own index, the value FrequencyRowOn reads as on.
  for (int r = 0; r < 2; ++r)
    if (b[CallTimeOffset(r) + 2] != r) b[CallTimeOffset(r) + 2] = kCallDisabled;
  b[Image::kDualAlarmInUse] = mode == kModeDualAlarm ? 1 : 0;
}

// Shows slot d+1 as the image's data destination kind presents it. FTP kinds show address and
// folder, except on the sheet's single-frequency rows, which use the address-only form shared with
// UDP. An SMS kind in call-times mode shows nothing. Every remaining case, SMS outside call-times
// mode included, shows the slot's e-mail. For d 0 the text starts with "[1] ".
std::string DestinationCell(const Image& image, int d, int mode, CallListPage page) {
  const int kind = image.bytes[Image::kDataDestination];
  if (IsFtpKind(kind) && !(page == CallListPage::kSheet && mode == kModeSingle))
    return text::Format("[%d] %s/%s", d + 1, GetText(image, ServerAddressOffset(d + 1), field::kServerAddressSize).c_str(),
                        GetText(image, ServerFolderOffset(d + 1), field::kServerTextSize).c_str());
  if (IsFtpKind(kind) || kind == kKindUdp)
    return text::Format("[%d] %s", d + 1, GetText(image, ServerAddressOffset(d + 1), field::kServerAddressSize).c_str());
  if (mode == kModeCallTimes && kind == kKindSms) return {};
  return text::Format("[%d] %s", d + 1, GetText(image, EmailOffset(d + 1), field::kEmailSize).c_str());
}

void FillCallList(ui::ListView* list, Image& image, int mode, bool twoDestinations, ui::ImageList* images,
                  CallListPage page) {
  // A null list is ignored. Otherwise every row and column is dropped first, so a mode switch
  // starts from an empty list.
  if (!list) return;
  list->DeleteAllItems();
  while (list->GetColumnCount() > 0) list->DeleteColumn(0);
  list->SetExtendedStyle(list->GetExtendedStyle() | ui::LVS_EX_FULLROWSELECT);
  list->SetImageList(images, ui::LVSIL_SMALL);
  // One twelfth of the client width; every column width is a multiple of it.
  const int u = list->GetClientRect().Width() / 12;
  std::uint8_t* b = image.bytes;
  // Appends a row with the on or off icon and stores r as item data, so a row maps back to its
  // entry or destination.
  const auto row = [list](int r, bool on, const std::string& first) {
    const int item = list->InsertItem(list->GetItemCount(), first, on ? kCallOnImage : kCallOffImage);
    list->SetItemData(item, r);
    return item;
  };

  // Only the frequency modes show window hours, so only they mend them. A start above 23 becomes
  // 0. An end above 23 becomes 0, and becomes 12 if that equals the start, so start 0 with end 30
  // ends as 0 to 12.
  if (mode == kModeSingle || mode == kModeDual) {
    if (b[Image::kWindowStartHour] > 23) b[Image::kWindowStartHour] = 0;
    if (b[Image::kWindowEndHour] > 23) {
      b[Image::kWindowEndHour] = 0;
      if (b[Image::kWindowEndHour] == b[Image::kWindowStartHour]) b[Image::kWindowEndHour] = 12;
    }
  }
  switch (mode) {
    case kModeCallTimes: {
      const int kind = b[Image::kDataDestination];
      // The third column is titled by kind: blank for SMS, the literal FTP or UDP, and the e-mail
      // column text otherwise.
      std::string title = WordText(kEmailColumnText);
      if (kind == kKindSms)
        title.clear();
      else if (IsFtpKind(kind))
        title = "FTP";
      else if (kind == kKindUdp)
        title = "UDP";
      list->InsertColumn(0, WordText(kEnabledText), ui::LVCFMT_LEFT, 3 * u);
      list->InsertColumn(1, WordText(kTimeText), ui::LVCFMT_LEFT, 4 * u);
      list->InsertColumn(2, title, ui::LVCFMT_LEFT, 4 * u);
      for (int k = 0; k < kCallTimeRecords; ++k) {
        const CallTime call = GetCallTime(image, k);
        const bool on = IsCallEnabled(call.destination);
        // The first cell is the one-based record number, e.g. "01" for k 0.
        const int item = row(k, on, text::Format("%02d", k + 1));
        list->SetItemText(item, 1, text::Format("%02d:%02d:00", call.hour, call.minute));
        // A disabled entry is shown with destination 0, so its row names the first slot.
        list->SetItemText(item, 2, DestinationCell(image, on ? call.destination : 0, mode));
      }
      break;
    }
    case kModeSingle: {
      list->InsertColumn(0, WordText(kEnabledText), ui::LVCFMT_LEFT, 4 * u);
      list->InsertColumn(1, WordText(kFrequencyText), ui::LVCFMT_LEFT, 3 * u);
      // Shows one row, or two when twoDestinations is set, and both rows share the first
      // frequency. This is the only mode that passes page on; the others draw the wizard form.
      for (int r = 0; r < (twoDestinations ? 2 : 1); ++r) {
        const int item = row(r, FrequencyRowOn(image, r), DestinationCell(image, r, mode, page));
        list->SetItemText(item, 1, FrequencyCell(image, Image::kFrequency1));
      }
      break;
    }
    case kModeDual: {
      const std::string frequency = WordText(kFrequencyText);
      list->InsertColumn(0, WordText(kEnabledText), ui::LVCFMT_LEFT, 4 * u);
      list->InsertColumn(1, text::Format("%s %d", frequency.c_str(), 1), ui::LVCFMT_LEFT, 3 * u);
      list->InsertColumn(2, text::Format("%s %d", frequency.c_str(), 2), ui::LVCFMT_LEFT, 3 * u);
      list->InsertColumn(3, WordText(kWindowStartText), ui::LVCFMT_LEFT, 5 * u);
      list->InsertColumn(4, WordText(kWindowEndText), ui::LVCFMT_LEFT, 5 * u);
      for (int r = 0; r < 2; ++r) {
        const int item = row(r, FrequencyRowOn(image, r), DestinationCell(image, r, mode));
        list->SetItemText(item, 1, FrequencyCell(image, Image::kFrequency1));
        list->SetItemText(item, 2, FrequencyCell(image, Image::kFrequency2));
        list->SetItemText(item, 3, text::Format("%02d:00", b[Image::kWindowStartHour]));
        list->SetItemText(item, 4, text::Format("%02d:00", b[Image::kWindowEndHour]));
      }
      break;
    }
    // Dual alarm, and any other mode number, shows normal and alarm columns from the two
    // frequencies, without window hours.
    default: {
      list->InsertColumn(0, WordText(kEnabledText), ui::LVCFMT_LEFT, 4 * u);
      list->InsertColumn(1, WordText(kNormalFrequencyText), ui::LVCFMT_LEFT, 3 * u);
      list->InsertColumn(2, WordText(kAlarmFrequencyText), ui::LVCFMT_LEFT, 3 * u);
      for (int r = 0; r < 2; ++r) {
        const int item = row(r, FrequencyRowOn(image, r), DestinationCell(image, r, mode));
        list->SetItemText(item, 1, FrequencyCell(image, Image::kFrequency1));
        list->SetItemText(item, 2, FrequencyCell(image, Image::kFrequency2));
      }
      break;
    }
  }
}

// The dialog's DoModal result is returned as it is. Call times and any unknown mode get the
// call-time editor, which takes image and row in the other order.
int EditCallRow(Image& image, int mode, int row, ui::Window* parent) {
  switch (mode) {
    case kModeSingle: return CGPRSSingleFrequencyUpdateDlg(row, &image, parent).DoModal();
    case kModeDual: return CGPRSDualFrequencyUpdateDlg(row, &image, parent).DoModal();
    case kModeDualAlarm: return CGPRSDualAlarmFrequencyUpdateDlg(row, &image, parent).DoModal();
    default: return CConfigureGPRSCallTimeDialog(&image, row, parent).DoModal();
  }
}

// SMS always comes first. A nonzero offered byte decides by bits: 1 adds e-mail, 2 adds FTP and
// FTP with SMS backup, 4 adds the FTP variant and 8 adds UDP, so 0x0A gives SMS, FTP, FTP with SMS
// backup and UDP. When offered is 0 the level decides: e-mail always, the two FTP kinds at levels
// 3 to 5, and the variant, under its level text, at 4 and 5.
std::vector<KindItem> DataKindItems(std::uint8_t offered, int level) {
  std::vector<KindItem> out{{kSmsText, kKindSms}};
  if (offered != 0) {
    if (offered & 1u) out.push_back({kEmailText, kKindEmail});
    if (offered & 2u) {
      out.push_back({kFtpText, kKindFtp});
      out.push_back({kFtpSmsText, kKindFtpSmsBackup});
    }
    if (offered & 4u) out.push_back({kFtpVariantText, kKindFtpAlternative});
    if (offered & 8u) out.push_back({kUdpText, kKindUdp});
    return out;
  }
  out.push_back({kEmailText, kKindEmail});
  if (level >= 3 && level <= 5) {
    out.push_back({kFtpText, kKindFtp});
    out.push_back({kFtpSmsText, kKindFtpSmsBackup});
  }
  if (level == 4 || level == 5) out.push_back({kFtpVariantLevelText, kKindFtpAlternative});
  return out;
}

bool AlarmKindHidden(std::uint8_t offered, int level) { return offered == 0 && level < 3; }

std::vector<KindItem> AlarmKindItems(std::uint8_t offered, int level) {
  if (AlarmKindHidden(offered, level)) return {};
  // With offered 0 and level 3 or more the list is fixed, with SMS last. Otherwise SMS leads, and
  // bit 4, the FTP variant, is never offered for alarms.
  if (offered == 0) return {{kEmailText, kKindEmail}, {kFtpText, kKindFtp}, {kSmsText, kKindSms}};
  std::vector<KindItem> out{{kSmsText, kKindSms}};
  if (offered & 1u) out.push_back({kEmailText, kKindEmail});
  if (offered & 2u) out.push_back({kFtpText, kKindFtp});
  if (offered & 8u) out.push_back({kUdpText, kKindUdp});
  return out;
}

std::string ServerText(const Image& image, int kind, int slot) {
  std::string value = GetText(image, ServerAddressOffset(slot), field::kServerAddressSize);
  // UDP slots show the address alone; every other kind appends '/' and the folder.
  if (kind != kKindUdp) value += "/" + GetText(image, ServerFolderOffset(slot), field::kServerTextSize);
  return value;
}

std::string StoreEmail(Image& image, int slot, const std::string& typed) {
  // The typed text is trimmed and cut to 39 characters before SetText. The return is read back
  // from the field, so it is what the image now holds.
  SetText(image, EmailOffset(slot), field::kEmailSize, text::Trim(typed).substr(0, kEmailLength));
  return GetText(image, EmailOffset(slot), field::kEmailSize);
}

void StoreSmsNumber(Image& image, const std::string& typed) {
  // The whole field is zeroed first, so no byte of an earlier, longer number is left behind the
  // new one.
  std::fill_n(image.bytes + field::kSmsNumber, field::kSmsNumberSize, std::uint8_t{0});
  SetText(image, field::kSmsNumber, field::kSmsNumberSize, typed);
}

bool EditServer(Image& image, int kind, int slot, ui::Window* parent) {
  // The dialog works on a copy. The image slot changes only through DestinationToSlot after IDOK,
  // so Cancel leaves it as it was.
  GPRSDestination destination = SlotToDestination(image, slot);
  const int result = kind == kKindUdp ? CHTTPUpdateDlg(&destination, parent).DoModal()
                                      : FTPUpdateDlg(&destination, parent).DoModal();
  if (result != ui::IDOK) return false;
  DestinationToSlot(destination, image, slot);
  return true;
}

bool PickPhoneBookText(std::string& out) {
  const int chosen = OrlavineDLLDisplayPhonebook(GetHostContext(), nullptr, 0, 1);
  // A negative pick means cancelled and leaves out untouched. Otherwise the chosen entry's text is
  // read from a freshly built CPhoneBook.
  if (chosen < 0) return false;
  const CPhoneBook book;
  out = book.Text(chosen);
  return true;
}

}  // namespace gprs
