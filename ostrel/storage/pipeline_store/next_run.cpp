/*
 * Works out when a five-field schedule is next due after a given time, by calendar arithmetic on
 * wall-clock values with no time zone lookup. calculate_next_run trims the schedule and passes it
 * to next_run, which splits it, parses the reference time, moves that on by one minute, recognises
 * one of four patterns and places a candidate, pushed one period further if it is not later than
 * the reference. The helpers report bad input by throwing, and calculate_next_run turns those
 * exceptions into a log record and an empty result. With a readable time, an unsupported pattern
 * gives an empty result without a record.
 */
#include "ostrel/storage/pipeline_store/next_run.hpp"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "ostrel/util/logging/logging_config.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::storage {
namespace {

namespace chr = std::chrono;

// The test attaches its sink to the logger of this name, so the two literals have to change
// together.
constexpr const char* LOGGER = "ostrel.server.storage.pipeline_store";

// A time on the clock of its own fixed offset; the arithmetic never needs the offset itself.
struct LocalTime {
  // The wall clock as written, not UTC: 10:00:30+02:00 is held as 10:00:30, so the hour and minute
  // fields are matched against the local time of that offset.
  chr::sys_time<chr::microseconds> clock;
  std::optional<std::string> offset;  // as isoformat writes it, "+00:00"; none when naive
};

// An integer field: an optional sign and decimal digits, of any length.
struct FieldInteger {
  bool negative = false;
  // At least one digit and no leading zeros, with zero itself as "0". parse_field_integer sets
  // this up, and small() relies on it when it counts digits.
  std::string digits;

