/*
 * Implements the process-wide clock and time-zone slots and the calendar arithmetic behind them.
 * Get, Install and Manual share one function-local clock slot, and Zone, SetZone and ScopedZone
 * share one zone slot, so a test can swap either without touching the C library's state. A
 * TimeZone is one of three kinds: System defers to localtime_r and mktime, Fixed returns one
 * offset, and Rule, built by Posix from a TZ string, finds the year's change points with
 * RuleLocalSeconds and compares against them in OffsetAt. ToLocal, FromLocal and LocalNowAsUtc all
 * go through the current zone.
 */
#include "platform/clock.h"

#include <cctype>
#include <chrono>
#include <ctime>
#include <thread>

namespace platform::clock {

std::int64_t RealClock::TickMs() const {
  using namespace std::chrono;
  // steady_clock never goes back when the wall clock is set, so differences between ticks stay
  // valid.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t RealClock::NowUtc() const {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void RealClock::Sleep(std::int64_t ms) {
  // A zero or negative wait returns at once.
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

namespace {
std::unique_ptr<Clock>& Slot() {
  // A RealClock is in place from the first use.
  static std::unique_ptr<Clock> clock = std::make_unique<RealClock>();
  return clock;
}
TimeZone& ZoneSlot() {
  static TimeZone zone = TimeZone::System();
  return zone;
}
}  // namespace

Clock& Get() { return *Slot(); }

std::unique_ptr<Clock> Install(std::unique_ptr<Clock> clock) {
  // A null clock is replaced by a RealClock, so the slot is never empty and the dereference in Get
  // holds.
  if (!clock) clock = std::make_unique<RealClock>();
  // The caller owns the returned clock; ScopedClock keeps it and installs it again on destruction.
  std::unique_ptr<Clock> previous = std::move(Slot());
  Slot() = std::move(clock);
  return previous;
}

// dynamic_cast gives null for a RealClock or any other kind of clock.
ManualClock* Manual() { return dynamic_cast<ManualClock*>(Slot().get()); }

// Howard Hinnant's civil-date algorithms.
std::int64_t DaysFromCivil(int year, int month, int day) {
  // Years are counted from March so that the leap day falls last. For 1970-01-01 this gives y
  // 1969, era 4, yoe 369, mp 10, doy 306 and doe 135080, and 4*146097 + 135080 - 719468 = 0.
  const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = (month + 9) % 12;
  const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  // Moves day 0 from 1970-01-01 to 0000-03-01, undoing the last step of DaysFromCivil; each era of
  // 146097 days is 400 years.
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = yoe + era * 400;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp counts months from March, so mp 10 and 11 are January and February of the next year, which
  // the year line below corrects.
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2 ? 1 : 0));
}

CivilTime BreakDown(std::int64_t seconds) {
  // Division truncates toward zero, so a negative remainder is folded back: -1 gives days -1 and
  // rest 86399, which is 1969-12-31 23:59:59.
  std::int64_t days = seconds / 86400;
  std::int64_t rest = seconds % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  CivilTime t;
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  // Day 0 was a Thursday, hence the +4 with Sunday as 0.
  const std::int64_t wd = (days + 4) % 7;
  t.weekday = static_cast<int>(wd < 0 ? wd + 7 : wd);
  t.yearDay = static_cast<int>(days - DaysFromCivil(t.year, 1, 1));
  return t;
}

std::int64_t Compose(const CivilTime& t) {
  // weekday, yearDay and isDst are ignored, and the LL constants keep the products in 64 bits.
  return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600LL + t.minute * 60LL + t.second;
}

TimeZone TimeZone::System() {
  TimeZone z;
  z.kind_ = Kind::System;
  return z;
}

TimeZone TimeZone::Fixed(int offsetSeconds) {
  TimeZone z;
  z.kind_ = Kind::Fixed;
  z.stdOffset_ = offsetSeconds;
  z.dstOffset_ = offsetSeconds;
  return z;
}

