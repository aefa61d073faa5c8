#pragma once

// What the exports hand their work to, where that work is not built yet.
// Every operation here is a PLACEHOLDER: it shows a box saying that it is not
// built (caption "Error") and gives the result of doing nothing. Each goes
// when the real operation lands; the callers do not change.

#include <cstdint>

class CLoggerSession;
class COfficeNameTable;
class CallFrame;
struct ConnectionJob;
struct ParameterImage;
namespace ui {
class ImageList;
class Window;
}  // namespace ui


// PLACEHOLDER (parameter display dispatcher): 1 when a sheet was shown, 0 for
// a type without a sheet. Gives 0.
int DisplayParametersForType(ParameterImage* image, int type, ui::ImageList* imageList, int optionA,
                             int optionB, int showUpload, int showLoadSave, ConnectionJob* job);

// PLACEHOLDER (parameter display dispatcher): the work of the two data-header
// exports; each acquires the frame's session only when it has a file to show.
// Give 0.
int ShowDataHeaderFileParameters(CallFrame& frame, const char* path);
int ShowLastKnownParameters(CallFrame& frame, const char* locationKey);

// PLACEHOLDER (parameter display dispatcher): advanced action 4, new
// parameters for the job's type in the sheet with Upload, Load and Save.
void ShowSessionParameters(ui::ImageList* imageList, ConnectionJob* job);
