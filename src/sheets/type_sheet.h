#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "common/comms_settings_image.h"
#include "params/logger_parameters_sheet_dlg.h"

class CLoggerParametersGeneralDlg;
class CLoggerParametersPage;
class CLoggerSession;
class CParamBlockView;
struct ConnectionJob;

// What the type sheets have in common, as data: each sheet group states its
// records, which pages it registers with which templates, captions and
// headings, the order in which each phase walks its pages, its title form
// and its upload family; CTypeSheet runs the phases from those rows. A sheet
// group adds rows and its own page bindings, never a copy of a phase.
namespace sheets {

class CTypeSheet;

// A page slot of a sheet; each sheet numbers its own slots. Slot 0 is the
// General page of every sheet.
using Slot = int;
inline constexpr Slot kGeneralSlot = 0;
// A row that only puts its heading into the tree.
inline constexpr Slot kHeadingRow = -1;
inline constexpr int kMaxSlots = 24;

// When a registered page exists.
enum class When {
  Always,
  StatusFlag,  // the sheet was made with the status flag
  ListGroup,   // the type is one of the sheet's list-group types
  Production,  // production mode, where the recipe's firmware condition holds
  Made,        // the sheet made the page (the sheet counts these pages itself)
};

// One AddPage call; a heading (text number) goes into the tree just before
// the page when it is not 0. A page exists when its row's condition holds
// and its sheet made it. The caption is a text number, or the text itself
// when the number is 0.
struct PageRow {
  Slot slot;
  When when;
  int templateId;
  int captionText;
  int headingBefore = 0;
  const char* caption = nullptr;  // a caption of its own in place of the text
};

// What Load and Save do with a record that cannot be read or written.
enum class RecordPolicy {
  ReportAndStop,  // text 1240 or 1013 (Load), 1014 (Save); no block of the file replaces the shown one
  Ignore,         // the sheet goes on (a failed write is logged by the writer)
};

// One record of the site's parameter file: its id, its size and where its
// block lies in the working image's block area.
struct RecordRow {
  int recordId;
  int size;
  int blockOffset;
  RecordPolicy policy = RecordPolicy::ReportAndStop;
  int shortest = 0;  // an older, shorter record still read into the first bytes; 0: exactly size
};

// A page operation that refreshes or refills a page after Load.
using PageAction = void (*)(CLoggerParametersPage* page);
template <class Page, void (Page::*Operation)()>
void Call(CLoggerParametersPage* page) {
  (static_cast<Page*>(page)->*Operation)();
}
struct RefreshRow {
  Slot slot;
  PageAction action;
};

// How a sheet's title and status root show the firmware.
enum class TitleForm {
  None,
  NibbleByte,    // " v%x.%x" of the high and low nibble of one block byte
  DigitBytes,    // four digit bytes: " - v%d%d.%d%d", or " - v%d.%d%d" when the first is 0
  VersionBytes,  // " - v%d.%d" of two bytes
  Text,          // " %s" of the text field at the offset (size bytes at most)
};
struct TitleRow {
  TitleForm form = TitleForm::None;
  int blockOffset = 0;
  int size = 0;
};

// Production mode shows the production page; some sheets only for loggers
// whose firmware byte reaches a minimum.
struct ProductionRow {
  int firmwareOffset = -1;  // -1: whatever the firmware
  std::uint8_t minimum = 0;
};

// One pass of the upload loop: makes the family's dialog, runs it and, after
// OK, the family's session. -1 when the dialog was not confirmed, 1 when the
// session ended with OK, else 0.
using UploadPass = int (*)(CTypeSheet& sheet);

struct SheetRecipe {
  std::span<const PageRow> pages = {};           // registration order
  std::span<const Slot> commitOrder = {};        // Upload: check, stamp, store
  std::span<const Slot> saveOrder = {};          // Save: store before the records are written
  std::span<const RefreshRow> refresh = {};      // Load: after the records were read
  std::span<const RecordRow> records = {};
  TitleRow title = {};
  std::span<const int> listGroupTypes = {};      // types that show the list group
  // The pages of the settings copy: when one exists, Save stores them before
  // the ".rdo" is written and Load reloads them after it was read.
  std::span<const Slot> listGroupStore = {};
  std::span<const RefreshRow> listGroupReload = {};
  bool settingsCopy = false;                // a private copy of the session's settings
  std::span<const Slot> afterCopyBack = {};  // Upload: stored after the settings copy went back
  ProductionRow production = {};
  UploadPass upload = nullptr;
};

// Whether the host runs in production mode.
bool ProductionMode();

// The firmware text a title form gives for a block area ("" for None).
std::string FirmwareSuffix(const TitleRow& title, const std::uint8_t* blockArea);
// " - v%d%d.%d%d" of four version digits, " - v%d.%d%d" of the last three
// when the first is 0.
std::string VersionDigitsText(const std::uint8_t* digits);

// The type sheet base: a sheet of one group of logger type codes over the
// session's working image.
class CTypeSheet : public CLoggerParametersSheetDlg {
 public:
  CTypeSheet(ConnectionJob* job, std::uint8_t typeCode, ui::ImageList* hostImages, int statusFlag,
             int clockErrorFlag, ui::Window* parent, CLoggerSession& session, const SheetRecipe& recipe);
  ~CTypeSheet() override;

