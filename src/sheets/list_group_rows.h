#pragma once

#include "params/list_group_pages.h"
#include "sheets/type_sheet.h"

// The list group of a sheet: its power-windows and call-times pages over the
// settings copy, refilled after Load.
namespace sheets {

inline constexpr PageAction kReloadPowerWindows =
    Call<CLoggerParametersPowerWindowsDlg, &CLoggerParametersPowerWindowsDlg::FillList>;
inline constexpr PageAction kReloadCallTimes =
    Call<CLoggerParametersCallTimesDlg, &CLoggerParametersCallTimesDlg::Reload>;

// The rows of a list group stored and reloaded power windows first.
template <Slot PowerWindows, Slot CallTimes>
struct ListGroupRows {
  static constexpr Slot kStore[] = {PowerWindows, CallTimes};
  static constexpr RefreshRow kReload[] = {{PowerWindows, kReloadPowerWindows}, {CallTimes, kReloadCallTimes}};
};

}  // namespace sheets
