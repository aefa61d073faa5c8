/*
 * Formats the PC clock's current time as zero-padded hours, minutes and seconds, and puts it in a
 * new top list row as that row's first column.
 */
#include "operations/operation_rows.h"

#include "common/system_settings.h"
#include "common/time_stamp.h"
#include "platform/text.h"
#include "platform/ui/list_view.h"

std::string NowTimeText() {
  TimeStamp now;
  CSystemSettings::GetNowStamp(&now, 0);
  return text::Format("%02d:%02d:%02d", now.hour, now.minute, now.second);
}

int InsertTimeRow(ui::ListView& list) {
  return list.InsertItem(0, NowTimeText());
}