namespace {

class RuleParser {
 public:
  explicit RuleParser(std::string_view s) : s_(s) {}
  bool AtEnd() const { return i_ >= s_.size(); }
  char Peek() const { return AtEnd() ? '\0' : s_[i_]; }
  bool Eat(char c) {
    if (Peek() != c) return false;
    ++i_;
    return true;
  }
  // A quoted name runs to the closing '>'. An unquoted name needs at least three letters, so "CET"
  // passes and "CE" fails.
  bool Name() {
    if (Eat('<')) {
      while (!AtEnd() && Peek() != '>') ++i_;
      return Eat('>');
    }
    const std::size_t start = i_;
    while (!AtEnd() && std::isalpha(static_cast<unsigned char>(Peek()))) ++i_;
    return i_ - start >= 3;
  }
  // A leading digit is required, and reading stops as soon as the value passes max, so a long run
  // of digits cannot overflow.
  bool Number(int& out, int max) {
    if (!std::isdigit(static_cast<unsigned char>(Peek()))) return false;
    long v = 0;
    while (std::isdigit(static_cast<unsigned char>(Peek()))) {
      v = v * 10 + (s_[i_++] - '0');
      if (v > max) return false;
    }
    out = static_cast<int>(v);
    return true;
  }
  // [+-]hh[:mm[:ss]] as seconds.
  bool Time(int& out, int maxHours) {
    int sign = 1;
    if (Eat('-')) sign = -1;
    else Eat('+');
    int h = 0, m = 0, sec = 0;
    if (!Number(h, maxHours)) return false;
    // Minutes and seconds are optional, but a colon must be followed by digits, so "1:" fails.
    if (Eat(':') && !Number(m, 59)) return false;
    if (Eat(':') && !Number(sec, 59)) return false;
    out = sign * (h * 3600 + m * 60 + sec);
    return true;
  }

 private:
  std::string_view s_;
  std::size_t i_ = 0;
};

}  // namespace

std::optional<TimeZone> TimeZone::Posix(std::string_view rule) {
  RuleParser p(rule);
  TimeZone z;
  z.kind_ = Kind::Rule;
  int west = 0;
  // POSIX offsets count west of UTC, so "CET-1" gives west -3600 and stdOffset_ +3600.
  if (!p.Name() || !p.Time(west, 24)) return std::nullopt;
  z.stdOffset_ = -west;
  z.dstOffset_ = z.stdOffset_;
  // A rule with no summer-time name is a fixed zone.
  if (p.AtEnd()) {
    z.kind_ = Kind::Fixed;
    return z;
  }
  if (!p.Name()) return std::nullopt;
  z.hasDst_ = true;
  // Summer time defaults to one hour ahead of standard time.
  z.dstOffset_ = z.stdOffset_ + 3600;
  // An explicit summer offset is read only when something other than the rules follows the name.
  if (p.Peek() != ',' && !p.AtEnd()) {
    if (!p.Time(west, 24)) return std::nullopt;
    z.dstOffset_ = -west;
  }
  // Without rules, the US rules of POSIX's default apply.
  z.start_ = Rule{'M', 3, 2, 0, 0, 7200};
  z.end_ = Rule{'M', 11, 1, 0, 0, 7200};
  if (p.Eat(',')) {
    // The same parsing runs for start and then for end, and the end rule needs its own comma.
    for (Rule* r : {&z.start_, &z.end_}) {
      if (r == &z.end_ && !p.Eat(',')) return std::nullopt;
      if (p.Eat('M')) {
        r->form = 'M';
        if (!p.Number(r->month, 12) || r->month < 1 || !p.Eat('.') || !p.Number(r->week, 5) ||
            r->week < 1 || !p.Eat('.') || !p.Number(r->weekday, 6))
          return std::nullopt;
      } else if (p.Eat('J')) {
        r->form = 'J';
        // J days run 1-365 and N days 0-365; Number caps both at 365.
        if (!p.Number(r->day, 365) || r->day < 1) return std::nullopt;
      } else {
        r->form = 'N';
        if (!p.Number(r->day, 365)) return std::nullopt;
      }
      // Each change defaults to 02:00 local time, and the time after '/' may reach 167 hours.
      r->timeSeconds = 7200;
      if (p.Eat('/') && !p.Time(r->timeSeconds, 167)) return std::nullopt;
    }
  }
  // Any trailing text rejects the whole rule.
  if (!p.AtEnd()) return std::nullopt;
  return z;
}

bool TimeZone::HasDst() const {
  // A system zone reports the C library's daylight flag rather than hasDst_.
  if (kind_ == Kind::System) {
    std::tm tm{};
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &tm);
    tzset();
    return daylight != 0;
  }
  return hasDst_;
}

