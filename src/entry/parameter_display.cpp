/*
 * Picks and shows the parameter sheet of a logger type, and fills a type's default parameters into
 * the session's working image. Two tables keyed by type code drive this: kSheets gives the sheet
 * factory and whether the buttons are hidden, and kDefaults gives the routine that writes defaults
 * into the block area. FindRow walks either table. The data-header paths read a header file into a
 * fresh image, hand it to the session and then show the sheet. ShowSessionParameters fills
 * defaults for the job's type before showing the sheet with Upload, Load and Save.
 */
#include "entry/parameter_display.h"

#include <array>
#include <cstdint>
#include <string>

#include "common/connection_job.h"
#include "common/control_utils.h"
#include "common/logger_type_table.h"
#include "common/parameter_image.h"
#include "common/record_file.h"
#include "entry/export_frame.h"
#include "params/model/block184_view.h"
#include "params/model/block224_view.h"
#include "params/model/block224_view71.h"
#include "params/model/block384_view.h"
#include "params/model/block426_ext_view.h"
#include "params/model/block426_view.h"
#include "params/model/block512_view.h"
#include "params/model/block74_view.h"
#include "params/model/logger_session.h"
#include "params/model/parameter_files.h"
#include "params/model/prv_control_view.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/message_box.h"
#include "sheets/type10_sheet.h"
#include "sheets/type11_sheet.h"
#include "sheets/type12_sheet.h"
#include "sheets/type1_sheet.h"
#include "sheets/type3_sheet.h"
#include "sheets/type48_sheet.h"
#include "sheets/type49_sheet.h"
#include "sheets/type4_sheet.h"
#include "sheets/type53_sheet.h"
#include "sheets/type57_sheet.h"
#include "sheets/type63_sheet.h"
#include "sheets/type67_sheet.h"
#include "sheets/type71_sheet.h"
#include "sheets/type73_sheet.h"
#include "sheets/type75_sheet.h"
#include "sheets/type79_sheet.h"
#include "sheets/type81_sheet.h"
#include "store/location_folders.h"

