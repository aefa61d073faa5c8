#pragma once

// Which parameter sheet shows a logger type, and the exports and the
// advanced action that show parameters through it.

#include <cstdint>
#include <memory>

class CallFrame;
class CLoggerParametersSheetDlg;
class CLoggerSession;
struct ConnectionJob;
struct ParameterImage;
namespace ui {
class ImageList;
}  // namespace ui

// 1 when a sheet was shown, 0 for a type without a sheet. The sheet edits
// the session's working image; the image argument is not read.
int DisplayParametersForType(ParameterImage* image, int type, ui::ImageList* imageList, int optionA,
                             int optionB, int showUpload, int showLoadSave, ConnectionJob* job);

// The two data-header exports; each acquires the frame's session only when
// it has a file to show.
int ShowDataHeaderFileParameters(CallFrame& frame, const char* path);
int ShowLastKnownParameters(CallFrame& frame, const char* locationKey);

// Advanced action 4: the job's type's defaults in its sheet, with Upload,
// Load and Save.
void ShowSessionParameters(ui::ImageList* imageList, ConnectionJob* job);

namespace parameter_display {
// How a type's sheet is made.
using SheetFactory = std::unique_ptr<CLoggerParametersSheetDlg> (*)(ConnectionJob* job, std::uint8_t type,
                                                                     ui::ImageList* images, int optionA,
                                                                     int optionB, CLoggerSession& session);
struct SheetRow {
  SheetFactory make;
  bool hideButtons;  // Upload, Load and Save always hidden
};
// The row of a type code; null for a type without a sheet.
const SheetRow* FindSheetRow(int type);
}  // namespace parameter_display
