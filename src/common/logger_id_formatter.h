#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Cuts and joins the 8-character logger ids: a filler '_', then the zone part
// (L1 characters) and the location part (L2 characters), '_' where nothing
// else goes. L1 and L2 come from the settings when the formatter is made.
class CLoggerIdFormatter {
 public:
  // The arguments are not used; the lengths come from the settings object of
  // the current call (4 and 3 when there is none).
  explicit CLoggerIdFormatter(int ignoredA = 0, int ignoredB = 0);

  int Part1Length() const { return part1Length_; }
  int Part2Length() const { return part2Length_; }

  // Shorter ids are right-aligned in "________"; both parts come out upper-case.
  void Split(std::string_view id, std::string& part1, std::string& part2) const;
  // '_' + part 1 + part 2, '_'-filled; exactly 8 characters, no terminator.
  void Join(char out[8], std::string_view part1, std::string_view part2) const;
  // The stored form the settings choose: plain, numeric ("0000" + two digits
  // of each part) or short (for L1 = 4).
  void JoinStored(char out[8], std::string_view part1, std::string_view part2) const;
  // Ids kept inside records store characters 1-7 first and character 0 last.
  void SplitStoredId(const std::uint8_t rotated[8], std::string& part1, std::string& part2) const;
  // The number made of the last two characters of each part; 0 when not a number.
  std::uint16_t ParseNumber(std::string_view part1, std::string_view part2) const;
  void SplitNumber(std::uint32_t number, std::string& part1, std::string& part2) const;

  // Whether a location is stored under a zone and location id.
  using LocationLookup = std::function<bool(const std::string& zone, const std::string& location)>;
  // The parts under which the location of an id read from a logger is stored,
  // trying the plain, short and numeric forms. The id is normalised in place.
  void MatchStoredId(char id[8], std::string& part1, std::string& part2,
                     const LocationLookup& found) const;

 private:
  int StoredIdForm() const;
  int part1Length_ = 4;
  int part2Length_ = 3;
};
