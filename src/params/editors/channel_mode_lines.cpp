/*
 * Drives up to four channel lines of a settings page. Each line has a label, an enable check box,
 * a log-flag list and a log-code list, whose control ids come from fixed tables indexed by
 * channel. lines_ is how many lines the page has and count_ is how many of them are live. Create
 * builds and fills the lists of live lines and hides the rest. After that, Show, Store and the
 * enable calls act only on channels below count_, and values pass in and out through
 * caller-supplied functions.
 */
#include "params/editors/channel_mode_lines.h"

#include <algorithm>

#include "common/word_text.h"
#include "params/editors/editor_page_common.h"
#include "params/logger_parameters_record_channels_dlg.h"
#include "platform/text.h"
#include "platform/ui/dialog.h"

namespace {
constexpr int kLabels[] = {7045, 7046, 7047, 7048};
constexpr int kBoxes[] = {7039, 7052, 7053, 7054};
constexpr int kFlagLists[] = {7040, 7049, 7050, 7051};
constexpr int kCodeLists[] = {7041, 7042, 7043, 7044};
constexpr int kChannelText = 321;
constexpr int kEnabledText = 318;
}  // namespace

ChannelModeLines::ChannelModeLines(ui::Dialog& page, int lines, int count)
    : page_(page), lines_(std::clamp(lines, 0, kMaxChannels)), count_(std::clamp(count, 0, lines_)) {}

// The index is not checked, so the channel must be 0 to 3.
int ChannelModeLines::BoxId(int channel) { return kBoxes[channel]; }

void ChannelModeLines::SetLabels() {
  for (int ch = 0; ch < lines_; ++ch) {
    // Channel numbers are shown 1-based.
    page_.SetDlgItemText(kLabels[ch], text::FormatChecked(WordText(kChannelText), ch + 1));
    page_.SetDlgItemText(kBoxes[ch], WordText(kEnabledText));
  }
}

void ChannelModeLines::Create(const std::function<int(int)>& flag, const std::function<int(int)>& code) {
  for (int ch = 0; ch < lines_; ++ch) {
    if (ch < count_) {
      flagLists_[ch] = std::make_unique<ComboRef>(&page_, kFlagLists[ch]);
      // flag(ch) and code(ch) give the values selected when each list is filled.
      FillLogFlagList(*flagLists_[ch], flag(ch));
      codeLists_[ch] = std::make_unique<ComboRef>(&page_, kCodeLists[ch]);
      FillLogCodeList(*codeLists_[ch], code(ch));
    } else {
      // Lines beyond count_ are hidden and get no lists, so their list pointers stay empty.
      editor_page::ShowControls(page_, {kBoxes[ch], kFlagLists[ch], kCodeLists[ch], kLabels[ch]}, false);
    }
  }
}

void ChannelModeLines::Show(int channel, int enabled, int flag, int code) {
  if (channel < 0 || channel >= count_) return;
  page_.CheckDlgButton(kBoxes[channel], enabled ? 1 : 0);
  // The null checks make Show harmless before Create has built the lists.
  if (flagLists_[channel]) editor_page::SelectData(*flagLists_[channel], flag);
  if (codeLists_[channel]) editor_page::SelectData(*codeLists_[channel], code);
}

bool ChannelModeLines::IsChecked(int channel) const {
  return channel >= 0 && channel < count_ && page_.IsDlgButtonChecked(kBoxes[channel]) != 0;
}

void ChannelModeLines::EnableLists(int channel, bool enable) {
  if (channel < 0 || channel >= count_) return;
  editor_page::EnableControls(page_, {kFlagLists[channel], kCodeLists[channel]}, enable);
}

void ChannelModeLines::EnableLine(int channel, bool enable) {
  if (channel < 0 || channel >= count_) return;
  editor_page::EnableControls(page_, {kLabels[channel], kBoxes[channel], kFlagLists[channel], kCodeLists[channel]},
                              enable);
}

void ChannelModeLines::Store(int channel, const std::function<void(int, int)>& setEnabled,
                             const std::function<void(int, int)>& setFlag,
                             const std::function<void(int, int)>& setCode) const {
  if (channel < 0 || channel >= count_) return;
  // setEnabled is always called with 0 or 1; the flag and code setters run only for lists that
  // were created.
  setEnabled(channel, IsChecked(channel) ? 1 : 0);
  if (flagLists_[channel])
    editor_page::StoreSelection(*flagLists_[channel],
                                [&](std::intptr_t d) { setFlag(channel, static_cast<int>(d)); });
  if (codeLists_[channel])
    editor_page::StoreSelection(*codeLists_[channel],
                                [&](std::intptr_t d) { setCode(channel, static_cast<int>(d)); });
}
