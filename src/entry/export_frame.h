#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/host_context.h"

class CLoggerSession;
class COfficeNameTable;
class CPermissionTable;
class CSystemSettings;
class CWordTable;
namespace ui {
class ImageList;
class Window;
}  // namespace ui

// The process-wide objects of an export call chain. They exist only while at
// least one export call is active; nested calls (the host calling another
// export from inside a dialog of the first) reuse them and the last call out
// frees them.
void EnterHostCall(const std::uint8_t* permissions, ui::Window* hostWindow);
void LeaveHostCall();
// Creates the session when there is none; one more use.
CLoggerSession* AcquireSession();
// One use less; the session goes with its last use.
void ReleaseSession();

// A word text by number; "*****" when it is missing or no call is active.
std::string GetWord(int number);
CPermissionTable* GetPermissionTable();
// The host's window of the latest call (not owned; may be null).
ui::Window* GetHostWindow();
CLoggerSession* GetSession();

// The five leading arguments every export but the version query takes.
struct HostCallArgs {
  ui::Window* hostWindow = nullptr;
  const HostContext* context = nullptr;
  const std::uint8_t* permissions = nullptr;
  CSystemSettings* settings = nullptr;
  ui::ImageList* imageList = nullptr;
};

// One export's set-up and tear-down. The constructor does the set-up in its
// fixed order; the destructor releases what this call made, in the order
// that belongs to the export, on every path out.
class CallFrame {
 public:
  enum class Release {
    SessionFirst,    // session, image list, leave (parameter display, data-header exports)
    ImageListFirst,  // image list, session, office names, leave (wizards, advanced download)
  };
  struct Needs {
    Release order = Release::SessionFirst;
    bool officeNames = false;
    bool sessionAtStart = true;  // false: the work acquires it (data-header exports)
  };

  CallFrame(const HostCallArgs& args, Needs needs);
  ~CallFrame();
  CallFrame(const CallFrame&) = delete;
  CallFrame& operator=(const CallFrame&) = delete;

  // The host's list, or the one this call built.
  ui::ImageList* imageList() const { return imageList_; }
  bool ownsImageList() const { return ownList_ != nullptr; }
  COfficeNameTable* officeNames() const { return officeNames_.get(); }
  // The session; acquires it for this call when it has not yet.
  CLoggerSession* Session();
  bool sessionAcquired() const { return sessionAcquired_; }

  // The innermost active call, or null.
  static CallFrame* Innermost();

 private:
  void ReleaseSessionUse();
  void ReleaseImageList();
  void ReleaseOfficeNames();

  Needs needs_;
  ui::ImageList* imageList_ = nullptr;
  std::unique_ptr<ui::ImageList> ownList_;
  std::unique_ptr<COfficeNameTable> officeNames_;
  bool sessionAcquired_ = false;
  CallFrame* outer_ = nullptr;
};

namespace frame_testing {
int CallCount();
int SessionUseCount();
}  // namespace frame_testing
