/*
 * Runs Python-style regular expressions on PCRE2. A pattern is translated, compiled once into a
 * shared `RegexCode`, and each call on a `Regex` creates its own match data and goes through
 * `RegexCode::find`, which copies the offsets into a `Match`. The calls that walk a whole subject
 * (finditer, findall, sub, split) share one loop that applies Python's rules for empty matches.
 * The anchored compilations are made on first use, under a once flag, so a const `RegexCode` can
 * serve several threads.
 */
#include "ostrel/util/regex.hpp"

#include "ostrel/util/errors.hpp"
#include "ostrel/util/regex_detail.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel {
namespace {

using Anchor = RegexCode::Anchor;
using regex_detail::MatchData;

// PCRE2 returns the text's length without the closing zero, or a negative number when it has no
// text for the code or the buffer is too small; the bare number is then reported instead.
std::string pcre2_message(int code) {
  PCRE2_UCHAR buffer[256];
  const int size = pcre2_get_error_message(code, buffer, sizeof buffer);
  if (size < 0) return "PCRE2 error " + std::to_string(code);
  return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(size));
}

std::uint32_t compile_options(std::uint32_t flags) {
  // MATCH_INVALID_UTF lets subjects hold invalid UTF-8, which then never matches, instead of
  // making every call fail.
  std::uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
  // UCP makes \w, \d, \s and \b go by Unicode properties, as Python does for str patterns; without
  // it they cover ASCII only.
  if (!(flags & RE_ASCII)) options |= PCRE2_UCP;
  if (flags & RE_IGNORECASE) options |= PCRE2_CASELESS;
  // Python's multi-line ^ also matches after a newline that ends the subject.
  if (flags & RE_MULTILINE) options |= PCRE2_MULTILINE | PCRE2_ALT_CIRCUMFLEX;
  if (flags & RE_DOTALL) options |= PCRE2_DOTALL;
  if (flags & RE_VERBOSE) options |= PCRE2_EXTENDED;
  return options;
}

// Compiles and JIT-compiles; the interpreter runs the pattern when JIT is unavailable. ASCII
// patterns stay interpreted: PCRE2 10.42's JIT with MATCH_INVALID_UTF and without UCP lets no
// code point above U+007F match \S, \W or \D.
pcre2_code* compile(const std::string& source, std::uint32_t options, int& error,
                    PCRE2_SIZE& error_offset) {
  pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
  pcre2_set_newline(context, PCRE2_NEWLINE_LF);  // Python knows only "\n" as a line end
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(),
                                   options, &error, &error_offset, context);
  pcre2_compile_context_free(context);
  if (code != nullptr && (options & PCRE2_UCP)) pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
  return code;
}

// Calls `visit` for each match left to right with Python's rules for empty matches, at most
// `limit` times (0: no limit).
template <typename Visit>
void for_each_match(const std::shared_ptr<const RegexCode>& code, std::string_view s,
                    std::size_t limit, Visit&& visit) {
  const MatchData data(*code);
  std::size_t pos = 0;
  std::uint32_t options = 0;
  // The limit is tested before searching, so a limit of 2 costs two searches and not a third whose
  // result would be dropped.
  for (std::size_t n = 0; limit == 0 || n < limit; ++n) {
    const std::optional<Match> m = RegexCode::find(code, Anchor::NONE, s, pos, options, data.get());
    if (!m) break;
    // After an empty match the next one may start at the same place but must not be empty.
    pos = static_cast<std::size_t>(m->end());
    // With x* on "abxd" the empty match at 0 forbids another empty one there, so the search moves
    // on to the empty match at 1, then finds "x" at 2-3. That one was not empty, so an empty match
    // at 3 is allowed, and the last is at 4. Without the option the loop would find the empty
    // match at 0 forever.
    options = m->start() == m->end() ? PCRE2_NOTEMPTY_ATSTART : 0;
    visit(*m);
  }
}

