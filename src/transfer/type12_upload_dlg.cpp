/*
 * Decides which option rows the type-12 family's upload dialog shows, and turns the ticked rows
 * back into an UploadChoice12. Rows, ChoiceOf and the set tests are static functions of connection
 * kind, logger type, capability and selection. The instance methods feed them the job copy's
 * connection kind, the job's logger type and the capability read from the block pointer. Rows not
 * offered get text -1 but keep their slot, so indices from the Row and SmsRow enums line up
 * between Rows and ChoiceOf.
 */
#include "transfer/type12_upload_dlg.h"

#include <algorithm>
#include <initializer_list>

#include "params/model/block426_ext_view.h"

namespace {

// Connection kind 3 is text messaging, which gets the shorter SmsRow list.
constexpr int kSmsKind = 3;

// Text identifiers of the rows, used in UploadRow entries and returned by CallOutRowText.
constexpr int kRecordingText = 884;
constexpr int kSmsRecordingText = 891;
constexpr int kSecondRecordingText = 892;
constexpr int kIdentityText = 894;
constexpr int kChannelsText = 890;
constexpr int kClockText = 1225;
constexpr int kSmsClockText = 1024;
constexpr int kMetersText = 1107;
constexpr int kSimText = 1224;
constexpr int kRestartText = 889;
constexpr int kSecondRestartText = 893;
constexpr int kCallOutText = 1301;
constexpr int kCommsText = 1302;
constexpr int kType65CallOutText = 1318;
constexpr int kOtherCallOutText = 895;

bool IsOneOf(int type, std::initializer_list<int> types) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

bool IsType14(int type) {
  return type == 14 || type == 15;
}

}  // namespace

CType12UploadDlg::CType12UploadDlg(int typeCode, ConnectionJob* job, std::int32_t secondRecording,
                                   std::uint8_t timeZoneCode, const char* zoneKey, const char* zoneText,
                                   const char* locationKey, const char* locationText, std::uint8_t* block)
    : CUploadDlg(typeCode, job, zoneKey, zoneText, locationKey, locationText, 0, timeZoneCode, nullptr),
      secondRecording_(secondRecording),
      block_(block) {
  SetAdvancedFlag(0);
}

bool CType12UploadDlg::InFramedSet(int type) {
  return IsOneOf(type, {12, 13, 14, 15, 60, 63, 65, 67, 68, 69, 72});
}

// Types 14 and 15 have no call-out row, and type 60 has no SIM row; every other type in the framed
// set has both.
bool CType12UploadDlg::InCallOutSet(int type) {
  return !IsType14(type) && InFramedSet(type);
}

bool CType12UploadDlg::InSimSet(int type) {
  return type != 60 && InFramedSet(type);
}

// Worked cases: type 65 gives 1318 with capability 0 and 1302 with capability 2. Type 60 falls to
// the default, 895. Type 56 is outside the framed set and gives -1, meaning no row.
int CType12UploadDlg::CallOutRowText(int type, int capability) {
  if (!InFramedSet(type)) return -1;
  if (capability > 0) return kCommsText;
  switch (type) {
    case 12:
    case 13:
    case 14:
    case 15:
      return kCommsText;
    case 63:
    case 67:
    case 68:
    case 69:
    case 72:
      return kCallOutText;
    case 65:
      return kType65CallOutText;
    default:
      return kOtherCallOutText;
  }
}

std::vector<UploadRow> CType12UploadDlg::Rows(int connectionKind, int type, std::int32_t secondRecording,
                                              int capability) {
  const int sim = InSimSet(type) ? kSimText : -1;
  if (connectionKind == kSmsKind) {
    // On the text-message list every framed type with capability 0 shows 1301, unlike
    // CallOutRowText. Example: kind 3, type 60, capability 0 gives rows 891, 1301, 1024, 1107 and
    // -1.
    const int callOut = InFramedSet(type) ? (capability > 0 ? kCommsText : kCallOutText) : -1;
    // The clock and meter rows set the second UploadRow value to 1, and the SIM row sets the
    // third.
    return {{kSmsRecordingText}, {callOut}, {kSmsClockText, 1}, {kMetersText, 1}, {sim, 0, 1}};
  }
  return {{kRecordingText},
          {secondRecording ? kSecondRecordingText : -1},
          {kIdentityText},
          {IsType14(type) ? -1 : kChannelsText},
          {kClockText, 1},
          {CallOutRowText(type, capability)},
          {sim, 0, 1},
          {kRestartText},
          {IsType14(type) ? -1 : kSecondRestartText}};
}

UploadChoice12 CType12UploadDlg::ChoiceOf(int connectionKind, int type, std::span<const std::int32_t> selection,
                                          std::int32_t production) {
  // The selection is indexed by row position, so a row shown as -1 is still read at its index.
  const auto checked = [&](int row) { return RowTicked(selection, row); };
  UploadChoice12 c{};
  c.productionFlag = production;
  if (connectionKind == kSmsKind) {
    c.firstRecordingFlag = checked(kSmsRecording);
    c.callOutFlag = checked(kSmsCallOut);
    c.clockFlag = checked(kSmsClock);
    c.meterFlag = checked(kSmsMeters);
    c.simFlag = checked(kSmsSim);
    return c;
  }
  c.firstRecordingFlag = checked(kRecording);
  c.secondRecordingFlag = checked(kSecondRecording);
  c.identityFlag = checked(kIdentity);
  // The meter flag follows the identity row's tick; the long list has no meter row of its own.
  c.meterFlag = checked(kIdentity);
  c.channelFlag = checked(kChannels);
  c.clockFlag = checked(kClock);
  // Call-out and SIM are forced to 0 for types outside their sets, whatever the selection holds.
  // The channel-mode flag is left at 0.
  c.callOutFlag = InFramedSet(type) ? checked(kCallOut) : 0;
  c.simFlag = InSimSet(type) ? checked(kSim) : 0;
  c.firstCommandFlag = checked(kRestart);
  c.secondCommandFlag = checked(kSecondRestart);
  return c;
}

int CType12UploadDlg::CommsCapability() const {
  // A null block gives capability 0, which selects the call-out texts by type alone.
  return block_ ? CBlock426ExtView(block_).GetCommsCapability(JobLoggerType()) : 0;
}

int CType12UploadDlg::GetCallOutRowText() const {
  return CallOutRowText(JobLoggerType(), CommsCapability());
}

int CType12UploadDlg::GetOptionRow(int index, int& text, int& timeRow, int& simRow, int& locked) {
  // The rows are rebuilt on every call from the current job copy, so a change of connection kind
  // takes effect at once.
  const auto rows = Rows(GetJobCopy().connectionKind, JobLoggerType(), secondRecording_, CommsCapability());
  return TableOptionRow(rows, index, text, timeRow, simRow, locked);
}

void CType12UploadDlg::GetChoice(UploadChoice12& choice) const {
  choice = ChoiceOf(GetJobCopy().connectionKind, JobLoggerType(), GetSelection(), GetProductionFlag());
}
