/*
 * Keeps the thread's UI message machinery in one lazily created State: a mutex-guarded queue of
 * posted messages, a paint list, window timers, the modal dialog stack, idle handlers, callback
 * depth and a graveyard of objects whose deletion waits. DispatchOne takes one unit of work in a
 * fixed order (posted message, then paint, then the earliest due timer), and PumpMessages repeats
 * it inside a CallbackScope before giving the driver a turn on the active dialog. The graveyard
 * only empties when the callback depth returns to zero, so an object released inside a handler
 * outlives that handler. The testing functions refuse timers or clear the queues between tests.
 */
#include "platform/ui/message_loop.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/ui/dialog.h"
#include "platform/ui/ui_state.h"

namespace ui {

namespace detail {

namespace {
State* g_state = nullptr;
}  // namespace

State& GetState() {
  // The function-local static is initialized once, on first use, and the same pointer is stored in
  // g_state so FreeState can delete it.
  static State* const state = g_state = new State;  // outlives every static object, see ui_state.h
  return *state;
}

// A host that unloads the library must not keep the state behind. The low
// priority runs this after every static destructor of the module, at unload
// and at exit alike, so windows held by static objects still find the state.
__attribute__((destructor(101))) static void FreeState() {
  delete g_state;
  g_state = nullptr;
}

namespace {

// The platform never ran a timer faster than this.
constexpr std::uint32_t kMinimumIntervalMs = 10;

}  // namespace

void Post(Handle target, std::uint32_t msg, std::uintptr_t w, std::intptr_t l) {
  auto& state = GetState();
  std::lock_guard<std::mutex> lock(state.queueMutex);
  state.queue.push_back(PostedMessage{target, msg, w, l});
}

bool SetTimer(Handle target, std::uintptr_t id, std::uint32_t elapseMs) {
  auto& state = GetState();
  // A refused timer returns false and leaves every running timer as it was.
  if (state.refuseTimers) return false;
  // Example: SetTimer(h, 1, 0) runs every 10 ms, and its first firing is due at TickMs() + 10.
  const std::uint32_t interval = std::max(elapseMs, kMinimumIntervalMs);
  const std::int64_t due = platform::clock::TickMs() + interval;
  // Setting a (target, id) pair that already runs restarts it with the new interval and keeps its
  // old order, so each pair has at most one entry.
  for (auto& t : state.timers) {
    if (t.target == target && t.id == id) {
      t.interval = interval;
      t.due = due;
      return true;
    }
  }
  // order breaks ties between timers due at the same tick; the earlier created one fires first.
  state.timers.push_back(TimerEntry{target, id, interval, due, state.timerOrder++});
  return true;
}

bool KillTimer(Handle target, std::uintptr_t id) {
  auto& timers = GetState().timers;
  const auto before = timers.size();
  timers.erase(std::remove_if(timers.begin(), timers.end(),
                              [&](const TimerEntry& t) { return t.target == target && t.id == id; }),
               timers.end());
  // False when no timer had that target and id.
  return timers.size() != before;
}

void KillTimers(Handle target) {
  auto& timers = GetState().timers;
  timers.erase(
      std::remove_if(timers.begin(), timers.end(), [&](const TimerEntry& t) { return t.target == target; }),
      timers.end());
}

void DropMessages(Handle target) {
  auto& state = GetState();
  {
    // Only the queue is locked, because Post takes the same mutex; the paint list is used without
    // it.
    std::lock_guard<std::mutex> lock(state.queueMutex);
    state.queue.erase(std::remove_if(state.queue.begin(), state.queue.end(),
                                     [&](const PostedMessage& m) { return m.target == target; }),
                      state.queue.end());
  }
  state.paint.erase(std::remove(state.paint.begin(), state.paint.end(), target), state.paint.end());
}

void PushModal(Dialog* dialog) {
  GetState().modal.push_back(dialog);
}

// Every occurrence of the dialog is removed, not only the top one, so a dialog that ends out of
// order leaves the others stacked as they were.
void PopModal(Dialog* dialog) {
  auto& modal = GetState().modal;
  modal.erase(std::remove(modal.begin(), modal.end(), dialog), modal.end());
}

bool DispatchOne() {
  auto& state = GetState();
  // Posted messages first.
  for (;;) {
    PostedMessage m;
    {
      // The message is copied under the lock and the lock is released before SendMessage, so a
      // handler can call Post without blocking on this non-recursive mutex.
      std::lock_guard<std::mutex> lock(state.queueMutex);
      if (state.queue.empty()) break;
      m = state.queue.front();
      state.queue.pop_front();
    }
    // A message whose target no longer resolves to a window is dropped and the loop tries the next
    // one.
    if (Window* w = Window::FromHandle(m.target)) {
      w->SendMessage(m.msg, m.w, m.l);
      return true;
    }
  }
  // Then paints.
  while (!state.paint.empty()) {
    const Handle h = state.paint.front();
    state.paint.erase(state.paint.begin());
    // A paint entry is dropped without painting when its window is gone or no longer needs a
    // paint.
    if (Window* w = Window::FromHandle(h); w && w->NeedsPaint()) {
      w->SendMessage(WM_PAINT, 0, 0);
      return true;
    }
  }
  // Then the earliest due timer; an overdue timer fires once, not once per
  // missed interval.
  const std::int64_t now = platform::clock::TickMs();
  const TimerEntry* next = nullptr;
  for (const auto& t : state.timers) {
    // Only due timers count; the earliest due wins, then the lower order. Example: at now 120,
    // timers due 100 (order 5), 100 (order 2) and 130 give the one due 100 with order 2.
    if (t.due <= now && (!next || t.due < next->due || (t.due == next->due && t.order < next->order))) {
      next = &t;
    }
  }
  if (!next) return false;
  // Target and id are copied because the WM_TIMER handler may set or kill timers and reallocate
  // the vector that next points into.
  const Handle target = next->target;
  const std::uintptr_t id = next->id;
  for (auto& t : state.timers) {
    // The next due time counts from now, not from the old due time: a 10 ms timer due at 100 that
    // fires at 135 next falls due at 145.
    if (t.target == target && t.id == id) t.due = now + t.interval;
  }
  // The timer is rescheduled before the handler runs, so a handler that kills or resets it has the
  // last word; a timer whose window is gone still counts as dispatched.
  if (Window* w = Window::FromHandle(target)) w->SendMessage(WM_TIMER, id, 0);
  return true;
}

void FlushGraveyard() {
  auto& state = GetState();
  // Deleting may queue more (children of the dead).
  while (state.depth == 0 && !state.graveyard.empty()) {
    std::vector<std::shared_ptr<void>> dead;
    // Swapping first lets objects queued during the destruction land in a fresh graveyard instead
    // of the vector being cleared.
    dead.swap(state.graveyard);
    dead.clear();
  }
}

int MessageBoxDepth() {
  return GetState().messageBoxDepth;
}

void EnterMessageBox() {
  auto& state = GetState();
  ++state.messageBoxDepth;
  // messageBoxDepth follows nesting, while messageBoxCount only grows, counting every box entered.
  ++state.messageBoxCount;
}

void LeaveMessageBox() {
  --GetState().messageBoxDepth;
}

}  // namespace detail

using detail::GetState;

CallbackScope::CallbackScope() {
  ++GetState().depth;
}

CallbackScope::~CallbackScope() {
  auto& state = GetState();
  // Only the outermost scope flushes the graveyard.
  if (--state.depth == 0) detail::FlushGraveyard();
}

int CallbackDepth() {
  return GetState().depth;
}

void DeleteLater(std::shared_ptr<void> object) {
  // A null object is ignored.
  if (object) GetState().graveyard.push_back(std::move(object));
}

bool PumpMessages() {
  bool any = false;
  {
    CallbackScope scope;
    // Bounded: a fast timer on the real clock could otherwise keep us here.
    for (int i = 0; i < 10000 && detail::DispatchOne(); ++i) any = true;
    // The driver acts only while a modal dialog waits for input and no message box is open.
    if (Dialog* active = ActiveDialog(); active && detail::MessageBoxDepth() == 0) {
      InputContext context;
      context.idle = false;
      context.nextTimerDue = NextTimerDue();
      if (CurrentDriver().Input(*active, context) == InputResult::Acted) any = true;
    }
  }
  return any;
}

int AddIdleHandler(IdleHandler handler) {
  auto& state = GetState();
  const int token = state.nextIdleToken++;
  state.idle.emplace_back(token, std::move(handler));
  return token;
}

void RemoveIdleHandler(int token) {
  auto& idle = GetState().idle;
  idle.erase(std::remove_if(idle.begin(), idle.end(), [&](const auto& p) { return p.first == token; }),
             idle.end());
}

void RunIdleProcessing() {
  CallbackScope scope;
  // The cap of 100 rounds ends idle processing even if a handler keeps reporting more work.
  for (int round = 0; round < 100; ++round) {
    // A handler may remove itself; work on a copy.
    const auto handlers = GetState().idle;
    bool more = false;
    for (const auto& [token, handler] : handlers) {
      // An empty handler is skipped; every handler runs each round, even after another has
      // reported more work.
      if (handler && handler(round)) more = true;
    }
    if (!more) break;
  }
}

Dialog* ActiveDialog() {
  auto& modal = GetState().modal;
  return modal.empty() ? nullptr : modal.back();
}

std::vector<Dialog*> ModalStack() {
  return GetState().modal;
}

std::int64_t NextTimerDue() {
  std::int64_t next = -1;
  for (const auto& t : GetState().timers) {
    // Example: timers due 300 and 250 give 250; no timers leave -1.
    if (next < 0 || t.due < next) next = t.due;
  }
  return next;
}

int TimerCount() {
  return static_cast<int>(GetState().timers.size());
}

namespace testing {

void RefuseTimers(bool refuse) {
  GetState().refuseTimers = refuse;
}

void ResetMessageState() {
  auto& state = GetState();
  {
    std::lock_guard<std::mutex> lock(state.queueMutex);
    state.queue.clear();
  }
  state.paint.clear();
  state.timers.clear();
  state.refuseTimers = false;
  state.idle.clear();
  // Objects are freed only outside any callback; the modal stack and message box depth are not
  // reset.
  if (state.depth == 0) detail::FlushGraveyard();
}

}  // namespace testing

}  // namespace ui
