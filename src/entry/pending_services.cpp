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

void ShowSessionParameters(ui::ImageList*, ConnectionJob*) {
  ShowNotBuilt("The parameter sheets are not built yet.");
}

