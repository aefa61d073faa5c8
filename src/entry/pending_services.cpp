// PLACEHOLDERS, see pending_services.h. Nothing here does the real work.
#include "entry/pending_services.h"

#include "common/not_built.h"

int DisplayParametersForType(ParameterImage*, int, ui::ImageList*, int, int, int, int, ConnectionJob*) {
  ShowNotBuilt("The parameter sheets are not built yet.");
  return 0;
}

int ShowDataHeaderFileParameters(CallFrame&, const char*) {
  ShowNotBuilt("Showing a data-header file is not built yet.");
  return 0;
}

int ShowLastKnownParameters(CallFrame&, const char*) {
  ShowNotBuilt("Showing the last-known parameters is not built yet.");
  return 0;
}

std::intptr_t RunAdvancedDownload(ui::ImageList*, COfficeNameTable*, CLoggerSession*, ConnectionJob*, char*,
                                  int) {
  ShowNotBuilt("The advanced download is not built yet.");
  return 0;
}

int CSynchroniseHarborixDlg::DoModal() {
  ShowNotBuilt("The synchronisation with the web data service is not built yet.");
  return 2;
}
