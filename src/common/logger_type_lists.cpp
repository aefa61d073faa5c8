/*
 * Fills the combo boxes of the setup dialogs (logger type, baud rate, channel, connection method
 * and port) from the logger-type table, the word table and the settings. Each filler clears its
 * combo and stores a value in every item's data: the type code, baud index, channel, method or
 * port. Callers read the choice back from that data. The baud, channel and connection-method
 * fillers still work out their result when the combo is null. The Ex variants only attach an image
 * list before passing the call on.
 */
#include "common/logger_type_lists.h"

#include <string>
#include <vector>

#include "common/host_context.h"
#include "common/logger_type_table.h"
#include "common/system_settings.h"
#include "common/word_table.h"
#include "platform/text.h"
#include "platform/ui/controls.h"

namespace {

constexpr int kChannelLabelText = 126;
constexpr int kType64NameText = 652;
constexpr int kType64 = 64;
constexpr int kPortSlots = 32;

// The order of the connection-method list.
constexpr int kMethodOrder[] = {0, 6, 1, 2, 3, 4, 5, 7, 8, 9};

const char* Word(int number) {
  const CWordTable* words = GetWordTable();
  // With no word table, every name becomes the table's missing text.
  return words ? words->GetText(number) : CWordTable::kMissingText;
}

void Append(ui::ComboBox& combo, const std::string& text, int image, std::intptr_t data, bool select) {
  const int at = combo.InsertItem(-1, text, image, image, data);
  if (select) combo.SetCurSel(at);
}

// The rows a caller may add to the type list beyond rows 1-37 and 39-45.
struct OfferGroups {
  bool rows144to147;
  bool rows96to99;
  bool rows112and113;
  bool row128;
  bool unknown;
  bool rows55and64;
  bool rows160to168;
};

// Being a candidate only lets a row be checked against the offer list; the row must still pass
// IsLoggerTypeOffered, except row 0 under offerUnknown.
bool IsCandidateRow(int row, const OfferGroups& offer, const std::uint8_t* ctx) {
  if (row >= 1 && row <= 37) return true;
  // FillLoggerTypeCombo sets this byte to 1 before it lists, so in its own calls rows 39-45 are
  // always candidates.
  if (row >= 39 && row <= 45) return ctx[host_context::kTypeListFilled] == 1;
  // Rows 46 and 47 need both the host's flag and the caller's offer.
  if (row == 46 || row == 47) return ctx[host_context::kOfferExtraRows] == 1 && offer.rows55and64;
  if (row >= 48 && row <= 51) return offer.rows144to147;
  if (row >= 52 && row <= 55) return offer.rows96to99;
  if (row == 56 || row == 57) return offer.rows112and113;
  if (row == 58) return offer.row128;
  if (row >= 59 && row <= 67) return offer.rows160to168;
  if (row == 0) return offer.unknown;
  return false;  // row 38 only as the selected type
}

bool MethodOffered(int method, std::uint16_t kinds, bool allow5, bool allow8) {
  // A method needs its kind bit in the type's connection kinds, and methods 5 and 8 also need the
  // caller's permission.
  if (!(kinds & ConnectionMethodRow(method).kindBit)) return false;
  if (method == 5) return allow5;
  if (method == 8) return allow8;
  return true;
}

int FindItemByData(const ui::ComboBox& combo, std::intptr_t data) {
  for (int i = 0; i < combo.GetCount(); ++i)
    if (combo.GetItemData(i) == data) return i;
  return -1;
}

void SetFlag(int* flag, int value) {
  if (flag) *flag = value;
}

void FillPorts(ui::ComboBox* combo, int selectedPort, const std::uint32_t* enable, int count,
               const CSystemSettings* settings) {
  if (!combo) return;
  combo->ResetContent();
  // Without an enable array all ports are enabled. With one, only the first count ports with a
  // nonzero entry are enabled, so enable must hold that many entries, up to 32.
  const int n = enable ? count : kPortSlots;
  for (int port = 0; port < kPortSlots; ++port) {
    const bool enabled = port < n && (!enable || enable[port] != 0);
    const std::string name = settings ? settings->GetPortName(port) : text::Format("COM%d", port + 1);
    // All 32 ports are listed, and a disabled port only gets the other image. The selected port is
    // selected even when it is disabled.
    Append(*combo, name, enabled ? kPortImage : kDisabledPortImage, port, port == selectedPort);
  }
}

}  // namespace

