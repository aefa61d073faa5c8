#include "params/model/param_block_view.h"

#include <algorithm>

#include "common/stamp_conversions.h"
#include "common/time_stamp.h"

CParamBlockView::CParamBlockView(std::uint8_t* block) : formatter_(0, 0), block_(block) {}

std::int32_t CParamBlockView::GetStamp(int offset) const {
  return static_cast<std::int32_t>(StampConversions::StampToSeconds(TimeStamp::FromBytes(block_ + offset)));
}

void CParamBlockView::SetStamp(int offset, std::int32_t seconds) {
  TimeStamp stamp;
  StampConversions::SecondsToStamp(seconds, stamp);
  stamp.ToBytes(block_ + offset);
}

std::int32_t CParamBlockView::GetInterval3(int offset) const {
  const std::uint8_t* p = block_ + offset;
  return p[2] * 3600 + p[1] * 60 + p[0];
}

void CParamBlockView::SetInterval3(int offset, std::int32_t seconds) {
  // The hour is one byte: longer intervals stop at 255:59:59.
  const std::int32_t s = std::clamp<std::int32_t>(seconds, 0, 255 * 3600 + 59 * 60 + 59);
  std::uint8_t* p = block_ + offset;
  p[0] = static_cast<std::uint8_t>(s % 60);
  p[1] = static_cast<std::uint8_t>((s % 3600) / 60);
  p[2] = static_cast<std::uint8_t>(s / 3600);
}

void CParamBlockView::SetCurrentStamps(int clockOffset, int startOffset, int stopOffset) {
  TimeStamp clock;
  TimeStamp start;
  TimeStamp stop;
  StampConversions::GetCurrentStamp(clock, &start, &stop);
  clock.ToBytes(block_ + clockOffset);
  start.ToBytes(block_ + startOffset);
  stop.ToBytes(block_ + stopOffset);
}