namespace parameter_display {

namespace {

constexpr int kTextUnknownType = 1222;
constexpr int kTextShortRecord = 1221;
constexpr int kTextNoDataHeader = 551;
constexpr int kShortRecordType = 63;

// Every sheet class is built with the same argument list; the sixth argument is always null here.
template <class Sheet>
std::unique_ptr<CLoggerParametersSheetDlg> Make(ConnectionJob* job, std::uint8_t type, ui::ImageList* images,
                                                int optionA, int optionB, CLoggerSession& session) {
  return std::make_unique<Sheet>(job, type, images, optionA, optionB, nullptr, session);
}

// Codes after the listed ones are zero-filled by aggregate initialisation, so a row lists at most
// 8 types before the 0 that ends it.
struct TypeSheet {
  std::uint8_t types[9];  // ends at the first 0
  SheetRow row;
};

// Types 144-146 share the type 1 sheet but always hide Upload, Load and Save.
const TypeSheet kSheets[] = {
    {{1, 2, 51, 52}, {Make<sheets::CType1ParametersSheetDlg>, false}},
    {{144, 145, 146}, {Make<sheets::CType1ParametersSheetDlg>, true}},
    {{3, 50}, {Make<sheets::CType3ParametersSheetDlg>, false}},
    {{4, 5, 6}, {Make<sheets::CType4ParametersSheetDlg>, false}},
    {{10, 61, 62}, {Make<sheets::CType10ParametersSheetDlg>, false}},
    {{11, 66}, {Make<sheets::CType11ParametersSheetDlg>, false}},
    {{12, 13, 14, 15, 56, 60, 65, 68}, {Make<sheets::CType12ParametersSheetDlg>, false}},
    {{48}, {Make<sheets::CType48ParametersSheetDlg>, false}},
    {{49}, {Make<sheets::CType49ParametersSheetDlg>, false}},
    {{53}, {Make<sheets::CType53ParametersSheetDlg>, false}},
    {{57}, {Make<sheets::CType57ParametersSheetDlg>, false}},
    {{63}, {Make<sheets::CType63ParametersSheetDlg>, false}},
    {{67, 69, 72}, {Make<sheets::CType67ParametersSheetDlg>, false}},
    {{71}, {Make<sheets::CType71ParametersSheetDlg>, false}},
    {{73}, {Make<sheets::CType73ParametersSheetDlg>, false}},
    {{75}, {Make<sheets::CType75ParametersSheetDlg>, false}},
    {{77}, {Make<sheets::CType77ParametersSheetDlg>, false}},
    {{79, 83}, {Make<sheets::CType79ParametersSheetDlg>, false}},
    {{81, 82, 84}, {Make<sheets::CType81ParametersSheetDlg>, false}},
};

// Fills the block area with a type's default parameters for the given id.
using Defaults = void (*)(std::uint8_t* area, int type, const char* zoneId, const char* locationId);

// The type argument is ignored; the view is built over the area only for the SetDefaults call.
template <class View>
void ViewDefaults(std::uint8_t* area, int, const char* zoneId, const char* locationId) {
  View(area).SetDefaults(zoneId, locationId);
}
void Type4Defaults(std::uint8_t* area, int type, const char* zoneId, const char* locationId) {
  // Type 5 fills mode 1; types 4 and 6 fill mode 0.
  CBlock74View4(area).SetDefaultsForMode(zoneId, locationId, type == 5 ? 1 : 0);
}
// After the defaults, the comms capability of the given type is set to 1.
void Ext426CallingDefaults(std::uint8_t* area, int type, const char* zoneId, const char* locationId) {
  CBlock426ExtView view(area);
  view.SetDefaults(zoneId, locationId);
  view.SetCommsCapability(type, 1);
}
// The extended 426 defaults run second over the same area, so where the two views overlap the
// later writes stand.
void PrvDefaults(std::uint8_t* area, int type, const char* zoneId, const char* locationId) {
  CPRVControlView(area).SetDefaults(zoneId, locationId);
  Ext426CallingDefaults(area, type, zoneId, locationId);
}

// Rows are read through their fill routine and showsSheet; every row here keeps the default true.
struct TypeDefaults {
  std::uint8_t types[9];
  Defaults fill;
  bool showsSheet = true;
};
const TypeDefaults kDefaults[] = {
    {{1, 2, 51, 52, 144, 145, 146}, ViewDefaults<CBlock74View>},
    {{3, 50}, ViewDefaults<CBlock184View>},
    {{4, 5, 6}, Type4Defaults},
    {{10, 61, 62}, ViewDefaults<CBlock384View>},
    {{11, 66, 73}, ViewDefaults<CBlock426View>},
    {{12, 13, 14, 15}, Ext426CallingDefaults},
    {{48}, ViewDefaults<CBlock74View48>},
    {{49}, ViewDefaults<CBlock224PairView>},
    {{53}, ViewDefaults<CBlock224View>},
    {{56, 60, 63, 65, 67, 68, 69, 72}, ViewDefaults<CBlock426ExtView>},
    {{57}, ViewDefaults<CBlock74View57>},
    {{71}, ViewDefaults<CBlock224View71>},
    {{75, 77, 79, 83}, ViewDefaults<CBlock512View>},
    {{81, 82, 84}, PrvDefaults},
};

// Rows are tried in table order and the first row listing the type wins. A 0 code stops the scan
// of that row, so 0 itself never matches.
template <class Row, std::size_t N>
const Row* FindRow(const Row (&rows)[N], int type) {
  for (const Row& row : rows)
    for (std::uint8_t t : row.types) {
      if (t == 0) break;
      if (t == type) return &row;
    }
  return nullptr;
}

// The box has no owner window and names the type through the logger type table.
void ShowUnknownType(int type) {
  ui::MessageBox(static_cast<ui::Window*>(nullptr), GetWord(kTextUnknownType),
                 GetWord(FindLoggerType(type).nameText), ui::MB_OK);
}

// The last-write time of a prefix letter's newest header file in a folder,
// with its path; false when the letter has none.
bool NewestHeader(const std::string& folder, char prefix, std::string& path, std::int64_t& time) {
  // Only the first channel with its flag set is looked at. The path is its part 1 header ('H') in
  // the series found. A file that cannot be found still gives true, with time 0.
  int series = 0;
  std::array<std::uint8_t, 10> channels{};
  FindSeriesChannelsCleared(prefix, folder, series, channels.data(), static_cast<int>(channels.size()));
  for (int c = 1; c <= 10; ++c) {
    if (!channels[static_cast<std::size_t>(c - 1)]) continue;
    if (!SeriesPartPath(folder, prefix, series, 1, c, 'H', path)) return false;
    time = 0;
    platform::files::FileFind finder;
    if (finder.FindFile(path)) {
      finder.FindNextFile();
      time = finder.GetLastWriteTime();
    }
    return true;
  }
  return false;
}

}  // namespace

// Exposes the sheet half of a kSheets row without the type list.
const SheetRow* FindSheetRow(int type) {
  const TypeSheet* found = FindRow(kSheets, type);
  return found ? &found->row : nullptr;
}

}  // namespace parameter_display

using namespace parameter_display;

