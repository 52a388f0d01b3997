/*
 * Formats and parses UTC timestamps held as microseconds since the epoch. Parsing passes one
 * Reader by reference through read_date, read_clock and read_offset, so its position carries the
 * progress and each step starts where the last one stopped. A failed step returns nullopt, which
 * parse_isoformat passes on. read_clock serves both the time of day and the size of an offset, and
 * it may stop early and leave the rest to its caller.
 */
#include "ostrel/util/time.hpp"

#include <cstdio>

namespace ostrel::timeutil {
namespace {

using std::chrono::days;
using std::chrono::hours;
using std::chrono::microseconds;
using std::chrono::minutes;
using std::chrono::seconds;

// A cursor over the text being parsed; every reader fails without consuming on bad input.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool done() const { return pos_ == text_.size(); }
  char peek() const { return done() ? '\0' : text_[pos_]; }
  bool is_digit() const { return peek() >= '0' && peek() <= '9'; }

  bool accept(char c) {
    if (done() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }

  // Exactly `count` ASCII digits.
  std::optional<int> number(std::size_t count) {
    // pos_ never passes the end, so this unsigned subtraction can't wrap.
    if (text_.size() - pos_ < count) return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const char c = text_[pos_ + i];
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    pos_ += count;
    return value;
  }

  // One or more digits after the decimal mark as microseconds; digits past six are dropped.
  std::optional<int> fraction() {
    if (!is_digit()) return std::nullopt;
    int value = 0;
    int scale = 100000;
    // scale falls to 0 after six digits, so later ones are consumed but add nothing: "1234567"
    // gives 123456, and "1" gives 100000.
    for (; is_digit(); ++pos_) {
      value += (peek() - '0') * scale;
      scale /= 10;
    }
    return value;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// HH[:MM[:SS[.ffffff]]] or the basic forms HHMM[SS[.ffffff]], as a duration since midnight.
std::optional<microseconds> read_clock(Reader& in, int max_hour) {
  const auto hour = in.number(2);
  if (!hour || *hour > max_hour) return std::nullopt;
  microseconds total = hours(*hour);
  const bool extended = in.peek() == ':';
  // An hour may stand alone; a following sign or "Z" stays unread for read_offset.
  if (!extended && !in.is_digit()) return total;
  if (extended) in.accept(':');
  const auto minute = in.number(2);
  if (!minute || *minute > 59) return std::nullopt;
  total += minutes(*minute);
  // The separator style chosen after the hour holds for the seconds too. In "22:5805" the clock
  // ends at 22:58 and the leftover "05" then fails as an offset.
  if (extended ? !in.accept(':') : !in.is_digit()) return total;
  const auto second = in.number(2);
  if (!second || *second > 59) return std::nullopt;
  total += seconds(*second);
  if (in.accept('.') || in.accept(',')) {
    const auto micros = in.fraction();
    if (!micros) return std::nullopt;
    total += microseconds(*micros);
  }
  return total;
}

// "Z" or ±HH[:MM[:SS[.ffffff]]] after the time; the offset to subtract to get UTC.
std::optional<microseconds> read_offset(Reader& in) {
  if (in.accept('Z')) return microseconds(0);
  // The sign has to be looked at before accept consumes it.
  const bool negative = in.peek() == '-';
  if (!in.accept('+') && !in.accept('-')) return std::nullopt;
  const auto offset = read_clock(in, 23);
  if (!offset) return std::nullopt;
  return negative ? -*offset : *offset;
}

std::optional<days> read_date(Reader& in) {
  const auto year = in.number(4);
  // chrono counts year 0 as valid, so ok() below would let "0000-01-01" through without this test.
  if (!year || *year < 1 || !in.accept('-')) return std::nullopt;
  const auto month = in.number(2);
  if (!month || !in.accept('-')) return std::nullopt;
  const auto day = in.number(2);
  if (!day) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(*year),
                                         std::chrono::month(static_cast<unsigned>(*month)),
                                         std::chrono::day(static_cast<unsigned>(*day))};
  // Month and day ranges are checked here, leap years included: 2026-02-29 fails and 2024-02-29
  // passes.
  if (!date.ok()) return std::nullopt;
  return std::chrono::sys_days(date).time_since_epoch();
}

}  // namespace

// Dropping anything finer than a microsecond lets the value survive a round trip through
// isoformat.
TimePoint utc_now() { return std::chrono::time_point_cast<microseconds>(Clock::now()); }

std::string isoformat(TimePoint t) {
  // floor rounds towards the past, so t - day is never negative: one microsecond before the epoch
  // becomes 1969-12-31 plus 23:59:59.999999.
  const auto day = std::chrono::floor<days>(t);
  const std::chrono::year_month_day date(day);
  const std::chrono::hh_mm_ss clock(t - day);
  char buffer[48];
  int size = std::snprintf(
      buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
      static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
      static_cast<int>(clock.seconds().count()));
  const auto micros = clock.subseconds().count();
  if (micros != 0) {
    size += std::snprintf(buffer + size, sizeof buffer - static_cast<std::size_t>(size), ".%06lld",
                          static_cast<long long>(micros));
  }
  return std::string(buffer, static_cast<std::size_t>(size)) + "+00:00";
}

std::optional<TimePoint> parse_isoformat(std::string_view text) {
  Reader in(text);
  const auto date = read_date(in);
  if (!date) return std::nullopt;
  microseconds since_midnight(0);
  microseconds offset(0);
  if (!in.done()) {
    if (!in.accept('T') && !in.accept('t') && !in.accept(' ')) return std::nullopt;
    const auto clock = read_clock(in, 23);
    if (!clock) return std::nullopt;
    since_midnight = *clock;
    if (!in.done()) {
      const auto parsed_offset = read_offset(in);
      if (!parsed_offset) return std::nullopt;
      offset = *parsed_offset;
    }
  }
  // Trailing text makes the whole input invalid, as in "+01:30Z".
  if (!in.done()) return std::nullopt;
  // Subtracting the offset may change the date: 00:28:05+01:30 on the 19th is 22:58:05 on the
  // 18th.
  return TimePoint(*date + since_midnight - offset);
}

}  // namespace ostrel::timeutil
