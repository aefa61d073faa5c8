#include "params/model/channel_scaling.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>

// Transducer records placed by hand at the offsets of the channel record,
// read through the scaling rules.

namespace {

using Record = std::array<std::uint8_t, 90>;

void PutF(Record& r, std::size_t at, float v) {
  std::memcpy(r.data() + at, &v, 4);
}
void PutI(Record& r, std::size_t at, std::int32_t v) {
  std::memcpy(r.data() + at, &v, 4);
}
float GetF(const Record& r, std::size_t at) {
  float v;
  std::memcpy(&v, r.data() + at, 4);
  return v;
}

Record Plain(std::uint8_t kind, float scale, float offset) {
  Record r{};
  r[10] = kind;
  PutF(r, 12, scale);
  PutF(r, 16, offset);
  return r;
}

Record WithCalibration(Record r, float factor, float offset) {
  r[0] = 1;
  PutF(r, 2, factor);
  PutF(r, 6, offset);
  return r;
}

double Value(Record& r, double raw, int volumeUnit = 0) {
  return ComputeChannelValue(ChannelRecordSpan(r), volumeUnit, raw);
}

TEST(ChannelScaling, ThePartsExamples) {
  // Kind 0, scale 0 and offset 5: scale 1 written back, raw 10 reads 15.
  Record k0 = Plain(0, 0.0f, 5.0f);
  EXPECT_DOUBLE_EQ(Value(k0, 10), 15.0);
  EXPECT_EQ(GetF(k0, 12), 1.0f);

  // Kind 2 with its defaults: 10 / (1 / 0.1) = 1.
  Record k2{};
  SetTransducerDefaults(ChannelRecordSpan(k2), 2);
  EXPECT_NEAR(Value(k2, 10), 1.0, 1e-6);
  EXPECT_EQ(GetF(k2, 2), 1.0f);  // a zero calibration factor counts as 1, written back

  // Kind 3, full scale 1600 without a zero point: b = 1, a = -400.
  Record k3{};
  SetTransducerDefaults(ChannelRecordSpan(k3), 3);
  float b = 0, a = 0;
  ComputeTransducerScale(ChannelRecordSpan(k3), 0, b, a);
  EXPECT_FLOAT_EQ(b, 1.0f);
  EXPECT_FLOAT_EQ(a, -400.0f);
  EXPECT_DOUBLE_EQ(Value(k3, 500), 100.0);
}

TEST(ChannelScaling, PipeAndPressureKinds) {
  // The pipe defaults in millimetres.
  Record pipe{};
  SetTransducerDefaults(ChannelRecordSpan(pipe), 1);
  const double b1 = 3.1415926535 / 4 * (100 - (1 - 1 * (0.5 - 1))) * 0.01 * 0.83 * 0.001;
  float b = 0, a = 1;
  ComputeTransducerScale(ChannelRecordSpan(pipe), 0, b, a);
  EXPECT_FLOAT_EQ(b, static_cast<float>(b1));
  EXPECT_EQ(a, 0.0f);
  ComputeTransducerScale(ChannelRecordSpan(pipe), 1, b, a);
  EXPECT_FLOAT_EQ(b, static_cast<float>(b1 * 3.7854));
  ComputeTransducerScale(ChannelRecordSpan(pipe), 2, b, a);
  EXPECT_FLOAT_EQ(b, static_cast<float>(b1 * 4.54609));

  // Inches are converted for the computation only: twice gives the same.
  pipe[12] = 1;
  const double d = 25.4;
  const double inches = d * d * 3.1415926535 * 0.25 * (100 - (1 - (d * 0.5 - d))) * 0.01 * 0.83 * 0.001;
  ComputeTransducerScale(ChannelRecordSpan(pipe), 0, b, a);
  EXPECT_FLOAT_EQ(b, static_cast<float>(inches));
  ComputeTransducerScale(ChannelRecordSpan(pipe), 0, b, a);
  EXPECT_FLOAT_EQ(b, static_cast<float>(inches));
  EXPECT_EQ(GetF(pipe, 14), 1.0f);
  // A zero divisor h becomes 1 in the record.
  PutF(pipe, 34, 0.0f);
  ComputeTransducerScale(ChannelRecordSpan(pipe), 0, b, a);
  EXPECT_EQ(GetF(pipe, 34), 1.0f);

  // Kind 3 with its zero point switched on: v = 1600 - 100.
  Record k3{};
  SetTransducerDefaults(ChannelRecordSpan(k3), 3);
  PutF(k3, 68, 100.0f);
  k3[0] = 0;
  ComputeTransducerScale(ChannelRecordSpan(k3), 0, b, a);
  EXPECT_FLOAT_EQ(b, 1500 * 0.000625f);
  EXPECT_FLOAT_EQ(a, 100 - 1500 * 0.25f);
  EXPECT_EQ(k3[0], 1);  // the calibration flag is set

  // Kind 4: divisor 2000, or 1000 with bit 0 of byte 66.
  Record k4{};
  SetTransducerDefaults(ChannelRecordSpan(k4), 4);
  ComputeTransducerScale(ChannelRecordSpan(k4), 0, b, a);
  EXPECT_FLOAT_EQ(b, 1.0f);
  EXPECT_EQ(a, 0.0f);
  k4[66] = 1;
  PutF(k4, 68, 200.0f);
  ComputeTransducerScale(ChannelRecordSpan(k4), 0, b, a);
  EXPECT_FLOAT_EQ(b, 1.8f);
  EXPECT_FLOAT_EQ(a, 200.0f);

  // A kind above 6.
  Record k9 = Plain(9, 5.0f, 5.0f);
  ComputeTransducerScale(ChannelRecordSpan(k9), 0, b, a);
  EXPECT_EQ(b, 1.0f);
  EXPECT_EQ(a, 0.0f);
}

TEST(ChannelScaling, CalibrationAndCountingKinds) {
  // scale = 1 / b x factor, offset = a - calibration offset / scale.
  Record r = WithCalibration(Plain(2, 0.5f, 1.0f), 4.0f, 2.0f);
  float s = 0, o = 0;
  ComputeChannelScaling(ChannelRecordSpan(r), 0, s, o);
  EXPECT_FLOAT_EQ(s, 8.0f);
  EXPECT_FLOAT_EQ(o, 0.75f);
  EXPECT_DOUBLE_EQ(Value(r, 16), 2.75);

  // Kind 5 keeps the transducer's pair and clears the calibration flag.
  Record k5 = WithCalibration(Plain(5, 2.0f, 0.0f), 4.0f, 2.0f);
  ComputeChannelScaling(ChannelRecordSpan(k5), 0, s, o);
  EXPECT_EQ(s, 2.0f);
  EXPECT_EQ(o, 0.0f);
  EXPECT_EQ(k5[0], 0);
  const double x = 100 * 10000000.0 * 1.2715658e-8;
  EXPECT_DOUBLE_EQ(Value(k5, 100), (10000000.0 - 10000000.0 / (x * x)) * 2.0);
  const double x0 = 10000000.0 * 1.2715658e-8;  // raw 0 takes o, itself 1
  EXPECT_DOUBLE_EQ(Value(k5, 0), (10000000.0 - 10000000.0 / (x0 * x0)) * 2.0);

  Record k6 = Plain(6, 1.0f, 3.0f);
  EXPECT_DOUBLE_EQ(Value(k6, 7), 7 * 10000000.0 * 1.2715658e-8);
  EXPECT_DOUBLE_EQ(Value(k6, 0), 3 * 10000000.0 * 1.2715658e-8);

  EXPECT_FLOAT_EQ(ScaleValue(2, 3, 1), 7.0f);
  EXPECT_FLOAT_EQ(UnscaleValue(7, 3, 1), 2.0f);
}

TEST(ChannelScaling, SignRules) {
  struct Case {
    const char* name;
    std::uint8_t kind;
    std::size_t switchAt;
    std::size_t ruleAt;
    int rule;
    double raw;
    double value;
  };
  const Case cases[] = {
      {"rule 3 turns -2.5 positive", 0, 62, 71, 3, -2.5, 2.5},
      {"rule 2 makes 2.5 zero", 2, 62, 71, 2, 2.5, 0.0},
      {"rule 1 makes a negative value zero", 0, 62, 71, 1, -1.0, 0.0},
      {"rule 1 keeps a positive one", 0, 62, 71, 1, 1.0, 1.0},
      {"rule 4 turns a positive value negative", 0, 62, 71, 4, 1.5, -1.5},
      {"rule 0 leaves it", 0, 62, 71, 0, -1.5, -1.5},
      {"pipe rule from 80/89", 1, 80, 89, 1, -4.0, 0.0},
      {"pressure rule from 58/67", 4, 58, 67, 2, 3.0, 0.0},
      {"switch off: no rule", 0, 999, 71, 1, -1.0, -1.0},
  };
  for (const Case& c : cases) {
    Record r = Plain(c.kind, 1.0f, 0.0f);
    if (c.kind == 1) {
      SetTransducerDefaults(ChannelRecordSpan(r), 1);
      PutF(r, 34, 1.0f);
    }
    if (c.kind == 4) SetTransducerDefaults(ChannelRecordSpan(r), 4);
    if (c.switchAt < 90) PutI(r, c.switchAt, 1);
    r[c.ruleAt] = static_cast<std::uint8_t>(c.rule);
    // The raw value is chosen so that the kind's pair passes it through.
    float s = 0, o = 0;
    Record copy = r;
    ComputeChannelScaling(ChannelRecordSpan(copy), 0, s, o);
    const double raw = (c.raw - o) * s;
    EXPECT_NEAR(Value(r, raw), c.value, 1e-6) << c.name;
  }
}

}  // namespace
