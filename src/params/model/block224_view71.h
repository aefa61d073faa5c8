#pragma once

#include <cstdint>

#include "params/model/block224_view.h"

struct DownloadedSeries;

// Type 71's block as the download path sees it: its data go through the
// series writer's type-71 entry, the recording start standing for the first
// value.
class CBlock224View71 : public CBlock224View {
 public:
  explicit CBlock224View71(std::uint8_t* block) : CBlock224View(block) {}
  // A writer of its own (mode 0), no first-value stamps and no gaps; c and d
  // are taken for the family's signature only.
  bool WriteDownloadedData(const DownloadedSeries& series, int c, int d) const;
};