  // The value when it fits in an int, else none.
  std::optional<int> small() const {
    // Nine digits reach at most 999999999, which fits a 32-bit int, so std::stoi cannot overflow
    // below. Anything longer is refused without being converted.
    if (digits.size() > 9) return std::nullopt;
    const int magnitude = std::stoi(digits);
    return negative ? -magnitude : magnitude;
  }
  // The non-negative remainder, however long the digits are.
  int modulo(int divisor) const {
    int remainder = 0;
    // Reducing after each digit keeps the running value small however long the text is: 15 with
    // divisor 7 goes 1, then 15 % 7 = 1.
    for (char c : digits) remainder = (remainder * 10 + (c - '0')) % divisor;
    // A negative value counts back from the divisor, so -1 with divisor 7 gives 6. The outer % is
    // for exact multiples: -7 has remainder 0, and 7 - 0 must become 0, not 7.
    return negative ? (divisor - remainder) % divisor : remainder;
  }
};

std::optional<FieldInteger> parse_field_integer(std::string_view text) {
  FieldInteger value;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    value.negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  // "007" becomes "7"; in "00" no other character is found, and one zero is kept.
  const std::size_t first = text.find_first_not_of('0');
  value.digits = first == std::string_view::npos ? "0" : std::string(text.substr(first));
  return value;
}

// Throws for an integer outside 0..max, so that case ends in a warning while a field that is no
// integer at all does not. A value too long for small() is reported in the same way.
int checked(const FieldInteger& value, int max, const char* name) {
  const std::optional<int> small = value.small();
  if (!small || *small < 0 || *small > max) {
    throw std::out_of_range(std::string(name) + " must be in 0.." + std::to_string(max));
  }
  return *small;
}

[[noreturn]] void invalid_time(std::string_view text) {
  throw std::invalid_argument("Invalid isoformat string: '" + std::string(text) + "'");
}

// Reads exactly `count` digits. The length test comes first, so a short text throws instead of
// being read past its end. `text` may be a slice; `all` is the complete input, used for the
// message. Callers ask for at most six digits, which an int holds.
int digits_at(std::string_view text, std::size_t pos, std::size_t count, std::string_view all) {
  if (pos + count > text.size()) invalid_time(all);
  int value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') invalid_time(all);
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// "+HH:MM" or "+HH:MM:SS" (also written without colons), or "Z"; as isoformat writes it back.
std::string parse_offset(std::string_view text, std::string_view all) {
  if (text == "Z") return "+00:00";
  const char sign = text.front();
  text.remove_prefix(1);
  const bool colons = text.size() > 2 && text[2] == ':';
  // Distance from the start of one part to the next: the minutes of "05:30" begin at 3, those of
  // "0530" at 2. The accepted lengths are therefore 5 and 8 with colons, and 2, 4 and 6 without.
  const std::size_t step = colons ? 3 : 2;
  if (text.size() != 2 && text.size() != step + 2 && text.size() != 2 * step + 2) {
    invalid_time(all);
  }
  const int hours = digits_at(text, 0, 2, all);
  const int minutes = text.size() > 2 ? digits_at(text, step, 2, all) : 0;
  const int seconds = text.size() > step + 2 ? digits_at(text, 2 * step, 2, all) : 0;
  if (colons && text.size() > 2 && text[2] != ':') invalid_time(all);
  if (hours > 23 || minutes > 59 || seconds > 59) invalid_time(all);
  char buffer[16];
  // A zero offset is always written with a plus, so "-00:00" comes back as "+00:00".
  std::snprintf(buffer, sizeof buffer, "%c%02d:%02d", hours + minutes + seconds == 0 ? '+' : sign,
                hours, minutes);
  std::string out = buffer;
  if (seconds != 0) {
    std::snprintf(buffer, sizeof buffer, ":%02d", seconds);
    out += buffer;
  }
  return out;
}

// What datetime.fromisoformat reads in practice: a date, optionally "T" or a blank and a time
// down to microseconds, optionally an offset.
LocalTime parse_local_time(std::string_view all) {
  std::string_view text = all;
  const int year = digits_at(text, 0, 4, all);
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') invalid_time(all);
  const int month = digits_at(text, 5, 2, all);
  const int day = digits_at(text, 8, 2, all);
  const chr::year_month_day date{chr::year(year), chr::month(static_cast<unsigned>(month)),
                                 chr::day(static_cast<unsigned>(day))};
  // ok() refuses days such as 2025-02-30, but chrono counts year 0 as valid, hence the separate
  // test.
  if (year < 1 || !date.ok()) invalid_time(all);
  LocalTime result;
  result.clock = chr::sys_days(date);
  text.remove_prefix(10);
  // A date alone means midnight without an offset.
  if (text.empty()) return result;
  if (text.front() != 'T' && text.front() != ' ') invalid_time(all);
  text.remove_prefix(1);
  // The date and its separator are already removed, so the hyphens of the date cannot be taken for
  // the sign of an offset.
  const std::size_t offset_at = text.find_first_of("+-Z");
  std::string_view clock = text.substr(0, offset_at);
  if (offset_at != std::string_view::npos) {
    result.offset = parse_offset(text.substr(offset_at), all);
  }
  const int hour = digits_at(clock, 0, 2, all);
  int minute = 0;
  int second = 0;
  std::int64_t micros = 0;
  if (clock.size() > 2) {
    if (clock[2] != ':') invalid_time(all);
    minute = digits_at(clock, 3, 2, all);
  }
  if (clock.size() > 5) {
    if (clock[5] != ':') invalid_time(all);
    second = digits_at(clock, 6, 2, all);
  }
  if (clock.size() > 8) {
    if (clock[8] != '.' && clock[8] != ',') invalid_time(all);
    const std::string_view fraction = clock.substr(9);
    if (fraction.empty() || fraction.size() > 6) invalid_time(all);
    micros = digits_at(fraction, 0, fraction.size(), all);
    // Scales a short fraction to microseconds: ".5" is read as 5 and multiplied five times to
    // 500000.
    for (std::size_t i = fraction.size(); i < 6; ++i) micros *= 10;
  }
  if ((clock.size() != 2 && clock.size() != 5 && clock.size() < 8) || hour > 23 || minute > 59 ||
      second > 59) {
    invalid_time(all);
  }
  result.clock +=
      chr::hours(hour) + chr::minutes(minute) + chr::seconds(second) + chr::microseconds(micros);
  return result;
}

std::string format_local_time(const LocalTime& time) {
  const auto days = chr::floor<chr::days>(time.clock);
  const chr::year_month_day date{days};
  // A candidate can cross the end of year 9999 even though the reference did not: daily at 9:00
  // from 9999-12-31T10:00 lands in year 10000.
  if (static_cast<int>(date.year()) > 9999) throw std::overflow_error("date value out of range");
  const chr::hh_mm_ss clock{chr::floor<chr::seconds>(time.clock - days)};
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return std::string(buffer) + time.offset.value_or("");
}

// `time` with the given hour (when set) and minute, seconds and microseconds zero.
chr::sys_time<chr::microseconds> at(chr::sys_time<chr::microseconds> time, std::optional<int> hour,
                                    int minute) {
  // Without an hour, that of `time` is kept: 10:01:30 with minute 15 gives 10:15:00. The result
  // may lie before `time`, so callers compare the two and move on by a period.
  const auto days = chr::floor<chr::days>(time);
  const auto hours = hour ? chr::hours(*hour) : chr::floor<chr::hours>(time - days);
  return days + hours + chr::minutes(minute);
}

std::optional<std::string> next_run(std::string_view schedule, std::string_view from_time) {
  const std::vector<std::string> fields = text::split(schedule);
  // Comes before the time is parsed, so a wrong number of fields gives none quietly even if
  // `from_time` is unreadable.
  if (fields.size() != 5) return std::nullopt;
  const std::string& minute_field = fields[0];
  const std::string& hour_field = fields[1];
  // Covers the third and fourth fields; the fifth is tested by itself because the weekly pattern
  // has a number there.
  const bool rest_any = fields[2] == "*" && fields[3] == "*";

  LocalTime reference = parse_local_time(from_time);
  reference.clock += chr::minutes(1);
  if (reference.clock >= chr::sys_days(chr::year(10000) / 1 / 1)) {
    throw std::overflow_error("date value out of range");
  }
  LocalTime next = reference;
  if (minute_field == "*" && hour_field == "*" && rest_any && fields[4] == "*") {
    next.clock = chr::floor<chr::minutes>(reference.clock);
    return format_local_time(next);
  }
  if (minute_field == "*") return std::nullopt;
  const std::optional<FieldInteger> minute = parse_field_integer(minute_field);
  if (!minute) return std::nullopt;

  if (hour_field == "*" && rest_any && fields[4] == "*") {
    next.clock = at(reference.clock, std::nullopt, checked(*minute, 59, "minute"));
    // From 10:00:30 the reference is 10:01:30. Minute 15 gives 10:15 and stays; minute 1 gives
    // 10:01:00, which is not later, and becomes 11:01. Equality moves on as well.
    if (next.clock <= reference.clock) next.clock += chr::hours(1);
    return format_local_time(next);
  }
  if (hour_field == "*") return std::nullopt;
  const std::optional<FieldInteger> hour = parse_field_integer(hour_field);
  // The pattern is settled before checked() runs, so "60 9 1 * *" gives none without a warning
  // although 60 is out of range.
  if (!hour || !rest_any) return std::nullopt;

  if (fields[4] == "*") {
    next.clock = at(reference.clock, checked(*hour, 23, "hour"), checked(*minute, 59, "minute"));
    if (next.clock <= reference.clock) next.clock += chr::days(1);
    return format_local_time(next);
  }
  const std::optional<FieldInteger> target_dow = parse_field_integer(fields[4]);
  if (!target_dow) return std::nullopt;
  next.clock = at(reference.clock, checked(*hour, 23, "hour"), checked(*minute, 59, "minute"));
  // Sunday is 0, as cron counts.
  const unsigned current_dow_sun =
      chr::weekday(chr::floor<chr::days>(reference.clock)).c_encoding();
  // Adding 7 keeps the left side of % positive. From a Wednesday (3) to a Sunday (0) it is (0 - 3
  // + 7) % 7 = 4 days; a field of 7 is reduced to 0 and gives the same.
  int days_until = (target_dow->modulo(7) - static_cast<int>(current_dow_sun) + 7) % 7;
  // Zero days means the target day is today. If its time is not later than the reference, the run
  // waits a full week.
  if (days_until == 0 && next.clock <= reference.clock) days_until = 7;
  next.clock += chr::days(days_until);
  return format_local_time(next);
}

}  // namespace

std::optional<std::string> calculate_next_run(std::string_view schedule,
                                              std::string_view from_time) {
  // The three named types are the expected failures and are logged as warnings. The handler for
  // std::exception has to stay last, since it would otherwise catch them too and log them as
  // errors.
  try {
    return next_run(text::strip(schedule), from_time);
  } catch (const std::invalid_argument& error) {
    logging_config::logger(LOGGER)->warn("Failed to calculate next run for schedule '{}': {}",
                                         schedule, error.what());
  } catch (const std::out_of_range& error) {
    logging_config::logger(LOGGER)->warn("Failed to calculate next run for schedule '{}': {}",
                                         schedule, error.what());
  } catch (const std::overflow_error& error) {
    logging_config::logger(LOGGER)->warn("Failed to calculate next run for schedule '{}': {}",
                                         schedule, error.what());
  } catch (const std::exception& error) {
    logging_config::logger(LOGGER)->error("Unexpected error calculating next run for '{}': {}",
                                          schedule, error.what());
  }
  return std::nullopt;
}

}  // namespace ostrel::storage