// The session is fetched before the type check, but an unknown type shows its box and gives 0
// whether or not there is a session.
int DisplayParametersForType(ParameterImage*, int type, ui::ImageList* imageList, int optionA, int optionB,
                             int showUpload, int showLoadSave, ConnectionJob* job) {
  const SheetRow* row = FindSheetRow(type);
  CLoggerSession* session = GetSession();
  if (!row) {
    ShowUnknownType(type);
    return 0;
  }
  // Every export that shows a sheet holds the session by now.
  if (!session) return 0;
  // The type is narrowed to its low byte for the sheet.
  std::unique_ptr<CLoggerParametersSheetDlg> sheet =
      row->make(job, static_cast<std::uint8_t>(type), imageList, optionA, optionB, *session);
  // A row with hideButtons forces both flags to 0 whatever the caller asked for.
  sheet->SetUploadVisible(row->hideButtons ? 0 : showUpload);
  sheet->SetLoadSaveVisible(row->hideButtons ? 0 : showLoadSave);
  sheet->DoModal();
  return 1;
}

namespace {

// Reads the header into a new, cleared image. On success it becomes the session's working image
// with its full size and type. The sheet is then shown with optionA 1, no Upload, Load or Save and
// no job.
int ShowDataHeaderFile(CallFrame& frame, const std::string& path) {
  auto image = std::make_unique<ParameterImage>();
  image->Clear();
  CLoggerSession* session = frame.Session();
  int type = 0;
  int secondBlock = 0;
  int result = 0;
  if (ReadDataHeaderFile(path.c_str(), *image, &type, &secondBlock) == 1) {
    session->SetWorkingImage(image.get(), static_cast<int>(sizeof(ParameterImage)), type);
    result = DisplayParametersForType(image.get(), type, frame.imageList(), 1, 0, 0, 0, nullptr);
  } else if (type == kShortRecordType) {
    ui::MessageBox(GetHostWindow(), GetWord(kTextShortRecord), GetWord(FindLoggerType(type).nameText),
                   ui::MB_OK);
  } else {
    ShowErrorText(GetHostWindow(), GetWord(kTextNoDataHeader));
  }
  return result;
}

}  // namespace

// A null path is read as an empty path, which reaches the error texts.
int ShowDataHeaderFileParameters(CallFrame& frame, const char* path) {
  return ShowDataHeaderFile(frame, path ? path : "");
}

// Looks at the 'M' and 'A' headers of the key's folder. 'M' wins only when its time is strictly
// greater than the time of 'A', or than 0 when there is no 'A'. Equal times of 100 and 100 choose
// 'A'. An 'M' alone whose file was not found (time 0) is not chosen, and the error follows.
int ShowLastKnownParameters(CallFrame& frame, const char* locationKey) {
  const std::string key = locationKey ? locationKey : "";
  std::string folder;
  std::string chosen;
  if (GetLocationFolder(std::nullopt, {}, key, folder)) {
    std::string mPath;
    std::string aPath;
    std::int64_t mTime = 0;
    std::int64_t aTime = 0;
    const bool m = NewestHeader(folder, 'M', mPath, mTime);
    const bool a = NewestHeader(folder, 'A', aPath, aTime);
    if (m && mTime > (a ? aTime : 0)) {
      chosen = mPath;
    } else if (a) {
      chosen = aPath;
    }
  }
  // The key is shown as it stands, never as a format.
  if (chosen.empty()) {
    ShowErrorText(GetHostWindow(), key + " : " + GetWord(kTextNoDataHeader));
    return 0;
  }
  return ShowDataHeaderFile(frame, chosen);
}

// Nothing happens without a session or a job. The type is set before the defaults lookup, so an
// unknown type still leaves the session switched to it.
void ShowSessionParameters(ui::ImageList* imageList, ConnectionJob* job) {
  CLoggerSession* session = GetSession();
  if (!session || !job) return;
  const int type = job->loggerType;
  session->CParameterSet::SetType(type, session->IsValid(), 0);
  session->ResetExtraPages();
  const TypeDefaults* defaults = FindRow(kDefaults, type);
  if (!defaults) {
    ShowUnknownType(type);
    return;
  }
  // Ids 0 and 2 of the session are passed as zone and location ids to the fill routine.
  const char* zoneId = session->GetIdString(0);
  const char* locationId = session->GetIdString(2);
  defaults->fill(session->GetWorkingImage().blockArea, type, zoneId, locationId);
  if (!defaults->showsSheet) return;
  // Upload, Load and Save are asked for, though a row with hideButtons still hides them.
  DisplayParametersForType(&session->GetWorkingImage(), type, imageList, 0, 0, 1, 1, job);
}
