#pragma once
// UTC timestamps written as Python's datetime.isoformat() writes an aware UTC datetime.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::timeutil {

using Clock = std::chrono::system_clock;
using TimePoint = std::chrono::time_point<Clock, std::chrono::microseconds>;

TimePoint utc_now();
// "2026-12-18T22:58:05.123456+00:00"; the fraction is left out when it is zero, as Python does.
std::string isoformat(TimePoint t);
// Reads what isoformat writes, plus "Z" and other offsets (converted to UTC) and naive text
// (taken as UTC); none on bad input.
std::optional<TimePoint> parse_isoformat(std::string_view text);

}  // namespace ostrel::timeutil
