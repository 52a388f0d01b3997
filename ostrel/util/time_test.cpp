/*
 * Checks isoformat against fixed strings, parse_isoformat against tables of accepted and rejected
 * text, and both together on the current time. Most expected values are written as distances from
 * BASE, so a change to BASE also means changing the literal strings and the subtracted hours,
 * minutes and seconds.
 */
#include "ostrel/util/time.hpp"

#include <gtest/gtest.h>

namespace ostrel::timeutil {
namespace {

using std::chrono::microseconds;
using std::chrono::seconds;

// 2026-12-18T22:58:05+00:00
const TimePoint BASE{seconds(1797634685)};

TEST(Isoformat, WritesPythonsAwareUtcForm) {
  EXPECT_EQ(isoformat(BASE), "2026-12-18T22:58:05+00:00");
  EXPECT_EQ(isoformat(BASE + microseconds(123456)), "2026-12-18T22:58:05.123456+00:00");
  EXPECT_EQ(isoformat(BASE + microseconds(1)), "2026-12-18T22:58:05.000001+00:00");
  // Times before the epoch need rounding down to the day, and year 1 needs its zero padding.
  EXPECT_EQ(isoformat(TimePoint{seconds(0)} - microseconds(1)), "1969-12-31T23:59:59.999999+00:00");
  EXPECT_EQ(isoformat(TimePoint{seconds(-62135596800)}), "0001-01-01T00:00:00+00:00");
  EXPECT_EQ(isoformat(TimePoint{seconds(1709164800)}), "2024-02-29T00:00:00+00:00");
}

TEST(UtcNow, RoundTripsThroughIsoformat) {
  const TimePoint now = utc_now();
  EXPECT_EQ(parse_isoformat(isoformat(now)), now);
  // A loose lower bound, ten 365-day years before BASE, catches a clock in the wrong unit or epoch
  // without depending on the exact date.
  EXPECT_GT(now, BASE - std::chrono::hours(24 * 365 * 10));
}

TEST(ParseIsoformat, AcceptsPythonsCommonForms) {
  // Shortened times subtract what they omit: "T22" lacks 58 minutes and 5 seconds. In the last
  // case both fractions cancel, as 04:28:20.5 less 05:30:15.5 is 22:58:05 on the day before.
  const std::pair<std::string, TimePoint> cases[] = {
      {"2026-12-18T22:58:05+00:00", BASE},
      {"2026-12-18T22:58:05.123456+00:00", BASE + microseconds(123456)},
      {"2026-12-18T22:58:05", BASE},
      {"2026-12-18 22:58:05", BASE},
      {"2026-12-18t22:58:05", BASE},
      {"2026-12-18T22:58:05Z", BASE},
      {"2026-12-18T22:58:05.1", BASE + microseconds(100000)},
      {"2026-12-18T22:58:05,123", BASE + microseconds(123000)},
      {"2026-12-18T22:58:05.1234567", BASE + microseconds(123456)},
      {"2026-12-18", BASE - seconds(22 * 3600 + 58 * 60 + 5)},
      {"2026-12-18T22", BASE - seconds(58 * 60 + 5)},
      {"2026-12-18T22:58", BASE - seconds(5)},
      {"2026-12-18T225805", BASE},
      {"2026-12-19T00:28:05+01:30", BASE},
      {"2026-12-18T22:28:05-00:30", BASE},
      {"2026-12-18T23:58:05.123+01", BASE + microseconds(123000)},
      {"2026-12-19T04:28:05+0530", BASE},
      {"2026-12-19T04:28:20.5+05:30:15.5", BASE},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(parse_isoformat(text), expected) << text;
  }
}

TEST(ParseIsoformat, RejectsWhatPythonRejects) {
  // Each text breaks one rule where possible: 2024-02-29 is a real leap day, so hour 24 is what
  // fails there, and the lower-case "z" is refused although a lower-case "t" separator is
  // accepted.
  const char* cases[] = {
      "",
      "2026-12-18T",
      "2026-12-18T22:58:05.",
      "2026-02-29",
      "2024-02-29T24:00",
      "2026-12-18T22:58:60",
      "2026-12-18T22:58:05+24:00",
      "2026-12-18T22:58:05z",
      "2026-12-18T22:58:05+01:3",
      "2026-12-18T22:5",
      "2026-12-18T22:58:5",
      "2026-1-18",
      "2026-12-18T22:58:05-",
      "2026-12-18T22:58:05+01:30Z",
      "2026-13-01",
      "0000-01-01",
      "not a date",
  };
  for (const char* text : cases) EXPECT_EQ(parse_isoformat(text), std::nullopt) << text;
}

}  // namespace
}  // namespace ostrel::timeutil