  void BuildPages() override;
  void OnUpload() override;
  void LoadParameters() override;
  void SaveParameters() override;
  // The upload loop: 1 when a session ended with OK outside production mode,
  // else 0.
  virtual int RunUpload();

  int GetStatusFlag() const { return statusFlag_; }
  int GetClockErrorFlag() const { return clockErrorFlag_; }
  int GetListGroupFlag() const { return listGroup_; }
  bool InProductionMode() const;
  CLoggerSession& GetSession() const { return session_; }
  CommsSettingsImage* GetSettingsCopy() const { return settingsCopy_.get(); }
  CLoggerParametersPage* GetPage(Slot slot) const;
  // Whether the recipe registers a page in that slot with these options.
  bool Shows(Slot slot) const;
  CLoggerParametersGeneralDlg* GetGeneralPage() const;
  // The job the upload dialog edits: the sheet's, or one of the sheet's own
  // made on the first Upload when it was built without one.
  ConnectionJob* GetUploadJob();
  std::uint8_t* BlockArea() const;

  // The page count the recipe's rows give for a type, the status flag and
  // whether the production page is shown.
  static int CountPages(const SheetRecipe& recipe, std::uint8_t typeCode, int statusFlag, bool production = false);
  // Production mode, and the recipe's firmware condition on the block area.
  static bool ShowsProduction(const SheetRecipe& recipe, const std::uint8_t* blockArea);
  int GetProductionFlag() const { return production_ ? 1 : 0; }

 protected:
  // One pass of the upload loop (the recipe's).
  virtual int UploadPassOnce();
  // Makes the view over the block area (step 1 of building).
  virtual void CreateView() = 0;
  // Makes the pages the options call for, each knowing the view.
  virtual void CreatePages(const std::string& zoneId, const std::string& locationId) = 0;
  virtual void ReadLoggerId(std::string& zoneId, std::string& locationId) = 0;
  virtual void StampLoggerId(const char* zoneId, const char* locationId) = 0;

  void SetPage(Slot slot, std::unique_ptr<CLoggerParametersPage> page);
  // The power-windows and call-times pages over the settings copy.
  void MakeListGroupPages(Slot powerWindows, Slot callTimes);
  // The GSM clock bytes of the settings copy, for the General page; null
  // without a copy.
  const std::uint8_t* GsmClock() const;
  const SheetRecipe& GetRecipe() const { return recipe_; }
  // The view over the block area; the sheet keeps it until its pages are gone.
  template <class View>
  View* MakeView() {
    auto view = std::make_shared<View>(BlockArea());
    view_ = view;
    return view.get();
  }

 private:
  bool Exists(When when) const;
  bool HasListPages() const;
  void RegisterPages();
  void Refresh(std::span<const RefreshRow> rows);

  CLoggerSession& session_;
  const SheetRecipe& recipe_;
  std::array<std::unique_ptr<CLoggerParametersPage>, kMaxSlots> pages_;
  std::shared_ptr<void> view_;
  std::unique_ptr<CommsSettingsImage> settingsCopy_;
  std::unique_ptr<ConnectionJob> ownJob_;
  int statusFlag_;
  int clockErrorFlag_;
  int listGroup_ = 0;
  bool production_ = false;
};

}  // namespace sheets
