/*
 * Checks a connection job's port against the system settings block. One function compares it with
 * the port last used for the job's connection kind and, if the user agrees, stores it and saves
 * the settings. The other copies that port's modem options into the job.
 */
#include "common/port_choice.h"

#include <cstdint>
#include <span>

#include "common/connection_job.h"
#include "common/system_settings.h"
#include "common/word_text.h"
#include "platform/text.h"
#include "platform/ui/message_box.h"

bool ConfirmPortForConnectionKind(ui::Window* owner, ConnectionJob& job, std::string_view methodText,
                                  std::string_view portText) {
  CSystemSettings* settings = GetSystemSettings();
  // Without settings there is nothing to compare or store, so the dialog goes on.
  if (!settings) return true;
  const std::span<std::uint8_t> block(settings->Bytes(), settings_pos::kBlockSize);
  if (GetLastPortForConnectionKind(block, job.connectionKind) == job.portIndex) return true;
  const std::string question = text::FormatChecked(WordText(1309), methodText) + "\n\n" +
                               text::FormatChecked(WordText(1310), portText);
  const int answer = ui::MessageBox(owner, question, WordText(1308), ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION);
  if (answer == ui::IDCANCEL) return false;
  if (answer == ui::IDYES) {
    SetLastPortForConnectionKind(block, job.connectionKind, static_cast<std::uint8_t>(job.portIndex));
    // Only Yes changes the block and saves it. No, like any other answer except Cancel, returns
    // true with nothing stored.
    settings->SaveCopy(nullptr);
  }
  return true;
}

void TakePortModemRecord(ConnectionJob& job) {
  const CSystemSettings* settings = GetSystemSettings();
  // A port index past the settings' port records leaves the job unchanged.
  if (!settings || job.portIndex >= settings_pos::kPortCount) return;
  const std::uint8_t* modem =
      settings->Bytes() + settings_pos::kPortModem + job.portIndex * settings_pos::kPortModemSize;
  job.pulseDialling = modem[settings_pos::kModemPulse];
  text::CopyText(job.modemInitText, sizeof job.modemInitText,
                 text::FieldText(reinterpret_cast<const char*>(modem + settings_pos::kModemInitText),
                                 settings_pos::kModemInitTextSize));
}
