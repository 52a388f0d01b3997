#pragma once
// The close-match suggestion of sqlglot's "Unknown dialect 'x'. Did you mean y?" errors:
// Python difflib's get_close_matches with one result and a 0.6 cutoff, over code points.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sqlkit {

// difflib.SequenceMatcher(None, a, b).ratio().
double similarity_ratio(std::string_view a, std::string_view b);

// The possibility most similar to `word` with a ratio of at least 0.6; on equal ratios the
// greater text wins, as difflib's ranking does.
std::optional<std::string> closest_match(std::string_view word,
                                         const std::vector<std::string>& possibilities);

// Throws ValueError "Unknown <kind> '<word>'." followed by " Did you mean <match>?" when a
// close match exists.
[[noreturn]] void suggest_closest_match_and_fail(std::string_view kind, std::string_view word,
                                                 const std::vector<std::string>& possibilities);

}  // namespace sqlkit