template <typename Replace>
std::string substitute(const std::shared_ptr<const RegexCode>& code, std::string_view s,
                       std::size_t count, Replace&& replacement) {
  std::string out;
  std::size_t last = 0;
  // `last` is the end of the previous match, so each step copies the untouched text between two
  // matches and then the replacement. Replacing "a" by "b" in "aaaa" with a count of 2 writes "bb"
  // here, and the tail "aa" is added after the loop.
  for_each_match(code, s, count, [&](const Match& m) {
    out += s.substr(last, static_cast<std::size_t>(m.start()) - last);
    replacement(m, out);
    last = static_cast<std::size_t>(m.end());
  });
  out += s.substr(last);
  return out;
}

}  // namespace

namespace regex_detail {

// Sized from the search compilation but used with the anchored ones too: all come from the same
// source and so have the same groups.
MatchData::MatchData(const RegexCode& code)
    : data_(pcre2_match_data_create_from_pattern(code.compiled(Anchor::NONE).code, nullptr)) {
  if (data_ == nullptr) throw InternalError("out of memory for regex match data");
}

}  // namespace regex_detail

RegexCode::RegexCode(std::string_view pattern, std::uint32_t flags)
    : options_(compile_options(flags)) {
  regex_detail::TranslatedPattern translated =
      regex_detail::translate_pattern(pattern, flags & RE_VERBOSE, !(flags & RE_ASCII));
  source_ = std::move(translated.text);
  int error = 0;
  PCRE2_SIZE error_offset = 0;
  search_ = compile(source_, options_, error, error_offset);
  if (search_ == nullptr) {
    // PCRE2 reports an offset into the translated text. `origin` leads back to the byte of the
    // caller's pattern, an offset past its end means the end of the pattern, and the byte is then
    // turned into a code point index, which is how Python counts positions.
    const std::size_t at =
        error_offset < translated.origin.size() ? translated.origin[error_offset] : pattern.size();
    throw InvalidValue(pcre2_message(error) + " at position " +
                       std::to_string(text::code_point_index(pattern, at)));
  }
  std::uint32_t count = 0;
  pcre2_pattern_info(search_, PCRE2_INFO_CAPTURECOUNT, &count);
  // `find` sizes its offset list by this count, and `parse_template` checks group references
  // against it.
  capture_count = count;

  std::uint32_t name_count = 0;
  std::uint32_t entry_size = 0;
  PCRE2_SPTR table = nullptr;
  pcre2_pattern_info(search_, PCRE2_INFO_NAMECOUNT, &name_count);
  pcre2_pattern_info(search_, PCRE2_INFO_NAMEENTRYSIZE, &entry_size);
  pcre2_pattern_info(search_, PCRE2_INFO_NAMETABLE, &table);
  for (std::uint32_t i = 0; i < name_count; ++i) {
    // Each entry: the group number in two bytes, then the zero-terminated name.
    const PCRE2_SPTR entry = table + static_cast<std::size_t>(i) * entry_size;
    // The number is stored high byte first: the bytes 1 and 2 mean group 258.
    const std::size_t number = (static_cast<std::size_t>(entry[0]) << 8) | entry[1];
    names.emplace_back(reinterpret_cast<const char*>(entry + 2), number);
  }
}

// `start_` and `both_` are still null if no anchored call was made; pcre2_code_free accepts null.
RegexCode::~RegexCode() {
  pcre2_code_free(search_);
  pcre2_code_free(start_);
  pcre2_code_free(both_);
}

// Gives the code to run and the options still needed at match time. Options are returned only when
// the anchored compilation failed; the caller must pass them on, or the fallback would search
// instead of matching at `pos`.
RegexCode::Compiled RegexCode::compiled(Anchor anchor) const {
  if (anchor == Anchor::NONE) return {search_, 0};
  const bool both = anchor == Anchor::BOTH;
  const std::uint32_t anchoring = both ? PCRE2_ANCHORED | PCRE2_ENDANCHORED : PCRE2_ANCHORED;
  pcre2_code*& code = both ? both_ : start_;
  // Threads that arrive together wait here until one has compiled, so the pointer read below is
  // settled. A failed compilation leaves it null and is not tried again.
  std::call_once(both ? both_once_ : start_once_, [&] {
    int error = 0;
    PCRE2_SIZE error_offset = 0;
    code = compile(source_, options_ | anchoring, error, error_offset);
  });
  // The search compilation with anchoring asked at match time is a correct, slower stand-in.
  if (code == nullptr) return {search_, anchoring};
  return {code, 0};
}

