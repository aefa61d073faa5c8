#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "common/control_utils.h"

namespace ui {
class Dialog;
}

// The per-channel lines of the record pages: a label, an enabled box, a log
// flag list and a log code list for each of up to four channels. Only the
// shown channels have lists; the others' controls are hidden and nothing of
// theirs is read or stored.
class ChannelModeLines {
 public:
  static constexpr int kMaxChannels = 4;

  // count is clamped to 0 .. lines.
  ChannelModeLines(ui::Dialog& page, int lines, int count);

  int Count() const { return count_; }
  // Labels "Channel n" (text 321) and the boxes' text 318 of every line.
  void SetLabels();
  // Makes and fills the lists of the shown channels with their values and
  // hides the lines of the others.
  void Create(const std::function<int(int)>& flag, const std::function<int(int)>& code);
  // Box and selections of a shown channel.
  void Show(int channel, int enabled, int flag, int code);
  bool IsChecked(int channel) const;
  void EnableLists(int channel, bool enable);
  // Label, box and lists.
  void EnableLine(int channel, bool enable);
  // Box first, then the two lists; a list without a selection is not stored.
  void Store(int channel, const std::function<void(int, int)>& setEnabled,
             const std::function<void(int, int)>& setFlag, const std::function<void(int, int)>& setCode) const;
  // The ids of a line's enabled box, for click handlers.
  static int BoxId(int channel);

 private:
  ui::Dialog& page_;
  int lines_;
  int count_;
  std::array<std::unique_ptr<ComboRef>, kMaxChannels> flagLists_;
  std::array<std::unique_ptr<ComboRef>, kMaxChannels> codeLists_;
};
