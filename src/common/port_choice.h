#pragma once

#include <string_view>

struct ConnectionJob;
namespace ui {
class Window;
}

// What the connection dialogs do with the port of a job on OK.

// When the job's port is not the one last used for its connection kind, asks
// (texts 1308-1310 with the method and port shown) whether to remember it:
// Yes stores it and writes the settings, No goes on, Cancel gives false.
bool ConfirmPortForConnectionKind(ui::Window* owner, ConnectionJob& job, std::string_view methodText,
                                  std::string_view portText);
// The job takes the modem option byte and command text of its port's modem
// record.
void TakePortModemRecord(ConnectionJob& job);
