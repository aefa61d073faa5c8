/*
 * Turns raw logger readings into channel values from a transducer record. ComputeTransducerScale
 * derives a scale b and offset a by transducer kind, and it writes some fix-ups back into the
 * record. ComputeChannelScaling builds on it by inverting b and applying the record's calibration.
 * ComputeChannelValue calls that and applies the kind's formula and then its sign rule.
 */
#include "params/model/channel_scaling.h"

#include "platform/bytes.h"

using namespace channel_record;

namespace {

float F(const std::uint8_t* r, std::size_t at) {
  return bytes::F32(r + at);
}

// Where each kind keeps its sign-rule switch and rule.
struct SignRule {
  std::size_t switchAt;
  std::size_t ruleAt;
};
// Pipe kind 1 and pressure kinds 3 and 4 keep the rule at their own offsets; every other kind uses
// the plain ones.
SignRule SignRuleOf(std::uint8_t kind) {
  if (kind == 1) return {kPipeMode, kPipeSelector};
  if (kind == 3 || kind == 4) return {kPressureMode, kPressureSelector};
  return {kPlainMode, kPlainSelector};
}

// Rule 1 clamps negatives to 0, 2 clamps positives to 0, 3 takes the magnitude and 4 its negative;
// -2.5 under rule 3 gives 2.5, and unknown rules pass the value through.
double ApplySignRule(double value, int rule) {
  switch (rule) {
    case 1:
      return value < 0 ? 0 : value;
    case 2:
      return value > 0 ? 0 : value;
    case 3:
      return value < 0 ? -value : value;
    case 4:
      return value > 0 ? -value : value;
    default:
      return value;
  }
}

constexpr double kInch = 25.4;
constexpr double kUsGallon = 3.7854;
constexpr double kImperialGallon = 4.54609;
constexpr double kCountScale = 10000000.0;
constexpr double kCountPeriod = 1.2715658e-8;

}  // namespace

float ScaleValue(float a, float b, float c) {
  return a * b + c;
}

float UnscaleValue(float y, float b, float c) {
  return (y - c) / b;
}

void ComputeTransducerScale(ChannelRecordSpan record, int volumeUnit, float& scale, float& offset) {
  std::uint8_t* r = record.data();
  // Zero-point correction needs both the pressure mode word equal to 1 and the zero flag byte
  // equal to 1.
  const bool zeroPoint = bytes::I32(r + kPressureMode) == 1 && r[kPressureZeroFlag] == 1;
  switch (r[kTransducerKind]) {
    case 0:
      // A zero scale is written back as 1 before falling into the shared read, so kind 0 never
      // yields scale 0.
      if (F(r, kScale) == 0.0f) bytes::PutF32(r + kScale, 1.0f);
      [[fallthrough]];
    case 2:
      scale = F(r, kScale);
      offset = F(r, kOffset);
      return;
    case 5:
    case 6:
      // Clearing the calibration flag makes ComputeChannelScaling skip calibration for counter
      // kinds 5 and 6.
      r[kCalibrationFlag] = 0;
      scale = F(r, kScale);
      offset = F(r, kOffset);
      return;
    case 1: {
      double d = F(r, kPipeDiameter);
      double e = F(r, kPipeWall);
      // Converted here only: written back, the conversion would compound.
      if (r[kPipeUnitFlag]) {
        d *= kInch;
        e *= kInch;
      }
      if (F(r, kPipeDivisor) == 0.0f) bytes::PutF32(r + kPipeDivisor, 1.0f);
      const double f = F(r, kPipeCorrectionA);
      const double g = F(r, kPipeCorrectionB);
      const double l = F(r, kPipeCorrectionC);
      const double h = F(r, kPipeDivisor);
      // Pipe area pi*d^2/4 divided by h, times the percentages (100-(f-g*(d/2-e))) and (100-l),
      // times 0.001; d=100, e=0, h=1, f=g=l=0 gives 7.854.
      double b =
          d * d * 3.1415926535 * 0.25 / h * (100 - (f - g * (d * 0.5 - e))) * 0.01 * (100 - l) * 0.01 * 0.001;
      // Only volume units 1 and 2 rescale; any other value leaves the metric result.
      if (volumeUnit == 1) b *= kUsGallon;
      if (volumeUnit == 2) b *= kImperialGallon;
      scale = static_cast<float>(b);
      offset = 0.0f;
      return;
    }
    case 3: {
      r[kCalibrationFlag] = 1;
      float v = F(r, kReference);
      float z = 0.0f;
      if (zeroPoint) {
        z = F(r, kPressureZeroValue);
        v -= z;
      }
      // With v=1600 and no zero point, scale is 1.0 and offset is -400.
      scale = v * 0.000625f;
      offset = z - v * 0.25f;
      return;
    }
    case 4: {
      r[kCalibrationFlag] = 1;
      // Bit 0 of the byte selects divisor 1000, otherwise 2000; a reference of 2000 with the bit
      // clear and no zero point gives scale 1.
      const float divisor = (r[kPressureByte66] & 1) ? 1000.0f : 2000.0f;
      const float z = zeroPoint ? F(r, kPressureZeroValue) : 0.0f;
      scale = (F(r, kReference) - z) / divisor;
      offset = z;
      return;
    }
    default:
      scale = 1.0f;
      offset = 0.0f;
      return;
  }
}

void ComputeChannelScaling(ChannelRecordSpan record, int volumeUnit, float& scale, float& offset) {
  float b = 0.0f;
  float a = 0.0f;
  ComputeTransducerScale(record, volumeUnit, b, a);
  std::uint8_t* r = record.data();
  // Kind 5 gets the transducer pair as it stands, with no inversion and no calibration.
  if (r[kTransducerKind] == 5) {
    scale = b;
    offset = a;
    return;
  }
  // A zero b is taken as 1 so the inversion never divides by zero.
  scale = 1.0f / (b == 0.0f ? 1.0f : b);
  offset = a;
  if (r[kCalibrationFlag] == 1) {
    if (F(r, kCalibrationFactor) == 0.0f) bytes::PutF32(r + kCalibrationFactor, 1.0f);
    scale *= F(r, kCalibrationFactor);
    // The calibration offset is divided by the already calibrated scale, so it applies in the
    // units of the value formula raw / scale + offset.
    offset -= F(r, kCalibrationOffset) / scale;
  }
}

double ComputeChannelValue(ChannelRecordSpan record, int volumeUnit, double raw) {
  float s = 0.0f;
  float o = 0.0f;
  ComputeChannelScaling(record, volumeUnit, s, o);
  const std::uint8_t* r = record.data();
  const std::uint8_t kind = r[kTransducerKind];
  double value;
  if (kind == 5 || kind == 6) {
    // Counter kinds use the offset as a base period, taking 1 when it is zero; a zero raw reading
    // stands in as that base.
    const double base = o == 0.0f ? 1.0 : o;
    const double x = (raw == 0.0 ? base : raw) * kCountScale * kCountPeriod;
    value = kind == 6 ? x : (kCountScale / (base * base) - kCountScale / (x * x)) * s;
  } else {
    value = raw / s + o;
  }
  const SignRule rule = SignRuleOf(kind);
  // The sign rule applies only when the kind's switch word equals 1.
  if (bytes::I32(r + rule.switchAt) != 1) return value;
  return ApplySignRule(value, r[rule.ruleAt]);
}
