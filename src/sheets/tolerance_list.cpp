/*
 * Fills the tolerance list on a record page with every whole number from 0 to 255, after setting
 * the label's text and hiding its unit control; the current value is then selected through the
 * shared choice filler.
 */
#include "sheets/tolerance_list.h"

#include <vector>

#include "common/word_text.h"
#include "params/editors/editor_page_common.h"
#include "platform/text.h"

namespace sheets {

namespace {
constexpr int kToleranceLabel = 7018;
constexpr int kToleranceUnit = 7356;
constexpr int kToleranceList = 7085;
constexpr int kLargestTolerance = 255;
}  // namespace

void FillWholeToleranceList(ui::Dialog& page, int value) {
  page.SetDlgItemText(kToleranceLabel, WordText(1242));
  editor_page::ShowControls(page, {kToleranceUnit}, false);
  std::vector<editor_page::Choice> choices;
  // Each item's text is the decimal form of its own data, so item 42 reads "42" and carries 42,
  // giving 256 items in all.
  for (int v = 0; v <= kLargestTolerance; ++v) choices.push_back({text::Format("%d", v), v});
  editor_page::FillChoices({&page, kToleranceList}, choices, value);
}

}  // namespace sheets
