#pragma once

#include <cstdint>

struct HostContext;

// What the stand-in siblings were handed by their last caller. The suite's
// modules read the host context and the rights table themselves; ours only
// keep the pointers, so a caller's arguments can be checked.
namespace siblings {

enum class Sibling { LocationSelect, EditTransducer };

struct CallerArguments {
  const HostContext* context = nullptr;
  const std::uint8_t* permissions = nullptr;
  int calls = 0;  // calls since the last ForgetCalls
};

const CallerArguments& LastCall(Sibling which);
void NoteCall(Sibling which, const HostContext* context, const std::uint8_t* permissions);
void ForgetCalls();

}  // namespace siblings
