/*
 * Backs the general page of a logger sheet. The constructor looks up the zone and location names
 * in the local tables and stamps the PC time. OnInitDialog then shows the logger clock, its
 * difference from the PC, the GSM clock and the name and site information texts. PickLocation
 * replaces the identity through the external location selector and passes it on at once through
 * SetIdentity. UpdateParameters writes the name, site information and identity back through the
 * virtual setters. SiteInfoForEdit and SiteInfoForBlock convert the site information between its
 * stored form and the edit's form.
 */
#include "params/logger_parameters_general_dlg.h"

#include <algorithm>

#include "common/control_utils.h"
#include "common/date_utils.h"
#include "common/host_context.h"
#include "common/permission_table.h"
#include "common/system_settings.h"
#include "common/word_text.h"
#include "params/model/parameter_files.h"
#include "platform/siblings/location_select.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/message_box.h"
#include "resources/params_templates.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/store_environment.h"
#include "store/zone_record.h"
#include "store/zone_table.h"

namespace {
constexpr int kMinutesPerDay = 1440;
// Extra characters allowed beyond the field length when lone CRs are expanded for the edit.
constexpr int kSiteInfoSlack = 27;

// A null pointer becomes an empty string.
std::string Text(const char* s) {
  return s ? std::string(s) : std::string();
}
}  // namespace

CLoggerParametersGeneralDlg::CLoggerParametersGeneralDlg(std::uint8_t typeCode, const char* zoneId,
                                                         const char* locationId, std::int64_t loggerTime,
                                                         int clockErrorFlag, int nameLength,
                                                         int siteInfoLength, ui::ImageList* hostImages,
                                                         const std::uint8_t* gsmClock, ui::Window* parent)
    : CLoggerParametersPage((resources::RegisterParamsTemplates(), resources::kGeneralPageTemplate), parent),
      zoneId_(Text(zoneId)),
      locationId_(Text(locationId)),
      loggerTime_(loggerTime),
      nameLength_(nameLength),
      siteInfoLength_(siteInfoLength),
      clockErrorFlag_(clockErrorFlag),
      hostImages_(hostImages),
      typeCode_(typeCode),
      gsmClock_(gsmClock) {
  const StoreEnvironment env = CurrentStoreEnvironment();
  CZoneTable zones(env);
  zones.Open(env.dataFolder, false);
  ZoneRecord zone{};
  // A read returning 0 counts as found; otherwise the name stays empty.
  if (zones.Read(zoneId_, zone) == 0) zoneName_ = text::FieldText(zone.zoneName, sizeof zone.zoneName);
  zones.Close();
  CLocationTable locations(env);
  locations.Open(env.dataFolder, false);
  LocationRecord record;
  // Locations are keyed by the zone and location ids joined together.
  if (locations.Read(zoneId_ + locationId_, record) == 0)
    locationName_ = std::string(LocationView(record).Name());
  locations.Close();
  pcTime_ = CSystemSettings::GetNowStamp(nullptr, 0);
  // Both identity buttons open the same picker.
  MapClicked(7019, [this] { PickLocation(); });
  MapClicked(7020, [this] { PickLocation(); });
}

