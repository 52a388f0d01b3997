#pragma once
// Internals shared by the regex implementation files; not part of the public API.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ostrel/util/regex.hpp"

namespace ostrel {

// A compiled pattern. match() and fullmatch() get their own anchored compilations, made on first
// use, because JIT code cannot take PCRE2_ANCHORED or PCRE2_ENDANCHORED at match time.
struct RegexCode {
  enum class Anchor { NONE, START, BOTH };

  struct Compiled {
    const pcre2_code* code;
    std::uint32_t match_options;  // anchoring still to ask for at match time
  };

  RegexCode(std::string_view pattern, std::uint32_t flags);  // throws InvalidValue
  ~RegexCode();
  RegexCode(const RegexCode&) = delete;
  RegexCode& operator=(const RegexCode&) = delete;

  Compiled compiled(Anchor anchor) const;
  // One attempt from byte `pos`; none when nothing matches. Throws InternalError when PCRE2
  // gives up (the backtracking limit, say).
  static std::optional<Match> find(const std::shared_ptr<const RegexCode>& code, Anchor anchor,
                                   std::string_view s, std::size_t pos, std::uint32_t options,
                                   pcre2_match_data* data);
  std::optional<std::size_t> group_index(std::string_view name) const;

  std::size_t capture_count = 0;
  std::vector<std::pair<std::string, std::size_t>> names;

 private:
  std::string source_;  // the pattern as PCRE2 reads it
  std::uint32_t options_ = 0;
  pcre2_code* search_ = nullptr;
  mutable std::once_flag start_once_;
  mutable std::once_flag both_once_;
  mutable pcre2_code* start_ = nullptr;
  mutable pcre2_code* both_ = nullptr;
};

namespace regex_detail {

// Per-call match data, so that threads can share one compiled pattern.
class MatchData {
 public:
  explicit MatchData(const RegexCode& code);
  ~MatchData() { pcre2_match_data_free(data_); }
  MatchData(const MatchData&) = delete;
  MatchData& operator=(const MatchData&) = delete;
  pcre2_match_data* get() const { return data_; }

 private:
  pcre2_match_data* data_;
};

// A Python pattern rewritten for PCRE2; origin[i] is the pattern byte that output byte i came from.
struct TranslatedPattern {
  std::string text;
  std::vector<std::size_t> origin;
};

// Rewrites the few Python constructs PCRE2 reads differently: \Z, \B, \uXXXX, \UXXXXXXXX, {,n}
// and, in Unicode mode, \s and \S (Python counts \x1c-\x1f as white space).
TranslatedPattern translate_pattern(std::string_view pattern, bool verbose, bool unicode);

// One piece of a parsed replacement template: literal text or a group reference.
struct TemplatePart {
  std::string literal;
  std::optional<std::size_t> group;
};

// Parses a re.sub template as Python does; throws InvalidValue (OutOfRange for unknown names).
std::vector<TemplatePart> parse_template(std::string_view repl, const RegexCode& code);

}  // namespace regex_detail
}  // namespace ostrel