void FillLoggerTypeCombo(ui::ComboBox* combo, int selectedType, const std::uint8_t* offerList,
                         bool offer144to147, bool offer96to99, bool offer112and113, bool offer128,
                         bool offerUnknown, bool offer55and64, bool offer160to168) {
  std::uint8_t* ctx = GetHostContext()->bytes;
  // The flag is set before the null check, so it is set even when nothing is filled.
  ctx[host_context::kTypeListFilled] = 1;
  if (!combo) return;
  combo->ResetContent();
  const OfferGroups offer{offer144to147, offer96to99,  offer112and113, offer128,
                          offerUnknown,  offer55and64, offer160to168};
  for (int row = 0; row < kLoggerTypeCount; ++row) {
    const LoggerTypeEntry& entry = LoggerTypeRow(row);
    const bool selected = entry.typeCode == selectedType;
    // The selected type is listed whatever the offer rules say, which is how row 38 can appear.
    bool listed = selected;
    if (!listed && IsCandidateRow(row, offer, ctx)) {
      listed = IsLoggerTypeOffered(entry.typeCode, offerList) == 1 || (row == 0 && offerUnknown);
    }
    if (!listed) continue;
    Append(*combo, Word(entry.nameText), LoggerTypeImageIndex(entry.typeCode), entry.typeCode, selected);
  }
}

int FillBaudRateCombo(ui::ComboBox* combo, int baudIndex, int typeCode, int storedKind, int subMode) {
  std::uint16_t bit = 0;
  // PickBaudIndex also gives the kind bit, so only the rates that kind may use are listed. The
  // picked index is returned even with no combo.
  const int picked = PickBaudIndex(baudIndex, bit, typeCode, storedKind, subMode);
  if (!combo) return picked;
  combo->ResetContent();
  const LoggerTypeEntry& row = FindLoggerType(typeCode);
  for (int i = 0; i < 10; ++i) {
    if (!(row.allowed[i] & bit)) continue;
    Append(*combo, text::Format("%ld", static_cast<long>(BaudIndexToRate(i))), kBaudRateImage, i,
           i == picked);
  }
  return picked;
}

int FillChannelCombo(ui::ComboBox* combo, int selected, int typeCode, bool doubled,
                     const std::uint8_t* enable) {
  const int channels = FindLoggerType(typeCode).channels;
  const int n = doubled ? 2 * channels : channels;
  int first = 255;
  bool found = false;
  if (combo) combo->ResetContent();
  for (int i = 0; i < n; ++i) {
    // When enable is given, it must hold an entry for each of the n channels.
    if (enable && enable[i] == 0) continue;
    if (first == 255) first = i;
    if (i == selected) found = true;
    if (!combo) continue;
    std::string label = text::FormatChecked(Word(kChannelLabelText), i + 1);
    // Doubled channels past the real ones are labelled again as P channels: with 4 channels, index
    // 5 gets the label for 6 plus " (P02)".
    if (i >= channels) label += text::Format(" (P%02d)", i - channels + 1);
    Append(*combo, label, kChannelImage, i, i == selected);
  }
  if (found) return selected;
  // A selection that is out of range or disabled falls back to the first enabled channel, which is
  // also item 0. The result is 255 when no channel is enabled.
  if (combo && combo->GetCount() > 0) combo->SetCurSel(0);
  return first;
}

