/*
 * Base page: construction only passes the template and parent to the dialog.
 */
#include "common/logger_parameters_page.h"

CLoggerParametersPage::CLoggerParametersPage(int templateId, ui::Window* parent)
    : ui::Dialog(templateId, parent) {}

int CLoggerParametersPage::UpdateParameters(int /*checkOnly*/) {
  return 1;
}
