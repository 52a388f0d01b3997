/*
 * Cuts a script into batches at its GO lines. A word probe first spares scripts without GO the
 * line scan; the scan then gathers lines until a GO line closes the batch.
 */
#include "ostrel/lineage/parser/tsql_batches.hpp"

#include "ostrel/lineage/parser/preprocess/text_probe.hpp"
#include "ostrel/util/regex.hpp"

namespace ostrel::lineage::parser::tsql {
namespace {

// GO, optionally with a repeat count: the batch runs once for lineage.
bool is_go_line(std::string_view line) {
  static const Regex go_line(R"(^\s*GO(?:\s+\d+)?\s*(;|--.*|/\*.*?\*/)?\s*$)", RE_IGNORECASE);
  return go_line.match(line).has_value();
}

}  // namespace

bool may_hold_go_lines(std::string_view sql) {
  return preprocess::may_contain_any_word(sql, {"go"});
}

std::vector<std::string> go_batches(std::string_view sql) {
  if (!may_hold_go_lines(sql)) return {std::string(sql)};
  std::vector<std::string> batches;
  std::string current;
  bool has_lines = false;
  std::size_t at = 0;
  // `<=` lets the empty line after a final newline count: "SELECT 1\nGO\n" gives "SELECT 1" and
  // "", two batches.
  while (at <= sql.size()) {
    const std::size_t newline = sql.find('\n', at);
    const std::size_t line_end = newline == std::string_view::npos ? sql.size() : newline;
    const std::string_view line = sql.substr(at, line_end - at);
    at = line_end + 1;
    if (is_go_line(line)) {
      if (has_lines) batches.push_back(std::move(current));
      // A moved-from string has no specified content, so it is cleared before reuse.
      current.clear();
      has_lines = false;
      continue;
    }
    if (has_lines) current.push_back('\n');
    current.append(line);
    has_lines = true;
  }
  if (has_lines) batches.push_back(std::move(current));
  if (batches.size() <= 1) return {std::string(sql)};
  return batches;
}

}  // namespace ostrel::lineage::parser::tsql
