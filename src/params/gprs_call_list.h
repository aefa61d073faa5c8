#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "params/gprs_settings.h"

namespace ui {
class ImageList;
class ListView;
class Window;
}  // namespace ui

// How a GPRS logger calls in and where it sends, as the GPRS wizard pages and
// the sheets' GPRS settings page show and edit it: the call list of each
// mode, the calls a day, the destination kinds offered and the destination
// pickers. Both kinds of page use these so they agree to the byte.
namespace gprs {

// Call modes by number, as the mode combos carry them.
enum CallModeNumber : int { kModeCallTimes = 0, kModeSingle = 1, kModeDual = 2, kModeDualAlarm = 3 };

// Row icons of the call lists.
constexpr int kCallOnImage = 81;
constexpr int kCallOffImage = 82;

// The mode by the frequency fields; a dual mode is the alarm mode when page 1
// (null when absent) has bit 0 of byte 101 clear or the image marks it.
int LoadCallMode(const CommsSettingsImage& image, const std::uint8_t* page1);

// Firmware digits as the downloaded block holds them (major: two digits,
// minor: the next two) against a version.
bool FirmwareAtLeast(const std::uint8_t* digits, int major, int minor);

// Frequency rows: row r is on when its call-time entry holds r.
bool FrequencyRowOn(const CommsSettingsImage& image, int r);

// The calls a day the image's schedule makes in a mode.
int CountCallsPerDay(const CommsSettingsImage& image, int mode);

// Writes what a mode leaves unused: frequency codes, the destination bytes of
// the entries the frequency modes do not use, and the alarm-mode field.
void StoreCallMode(CommsSettingsImage& image, int mode);

// Which page draws the call list. They differ in one cell: the sheet's page
// names an FTP server of a single-frequency row by its address alone, the
// wizard's page (and every other row) adds '/' and the folder.
enum class CallListPage { kWizard, kSheet };

// Destination d (0 or 1) of a list row, as the data kind shows it.
std::string DestinationCell(const CommsSettingsImage& image, int d, int mode,
                            CallListPage page = CallListPage::kWizard);

// Rebuilds the call list of a mode: columns in twelfths of the list's width,
// one row per entry or destination with its index as item data. An unknown
// frequency code is shown as 12 hours and written back as such; window hours
// out of range are mended first.
void FillCallList(ui::ListView* list, CommsSettingsImage& image, int mode, bool twoDestinations,
                  ui::ImageList* images, CallListPage page);

// Opens the mode's editor on row data `row` of the list; its result.
int EditCallRow(CommsSettingsImage& image, int mode, int row, ui::Window* parent);

// A destination kind as a combo offers it.
struct KindItem {
  int text;
  int kind;
};
// Data kinds offered by field 1604, or by the GPRS level when it is 0.
std::vector<KindItem> DataKindItems(std::uint8_t offered, int level);
// Alarm kinds; empty when the alarm choice is not offered at all.
std::vector<KindItem> AlarmKindItems(std::uint8_t offered, int level);
// Whether the level and field 1604 leave the alarm choice out.
bool AlarmKindHidden(std::uint8_t offered, int level);

// Server slot 1 or 2 as its field shows it: the address, and for FTP "/" and the folder.
std::string ServerText(const CommsSettingsImage& image, int kind, int slot);

// Longest e-mail address the fields keep.
constexpr std::size_t kEmailLength = 39;
// Stores a typed e-mail address into slot 1 or 2 (trimmed, cut); the stored text.
std::string StoreEmail(CommsSettingsImage& image, int slot, const std::string& typed);

// Clears the SMS backup number and stores a typed one, cut to its field.
void StoreSmsNumber(CommsSettingsImage& image, const std::string& typed);

// Runs the FTP or UDP server dialog of the kind on a copy of slot 1 or 2,
// which goes back into the image on OK only. True on OK.
bool EditServer(CommsSettingsImage& image, int kind, int slot, ui::Window* parent);

// An e-mail text picked from the phone book; false when the pick was cancelled.
bool PickPhoneBookText(std::string& out);

}  // namespace gprs