std::optional<std::size_t> RegexCode::group_index(std::string_view name) const {
  for (const auto& [group_name, index] : names) {
    if (group_name == name) return index;
  }
  return std::nullopt;
}

std::optional<Match> RegexCode::find(const std::shared_ptr<const RegexCode>& code, Anchor anchor,
                                     std::string_view s, std::size_t pos, std::uint32_t options,
                                     pcre2_match_data* data) {
  // Fetched before matching, since it may compile the anchored form on the first call.
  const Compiled compiled = code->compiled(anchor);
  // PCRE2 wants a subject pointer even for an empty subject.
  const char* subject = s.data() != nullptr ? s.data() : "";
  // A `pos` beyond the end is clamped to the end, because PCRE2 treats a larger offset as an
  // error; an empty match at the end is still possible. The whole subject is passed rather than a
  // tail, so look-behind and ^ see the text before `pos`.
  const int rc =
      pcre2_match(compiled.code, reinterpret_cast<PCRE2_SPTR>(subject), s.size(),
                  std::min(pos, s.size()), options | compiled.match_options, data, nullptr);
  if (rc == PCRE2_ERROR_NOMATCH) return std::nullopt;
  if (rc < 0) throw InternalError("regex match failed: " + pcre2_message(rc));

  Match m;
  // The match views the subject but shares ownership of the code, so it may outlive the `Regex`
  // but not the text it was found in.
  m.subject_ = s;
  m.code_ = code;
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
  // Counted from the pattern, not from `rc`, which stops at the last group that took part. For
  // (a)(b)? on "a" that is still 6 slots, the last two being -1, so an optional group can be asked
  // for without an error.
  const std::size_t slots = (code->capture_count + 1) * 2;
  m.offsets_.reserve(slots);
  for (std::size_t i = 0; i < slots; ++i) {
    m.offsets_.push_back(ovector[i] == PCRE2_UNSET ? -1 : static_cast<std::ptrdiff_t>(ovector[i]));
  }
  return m;
}

// --- Match ---

std::size_t Match::group_count() const { return offsets_.empty() ? 0 : offsets_.size() / 2 - 1; }

std::ptrdiff_t Match::start(std::size_t index) const {
  // A default-constructed `Match` has no offsets and a group count of 0, so index 0 would pass the
  // second test; the first one stops it.
  if (offsets_.empty() || index > group_count()) throw OutOfRange("no such group");
  return offsets_[index * 2];
}

std::ptrdiff_t Match::end(std::size_t index) const {
  if (offsets_.empty() || index > group_count()) throw OutOfRange("no such group");
  return offsets_[index * 2 + 1];
}

std::optional<std::string> Match::group_opt(std::size_t index) const {
  const std::ptrdiff_t begin = start(index);
  // A group that did not take part gives nullopt, while one that matched empty text gives "".
  if (begin < 0) return std::nullopt;
  return std::string(subject_.substr(static_cast<std::size_t>(begin),
                                     static_cast<std::size_t>(end(index) - begin)));
}

std::optional<std::string> Match::group_opt(std::string_view name) const {
  // Names live in the shared code; a `Match` without code has none, so any name throws OutOfRange.
  const auto index = code_ ? code_->group_index(name) : std::nullopt;
  if (!index) throw OutOfRange("no such group");
  return group_opt(*index);
}

// Folds "did not take part" into ""; use `group_opt` or `start` where the difference matters.
std::string Match::group(std::size_t index) const { return group_opt(index).value_or(""); }

std::string Match::group(std::string_view name) const { return group_opt(name).value_or(""); }

std::vector<std::optional<std::string>> Match::groups() const {
  std::vector<std::optional<std::string>> out;
  for (std::size_t i = 1; i <= group_count(); ++i) out.push_back(group_opt(i));
  return out;
}

// --- Regex ---

Regex::Regex(std::string_view pattern, std::uint32_t flags)
    : pattern_(pattern), code_(std::make_shared<const RegexCode>(pattern, flags)) {}

