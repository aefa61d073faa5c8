#pragma once

namespace ui {
class Window;
}

// Word-table numbers of the texts for a port-open code and for an engine
// error code.
int PortOpenErrorText(int code);
int CommsErrorText(int code);

// Error box for a port that could not be opened: the code's text with the
// port name ("COM" and the index + 1) as its one argument.
void ShowPortOpenError(ui::Window* owner, int code, int portIndex);
// 0 without a box for code 0; else the code's text in an error box, then -1.
int ShowCommsError(ui::Window* owner, int code);
