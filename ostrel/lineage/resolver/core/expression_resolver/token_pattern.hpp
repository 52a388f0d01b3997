#pragma once
// The search pattern of an expression text of ASCII tokens, matched without compiling a regex:
// a script of tens of thousands of distinct columns asks for as many searches, and compiling each
// pattern cost far more than the search itself. Matches exactly what the regex of
// `sql_search_pattern` matches: the tokens caselessly (K and S also as the Kelvin and long-s
// signs), any white space between them, word boundaries at a single token's letter or digit ends.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ostrel::lineage::resolver {

class TokenPattern {
 public:
  // None when the text has no token or a token with a byte outside ASCII.
  static std::optional<TokenPattern> of(std::string_view expr_text);

  // Byte range [start, end) of the leftmost match in `subject`.
  std::optional<std::pair<std::size_t, std::size_t>> search(std::string_view subject) const;
  // The end of a match that starts at `start`.
  std::optional<std::size_t> match_at(std::string_view subject, std::size_t start) const;

 private:
  std::vector<std::string> tokens_;  // ASCII, lower-cased
  bool bounded_start_ = false;
  bool bounded_end_ = false;
};

}  // namespace ostrel::lineage::resolver
