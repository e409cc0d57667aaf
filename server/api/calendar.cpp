/*
 * Converts between day numbers, calendar dates, reporting periods and UTC instants with integer
 * arithmetic alone, without a time zone database. A Day holds just its serial; the accessors work
 * out year, month and day from it on each call, and the period functions build on them. Instants
 * are UTC milliseconds, and the Istanbul offset enters only in istanbul_day_of() and
 * istanbul_day_start_ms().
 */
#include "api/calendar.h"

#include <chrono>
#include <cstdio>

namespace ledgora::api {

namespace {

constexpr int64_t kIstanbulOffsetMs = 3 * 3600 * 1000;
constexpr int64_t kDayMs = 86400 * 1000;

// Howard Hinnant's civil-day algorithms.
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct Ymd {
  int64_t y;
  unsigned m, d;
};

// The inverse of days_from_civil. The month index `mp` counts from March, so 10 and 11 are January
// and February, and the year goes up by one for them.
Ymd civil_from_days(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {y + (m <= 2), m, d};
}

bool all_digits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return !s.empty();
}

// Expects digits only and few enough for an int; callers check with all_digits first.
int to_int(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

// Rounds down where plain division rounds toward zero: one millisecond before the epoch belongs to
// day -1, not day 0.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

std::optional<Day> Day::parse(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  auto ys = text.substr(0, 4), ms = text.substr(5, 2), ds = text.substr(8, 2);
  if (!all_digits(ys) || !all_digits(ms) || !all_digits(ds)) return std::nullopt;
  int y = to_int(ys), m = to_int(ms), d = to_int(ds);
  if (m < 1 || m > 12 || d < 1) return std::nullopt;
  // from_ymd does not refuse an impossible day but runs on into the next month: 2023-02-30 becomes
  // 2023-03-02, which the comparison with the input then catches.
  Day day = from_ymd(y, m, d);
  if (day.month() != m || day.day_of_month() != d) return std::nullopt;  // e.g. 02-30
  return day;
}

Day Day::from_ymd(int year, int month, int day) {
  return Day{days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day))};
}

std::string Day::to_string() const {
  auto c = civil_from_days(serial);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", static_cast<long long>(c.y), c.m, c.d);
  return buf;
}

int Day::year() const { return static_cast<int>(civil_from_days(serial).y); }
int Day::month() const { return static_cast<int>(civil_from_days(serial).m); }
int Day::day_of_month() const { return static_cast<int>(civil_from_days(serial).d); }
// 1970-01-01 was a Thursday (3 when Monday is 0).
int Day::weekday() const { return static_cast<int>(((serial % 7) + 7 + 3) % 7); }

std::optional<Bucket> parse_bucket(std::string_view text) {
  if (text == "day") return Bucket::kDay;
  if (text == "week") return Bucket::kWeek;
  if (text == "month") return Bucket::kMonth;
  return std::nullopt;
}

Day bucket_start(Day day, Bucket bucket) {
  switch (bucket) {
    case Bucket::kDay:
      return day;
    case Bucket::kWeek:
      // Thursday 2024-09-05 has weekday 3 and goes back to Monday 2024-09-02.
      return day.plus(-day.weekday());
    case Bucket::kMonth:
      return Day::from_ymd(day.year(), day.month(), 1);
  }
  return day;
}

// `start` must be the first day of its bucket; for months any other day gives the same result, but
// a week would begin off Monday.
Day next_bucket(Day start, Bucket bucket) {
  switch (bucket) {
    case Bucket::kDay:
      return start.plus(1);
    case Bucket::kWeek:
      return start.plus(7);
    case Bucket::kMonth:
      return start.month() == 12 ? Day::from_ymd(start.year() + 1, 1, 1)
                                 : Day::from_ymd(start.year(), start.month() + 1, 1);
  }
  return start.plus(1);
}

