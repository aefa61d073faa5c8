#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// One process-wide clock: tick counts, "now", sleeping and local time all go
// through it, so that tests can run tick-driven code at once and pin the time
// zone without touching the C library's global time zone (the host shares
// the process).
namespace platform::clock {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds of a monotonic counter (the tick count).
  virtual std::int64_t TickMs() const = 0;
  // Seconds since 1970-01-01 00:00 UTC.
  virtual std::int64_t NowUtc() const = 0;
  // Blocks for ms milliseconds; a manual clock advances instead.
  virtual void Sleep(std::int64_t ms) = 0;
  virtual bool IsManual() const { return false; }
};

class RealClock final : public Clock {
 public:
  std::int64_t TickMs() const override;
  std::int64_t NowUtc() const override;
  void Sleep(std::int64_t ms) override;
};

// A clock that moves only when told to (or when code sleeps on it).
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::int64_t startUtc = 1700000000, std::int64_t startTickMs = 1000)
      : baseUtc_(startUtc), tickMs_(startTickMs), startTickMs_(startTickMs) {}
  std::int64_t TickMs() const override { return tickMs_; }
  std::int64_t NowUtc() const override { return baseUtc_ + (tickMs_ - startTickMs_) / 1000; }
  void Sleep(std::int64_t ms) override { Advance(ms); }
  bool IsManual() const override { return true; }

  void Advance(std::int64_t ms) {
    if (ms > 0) tickMs_ += ms;
  }
  void AdvanceTo(std::int64_t tickMs) {
    if (tickMs > tickMs_) tickMs_ = tickMs;
  }
  // Moves "now" without moving the tick count.
  void SetUtc(std::int64_t utc) { baseUtc_ = utc - (tickMs_ - startTickMs_) / 1000; }

 private:
  std::int64_t baseUtc_;
  std::int64_t tickMs_;
  std::int64_t startTickMs_;
};

Clock& Get();
// Installs a clock for the whole process; returns the one it replaces.
std::unique_ptr<Clock> Install(std::unique_ptr<Clock> clock);
// The installed clock when it is a ManualClock, else null.
ManualClock* Manual();

// Installs a clock for the life of the object (tests).
class ScopedClock {
 public:
  explicit ScopedClock(std::unique_ptr<Clock> clock) : previous_(Install(std::move(clock))) {}
  ~ScopedClock() { Install(std::move(previous_)); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  std::unique_ptr<Clock> previous_;
};

// Broken-down civil time.
struct CivilTime {
  int year = 1970;
  int month = 1;  // 1-12
  int day = 1;    // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int weekday = 4;  // 0 = Sunday
  int yearDay = 0;  // 0-365
  bool isDst = false;
};

// Civil calendar arithmetic (proleptic Gregorian), exact for any int64 day.
std::int64_t DaysFromCivil(int year, int month, int day);
void CivilFromDays(std::int64_t days, int& year, int& month, int& day);
// Breaks seconds since 1970 down as UTC, and composes them back.
CivilTime BreakDown(std::int64_t seconds);
std::int64_t Compose(const CivilTime& t);

// A time zone: the system's (TZ), a fixed offset, or a POSIX TZ rule such as
// "CET-1CEST,M3.5.0,M10.5.0/3".
class TimeZone {
 public:
  static TimeZone System();
  static TimeZone Fixed(int offsetSeconds);
  static std::optional<TimeZone> Posix(std::string_view rule);

  // Seconds east of UTC in force at utc; dst tells whether summer time applies.
  int OffsetAt(std::int64_t utc, bool* dst = nullptr) const;
  // The UTC instant of a local wall-clock time; in a gap or an overlap the
  // standard-time reading wins.
  std::int64_t ToUtc(const CivilTime& local) const;
  bool IsSystem() const { return kind_ == Kind::System; }
  bool HasDst() const;
  int StandardOffset() const { return stdOffset_; }

 private:
  enum class Kind { System, Fixed, Rule };
  struct Rule {
    char form = 'M';  // 'M' (month.week.day), 'J' (1-365, no leap day), 'N' (0-365)
    int month = 0, week = 0, weekday = 0, day = 0;
    int timeSeconds = 7200;
  };
  static std::int64_t RuleLocalSeconds(const Rule& r, int year);
  Kind kind_ = Kind::Fixed;
  int stdOffset_ = 0;
  int dstOffset_ = 0;
  bool hasDst_ = false;
  Rule start_, end_;
};

// The zone in force for the process (the system's unless overridden).
const TimeZone& Zone();
void SetZone(const TimeZone& zone);

// Overrides the zone for the life of the object.
class ScopedZone {
 public:
  explicit ScopedZone(const TimeZone& zone);
  ~ScopedZone();
  ScopedZone(const ScopedZone&) = delete;
  ScopedZone& operator=(const ScopedZone&) = delete;

 private:
  TimeZone previous_;
};

// Local conversions through the current zone.
CivilTime ToLocal(std::int64_t utc);
std::int64_t FromLocal(const CivilTime& local);
int UtcOffsetSeconds(std::int64_t utc);
// "Now" as the local wall-clock time counted as if it were UTC: the time base
// of the stored records.
std::int64_t LocalNowAsUtc();

// Shorthands for the installed clock.
inline std::int64_t TickMs() { return Get().TickMs(); }
inline std::int64_t NowUtc() { return Get().NowUtc(); }
inline void Sleep(std::int64_t ms) { Get().Sleep(ms); }

}  // namespace platform::clock
