#pragma once

#include "store/channel_record.h"

// How a channel's transducer record turns raw logger numbers into values:
// a scale b and offset a by the transducer kind, then the channel's own
// calibration on top.

float ScaleValue(float a, float b, float c);    // a x b + c
float UnscaleValue(float y, float b, float c);  // (y - c) / b

// The transducer's b and a. Fixes the record where a kind needs it (a zero
// scale or pipe divisor becomes 1, the calibration flag follows the kind);
// inch dimensions are converted for the computation only, never in the
// record. volumeUnit: the host's, for pipe flow.
void ComputeTransducerScale(ChannelRecordSpan record, int volumeUnit, float& scale, float& offset);
// The scale and offset a raw value is read with (value = raw / scale +
// offset), calibration included; for kind 5 the transducer's own pair.
void ComputeChannelScaling(ChannelRecordSpan record, int volumeUnit, float& scale, float& offset);
// A raw value of the channel by its record: the kind's formula, then the
// sign rule of the kind.
double ComputeChannelValue(ChannelRecordSpan record, int volumeUnit, double raw);