void FillConnectionKindCombo(ui::ComboBox* combo, int /*ignored*/, int typeCode, std::uint8_t& storedKind,
                             std::uint8_t& subMode, bool preferStored, bool allowMethod5, bool allowMethod8,
                             int* method5Offered, int* method3or4Offered, int* method8Offered,
                             int* method9Offered) {
  SetFlag(method5Offered, 0);
  SetFlag(method3or4Offered, 0);
  SetFlag(method8Offered, 0);
  SetFlag(method9Offered, 0);
  const LoggerTypeEntry& row = FindLoggerType(typeCode);
  const int stored = JoinConnectionMethod(storedKind, subMode);
  // The current item is read before ResetContent, so the user's pick survives the refill unless
  // preferStored is set.
  int wanted = stored;
  if (combo && !preferStored && combo->GetCurSel() >= 0)
    wanted = static_cast<int>(combo->GetItemData(combo->GetCurSel()));

  int shown = wanted;
  if (combo) {
    combo->ResetContent();
    for (int method : kMethodOrder) {
      if (!MethodOffered(method, row.connectionKinds, allowMethod5, allowMethod8)) continue;
      // The flags are only raised while the combo is filled, so with a null combo all four stay 0.
      if (method == 3 || method == 4) SetFlag(method3or4Offered, 1);
      if (method == 5) SetFlag(method5Offered, 1);
      if (method == 8) SetFlag(method8Offered, 1);
      if (method == 9) SetFlag(method9Offered, 1);
      std::string label = Word(ConnectionMethodRow(method).wordText);
      if (typeCode == kType64) label = text::Format("%s (%s)", label.c_str(), Word(kType64NameText));
      combo->InsertItem(-1, label, -1, -1, method);
    }
    // The selection falls back from the wanted method to the stored one, then to the first item.
    // An empty list leaves wanted as the result.
    int at = FindItemByData(*combo, wanted);
    if (at < 0) at = FindItemByData(*combo, stored);
    if (at < 0 && combo->GetCount() > 0) at = 0;
    if (at >= 0) {
      combo->SetCurSel(at);
      shown = static_cast<int>(combo->GetItemData(at));
    }
  }
  int kind = 1;
  int mode = 0;
  // The method shown is split back into the caller's kind and sub-mode, which start as 1 and 0
  // before the split.
  SplitConnectionMethod(shown, kind, mode);
  storedKind = static_cast<std::uint8_t>(kind);
  subMode = static_cast<std::uint8_t>(mode);
}

void FillPortCombo(ui::ComboBox* combo, int selectedPort, const std::uint32_t* enable, int count) {
  FillPorts(combo, selectedPort, enable, count, GetSystemSettings());
}

void FillLoggerTypeComboEx(ui::ComboBox* combo, ui::ImageList* images, int selectedType,
                           const std::uint8_t* offerList, bool offer144to147, bool offer96to99,
                           bool offer112and113, bool offer128, bool offerUnknown, bool offer55and64,
                           bool offer160to168) {
  // Unlike the other Ex fillers, this one sets the image list only when one is given.
  if (combo && images) combo->SetImageList(images);
  FillLoggerTypeCombo(combo, selectedType, offerList, offer144to147, offer96to99, offer112and113, offer128,
                      offerUnknown, offer55and64, offer160to168);
}

int FillBaudRateComboEx(ui::ComboBox* combo, ui::ImageList* images, int baudIndex, int typeCode,
                        int storedKind, int subMode) {
  if (combo) combo->SetImageList(images);
  return FillBaudRateCombo(combo, baudIndex, typeCode, storedKind, subMode);
}

int FillChannelComboEx(ui::ComboBox* combo, ui::ImageList* images, int selected, int typeCode, bool doubled,
                       const std::uint8_t* enable) {
  if (combo) combo->SetImageList(images);
  return FillChannelCombo(combo, selected, typeCode, doubled, enable);
}

void FillPortComboEx(ui::ComboBox* combo, ui::ImageList* images, int selectedPort,
                     const CSystemSettings* settings) {
  if (combo) combo->SetImageList(images);
  if (!settings) settings = GetSystemSettings();
  // This empty local gives the reference something to bind to when there are no settings.
  const std::vector<std::string> noNames;
  const std::vector<std::string>& names = settings ? settings->GetPortNames() : noNames;
  if (names.empty()) {
    FillPorts(combo, selectedPort, nullptr, 0, settings);
    return;
  }
  std::vector<std::uint32_t> enable(names.size());
  // A port with an empty name is listed as disabled, as is every port beyond the names.
  for (std::size_t i = 0; i < names.size(); ++i) enable[i] = names[i].empty() ? 0 : 1;
  FillPorts(combo, selectedPort, enable.data(), static_cast<int>(enable.size()), settings);
}