bool CLoggerParametersGeneralDlg::OnInitDialog() {
  CLoggerParametersPage::OnInitDialog();
  SetDlgItemText(7004, WordText(457));
  SetDlgItemText(7009, WordText(427));
  SetDlgItemText(7010, WordText(459));
  ShowIdentity();

  const CSystemSettings* settings = GetSystemSettings();
  const int order = settings ? settings->Bytes()[settings_pos::kDateOrder] : 0;
  std::string time;
  std::string date;
  FormatTimeOfDay(loggerTime_, time);
  FormatDateText(loggerTime_, date, order);
  SetDlgItemText(7011, text::Format("%s  %s", time.c_str(), date.c_str()));

  if (clockErrorFlag_) {
    SetDlgItemText(7012, WordText(460));
    const std::int64_t summerOffset = settings ? settings->GetDaylightOffset() : 0;
    // The difference is shown negated. The warning appears only when the count exceeds one day
    // (1440 minutes); a negative count never triggers it.
    const std::int64_t minutes = MinutesBetween(pcTime_, loggerTime_, summerOffset);
    SetDlgItemText(7013, text::Format("%lld ", static_cast<long long>(-minutes)) + WordText(194));
    if (minutes > kMinutesPerDay) {
      ui::MessageBox(this, WordText(1490) + "\n\n" + WordText(1491), WordText(1489),
                     ui::MB_OK | ui::MB_ICONWARNING);
    }
  } else {
    GetDlgItem(7012)->ShowWindow(ui::SW_HIDE);
    GetDlgItem(7013)->ShowWindow(ui::SW_HIDE);
  }

  SetDlgItemText(7014, WordText(218));
  SetDlgItemText(7015, WordText(220));
  SetDlgItemText(7017, WordText(219));
  if (gsmClock_) {
    SetDlgItemText(7021, WordText(644));
    // gsmClock_ holds second, minute and hour in that order, so it is printed in reverse.
    SetDlgItemText(7022, text::Format("%02d:%02d:%02d", gsmClock_[2], gsmClock_[1], gsmClock_[0]));
  } else {
    GetDlgItem(7021)->ShowWindow(ui::SW_HIDE);
    GetDlgItem(7022)->ShowWindow(ui::SW_HIDE);
  }
  ShowComments();
  return true;
}

// Does nothing before the window exists. With free-form ids, zone and location are shown
// separately with their names; otherwise one joined id is shown with the location name, and the
// zone-only controls are hidden.
void CLoggerParametersGeneralDlg::ShowIdentity() {
  if (!IsWindow()) return;
  const CSystemSettings* settings = GetSystemSettings();
  if (settings && settings->IsFreeFormId()) {
    SetDlgItemText(7019, WordText(121));
    SetDlgItemText(7020, WordText(128));
    SetDlgItemText(7005, zoneId_);
    SetDlgItemText(7006, zoneName_);
    SetDlgItemText(7007, locationId_);
    SetDlgItemText(7008, locationName_);
  } else {
    SetDlgItemText(7019, WordText(128));
    SetDlgItemText(7005, zoneId_ + locationId_);
    SetDlgItemText(7006, locationName_);
    for (int id : {7007, 7008, 7020}) GetDlgItem(id)->ShowWindow(ui::SW_HIDE);
  }
}

// For example, length 10 and stored AB\rCD\r: the text is cut at 9 characters, which keeps all 6.
// Each lone CR becomes CR LF, giving AB\r\nCD\r\n, and the trailing CR LF is dropped, giving
// AB\r\nCD. A character that would pass length + 27 ends the copy, so a CR LF pair is never split.
std::string CLoggerParametersGeneralDlg::SiteInfoForEdit(const std::string& stored, int length) {
  if (length <= 0) return {};
  // A bounded copy: the getter's text may be shorter than the field.
  std::string cut = stored.substr(0, std::min(stored.size(), static_cast<std::size_t>(length - 1)));
  cut = cut.substr(0, cut.find('\0'));
  const std::size_t limit = static_cast<std::size_t>(length) + kSiteInfoSlack;
  std::string out;
  for (std::size_t i = 0; i < cut.size(); ++i) {
    const bool loneCr = cut[i] == '\r' && (i + 1 >= cut.size() || cut[i + 1] != '\n');
    if (out.size() + (loneCr ? 2 : 1) > limit) break;
    out += cut[i];
    if (loneCr) out += '\n';
  }
  if (out.ends_with("\r\n")) {
    out.resize(out.size() - 2);
  } else if (!out.empty() && (out.back() == '\n' || out.back() == '\r')) {
    out.pop_back();
  }
  return out;
}

