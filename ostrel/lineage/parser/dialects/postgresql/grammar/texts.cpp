/*
 * Scans pieces of SQL text byte by byte, without building a token list. Parameter substitution,
 * parenthesis matching and top-level splitting share one loop shape: skip_quoted gives the end of
 * a quoted run at the current position, the loop jumps there if that lies ahead, and otherwise it
 * handles a single character. Commas, parentheses and parameters inside quotes therefore do not
 * count. No state survives a call, and quote stripping and JSON writing work apart from that loop.
 */
#include "ostrel/lineage/parser/dialects/postgresql/grammar/texts.hpp"

#include <nlohmann/json.hpp>

namespace ostrel::lineage::parser::dialects::postgresql {
namespace {

// Bytes from 0x80 up, the parts of a multi-byte UTF-8 character, count as word characters, so an
// accented letter before a $ keeps that $ inside the identifier.
bool is_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The end of the quoted run that starts at `pos` ('...', "..." with doubled quotes, or a dollar
// quote $tag$...$tag$); `pos` itself when no quote starts there.
std::size_t skip_quoted(std::string_view text, std::size_t pos) {
  char c = text[pos];
  if (c == '\'' || c == '"') {
    std::size_t i = pos + 1;
    while (i < text.size()) {
      if (text[i] == c) {
        if (i + 1 < text.size() && text[i + 1] == c) {
          i += 2;
          continue;
        }
        return i + 1;
      }
      if (c == '\'' && text[i] == '\\' && i + 1 < text.size()) ++i;
      ++i;
    }
    // An unclosed quote runs to the end of the text, so callers still move forward and take the
    // rest as quoted.
    return text.size();
  }
  // A $ after a word character belongs to an identifier and one before a digit is a parameter, so
  // neither opens a dollar quote.
  if (c == '$' && (pos == 0 || !is_word_char(text[pos - 1])) && pos + 1 < text.size() &&
      !is_digit(text[pos + 1])) {
    std::size_t i = pos + 1;
    while (i < text.size() && is_word_char(text[i])) ++i;
    if (i < text.size() && text[i] == '$') {
      // The tag holds both dollar signs: in $q$ a $$ b $q$ the search is for $q$, so the inner $$
      // does not close the run.
      std::string_view tag = text.substr(pos, i - pos + 1);
      std::size_t close = text.find(tag, i + 1);
      return close == std::string_view::npos ? text.size() : close + tag.size();
    }
  }
  return pos;
}

}  // namespace

std::string substitute_positional_parameters(std::string_view sql,
                                             const std::vector<std::string>& values) {
  std::string out;
  out.reserve(sql.size());
  std::size_t i = 0;
  while (i < sql.size()) {
    std::size_t quoted_end = skip_quoted(sql, i);
    if (quoted_end > i) {
      out.append(sql.substr(i, quoted_end - i));
      i = quoted_end;
      continue;
    }
    bool starts_parameter = sql[i] == '$' && i + 1 < sql.size() && is_digit(sql[i + 1]) &&
                            (i == 0 || !is_word_char(sql[i - 1]));
    if (!starts_parameter) {
      out += sql[i++];
      continue;
    }
    std::size_t end = i + 1;
    while (end < sql.size() && is_digit(sql[end])) ++end;
    std::string_view digits = sql.substr(i + 1, end - i - 1);
    // Ten or more digits are not converted, which keeps std::stoul from going out of range; 0
    // matches no value, so the text stays as written.
    std::size_t n = digits.size() > 9 ? 0 : std::stoul(std::string(digits));
    if (n >= 1 && n <= values.size() && (end >= sql.size() || !is_word_char(sql[end]))) {
      out += values[n - 1];
    } else {
      out.append(sql.substr(i, end - i));
    }
    i = end;
  }
  return out;
}

std::string strip_quote_characters(std::string_view text) {
  std::size_t first = text.find_first_not_of("'\"");
  if (first == std::string_view::npos) return "";
  std::size_t last = text.find_last_not_of("'\"");
  return std::string(text.substr(first, last - first + 1));
}

// Expects text[open] to be the opening parenthesis: it lifts depth to 1, and the closing one
// brings it back to 0.
std::size_t matching_parenthesis(std::string_view text, std::size_t open) {
  int depth = 0;
  std::size_t i = open;
  while (i < text.size()) {
    std::size_t quoted_end = skip_quoted(text, i);
    if (quoted_end > i) {
      i = quoted_end;
      continue;
    }
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && --depth == 0) return i;
    ++i;
  }
  return std::string_view::npos;
}

std::vector<std::string> split_top_level(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  int depth = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t quoted_end = skip_quoted(text, i);
    if (quoted_end > i) {
      i = quoted_end;
      continue;
    }
    char c = text[i];
    if (c == '(') ++depth;
    // An unmatched ) leaves depth at 0, so later separators still split.
    if (c == ')' && depth > 0) --depth;
    if (c == separator && depth == 0) {
      parts.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
    ++i;
  }
  // The last piece is added even when empty: "a," gives "a" and "", and an empty text gives one
  // empty string.
  parts.emplace_back(text.substr(start));
  return parts;
}

std::string json_string_array(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    // With the replace handler, invalid UTF-8 becomes a replacement character instead of making
    // dump throw.
    out += nlohmann::json(items[i]).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  }
  return out + "]";
}

}  // namespace ostrel::lineage::parser::dialects::postgresql
