#pragma once

#include "common/logger_id_formatter.h"
#include "common/record_file.h"
#include "common/stamp_conversions.h"
#include "common/text_conversions.h"

// The small helper object that code all over the library makes on the stack:
// the id formatter (lengths read from the settings when it is made), the
// stamp conversions, the record-file operations and the line-break helpers.
// It has no data of its own.
class CLoggerUtility : public CLoggerIdFormatter,
                       public StampConversions,
                       public CRecordFile,
                       public TextConversions {
 public:
  CLoggerUtility() : CLoggerIdFormatter(0, 0) {}
  ~CLoggerUtility() override = default;
};