// For example, length 6 and edit AB\r\nC: padded with spaces to 6 and cut to 5, which gives
// AB\r\nC. Dropping the LF leaves AB\rC, and zero-filling gives AB\rC\0\0.
std::string CLoggerParametersGeneralDlg::SiteInfoForBlock(const std::string& edit, int length) {
  if (length <= 0) return {};
  std::string padded = edit.substr(0, static_cast<std::size_t>(length));
  padded.resize(static_cast<std::size_t>(length), ' ');
  padded.resize(static_cast<std::size_t>(length - 1));
  std::string out;
  for (char c : padded)
    if (c != '\n') out += c;
  out.resize(static_cast<std::size_t>(length), '\0');
  out[static_cast<std::size_t>(length - 1)] = '\0';
  return out;
}

void CLoggerParametersGeneralDlg::ShowComments() {
  if (!IsWindow()) return;
  if (nameLength_ <= 0) {
    GetDlgItem(7015)->ShowWindow(ui::SW_HIDE);
    GetDlgItem(7016)->ShowWindow(ui::SW_HIDE);
  } else {
    // The name is cut to its field length before it is shown.
    SetEditText(this, 7016, GetName().substr(0, static_cast<std::size_t>(nameLength_)), nameLength_, true);
  }
  if (siteInfoLength_ <= 0) {
    GetDlgItem(7017)->ShowWindow(ui::SW_HIDE);
    GetDlgItem(7018)->ShowWindow(ui::SW_HIDE);
  } else {
    SetEditText(this, 7018, SiteInfoForEdit(GetSiteInfo(), siteInfoLength_), siteInfoLength_ + 30, true);
  }
  // The heading is hidden only when both texts are absent.
  if (nameLength_ <= 0 && siteInfoLength_ <= 0) GetDlgItem(7014)->ShowWindow(ui::SW_HIDE);
}

int CLoggerParametersGeneralDlg::UpdateParameters(int /*checkOnly*/) {
  if (nameLength_ > 0) {
    // The name is cut and then blank-padded to exactly nameLength_ characters, as SetName expects.
    std::string name = GetDlgItemText(7016).substr(0, static_cast<std::size_t>(nameLength_));
    name.resize(static_cast<std::size_t>(nameLength_), ' ');
    SetName(name.c_str());
  }
  if (siteInfoLength_ > 0) SetSiteInfo(SiteInfoForBlock(GetDlgItemText(7018), siteInfoLength_).c_str());
  SetIdentity(zoneId_.c_str(), locationId_.c_str());
  return 1;
}

void CLoggerParametersGeneralDlg::PickLocation() {
  const CPermissionTable* rights = GetCallPermissions();
  int outValue = 0;
  LocationPick pick;
  if (!WyndrelDLLViewLocationSelect(this, GetHostContext(), rights ? rights->GetTable() : nullptr,
                                    WordText(705), GetSystemSettings(), hostImages_, nullptr, 0, &outValue,
                                    &pick)) {
    return;
  }
  std::string pattern;
  // A picked id must pass CheckLoggerIdForm for this type; otherwise the error shows the id and
  // the expected pattern, and nothing changes.
  if (CheckLoggerIdForm(typeCode_, pick.zoneKey.c_str(), pick.locationKey.c_str(), pattern) != 1) {
    const int message = (typeCode_ == 3 || typeCode_ == 50) ? 1201 : 1202;
    ShowErrorBox(this, WordText(message), pick.zoneKey, pick.locationKey, pattern);
    return;
  }
  zoneId_ = pick.zoneKey;
  zoneName_ = pick.zoneText;
  locationId_ = pick.locationKey;
  locationName_ = pick.locationText;
  ShowIdentity();
  // The block takes the new identity at once, not only at UpdateParameters.
  SetIdentity(zoneId_.c_str(), locationId_.c_str());
}
