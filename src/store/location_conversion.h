#pragma once

#include <cstdint>
#include <span>

#include "store/location_record.h"

// Records written by older stores are shorter; each layout is turned into
// the next one in turn until the current 12476-byte layout is reached.
// An unknown version code gives the default location; the current one
// leaves the record untouched.
void ConvertLocationRecord(std::span<const std::uint8_t> source, std::int32_t versionCode,
                           LocationRecord& record, const StoreEnvironment& env);
void ConvertLocationRecord(std::span<const std::uint8_t> source, std::int32_t versionCode,
                           LocationRecord& record);

// Defaults of the older layouts: the fields the layout shares with the
// current one hold the values of a new location, except where an older
// version's own default differed.
void InitLocationLayout120(std::span<std::uint8_t> layout,
                           const StoreEnvironment& env);  // 1810 or 1820 bytes
void InitLocationLayout210(std::span<std::uint8_t> layout, const StoreEnvironment& env);
void InitLocationLayout220(std::span<std::uint8_t> layout, const StoreEnvironment& env);
void InitLocationLayout230(std::span<std::uint8_t> layout, const StoreEnvironment& env);
void InitLocationLayout240(std::span<std::uint8_t> layout, const StoreEnvironment& env);
void InitLocationLayout250(std::span<std::uint8_t> layout, const StoreEnvironment& env);
void InitLocationLayout300(std::span<std::uint8_t> layout, const StoreEnvironment& env);
