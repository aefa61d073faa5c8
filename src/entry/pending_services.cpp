// PLACEHOLDERS, see pending_services.h. Nothing here does the real work.
#include "entry/pending_services.h"

#include "common/not_built.h"

int CSynchroniseHarborixDlg::DoModal() {
  ShowNotBuilt("The synchronisation with the web data service is not built yet.");
  return 2;
}
