/*
 * Reuses the type-12 four-channel dialog. It rewrites the texts of the call-out, SIM and
 * second-recording rows for this family's type sets, and adds five controller rows outside text
 * messages. ChoiceOf first takes the type-12 choice and then overrides the call-out and SIM flags
 * and reads the controller flags. Rows and ChoiceOf refer to the same row indices, so both must
 * change together.
 */
#include "transfer/type81_upload_dlg.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int kSmsKind = 3;
constexpr int kSimText = 1224;
constexpr int kCallOutText = 1301;
constexpr int kCommsText = 1302;
constexpr int kType65CallOutText = 1318;
constexpr int kOtherCallOutText = 895;
constexpr int kSecondRecordingText = 892;
constexpr int kChannelsText = 890;
constexpr int kSecondRestartText = 893;
// The controller rows are appended in this order after the logger rows, and only for non-message
// connections.
constexpr UploadRow kPrvRows[] = {{915}, {918}, {916}, {917}, {919}};

bool IsOneOf(int type, std::initializer_list<int> types) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

}  // namespace

CType81UploadDlg::CType81UploadDlg(int typeCode, ConnectionJob* job, std::uint8_t timeZoneCode, const char* zoneKey,
                                   const char* zoneText, const char* locationKey, const char* locationText,
                                   std::uint8_t* block)
    : CType12UploadDlg(typeCode, job, 1, timeZoneCode, zoneKey, zoneText, locationKey, locationText, block) {}

// The types with framed call-out settings. The SIM set is the same less type 60.
bool CType81UploadDlg::InFramedSet(int type) {
  return IsOneOf(type, {12, 13, 60, 63, 65, 67, 68, 69, 72, 82, 84});
}

bool CType81UploadDlg::InSimSet(int type) { return type != 60 && InFramedSet(type); }

// Any capability above 0 wins for a framed type, and then types 12 and 13 get 1302 anyway. For
// example, type 65 with capability 0 gives 1318, and type 60 with capability 0 gives 895.
int CType81UploadDlg::CallOutRowText(int type, int capability) {
  if (!InFramedSet(type)) return -1;
  if (capability > 0) return kCommsText;
  if (IsOneOf(type, {12, 13})) return kCommsText;
  if (IsOneOf(type, {63, 67, 68, 69, 72})) return kCallOutText;
  return type == 65 ? kType65CallOutText : kOtherCallOutText;
}

std::vector<UploadRow> CType81UploadDlg::Rows(int connectionKind, int type, int capability) {
  // The logger rows of the four-channel loggers with this family's sets;
  // every row of the full list is offered whatever the logger keeps.
  std::vector<UploadRow> rows = CType12UploadDlg::Rows(connectionKind, type, 1, capability);
  const int sim = InSimSet(type) ? kSimText : -1;
  if (connectionKind == kSmsKind) {
    // For text messages only the call-out and SIM texts change, and no controller rows are added.
    rows[kSmsCallOut].text = InFramedSet(type) ? (capability > 0 ? kCommsText : kCallOutText) : -1;
    rows[kSmsSim].text = sim;
    return rows;
  }
  rows[kSecondRecording].text = kSecondRecordingText;
  rows[kChannels].text = kChannelsText;
  rows[kCallOut].text = CallOutRowText(type, capability);
  rows[kSim].text = sim;
  rows[kSecondRestart].text = kSecondRestartText;
  // The controller rows are added last so that the logger row indices of the type-12 table stay
  // unchanged.
  rows.insert(rows.end(), std::begin(kPrvRows), std::end(kPrvRows));
  return rows;
}

UploadChoice81 CType81UploadDlg::ChoiceOf(int connectionKind, int type, std::span<const std::int32_t> selection,
                                          std::int32_t production) {
  const auto checked = [&](int row) { return RowTicked(selection, row); };
  UploadChoice81 c{};
  c.logger = CType12UploadDlg::ChoiceOf(connectionKind, type, selection, production);
  // Text messages keep the type-12 choice as it is, and every controller flag stays 0.
  if (connectionKind == kSmsKind) return c;
  // Types outside the framed and SIM sets have their flags cleared even when the row is ticked.
  c.logger.callOutFlag = InFramedSet(type) ? checked(kCallOut) : 0;
  c.logger.simFlag = InSimSet(type) ? checked(kSim) : 0;
  c.prvSettingsFlag = checked(kPrvSettings);
  c.prvCommandFlag = checked(kPrvCommand);
  c.prvCaretFlag = checked(kPrvCaret);
  c.prvRecordAFlag = checked(kPrvRecordA);
  c.prvRecordBFlag = checked(kPrvRecordB);
  return c;
}

int CType81UploadDlg::GetCallOutRowText() const { return CallOutRowText(JobLoggerType(), CommsCapability()); }

int CType81UploadDlg::GetOptionRow(int index, int& text, int& timeRow, int& simRow, int& locked) {
  // The table is rebuilt on each call from the current connection kind, type and capability.
  const auto rows = Rows(GetJobCopy().connectionKind, JobLoggerType(), CommsCapability());
  return TableOptionRow(rows, index, text, timeRow, simRow, locked);
}

void CType81UploadDlg::GetChoice(UploadChoice81& choice) const {
  choice = ChoiceOf(GetJobCopy().connectionKind, JobLoggerType(), GetSelection(), GetProductionFlag());
}
