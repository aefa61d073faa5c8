#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/ui_types.h"

// The thread's message machinery: the posted-message queue, window timers,
// the stack of running modal dialogs, callback depth and deferred deletion.
namespace ui {

class Dialog;
class Window;

// Dispatches every posted message, paint and due timer, then gives the
// driver one chance to act (user input arrives wherever messages are pumped).
// Returns whether anything was dispatched.
bool PumpMessages();
// Runs the idle handlers until none reports more work (at most 100 rounds).
void RunIdleProcessing();
// An idle handler gets the round number and returns true while it has more work.
using IdleHandler = std::function<bool(int round)>;
int AddIdleHandler(IdleHandler handler);
void RemoveIdleHandler(int token);

// The modal dialog that waits for input (the innermost running modal loop).
Dialog* ActiveDialog();
// Every running modal dialog, outermost first.
std::vector<Dialog*> ModalStack();

// Tick count at which the next timer is due, or -1 when none runs.
std::int64_t NextTimerDue();
// Number of timers running (all windows).
int TimerCount();

// Objects deleted once the outermost callback (or modal loop) has returned.
void DeleteLater(std::shared_ptr<void> object);
template <class T>
void DeleteLater(std::unique_ptr<T> object) {
  DeleteLater(std::shared_ptr<void>(std::move(object)));
}
// Depth of message handlers running (0 outside any callback).
int CallbackDepth();

// Counts a callback for the life of the object; the graveyard empties when the
// outermost one ends.
class CallbackScope {
 public:
  CallbackScope();
  ~CallbackScope();
  CallbackScope(const CallbackScope&) = delete;
  CallbackScope& operator=(const CallbackScope&) = delete;
};

namespace testing {
// Makes SetTimer refuse every timer while set (the platform's timer shortage).
void RefuseTimers(bool refuse);
// Drops posted messages, timers and the graveyard (between tests).
void ResetMessageState();
}  // namespace testing

namespace detail {
// Used by Window and Dialog.
void Post(Handle target, std::uint32_t msg, std::uintptr_t w, std::intptr_t l);
bool SetTimer(Handle target, std::uintptr_t id, std::uint32_t elapseMs);
bool KillTimer(Handle target, std::uintptr_t id);
void KillTimers(Handle target);
void DropMessages(Handle target);
void PushModal(Dialog* dialog);
void PopModal(Dialog* dialog);
// One step of a modal loop: posted message, paint, due timer. False when idle.
bool DispatchOne();
void FlushGraveyard();
int MessageBoxDepth();
void EnterMessageBox();
void LeaveMessageBox();
}  // namespace detail

}  // namespace ui