std::optional<Match> Regex::match(std::string_view s, std::size_t pos) const {
  const MatchData data(*code_);
  return RegexCode::find(code_, Anchor::START, s, pos, 0, data.get());
}

std::optional<Match> Regex::search(std::string_view s, std::size_t pos) const {
  const MatchData data(*code_);
  return RegexCode::find(code_, Anchor::NONE, s, pos, 0, data.get());
}

// Anchoring the end inside the matcher makes it backtrack until the match reaches the end of the
// subject: a|ab on "ab" gives up "a" and takes "ab". Checking the end of an ordinary match
// afterwards would miss that.
std::optional<Match> Regex::fullmatch(std::string_view s, std::size_t pos) const {
  const MatchData data(*code_);
  return RegexCode::find(code_, Anchor::BOTH, s, pos, 0, data.get());
}

std::vector<Match> Regex::finditer(std::string_view s) const {
  std::vector<Match> out;
  for_each_match(code_, s, 0, [&](const Match& m) { out.push_back(m); });
  return out;
}

std::vector<std::string> Regex::findall(std::string_view s) const {
  if (code_->capture_count > 1) {
    throw InvalidValue("findall: the pattern has " + std::to_string(code_->capture_count) +
                       " groups; use findall_groups");
  }
  // The count is 0 or 1 here and serves as the group index itself: 0 is the whole match, 1 the
  // only group.
  const std::size_t index = code_->capture_count;
  std::vector<std::string> out;
  for_each_match(code_, s, 0, [&](const Match& m) { out.push_back(m.group(index)); });
  return out;
}

std::vector<std::vector<std::string>> Regex::findall_groups(std::string_view s) const {
  std::vector<std::vector<std::string>> out;
  for_each_match(code_, s, 0, [&](const Match& m) {
    std::vector<std::string> row;
    if (m.group_count() == 0) row.push_back(m.group());
    for (std::size_t i = 1; i <= m.group_count(); ++i) row.push_back(m.group(i));
    out.push_back(std::move(row));
  });
  return out;
}

std::string Regex::sub(std::string_view repl, std::string_view s, std::size_t count) const {
  // Parsed once and before any matching, so a bad template throws even when nothing in the subject
  // matches.
  const std::vector<regex_detail::TemplatePart> parts = regex_detail::parse_template(repl, *code_);
  return substitute(code_, s, count, [&](const Match& m, std::string& out) {
    for (const auto& part : parts) {
      if (part.group) {
        // A group that did not take part adds nothing: (a)|b with the template [\1] turns "ab"
        // into "[a][]".
        out += m.group(*part.group);
      } else {
        out += part.literal;
      }
    }
  });
}

std::string Regex::sub(const std::function<std::string(const Match&)>& repl, std::string_view s,
                       std::size_t count) const {
  // The callback's text goes in as it is; backslashes in it are not read as a template.
  return substitute(code_, s, count, [&](const Match& m, std::string& out) { out += repl(m); });
}

// Each match adds the text before it and then its groups, with "" for those that took no part, and
// the remainder comes last. With g groups, n matches give n * (g + 1) + 1 items: (,)|(;) on
// "a,b;c" gives 2 * 3 + 1 = 7.
std::vector<std::string> Regex::split(std::string_view s, std::size_t maxsplit) const {
  std::vector<std::string> out;
  std::size_t last = 0;
  for_each_match(code_, s, maxsplit, [&](const Match& m) {
    out.emplace_back(s.substr(last, static_cast<std::size_t>(m.start()) - last));
    for (std::size_t i = 1; i <= m.group_count(); ++i) out.push_back(m.group(i));
    last = static_cast<std::size_t>(m.end());
  });
  out.emplace_back(s.substr(last));
  return out;
}

std::string regex_escape(std::string_view s) {
  // The space, # and line breaks are included so that the escaped text also matches itself under
  // RE_VERBOSE. Bytes of non-ASCII characters are not in the set, so UTF-8 sequences stay whole.
  static constexpr std::string_view SPECIAL = "()[]{}?*+-|^$\\.&~# \t\n\r\v\f";
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (SPECIAL.find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

}  // namespace ostrel
