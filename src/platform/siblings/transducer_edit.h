#pragma once

#include <cstdint>

struct HostContext;
class CSystemSettings;
namespace ui {
class ImageList;
class Window;
}  // namespace ui

// The suite's transducer editor, as a small dialog of our own. The channel
// settings are three rows of 16 pointers (90-byte channel records, 32-byte
// channel names, 296-byte transducer blocks; null for a channel without
// settings), edited in place: the dialog shows the name of the first logged
// channel with settings in an edit and OK writes it back. Non-zero when OK
// was pressed. The host context and rights are noted (siblings::LastCall).
int PelmorantDLLEditTransducer(ui::Window* parent, const HostContext* context, const unsigned char* permissions,
                               CSystemSettings* settings, ui::ImageList* imageList,
                               std::uint8_t* const* channelSettings, const std::uint8_t* channelLogged,
                               const std::uint8_t* inputClasses, int flag);

namespace siblings {
inline constexpr int kTransducerEditTemplate = 30111;
inline constexpr int kTransducerEditName = 30112;
}  // namespace siblings
