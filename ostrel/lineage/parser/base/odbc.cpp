#include "ostrel/lineage/parser/base/odbc.hpp"

#include <unicode/uchar.h>

#include <optional>

#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser {
namespace {

bool is_opening_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Alphabetic or numeric in the Unicode sense.
bool is_alnum(char32_t cp) {
  return (U_GET_GC_MASK(static_cast<UChar32>(cp)) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

// The offset just past "OJ" when an escape opening starts at byte `i`. Only ASCII letters
// upper-case to O and J, so the keyword test needs no case mapping.
std::optional<std::size_t> opening_at(std::string_view sql, std::size_t i) {
  if (sql[i] != '{') return std::nullopt;
  std::size_t j = i + 1;
  while (j < sql.size() && is_opening_blank(sql[j])) ++j;
  if (j + 2 > sql.size()) return std::nullopt;
  if ((sql[j] != 'o' && sql[j] != 'O') || (sql[j + 1] != 'j' && sql[j + 1] != 'J')) {
    return std::nullopt;
  }
  std::size_t after = j + 2;
  if (after < sql.size()) {
    std::size_t probe = after;
    if (is_alnum(text::decode(sql, probe))) return std::nullopt;
  }
  return after;
}

}  // namespace

bool contains_odbc_oj(std::string_view sql) {
  for (std::size_t i = sql.find('{'); i != std::string_view::npos; i = sql.find('{', i + 1)) {
    if (opening_at(sql, i)) return true;
  }
  return false;
}

std::string unwrap_odbc_escapes(std::string_view sql) {
  std::string out;
  out.reserve(sql.size());
  std::size_t i = 0;
  while (i < sql.size()) {
    std::optional<std::size_t> inner_start = opening_at(sql, i);
    if (!inner_start) {
      out.push_back(sql[i++]);
      continue;
    }
    int depth = 1;
    std::size_t k = *inner_start;
    while (k < sql.size() && depth > 0) {
      if (sql[k] == '{') ++depth;
      if (sql[k] == '}') --depth;
      ++k;
    }
    std::size_t inner_end = depth == 0 ? k - 1 : sql.size();
    out += text::strip(sql.substr(*inner_start, inner_end - *inner_start));
    i = k;
  }
  return out;
}

}  // namespace ostrel::lineage::parser
