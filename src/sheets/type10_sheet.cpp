/*
 * Builds the sheet for the 384-byte block. Constant tables of pages, commit and save orders,
 * refresh calls, the one record and the list-group types are gathered into a single recipe, which
 * the constructor passes to CTypeSheet. CreatePages then binds each page to view_. view_ starts as
 * nullptr and is set only by CreateView, so CreateView must run before CreatePages. The status
 * page's tree is filled from raw block offsets by FillBlock384Status.
 */
#include "sheets/type10_sheet.h"

#include <algorithm>
#include <memory>
#include <span>

#include "common/logger_type_table.h"
#include "common/word_text.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "resources/editors_templates.h"
#include "resources/params_templates.h"
#include "resources/sheets_templates.h"
#include "sheets/list_group_rows.h"
#include "sheets/upload_pass.h"
#include "store/channel_series_writer.h"
#include "transfer/framed_block_upload_dlg.h"
#include "transfer/framed_block_upload_session_dlg.h"

namespace sheets {

namespace {

using S = CType10ParametersSheetDlg;
namespace r = resources;

// Lengths of the name and site-information fields, passed to the General page's base constructor.
constexpr int kNameLength = 16;
constexpr int kSiteInfoLength = 125;
// The block as its status tree reads it.
constexpr int kStateTime = 18;  // {second, minute, hour}
// Offsets of three 32-bit counters, 4 bytes apart, each read with bytes::U32.
constexpr int kCounters[] = {22, 26, 30};
constexpr int kCounterWord = 36;  // bit 15 the counters' state, bits 0-14 the fourth counter
// Offset of the single byte that status_text::AlarmFlags turns into text.
constexpr int kAlarmFlags = 197;
constexpr int kPercentage = 198;  // units of 0.025 %
// Offset of the firmware digit bytes, used both for the status tree's root text and for the sheet
// title in the recipe.
constexpr int kFirmwareDigits = 220;
// Start of the channel values; Block384ChannelValueOffset derives each channel's offset from it.
constexpr int kChannelValues = 272;
// The record type the logging state is asked with.
constexpr int kStateRecordType = 61;

// Production appears only under When::Production, Status only under StatusFlag, and call times and
// power windows only under ListGroup; General and Record are always listed.
constexpr PageRow kPages[] = {
    {S::kProduction, When::Production, r::kProductionPageTemplate, 0},
    {S::kGeneral, When::Always, r::kGeneralPageTemplate, 119},
    {S::kRecord, When::Always, r::kLogModeListRecordPageTemplate, 1091, 1460},
    {S::kStatus, When::StatusFlag, r::kStatusPageTemplate, 162},
    {S::kCallTimes, When::ListGroup, r::kTwoListPageTemplate, 503, 1461},
    {S::kPowerWindows, When::ListGroup, r::kPowerWindowsPageTemplate, 1093},
};
// Commit covers the list-group pages, but the save order leaves out power windows, call times and
// status.
constexpr Slot kCommit[] = {S::kGeneral, S::kRecord, S::kPowerWindows, S::kCallTimes, S::kProduction};
constexpr Slot kSave[] = {S::kGeneral, S::kRecord, S::kProduction};
// Each row names the method that redisplays a page's values. The status page is redrawn by
// rebuilding its whole tree through FillStatus.
constexpr RefreshRow kRefresh[] = {
    {S::kGeneral, Call<CLoggerParametersGeneralDlg, &CLoggerParametersGeneralDlg::ShowComments>},
    {S::kRecord,
     Call<CLoggerParametersQvixPlusTypeRecordDlg, &CLoggerParametersQvixPlusTypeRecordDlg::ShowValues>},
    {S::kStatus, Call<CLoggerParametersStatusDlg, &CLoggerParametersStatusDlg::FillStatus>},
    {S::kProduction,
     Call<CLoggerParametersProductionParamsDlg, &CLoggerParametersProductionParamsDlg::RefreshValues>},
};
// A single record of type 61, whose size is that of the 384-byte block.
constexpr RecordRow kRecords[] = {{61, block384::kSize, 0}};
constexpr int kListGroupTypes[] = {10, 62};
using ListGroup = ListGroupRows<S::kPowerWindows, S::kCallTimes>;

// The value is widened to unsigned long because %lu requires that type, and std::uint32_t need not
// be the same type.
std::string Unsigned(std::uint32_t v) {
  return text::Format("%lu", static_cast<unsigned long>(v));
}

}  // namespace

// The clock time is read from the view while the page is being constructed, so view must be
// non-null and already hold the block.
CType10GeneralDlg::CType10GeneralDlg(CBlock384View* view, std::uint8_t typeCode, const char* zoneId,
                                     const char* locationId, int clockErrorFlag, ui::ImageList* hostImages,
                                     const std::uint8_t* gsmClock)
    : CLoggerParametersGeneralDlg(typeCode, zoneId, locationId, view->GetClockTime(), clockErrorFlag, kNameLength,
                                  kSiteInfoLength, hostImages, gsmClock, nullptr),
      view_(view) {}

// Channels are grouped eight to a row of 32 bytes, with 2 bytes per value. Channel 9 gives 272 +
// 2*1 + 32*1 = 306. Channels 0-7 span 272-287, and channel 8 starts at 304.
int Block384ChannelValueOffset(int channel) {
  return kChannelValues + 2 * (channel % 8) + 32 * (channel / 8);
}

void FillBlock384Status(CLoggerParametersStatusDlg& page, CBlock384View& view, int typeCode) {
  const std::uint8_t* b = view.Block();
  // The type's name text followed by the firmware version digits; the same string becomes the
  // window title and the tree root.
  const std::string root =
      WordText(FindLoggerType(typeCode).nameText) + VersionDigitsText(b + kFirmwareDigits);
  page.SetWindowText(root);
  page.BeginTree(root);

  const ui::TreeItem identity = page.AddSection(CLoggerParametersStatusDlg::kIdentitySectionImage, WordText(355), "", "");
  AddModelIdentityLines(page, identity, b, kBlock384Model);
  // The raw word counts 0.025 % steps and is clamped at 100. For example, 3000 gives 75.0 %, while
  // 5000 would give 125 and shows as 100.0 %.
  const double percent = std::min(bytes::U16(b + kPercentage) * 0.025, 100.0);
  page.AddLine(identity, WordText(379), text::Format("%.1f%%", percent), "");
  page.AddLine(identity, WordText(325), status_text::AlarmFlags(b[kAlarmFlags]), "");
  page.AddLine(identity, WordText(375), status_text::BaudRate(b[block384::kInternalBaud]), "");

  const ui::TreeItem logging =
      page.AddSection(CLoggerParametersStatusDlg::kLoggingStateImage, WordText(187), "", "");
  // The logging state is worked out from the whole block, viewed as a span, and asked for record
  // type 61.
  page.AddLine(logging, WordText(188),
               CChannelSeriesWriter().GetLoggingStateText(std::span<const std::uint8_t>(b, block384::kSize),
                                                          kStateRecordType, 0),
               "");
  // The block stores second, minute, hour in that order, so the bytes are read backwards to print
  // hh:mm:ss.
  page.AddLine(logging, WordText(324),
               text::Format("%02d:%02d:%02d", b[kStateTime + 2], b[kStateTime + 1], b[kStateTime]), "");

  const ui::TreeItem counters = page.AddSection(CLoggerParametersStatusDlg::kCountersImage, WordText(179), "", "");
  // Counter i is labelled with text 180 + i, that is 180, 181 and 182.
  for (int i = 0; i < 3; ++i) page.AddLine(counters, WordText(180 + i), Unsigned(bytes::U32(b + kCounters[i])), "");
  const std::uint16_t word = bytes::U16(b + kCounterWord);
  // Bit 15 selects text 183 when set and 184 when clear. Word 0x8005 therefore shows 183 here and
  // a fourth counter of 5 below.
  page.AddLine(counters, WordText(185), WordText((word & 0x8000) ? 183 : 184), "");
  page.AddLine(counters, WordText(186), Unsigned(word & 0x7FFFu), "");

  // Only configured channels get a section, numbered from 1 with two digits, so channel 0 is
  // labelled with 01.
  for (int c = 0; c < block384::kChannels; ++c) {
    if (!view.IsChannelConfigured(c)) continue;
    const ui::TreeItem channel =
        page.AddSection(CLoggerParametersStatusDlg::kChannelImage,
                        text::Format("%s %02d", WordText(386).c_str(), c + 1), "", "");
    // The channel value is shown as a signed 16-bit number.
    page.AddLine(channel, WordText(446), text::Format("%d", bytes::I16(b + Block384ChannelValueOffset(c))), "");
  }
  page.EndTree();
}

// The recipe is a function-local static, built on the first call and shared by every sheet of this
// kind.
const SheetRecipe& CType10ParametersSheetDlg::Recipe() {
  static const SheetRecipe recipe{
      .pages = kPages,
      .commitOrder = kCommit,
      .saveOrder = kSave,
      .refresh = kRefresh,
      .records = kRecords,
      .title = {TitleForm::DigitBytes, kFirmwareDigits},
      .listGroupTypes = kListGroupTypes,
      .listGroupStore = ListGroup::kStore,
      .listGroupReload = ListGroup::kReload,
      .settingsCopy = true,
      .upload = RunFamilyUploadPass<CType10UploadDlg, UploadChoice10, CType10UploadSessionDlg>,
  };
  return recipe;
}

CType10ParametersSheetDlg::CType10ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode,
                                                     ui::ImageList* hostImages, int statusFlag, int clockErrorFlag,
                                                     ui::Window* parent, CLoggerSession& session)
    : CTypeSheet(job, typeCode, hostImages, statusFlag, clockErrorFlag, parent, session, Recipe()) {}

void CType10ParametersSheetDlg::CreatePages(const std::string& zoneId, const std::string& locationId) {
  const std::uint8_t type = GetTypeCode();
  // The General page gets the GSM clock only when both the list-group flag and the status flag are
  // set; otherwise it gets nullptr.
  const std::uint8_t* gsmClock = GetListGroupFlag() && GetStatusFlag() ? GsmClock() : nullptr;
  SetPage(kGeneral, std::make_unique<CType10GeneralDlg>(view_, type, zoneId.c_str(), locationId.c_str(),
                                                        GetClockErrorFlag(), GetHostImageList(), gsmClock));
  SetPage(kRecord, std::make_unique<CType10RecordDlg>(view_, GetHostImageList()));
  // Production, status and the two list-group pages are created only when their flags hold;
  // General and Record are always created.
  if (GetProductionFlag()) SetPage(kProduction, std::make_unique<CType10ProductionDlg>(view_));
  if (GetStatusFlag()) SetPage(kStatus, std::make_unique<CType10StatusDlg>(view_, type));
  if (GetListGroupFlag()) MakeListGroupPages(kPowerWindows, kCallTimes);
}

}  // namespace sheets
