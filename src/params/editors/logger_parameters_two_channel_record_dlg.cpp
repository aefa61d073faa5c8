/*
 * The record page for the two-channel loggers. The constructor ties each line's box to
 * EnableLists. OnInitDialog sets the labels, builds each line's lists from the channel's log flag
 * and code readers, and then shows the values. ShowValues fills the rate and every line from the
 * virtual getters. UpdateParameters sends them back through the matching setters. The getters
 * return zero and the setters do nothing here, so a derived class supplies the real values.
 */
#include "params/editors/logger_parameters_two_channel_record_dlg.h"

#include "params/editors/editor_page_common.h"
#include "resources/editors_templates.h"

namespace {
constexpr int kRate = 7057;
constexpr int kLines = 2;
}  // namespace

CLoggerParametersTwoChannelRecordDlg::CLoggerParametersTwoChannelRecordDlg(int channelCount, ui::Window* parent)
    : CLoggerParametersPage((resources::RegisterEditorsTemplates(), resources::kTwoChannelRecordPageTemplate),
                            parent),
      lines_(*this, kLines, channelCount) {
  // The loop covers the two line boxes whatever channelCount is, so ticking either box re-runs
  // EnableLists.
  for (int ch = 0; ch < kLines; ++ch) MapClicked(ChannelModeLines::BoxId(ch), [this] { EnableLists(); });
}

bool CLoggerParametersTwoChannelRecordDlg::OnInitDialog() {
  CLoggerParametersPage::OnInitDialog();
  editor_page::SetLabels(*this, {{7030, 163}, {7022, 172}, {7038, 320}});
  lines_.SetLabels();
  lines_.Create([this](int ch) { return GetChannelLogFlag(ch); }, [this](int ch) { return GetChannelLogCode(ch); });
  // Values are shown only after the labels are set and the lists are created, so each line has
  // lists to select in.
  ShowValues();
  return true;
}

void CLoggerParametersTwoChannelRecordDlg::ShowValues() {
  editor_page::ShowRate(*this, kRate, GetRecordSampleRate());
  for (int ch = 0; ch < lines_.Count(); ++ch)
    lines_.Show(ch, IsChannelEnabled(ch), GetChannelLogFlag(ch), GetChannelLogCode(ch));
  // Runs last so that each line's lists follow the box state that Show has just set.
  EnableLists();
}

void CLoggerParametersTwoChannelRecordDlg::EnableLists() {
  for (int ch = 0; ch < lines_.Count(); ++ch) lines_.EnableLists(ch, lines_.IsChecked(ch));
}

int CLoggerParametersTwoChannelRecordDlg::UpdateParameters(int /*checkOnly*/) {
  // The rate control's entry is read and stored first; then each line hands its box, flag and code
  // to the three setters.
  SetRecordSampleRate(editor_page::ReadRate(*this, kRate));
  for (int ch = 0; ch < lines_.Count(); ++ch)
    lines_.Store(
        ch, [this](int c, int on) { SetChannelEnabled(c, on); }, [this](int c, int v) { SetChannelLogFlag(c, v); },
        [this](int c, int v) { SetChannelLogCode(c, v); });
  return 1;
}
