#pragma once

#include <cstdint>
#include <span>

class CSystemSettings;
struct HostContext;
namespace ui {
class Window;
}

// What the transducer-type editor receives and may change in place: a
// channel's 90-byte settings record, its 296-byte transducer description and
// its 32-byte channel type entry.
struct TransducerEditRecords {
  std::span<std::uint8_t> record;
  std::span<std::uint8_t> transducer;
  std::span<std::uint8_t> typeEntry;
};

// Stand-in for the suite's transducer-type editor library: the user edits
// the scale and offset of the record's transducer kind (byte 10): floats at
// 12 and 68 for kinds 3 and 4, at 12 and 16 for the others. Non-zero when
// the user confirmed the edit; a text that is no number keeps its value.
int PelmorantDLLEditTransducerType(ui::Window* parent, const HostContext* context,
                                   const std::uint8_t* permissions, CSystemSettings* settings,
                                   const TransducerEditRecords& records);

// The editor's template and edit ids, for scripts.
namespace pelmorant {
constexpr int kTemplate = 7911;
constexpr int kScale = 7912;
constexpr int kOffset = 7913;
}  // namespace pelmorant
