#include "ostrel/lineage/parser/dialects/gaussdb/grammar/plsql.hpp"

#include <cctype>
#include <optional>
#include <vector>

namespace ostrel::lineage::parser::dialects {
namespace {

constexpr std::string_view kMarker = " /*__PLS_SEMI__*/ ";

// A word or a semicolon outside literals and comments, by its place in the text.
struct Item {
  size_t begin = 0;
  size_t end = 0;  // one past the last character
  bool semicolon = false;
  std::string upper;  // the word in upper case (ASCII)
};

bool is_word_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// The end of the quoted run starting at `i` (a doubled quote stays inside), or the text's end.
size_t skip_quoted(std::string_view sql, size_t i, char quote) {
  for (size_t j = i + 1; j < sql.size(); ++j) {
    if (sql[j] != quote) continue;
    if (j + 1 < sql.size() && sql[j + 1] == quote) {
      ++j;
      continue;
    }
    return j + 1;
  }
  return sql.size();
}

std::vector<Item> scan(std::string_view sql) {
  std::vector<Item> items;
  size_t i = 0;
  while (i < sql.size()) {
    char c = sql[i];
    if (c == '\'' || c == '"') {
      i = skip_quoted(sql, i, c);
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      size_t eol = sql.find('\n', i);
      i = eol == std::string_view::npos ? sql.size() : eol;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      size_t close = sql.find("*/", i + 2);
      i = close == std::string_view::npos ? sql.size() : close + 2;
    } else if (c == ';') {
      items.push_back(Item{i, i + 1, true, {}});
      ++i;
    } else if (is_word_char(c)) {
      size_t j = i;
      std::string upper;
      while (j < sql.size() && is_word_char(sql[j])) {
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[j])));
        ++j;
      }
      items.push_back(Item{i, j, false, std::move(upper)});
      i = j;
    } else {
      ++i;
    }
  }
  return items;
}

bool is(const std::vector<Item>& items, size_t k, std::string_view word) {
  return k < items.size() && !items[k].semicolon && items[k].upper == word;
}

bool is_any(const std::vector<Item>& items, size_t k,
            std::initializer_list<std::string_view> words) {
  for (std::string_view word : words) {
    if (is(items, k, word)) return true;
  }
  return false;
}

// A heading with a body: IS or AS before the next semicolon.
bool heading_has_body(const std::vector<Item>& items, size_t k) {
  for (size_t j = k + 1; j < items.size() && !items[j].semicolon; ++j) {
    if (is_any(items, j, {"IS", "AS"})) return true;
  }
  return false;
}

// From `k` on, the item index of the ";" that ends the block, or nothing when it never closes.
std::optional<size_t> block_end(const std::vector<Item>& items, size_t k) {
  std::vector<bool> levels;  // true for BEGIN, false for CASE
  int pending_bodies = 0;
  for (; k < items.size(); ++k) {
    if (is(items, k, "BEGIN")) {
      levels.push_back(true);
    } else if (is(items, k, "CASE") && !(k > 0 && is(items, k - 1, "END"))) {
      levels.push_back(false);
    } else if (is_any(items, k, {"PROCEDURE", "FUNCTION"})) {
      if (levels.empty() && heading_has_body(items, k)) ++pending_bodies;
    } else if (is(items, k, "END")) {
      if (is_any(items, k + 1, {"IF", "LOOP", "WHILE", "FOR"})) continue;
      bool closes_block = levels.empty() || levels.back();
      if (!levels.empty()) levels.pop_back();
      if (!closes_block || !levels.empty()) continue;
      if (pending_bodies > 0) {
        --pending_bodies;
        continue;
      }
      size_t after = k + 1;
      if (after < items.size() && !items[after].semicolon) ++after;  // END name
      if (after < items.size() && items[after].semicolon) return after;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// A block starting at item `k`: its first item and the item after its heading.
struct BlockStart {
  size_t first = 0;
  size_t body = 0;
};

std::optional<BlockStart> named_start(const std::vector<Item>& items, size_t k) {
  if (!is(items, k, "CREATE")) return std::nullopt;
  size_t j = k + 1;
  if (is(items, j, "OR") && is(items, j + 1, "REPLACE")) j += 2;
  if (!is_any(items, j, {"PROCEDURE", "FUNCTION"})) return std::nullopt;
  // IS or AS, then BEGIN, before the next CREATE (the next statement's).
  bool heading_done = false;
  for (size_t m = j + 1; m < items.size() && !is(items, m, "CREATE"); ++m) {
    if (!heading_done && is_any(items, m, {"IS", "AS"})) heading_done = true;
    if (heading_done && is(items, m, "BEGIN")) return BlockStart{k, j + 1};
  }
  return std::nullopt;
}

std::optional<BlockStart> anonymous_start(std::string_view sql, const std::vector<Item>& items,
                                          size_t k) {
  size_t begin = k;
  if (is(items, k, "DECLARE") && is(items, k + 1, "BEGIN")) {
    std::string_view gap = sql.substr(items[k].end, items[k + 1].begin - items[k].end);
    bool blank = !gap.empty();
    for (char c : gap) blank = blank && std::isspace(static_cast<unsigned char>(c));
    if (!blank) return std::nullopt;
    begin = k + 1;
  }
  if (!is(items, begin, "BEGIN")) return std::nullopt;
  // BEGIN; and BEGIN TRANSACTION | WORK start a transaction, not a block.
  if (begin + 1 >= items.size() || items[begin + 1].semicolon ||
      is_any(items, begin + 1, {"TRANSACTION", "WORK", "ISOLATION"})) {
    return std::nullopt;
  }
  return BlockStart{k, begin};
}

}  // namespace

std::string protect_plsql(std::string_view sql) {
  std::vector<Item> items = scan(sql);
  std::string out;
  size_t copied = 0;
  for (size_t k = 0; k < items.size(); ++k) {
    std::optional<BlockStart> start = named_start(items, k);
    if (!start) start = anonymous_start(sql, items, k);
    if (!start) continue;
    std::optional<size_t> end = block_end(items, start->body);
    if (!end) continue;
    for (size_t m = start->first; m < *end; ++m) {
      if (!items[m].semicolon) continue;
      out.append(sql.substr(copied, items[m].begin - copied));
      out.append(kMarker);
      copied = items[m].end;
    }
    k = *end;
  }
  out.append(sql.substr(copied));
  return out;
}

}  // namespace ostrel::lineage::parser::dialects
