/*
 * Checks the calendar functions on dates picked at their edges. Text is parsed into a day, the day
 * is cut to a week, month or season start, and the result is compared as text again. The last two
 * tests cross between Istanbul days and UTC milliseconds in both directions.
 */
#include "api/calendar.h"

#include <gtest/gtest.h>

namespace ledgora::api {
namespace {

TEST(Calendar, ParsesOnlyRealDays) {
  EXPECT_EQ(Day::parse("2024-02-29")->to_string(), "2024-02-29");
  // Broken in turn: no leap day in 2023, months 13 and 00, a one-digit month, missing hyphens, a
  // trailing time, letters, and nothing at all.
  for (const char* bad : {"2023-02-29", "2024-13-01", "2024-00-10", "2024-1-01", "20240101",
                          "2024-01-01T00:00", "abcd-ef-gh", ""}) {
    EXPECT_FALSE(Day::parse(bad).has_value()) << bad;
  }
}

TEST(Calendar, WeeksStartOnMonday) {
  // 2026-12-16 is a Wednesday; its week starts Monday 14th; a Monday is its own start;
  // a Sunday belongs to the week before.
  EXPECT_EQ(bucket_start(*Day::parse("2026-12-16"), Bucket::kWeek).to_string(), "2026-12-14");
  EXPECT_EQ(bucket_start(*Day::parse("2026-12-14"), Bucket::kWeek).to_string(), "2026-12-14");
  EXPECT_EQ(bucket_start(*Day::parse("2026-12-20"), Bucket::kWeek).to_string(), "2026-12-14");
  EXPECT_EQ(bucket_start(*Day::parse("2026-12-16"), Bucket::kMonth).to_string(), "2026-12-01");
  // Stepping on from December has to carry into the next year.
  EXPECT_EQ(next_bucket(*Day::parse("2026-12-01"), Bucket::kMonth).to_string(), "2027-01-01");
}

TEST(Calendar, SeasonsRunFromFirstOfAugust) {
  EXPECT_EQ(season_start(*Day::parse("2024-08-01")).to_string(), "2024-08-01");
  EXPECT_EQ(season_start(*Day::parse("2024-07-31")).to_string(), "2023-08-01");
  EXPECT_EQ(season_start(*Day::parse("2026-12-15")).to_string(), "2026-08-01");
  EXPECT_EQ(season_label(*Day::parse("2024-08-01")), "2024/25");
  // The second year keeps two digits, so 2099 + 1 = 2100 ends in "00".
  EXPECT_EQ(season_label(*Day::parse("2099-08-01")), "2099/00");
}

TEST(Calendar, IstanbulDayBoundaries) {
  // 2024-10-01 starts in Istanbul at 2024-09-30T21:00:00Z.
  auto start = istanbul_day_start_ms(*Day::parse("2024-10-01"));
  EXPECT_EQ(format_instant(start), "2024-09-30T21:00:00.000Z");
  EXPECT_EQ(istanbul_day_of(start).to_string(), "2024-10-01");
  // One millisecond earlier is still the previous Istanbul day.
  EXPECT_EQ(istanbul_day_of(start - 1).to_string(), "2024-09-30");
}

TEST(Calendar, ParsesInstantsWithZoneOrOffset) {
  EXPECT_EQ(parse_instant("2024-09-30T21:00:00.000Z"),
            istanbul_day_start_ms(*Day::parse("2024-10-01")));
  EXPECT_EQ(parse_instant("2024-10-01T00:00:00+03:00"), parse_instant("2024-09-30T21:00Z"));
  // The fraction is decimal: .5 means 500 ms, not 5.
  EXPECT_EQ(*parse_instant("1970-01-01T00:00:01.5Z"), 1500);
  for (const char* bad : {"2024-10-01", "2024-10-01T25:00Z", "2024-10-01T10:00", "x"}) {
    EXPECT_FALSE(parse_instant(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace ledgora::api
