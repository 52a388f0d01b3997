/*
 * Tracks which variables of a body hold a known literal and writes those literals into SQL text.
 * Names pass through variable_key before they are stored or looked up. Two records are kept:
 * literals_, an ordered list of key and text, and dynamic_, the keys whose value could not be
 * determined. assign moves a variable between the two, using is_literal and then
 * try_fold_concat_str, while fold reads only literals_.
 */
#include "ostrel/lineage/parser/scanning/variable_context.hpp"

#include <unicode/uchar.h>

#include <algorithm>

#include "ostrel/lineage/parser/scanning/patterns.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::scanning {

namespace {

bool is_fold_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Length of the unsigned number (digits, optional fraction and exponent) at `pos`, 0 if none.
std::size_t number_length(std::string_view s, std::size_t pos) {
  std::size_t i = pos;
  while (i < s.size() && is_digit(s[i])) ++i;
  if (i == pos) return 0;
  // The point is taken only with a digit after it, so "1..10" gives a length of 1.
  if (i + 1 < s.size() && s[i] == '.' && is_digit(s[i + 1])) {
    ++i;
    while (i < s.size() && is_digit(s[i])) ++i;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    // The exponent is read with a separate index and accepted only if it has digits; in "2em" the
    // length stays 1 and the "e" is left for the caller.
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && is_digit(s[j])) {
      while (j < s.size() && is_digit(s[j])) ++j;
      i = j;
    }
  }
  return i - pos;
}

// Quoted part at `pos` (which holds the quote): its inner text and the position past it, or no
// value when the text ends first.
std::optional<std::pair<std::string, std::size_t>> quoted_part(std::string_view s,
                                                               std::size_t pos) {
  const char quote = s[pos];
  std::size_t i = pos + 1;
  while (i < s.size()) {
    if (s[i] == quote) {
      if (i + 1 < s.size() && s[i + 1] == quote) {
        i += 2;
        continue;
      }
      // The inner text is copied as written, so 'it''s' returns it''s, and the position returned
      // is just past the closing quote.
      return std::make_pair(std::string(s.substr(pos + 1, i - pos - 1)), i + 1);
    }
    ++i;
  }
  return std::nullopt;
}

}  // namespace

// Walks the text once and collects parts: "'sales_' || 2024" gives sales_ and 2024, joined as
// sales_2024. The "||" itself is skipped, not required, so adjacent quoted parts join too.
std::optional<std::string> try_fold_concat_str(std::string_view value, ConcatFolding folding) {
  std::vector<std::string> parts;
  std::size_t pos = 0;
  while (pos < value.size()) {
    while (pos < value.size() && is_fold_blank(value[pos])) ++pos;
    if (pos >= value.size()) break;
    const char c = value[pos];
    if (c == '\'' || c == '"') {
      auto part = quoted_part(value, pos);
      if (!part) return std::nullopt;
      parts.push_back(std::move(part->first));
      pos = part->second;
      continue;
    }
    if (c == '|' && pos + 1 < value.size() && value[pos + 1] == '|') {
      pos += 2;
      continue;
    }
    if (folding == ConcatFolding::QUOTED_PARTS_ONLY) return std::nullopt;
    // A number is text of the concatenation ('sales_' || 2024 is 'sales_2024').
    if (const std::size_t length = number_length(value, pos); length > 0) {
      parts.emplace_back(value.substr(pos, length));
      pos += length;
      continue;
    }
    // Decoding a whole code point lets a letter such as é be recognised as a name, which its
    // separate bytes would not allow.
    std::size_t next = pos;
    const char32_t cp = text::decode(value, next);
    if (cp == U'_' || u_isalpha(static_cast<UChar32>(cp))) return std::nullopt;
    pos = next;
  }
  // No parts at all means no value, which differs from "'' || ''", whose two empty parts fold to
  // an empty string.
  if (parts.empty()) return std::nullopt;
  std::string out;
  for (const std::string& part : parts) out += part;
  return out;
}

bool is_literal(std::string_view value) {
  const std::string stripped = text::strip(value);
  return LITERAL_RE().fullmatch(stripped).has_value();
}

std::string variable_key(std::string_view name) {
  std::size_t start = 0;
  while (start < name.size() && (name[start] == '@' || name[start] == ':')) ++start;
  return text::lower(name.substr(start));
}

// Overwriting in place keeps the entry's position, and fold applies entries in that order. The
// search is linear.
void VariableContext::set_literal(std::string key, std::string literal) {
  for (auto& entry : literals_) {
    if (entry.first == key) {
      entry.second = std::move(literal);
      return;
    }
  }
  literals_.emplace_back(std::move(key), std::move(literal));
}

void VariableContext::erase_literal(const std::string& key) {
  std::erase_if(literals_, [&](const auto& entry) { return entry.first == key; });
}

// Never touches dynamic_, so a variable marked dynamic earlier stays marked even when it gains a
// literal here.
void VariableContext::declare(std::string_view name,
                              std::optional<std::string_view> default_value) {
  if (!default_value || default_value->empty()) return;
  std::string trimmed = text::strip(*default_value);
  if (!is_literal(trimmed)) return;
  set_literal(variable_key(name), std::move(trimmed));
}

void VariableContext::assign(std::string_view name, std::string_view value) {
  std::string key = variable_key(name);
  std::string trimmed = text::strip(value);
  if (is_literal(trimmed)) {
    // The erase must come before key is moved into set_literal; the same holds in the folding
    // branch below.
    dynamic_.erase(key);
    set_literal(std::move(key), std::move(trimmed));
    return;
  }
  // Without this test, "(5)" would fold to 5, because punctuation is skipped under SKIP_NON_NAMES.
  if (trimmed.find("||") != std::string::npos) {
    if (auto folded = try_fold_concat_str(trimmed, folding_)) {
      dynamic_.erase(key);
      set_literal(std::move(key), "'" + *folded + "'");
      return;
    }
  }
  // The old literal has to go, or fold would keep inserting a value the variable no longer holds.
  erase_literal(key);
  dynamic_.insert(std::move(key));
}

std::optional<std::string> VariableContext::get(std::string_view name) const {
  const std::string key = variable_key(name);
  for (const auto& entry : literals_) {
    if (entry.first == key) return entry.second;
  }
  return std::nullopt;
}

bool VariableContext::is_dynamic(std::string_view name) const {
  return dynamic_.contains(variable_key(name));
}

std::string VariableContext::fold(std::string_view sql) const {
  std::string out(sql);
  for (const auto& entry : literals_) {
    const std::string& literal = entry.second;
    for (const char* prefix : {"@", ":"}) {
      // Escaping makes the dot of a key such as v.a match only a dot, and the lookahead stops @x
      // from matching the start of @xy.
      const Regex form(regex_escape(prefix + entry.first) + R"((?!\w))", RE_IGNORECASE);
      // A callback supplies the literal so that text such as $1 or \1 in it is not read as a group
      // reference. Each pass works on the previous result, so a later entry can also replace a
      // name inside a literal inserted earlier.
      out = form.sub([&literal](const Match&) { return literal; }, out);
    }
  }
  return out;
}

}  // namespace ostrel::lineage::parser::scanning
