/*
 * Holds the process-wide state that export calls share and the CallFrame that sets it up and tears
 * it down around one export. EnterHostCall and LeaveHostCall count nested calls; the first call in
 * builds the word and permission tables when none is installed, and the last call out frees them.
 * The session is counted separately through AcquireSession and ReleaseSession, so nested frames
 * share one session. Each frame records the frame it interrupted, making Innermost the top of a
 * stack of active calls.
 */
#include "entry/export_frame.h"

#include "common/date_utils.h"
#include "common/host_context.h"
#include "common/office_name_table.h"
#include "common/permission_table.h"
#include "common/system_settings.h"
#include "common/word_table.h"
#include "params/model/logger_session.h"
#include "resources/type_image_list.h"

namespace {

// Plain process-wide state: every export runs on the host's UI thread, and
// the only re-entrancy is nesting on that thread.
CPermissionTable* g_permissions = nullptr;
ui::Window* g_hostWindow = nullptr;
// Depth of active export calls; the owned tables go when it drops to zero.
std::int32_t g_callCount = 0;
CLoggerSession* g_session = nullptr;
// Number of frames holding the session; each frame counts at most once, guarded by its
// sessionAcquired_ flag.
std::int32_t g_sessionUses = 0;
CallFrame* g_innermost = nullptr;

// The table the frame made; a table installed by someone else is not ours to free.
CWordTable* g_ownedWords = nullptr;
constexpr CWordTable::Source kWordSources[] = {
    {"manlword", 788, 788},
    {"gnrlword", 0, 788},
};

}  // namespace

void EnterHostCall(const std::uint8_t* permissions, ui::Window* hostWindow) {
  // Tables are built only when no word table is installed, so one installed elsewhere is left
  // alone and g_ownedWords stays null.
  if (!GetWordTable()) {
    auto words = std::make_unique<CWordTable>();
    // Missing word files do not stop the call; their texts read "*****".
    words->Load(kWordSources);
    auto rights = std::make_unique<CPermissionTable>();
    rights->Load(permissions, 0, -1);
    // Both tables leave their unique_ptrs only after both loads have finished, so a throw in
    // either load frees both.
    g_ownedWords = words.release();
    SetWordTable(g_ownedWords);
    g_permissions = rights.release();
    SetCallPermissions(g_permissions);
  }
  g_hostWindow = hostWindow;
  SetCallHostWindow(hostWindow);
  ++g_callCount;
  const CSystemSettings* settings = GetSystemSettings();
  // Only a value of exactly 1 in the Persian-calendar byte switches the flag on; nothing in this
  // file switches it off.
  if (settings && settings->Bytes()[settings_pos::kPersianCalendar] == 1) SetPersianCalendarFlag(true);
}

void LeaveHostCall() {
  --g_callCount;
  // Only a frame-owned table is freed; with a table installed elsewhere, g_ownedWords is null and
  // the tables stay.
  if (g_callCount <= 0 && g_ownedWords) {
    delete g_ownedWords;  // its destructor uninstalls it
    g_ownedWords = nullptr;
    SetCallPermissions(nullptr);
    delete g_permissions;
    g_permissions = nullptr;
    SetCallHostWindow(nullptr);
  }
  ReleasePersianDates();
}

CLoggerSession* AcquireSession() {
  if (!g_session) g_session = new CLoggerSession();
  ++g_sessionUses;
  return g_session;
}

void ReleaseSession() {
  --g_sessionUses;
  // At zero uses the session is deleted, and the next AcquireSession makes a new one.
  if (g_sessionUses <= 0 && g_session) {
    delete g_session;
    g_session = nullptr;
  }
}

std::string GetWord(int number) {
  return GetWordTable() ? GetWordTable()->GetString(number) : CWordTable::kMissingText;
}

CPermissionTable* GetPermissionTable() {
  return g_permissions;
}
ui::Window* GetHostWindow() {
  return g_hostWindow;
}
CLoggerSession* GetSession() {
  return g_session;
}

CallFrame::CallFrame(const HostCallArgs& args, Needs needs) : needs_(needs) {
  StoreHostContext(args.context);
  SetSystemSettings(args.settings);
  EnterHostCall(args.permissions, args.hostWindow);
  // The frame links itself in before any step that can throw, and the catch below unlinks it.
  outer_ = g_innermost;
  g_innermost = this;
  try {
    imageList_ = args.imageList;
    if (!imageList_) {
      ownList_ = CreateDefaultImageList();
      imageList_ = ownList_.get();
    }
    if (needs_.officeNames) {
      const std::string folder = args.settings ? args.settings->GetDataFolder() : std::string();
      officeNames_ = std::make_unique<COfficeNameTable>(folder);
    }
    // Acquiring through Session sets sessionAcquired_, so the matching release happens exactly
    // once.
    if (needs_.sessionAtStart) Session();
  } catch (...) {
    ReleaseSessionUse();
    ReleaseImageList();
    ReleaseOfficeNames();
    g_innermost = outer_;
    LeaveHostCall();
    throw;
  }
}

CallFrame::~CallFrame() {
  // The release order follows the export's Needs; office names and leaving the call come last in
  // both orders.
  if (needs_.order == Release::SessionFirst) {
    ReleaseSessionUse();
    ReleaseImageList();
  } else {
    ReleaseImageList();
    ReleaseSessionUse();
  }
  ReleaseOfficeNames();
  g_innermost = outer_;
  LeaveHostCall();
}

CLoggerSession* CallFrame::Session() {
  if (!sessionAcquired_) {
    AcquireSession();
    sessionAcquired_ = true;
  }
  // Returns the shared session, which an outer frame may have created first.
  return g_session;
}

CallFrame* CallFrame::Innermost() {
  return g_innermost;
}

void CallFrame::ReleaseSessionUse() {
  if (!sessionAcquired_) return;
  sessionAcquired_ = false;
  ReleaseSession();
}

void CallFrame::ReleaseImageList() {
  if (!ownList_) return;
  // Only the list this frame built is cleared and destroyed; a host-supplied list is never
  // touched.
  ownList_->Remove(-1);
  ownList_.reset();
  imageList_ = nullptr;
}

void CallFrame::ReleaseOfficeNames() {
  officeNames_.reset();
}

namespace frame_testing {
int CallCount() {
  return g_callCount;
}
int SessionUseCount() {
  return g_sessionUses;
}
}  // namespace frame_testing
