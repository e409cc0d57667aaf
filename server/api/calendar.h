// Calendar days of the business (Europe/Istanbul) and the periods the
// analytics group them into: days, ISO weeks (Monday first), months and
// seasons (1 August – 31 July).
//
// Istanbul has kept UTC+03:00 all year since September 2016; the server uses
// that fixed offset for "today" and for the start of a day. Pure functions
// except istanbul_today(); all thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ledgora::api {

// A civil day as a count of days since 1970-01-01.
struct Day {
  int64_t serial = 0;

  // Strict YYYY-MM-DD with a real calendar day; nullopt otherwise.
  static std::optional<Day> parse(std::string_view text);
  static Day from_ymd(int year, int month, int day);

  std::string to_string() const;
  int year() const;
  int month() const;
  int day_of_month() const;
  // 0 = Monday … 6 = Sunday.
  int weekday() const;

  Day plus(int64_t days) const { return Day{serial + days}; }
  auto operator<=>(const Day&) const = default;
};

enum class Bucket { kDay, kWeek, kMonth };

std::optional<Bucket> parse_bucket(std::string_view text);
// First day of the bucket holding `day`.
Day bucket_start(Day day, Bucket bucket);
// First day of the next bucket after the one starting at `start`.
Day next_bucket(Day start, Bucket bucket);

// First day of the season holding `day` (1 August on or before it).
Day season_start(Day day);
// "2024/25" for the season starting in 2024.
std::string season_label(Day season_first_day);

// The current day in Istanbul.
Day istanbul_today();
// Milliseconds since the epoch of 00:00 Istanbul time on `day`.
int64_t istanbul_day_start_ms(Day day);
// The Istanbul day holding the instant `ms` (milliseconds since the epoch).
Day istanbul_day_of(int64_t ms);

// ISO-8601 UTC text with milliseconds ("2024-09-30T21:00:00.000Z").
std::string format_instant(int64_t ms);
// Accepts ISO-8601 with "Z" or a ±HH:MM offset, optional fraction.
std::optional<int64_t> parse_instant(std::string_view text);
int64_t now_ms();

}  // namespace ledgora::api
