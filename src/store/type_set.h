#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

// A set of logger type codes written as the tables of rules list them:
// single codes and ranges, {3, 50} or {{12, 15}, 56}.
struct TypeRange {
  constexpr TypeRange(int type) : first(type), last(type) {}  // NOLINT: a single code is a range
  constexpr TypeRange(int from, int to) : first(from), last(to) {}
  int first;
  int last;
};

class TypeSet {
 public:
  constexpr TypeSet(std::initializer_list<TypeRange> ranges) {
    for (const TypeRange& r : ranges)
      for (int t = r.first; t <= r.last; ++t)
        if (t >= 0 && t < 256) words_[t / 64] |= std::uint64_t{1} << (t % 64);
  }
  constexpr bool Has(int type) const {
    return type >= 0 && type < 256 && ((words_[type / 64] >> (type % 64)) & 1) != 0;
  }

 private:
  std::uint64_t words_[4] = {};
};

// The first row whose types hold type, or null: the rows for every other type.
template <typename Row, std::size_t N>
constexpr const Row* FindTypeRow(const Row (&rows)[N], int type) {
  for (const Row& row : rows)
    if (row.types.Has(type)) return &row;
  return nullptr;
}