Day season_start(Day day) {
  // January to July belong to the season that began the year before: 2025-03-10 gives 2024-08-01.
  int y = day.month() >= 8 ? day.year() : day.year() - 1;
  return Day::from_ymd(y, 8, 1);
}

std::string season_label(Day first) {
  char buf[16];
  // The remainder keeps two digits across a century: 2099 gives "2099/00".
  std::snprintf(buf, sizeof buf, "%d/%02d", first.year(), (first.year() + 1) % 100);
  return buf;
}

int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

Day istanbul_day_of(int64_t ms) { return Day{floor_div(ms + kIstanbulOffsetMs, kDayMs)}; }

Day istanbul_today() { return istanbul_day_of(now_ms()); }

// Istanbul midnight is 21:00 UTC on the previous day, hence the subtraction.
int64_t istanbul_day_start_ms(Day day) { return day.serial * kDayMs - kIstanbulOffsetMs; }

std::string format_instant(int64_t ms) {
  // Rounding down keeps `rest` between 0 and one day, so times before 1970 print without negative
  // parts.
  Day day{floor_div(ms, kDayMs)};
  int64_t rest = ms - day.serial * kDayMs;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%sT%02lld:%02lld:%02lld.%03lldZ", day.to_string().c_str(),
                static_cast<long long>(rest / 3600000), static_cast<long long>(rest / 60000 % 60),
                static_cast<long long>(rest / 1000 % 60), static_cast<long long>(rest % 1000));
  return buf;
}

// The shortest accepted text, such as 2024-09-30T21:00Z, has 17 characters. A zone is required,
// and whatever follows the time must be exactly that zone, so trailing text is refused.
std::optional<int64_t> parse_instant(std::string_view text) {
  // YYYY-MM-DDTHH:MM[:SS[.fff…]](Z|±HH:MM)
  if (text.size() < 17 || (text[10] != 'T' && text[10] != 't')) return std::nullopt;
  auto day = Day::parse(text.substr(0, 10));
  if (!day) return std::nullopt;
  std::string_view rest = text.substr(11);
  auto two = [&](size_t at) -> std::optional<int> {
    if (rest.size() < at + 2 || !all_digits(rest.substr(at, 2))) return std::nullopt;
    return to_int(rest.substr(at, 2));
  };
  auto hh = two(0), mi = two(3);
  if (!hh || !mi || rest[2] != ':' || *hh > 23 || *mi > 59) return std::nullopt;
  size_t pos = 5;
  int ss = 0, millis = 0;
  if (pos < rest.size() && rest[pos] == ':') {
    auto s = two(pos + 1);
    // A leap second written as 60 is refused too.
    if (!s || *s > 59) return std::nullopt;
    ss = *s;
    pos += 3;
    if (pos < rest.size() && rest[pos] == '.') {
      size_t start = ++pos;
      while (pos < rest.size() && rest[pos] >= '0' && rest[pos] <= '9') ++pos;
      if (pos == start) return std::nullopt;
      std::string frac(rest.substr(start, pos - start));
      // Pads or cuts to three digits: ".5" becomes 500 ms and ".1239" becomes 123, without
      // rounding.
      frac.resize(3, '0');
      millis = to_int(frac.substr(0, 3));
    }
  }
  int64_t offset_ms = 0;
  std::string_view zone = rest.substr(pos);
  if (zone == "Z" || zone == "z") {
    offset_ms = 0;
  } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':' &&
             all_digits(zone.substr(1, 2)) && all_digits(zone.substr(4, 2))) {
    offset_ms = (to_int(zone.substr(1, 2)) * 60 + to_int(zone.substr(4, 2))) * 60000LL;
    if (zone[0] == '-') offset_ms = -offset_ms;
  } else {
    return std::nullopt;
  }
  // The offset is subtracted to reach UTC: 00:00+03:00 is 21:00Z on the day before.
  return day->serial * kDayMs + ((*hh * 60 + *mi) * 60 + ss) * 1000LL + millis - offset_ms;
}

}  // namespace ledgora::api
