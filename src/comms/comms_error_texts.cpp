/*
 * Maps port-open and engine error codes to word-table text numbers and shows those texts in error
 * boxes. Codes missing from a table fall back to one catch-all text per table. ShowPortOpenError
 * adds the port's name, and ShowCommsError shows nothing for code 0.
 */
#include "comms/comms_error_texts.h"

#include <string>

#include "common/control_utils.h"
#include "common/word_text.h"
#include "platform/text.h"

namespace {

struct CodeText {
  int code;
  int text;
};

// The search is linear, so the first entry matching the code wins.
constexpr CodeText kPortOpenTexts[] = {
    {-2, 560}, {-3, 561}, {-4, 562},  {-5, 552},  {-6, 553},  {-7, 554},
    {-8, 555}, {-9, 556}, {-10, 557}, {-11, 558}, {-12, 559},
};

constexpr CodeText kCommsTexts[] = {
    {1, 564},  {2, 565},  {3, 566},  {4, 567},  {5, 568},  {6, 569},  {7, 570},  {8, 571},  {9, 761},
    {10, 572}, {11, 573}, {12, 574}, {13, 575}, {15, 576}, {16, 760}, {17, 767}, {18, 768},
};

}  // namespace

int PortOpenErrorText(int code) {
  for (const auto& e : kPortOpenTexts)
    if (e.code == code) return e.text;
  // Any code not listed, 0 included, gets this catch-all text.
  return 563;
}

int CommsErrorText(int code) {
  for (const auto& e : kCommsTexts)
    if (e.code == code) return e.text;
  return 577;
}

void ShowPortOpenError(ui::Window* owner, int code, int portIndex) {
  // Port indexes count from 0, so index 0 is shown as "COM1".
  const std::string port = text::Format("COM%d", portIndex + 1);
  ShowErrorBox(owner, WordText(PortOpenErrorText(code)), port.c_str());
}

int ShowCommsError(ui::Window* owner, int code) {
  if (code == 0) return 0;
  ShowErrorBox(owner, WordText(CommsErrorText(code)));
  return -1;
}