// Local wall-clock seconds (as if UTC) at which the rule's change happens.
std::int64_t TimeZone::RuleLocalSeconds(const Rule& r, int year) {
  std::int64_t day = 0;
  // leap matters for J days, which never count February 29, and for the length of February in M
  // rules.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (r.form == 'J') {
    // A J day of 60 or later moves one day in a leap year, so J60 is always March 1.
    day = DaysFromCivil(year, 1, 1) + r.day - 1 + ((leap && r.day >= 60) ? 1 : 0);
  } else if (r.form == 'N') {
    // N days count from 0, so N0 is January 1 and N59 is February 29 in a leap year.
    day = DaysFromCivil(year, 1, 1) + r.day;
  } else {
    const std::int64_t first = DaysFromCivil(year, r.month, 1);
    std::int64_t wd = (first + 4) % 7;
    if (wd < 0) wd += 7;
    // Finds the first wanted weekday in the month, then adds whole weeks; week 5 means the last
    // such weekday, so the loop steps back a week whenever the sum runs past the month's end. For
    // M3.5.0 in a March whose 1st is a Friday (wd 5), the first Sunday is 2 days on, the 3rd, and
    // 28 more gives the 31st, which fits.
    day = first + (r.weekday - wd + 7) % 7 + (r.week - 1) * 7;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int monthDays = kDays[r.month - 1] + ((r.month == 2 && leap) ? 1 : 0);
    while (day >= first + monthDays) day -= 7;
  }
  return day * 86400 + r.timeSeconds;
}

int TimeZone::OffsetAt(std::int64_t utc, bool* dst) const {
  if (dst) *dst = false;
  if (kind_ == Kind::System) {
    const std::time_t t = static_cast<std::time_t>(utc);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return 0;
    if (dst) *dst = tm.tm_isdst > 0;
    return static_cast<int>(tm.tm_gmtoff);
  }
  if (kind_ == Kind::Fixed || !hasDst_) return stdOffset_;
  // The year is taken from standard local time, so a change near New Year is looked up in the
  // local year.
  const int year = BreakDown(utc + stdOffset_).year;
  // Start is given in standard time, end in summer time.
  const std::int64_t start = RuleLocalSeconds(start_, year) - stdOffset_;
  const std::int64_t end = RuleLocalSeconds(end_, year) - dstOffset_;
  // When end comes before start in the year, summer time spans New Year and is everything outside
  // [end, start).
  const bool inDst = start < end ? (utc >= start && utc < end) : !(utc >= end && utc < start);
  if (dst) *dst = inDst;
  return inDst ? dstOffset_ : stdOffset_;
}

std::int64_t TimeZone::ToUtc(const CivilTime& local) const {
  const std::int64_t wall = Compose(local);
  if (kind_ == Kind::System) {
    std::tm tm{};
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    tm.tm_isdst = 0;
    // mktime fills in a time_t for the wall fields; when it returns -1, the wall seconds are
    // returned unchanged.
    const std::time_t t = mktime(&tm);
    if (t != static_cast<std::time_t>(-1)) {
      // mktime with isdst 0 reads the wall time as standard time; redo with
      // the offset actually in force there.
      const int off = OffsetAt(static_cast<std::int64_t>(t));
      return wall - off;
    }
    return wall;
  }
  const std::int64_t asStd = wall - stdOffset_;
  // The standard-time reading is tried first and kept if the offset in force at that instant
  // agrees. In a gap neither reading agrees, and the standard one is returned.
  if (OffsetAt(asStd) == stdOffset_) return asStd;
  const std::int64_t asDst = wall - dstOffset_;
  if (OffsetAt(asDst) == dstOffset_) return asDst;
  return asStd;
}

const TimeZone& Zone() { return ZoneSlot(); }
void SetZone(const TimeZone& zone) { ZoneSlot() = zone; }

// previous_ copies the zone in force, so nested scopes restore in reverse order.
ScopedZone::ScopedZone(const TimeZone& zone) : previous_(Zone()) { SetZone(zone); }
ScopedZone::~ScopedZone() { SetZone(previous_); }

CivilTime ToLocal(std::int64_t utc) {
  bool dst = false;
  const int off = Zone().OffsetAt(utc, &dst);
  CivilTime t = BreakDown(utc + off);
  t.isDst = dst;
  return t;
}

std::int64_t FromLocal(const CivilTime& local) { return Zone().ToUtc(local); }

int UtcOffsetSeconds(std::int64_t utc) { return Zone().OffsetAt(utc); }

// Adds the offset in force now to the UTC seconds, which gives local wall time counted as seconds
// since 1970.
std::int64_t LocalNowAsUtc() {
  const std::int64_t now = NowUtc();
  return now + UtcOffsetSeconds(now);
}

}  // namespace platform::clock
