#pragma once

#include <string>
#include <string_view>

#include "common/units_table.h"
#include "params/model/unit_record.h"

// The unit text files of the site folder, one per volume unit of the host.
class CUnitFiles {
 public:
  // Paths in the settings' site folder (the settings folder when the site
  // folder is not set).
  CUnitFiles();
  // 1 US gallons, 2 imperial gallons, anything else litres.
  const std::string& GetPath(int volumeUnit) const;

 private:
  std::string litres_;
  std::string usGallons_;
  std::string imperialGallons_;
};

// The host's volume unit (settings byte 144); 0 without settings.
int HostVolumeUnit();

// The unit a site chose for a unit code (its "S<code>001.SOR" file) or, for
// codes 0-99, the unit of that number in the unit text file. Both records
// start from their defaults; what the files hold is checked for size and
// names are read within their 30 bytes.
void FindChannelUnit(int code, const std::string& unitTextFile, UnitRecord& unit,
                     UnitExtensionRecord& extension);

// The volume unit meter readings are shown in: the unit the host's volume
// unit list records for unit kind 23, as an entry of the units table (the
// table's first kind-23 entry when the name is not listed).
UnitEntry LoadMeterVolumeUnit();

// The value of a decimal text: a comma stands for the point, trailing zeros
// after the point do not count, and the usual decimal factors come out
// exactly.
double ParseDecimalText(std::string_view text);
// 10 to 10000000 for the factors 0.1 to 1e-7; 1 for any other.
int DecimalFactorToDivisor(float factor);
// value x factor + offset, dividing by the divisor of a decimal factor so
// that it stays exact.
double ScaleByDecimalFactor(double value, float factor, float offset);
