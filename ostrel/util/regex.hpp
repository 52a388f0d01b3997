#pragma once
// PCRE2 with Python `re` syntax and flags. A Regex is compiled once (with JIT) and is safe to
// share between threads; each call uses its own match data.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace ostrel {

enum RegexFlag : std::uint32_t {
  RE_NONE = 0,
  RE_IGNORECASE = 1u << 0,
  RE_MULTILINE = 1u << 1,
  RE_DOTALL = 1u << 2,
  RE_VERBOSE = 1u << 3,
  RE_ASCII = 1u << 4,
};

// One match: groups by number (0 = whole match) and by name; offsets are byte offsets.
class Match {
 public:
  std::string group(std::size_t index = 0) const;
  std::string group(std::string_view name) const;
  std::optional<std::string> group_opt(std::size_t index) const;  // none when not taking part
  std::optional<std::string> group_opt(std::string_view name) const;
  std::ptrdiff_t start(std::size_t index = 0) const;  // -1 when the group did not take part
  std::ptrdiff_t end(std::size_t index = 0) const;
  std::size_t group_count() const;  // number of capture groups, without group 0
  std::vector<std::optional<std::string>> groups() const;

 private:
  friend class Regex;
  friend struct RegexCode;
  std::string_view subject_;
  std::vector<std::ptrdiff_t> offsets_;  // pairs start, end
  std::shared_ptr<const struct RegexCode> code_;
};

template <class T>
inline constexpr bool IsTemporaryString =
    !std::is_lvalue_reference_v<T> && std::is_same_v<std::remove_cvref_t<T>, std::string>;

class Regex {
 public:
  explicit Regex(std::string_view pattern, std::uint32_t flags = RE_NONE);  // throws InvalidValue
  Regex(const Regex&) = default;
  Regex& operator=(const Regex&) = default;

  std::optional<Match> match(std::string_view s, std::size_t pos = 0) const;  // anchored at pos
  std::optional<Match> search(std::string_view s, std::size_t pos = 0) const;
  std::optional<Match> fullmatch(std::string_view s, std::size_t pos = 0) const;  // both ends
  std::vector<Match> finditer(std::string_view s) const;
  // A Match keeps a view of its subject, so a temporary string would leave it dangling.
  template <class Temporary, class = std::enable_if_t<IsTemporaryString<Temporary>>>
  std::optional<Match> match(Temporary&& s, std::size_t pos = 0) const = delete;
  template <class Temporary, class = std::enable_if_t<IsTemporaryString<Temporary>>>
  std::optional<Match> search(Temporary&& s, std::size_t pos = 0) const = delete;
  template <class Temporary, class = std::enable_if_t<IsTemporaryString<Temporary>>>
  std::optional<Match> fullmatch(Temporary&& s, std::size_t pos = 0) const = delete;
  template <class Temporary, class = std::enable_if_t<IsTemporaryString<Temporary>>>
  std::vector<Match> finditer(Temporary&& s) const = delete;
  // Python findall for patterns with at most one group (the group's text, "" when it did not
  // take part); patterns with several groups use findall_groups (findall throws InvalidValue for
  // them). findall_groups gives each match's groups, or the whole match when there are none.
  std::vector<std::string> findall(std::string_view s) const;
  std::vector<std::vector<std::string>> findall_groups(std::string_view s) const;
  // Replacement template with \1, \g<1>, \g<name>, \n, \t, \\ as Python's re.sub.
  std::string sub(std::string_view repl, std::string_view s, std::size_t count = 0) const;
  std::string sub(const std::function<std::string(const Match&)>& repl, std::string_view s,
                  std::size_t count = 0) const;
  std::vector<std::string> split(std::string_view s, std::size_t maxsplit = 0) const;
  const std::string& pattern() const { return pattern_; }

 private:
  std::string pattern_;
  std::shared_ptr<const struct RegexCode> code_;
};

// re.escape
std::string regex_escape(std::string_view s);

}  // namespace ostrel
