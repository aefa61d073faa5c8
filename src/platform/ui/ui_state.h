#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/ui/account.h"
#include "platform/ui/driver.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/transcript.h"
#include "platform/ui/window.h"

// The window system's process-wide state. Freed only after every static
// destructor of its module, so windows that outlive main (static objects of a
// host) find it intact.
namespace ui::detail {

struct TimerEntry {
  Handle target = kNoWindow;
  std::uintptr_t id = 0;
  std::uint32_t interval = 0;
  std::int64_t due = 0;
  std::uint64_t order = 0;
};

struct PostedMessage {
  Handle target = kNoWindow;
  std::uint32_t msg = 0;
  std::uintptr_t w = 0;
  std::intptr_t l = 0;
};

struct State {
  std::unordered_map<Handle, Window*> windows;
  Handle nextHandle = 0x100;
  Handle focus = kNoWindow;
  // The dialog whose data exchange runs: its controls' notifications are held back.
  Handle lockedOut = kNoWindow;
  std::uint64_t showSerial = 0;

  std::mutex queueMutex;  // posting is allowed from any thread
  std::deque<PostedMessage> queue;
  std::vector<Handle> paint;
  std::vector<TimerEntry> timers;
  std::uint64_t timerOrder = 0;
  bool refuseTimers = false;

  std::vector<Dialog*> modal;
  int depth = 0;
  int messageBoxDepth = 0;
  std::uint64_t messageBoxCount = 0;
  std::vector<std::pair<int, IdleHandler>> idle;
  int nextIdleToken = 1;

  std::unique_ptr<Driver> driver;
  std::unique_ptr<Transcript> transcript;
  std::unique_ptr<Account> account;
  bool environmentRead = false;

  std::vector<std::shared_ptr<void>> graveyard;
};

State& GetState();

}  // namespace ui::detail
