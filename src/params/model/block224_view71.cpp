#include "params/model/block224_view71.h"

#include "store/channel_series_writer.h"

bool CBlock224View71::WriteDownloadedData(const DownloadedSeries& series, int /*c*/, int /*d*/) const {
  const CChannelSeriesWriter writer(0, "Min", "Max", "Avg", "SD");
  DownloadedSeries plain = series;
  plain.firstStamps = {};
  plain.valuesBeforeGap = nullptr;
  plain.gapValues = nullptr;
  return writer.WriteType71Series(plain);
}
