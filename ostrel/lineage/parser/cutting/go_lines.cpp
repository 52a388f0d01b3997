#include "ostrel/lineage/parser/cutting/go_lines.hpp"

#include "ostrel/lineage/parser/preprocess/text_probe.hpp"
#include "ostrel/util/regex.hpp"

namespace ostrel::lineage::parser::cutting {

bool is_go_line(std::string_view line, RepeatCount repeat_count) {
  // Only a line whose first byte past ASCII white space is G, a control character or a byte
  // outside ASCII (which may be white space) can match: the pattern runs on those alone.
  std::size_t at = 0;
  while (at < line.size() && (line[at] == ' ' || (line[at] >= '\t' && line[at] <= '\r'))) ++at;
  if (at == line.size()) return false;
  const auto first = static_cast<unsigned char>(line[at]);
  if (first != 'G' && first != 'g' && first >= 0x20 && first < 0x7f) return false;
  static const Regex counted(R"(^\s*GO(?:\s+\d+)?\s*(;|--.*|/\*.*?\*/)?\s*$)", RE_IGNORECASE);
  static const Regex uncounted(R"(^\s*GO\s*(;|--.*|/\*.*?\*/)?\s*$)", RE_IGNORECASE);
  const Regex& go_line = repeat_count == RepeatCount::ends_batch ? counted : uncounted;
  return go_line.match(line).has_value();
}

bool may_hold_go_lines(std::string_view sql) {
  return preprocess::may_contain_any_word(sql, {"go"});
}

std::vector<std::string> go_batches(std::string_view sql, RepeatCount repeat_count) {
  if (!may_hold_go_lines(sql)) return {std::string(sql)};
  std::vector<std::string> batches;
  std::string current;
  bool has_lines = false;
  std::size_t at = 0;
  while (at <= sql.size()) {
    const std::size_t newline = sql.find('\n', at);
    const std::size_t line_end = newline == std::string_view::npos ? sql.size() : newline;
    const std::string_view line = sql.substr(at, line_end - at);
    at = line_end + 1;
    if (is_go_line(line, repeat_count)) {
      if (has_lines) batches.push_back(std::move(current));
      current.clear();
      has_lines = false;
      continue;
    }
    if (has_lines) current.push_back('\n');
    current.append(line);
    has_lines = true;
  }
  if (has_lines) batches.push_back(std::move(current));
  // A last GO is no word of the statement before it: it would read as a column alias.
  if (batches.size() == 1 && sql.starts_with(batches.front())) return batches;
  if (batches.size() <= 1) return {std::string(sql)};
  return batches;
}

}  // namespace ostrel::lineage::parser::cutting
