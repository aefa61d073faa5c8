// PLACEHOLDERS, see pending_services.h. Nothing here does the real work.
#include "entry/pending_services.h"

#include <string>

#include "platform/text.h"
#include "platform/ui/message_box.h"

void ShowNotBuilt(const char* what) {
  ui::MessageBox(static_cast<ui::Window*>(nullptr), text::Format("%s is not built yet.", what), "Error",
                 ui::MB_OK | ui::MB_ICONERROR);
}

int DisplayParametersForType(ParameterImage*, int, ui::ImageList*, int, int, int, int, ConnectionJob*) {
  ShowNotBuilt("DisplayParametersForType");
  return 0;
}

int ShowDataHeaderFileParameters(CallFrame&, const char*) {
  ShowNotBuilt("Showing a data-header file");
  return 0;
}

int ShowLastKnownParameters(CallFrame&, const char*) {
  ShowNotBuilt("Showing the last-known parameters");
  return 0;
}

std::intptr_t RunAdvancedDownload(ui::ImageList*, COfficeNameTable*, CLoggerSession*, ConnectionJob*, char*,
                                  int) {
  ShowNotBuilt("RunAdvancedDownload");
  return 0;
}

int CUploadToFTPDlg::DoModal() {
  ShowNotBuilt("CUploadToFTPDlg");
  return 2;
}

int CSynchroniseHarborixDlg::DoModal() {
  ShowNotBuilt("CSynchroniseHarborixDlg");
  return 2;
}
