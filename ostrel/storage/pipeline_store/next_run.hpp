#pragma once
// The next run of a pipeline schedule: every minute, hourly at M, daily at H:M or weekly on
// day D at H:M, in five cron-style fields; anything else has no next run.
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::storage {

// `from_time` is ISO 8601 text; the result keeps its offset and has whole minutes. Never
// throws: out-of-range fields, bad times and overflow are logged as warnings and give none.
std::optional<std::string> calculate_next_run(std::string_view schedule,
                                              std::string_view from_time);

}  // namespace ostrel::storage
