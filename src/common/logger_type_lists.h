#pragma once

#include <cstdint>

class CSystemSettings;
namespace ui {
class ComboBox;
class ImageList;
}  // namespace ui

// The lists of logger types, baud rates, channels, connection methods and
// ports that wizards, sheets and dialogs show. Every item carries its value
// as item data; all but the connection methods carry an image of the
// library's image list. A null combo is left alone.

// Images the lists use besides the type icons.
inline constexpr int kBaudRateImage = 26;
inline constexpr int kChannelImage = 23;
inline constexpr int kPortImage = 26;
inline constexpr int kDisabledPortImage = 111;

// The types the settings offer (offerList, the 104-byte list of
// IsLoggerTypeOffered), always with the selected type; the optional groups
// only when the caller offers them.
void FillLoggerTypeCombo(ui::ComboBox* combo, int selectedType, const std::uint8_t* offerList,
                         bool offer144to147, bool offer96to99, bool offer112and113, bool offer128,
                         bool offerUnknown, bool offer55and64, bool offer160to168);

// The rates a connection kind may use with a type; returns the baud index
// picked by PickBaudIndex, whose item is selected.
int FillBaudRateCombo(ui::ComboBox* combo, int baudIndex, int typeCode, int storedKind, int subMode);

// Numbered channels of a type (twice as many when doubled, the second half
// marked " (Pnn)"), skipping those whose enable byte is 0 when a list is
// given; the list then needs one byte per channel listed. Returns the
// selected index, or the first listed one when the selected is not listed
// (255 when none is).
int FillChannelCombo(ui::ComboBox* combo, int selected, int typeCode, bool doubled,
                     const std::uint8_t* enable);

// The connection methods the type supports, in the order 0, 6, 1, 2, 3, 4,
// 5, 7, 8, 9. Keeps the method selected before when it is still offered
// (unless preferStored), else the stored one, else the first; the method
// shown is written back into storedKind and subMode. The out flags (may be
// null) tell which of methods 5, 3 or 4, 8 and 9 were offered.
void FillConnectionKindCombo(ui::ComboBox* combo, int ignored, int typeCode, std::uint8_t& storedKind,
                             std::uint8_t& subMode, bool preferStored, bool allowMethod5, bool allowMethod8,
                             int* method5Offered, int* method3or4Offered, int* method8Offered,
                             int* method9Offered);

// All 32 ports by the settings' names. A port is enabled when its index is
// below count and its list value is not 0; without a list every port is.
void FillPortCombo(ui::ComboBox* combo, int selectedPort, const std::uint32_t* enable, int count);

// The same with an image list attached first (FillLoggerTypeComboEx only
// attaches a list that is given; the others attach none for null).
void FillLoggerTypeComboEx(ui::ComboBox* combo, ui::ImageList* images, int selectedType,
                           const std::uint8_t* offerList, bool offer144to147, bool offer96to99,
                           bool offer112and113, bool offer128, bool offerUnknown, bool offer55and64,
                           bool offer160to168);
int FillBaudRateComboEx(ui::ComboBox* combo, ui::ImageList* images, int baudIndex, int typeCode,
                        int storedKind, int subMode);
int FillChannelComboEx(ui::ComboBox* combo, ui::ImageList* images, int selected, int typeCode, bool doubled,
                       const std::uint8_t* enable);
// Ports by this settings object's names; its host port list is the enable
// list (a port without a name is disabled).
void FillPortComboEx(ui::ComboBox* combo, ui::ImageList* images, int selectedPort,
                     const CSystemSettings* settings);
