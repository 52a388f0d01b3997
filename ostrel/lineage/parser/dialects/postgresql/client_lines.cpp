#include "ostrel/lineage/parser/dialects/postgresql/client_lines.hpp"

#include <algorithm>
#include <vector>

#include "ostrel/lineage/parser/preprocess/sql_regions.hpp"
#include "ostrel/lineage/parser/preprocess/text_probe.hpp"
#include "ostrel/util/regex.hpp"

namespace ostrel::lineage::parser::pg {
namespace {

using preprocess::Region;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// The regions of sql[from, end), at offsets into sql.
std::vector<Region> regions_from(std::string_view sql, std::size_t from) {
  static const preprocess::LexicalRules& rules = preprocess::LexicalRules::for_dialect("postgres");
  std::vector<Region> found =
      rules.regions(sql.substr(from), preprocess::ScanOptions{.unterminated_as_text = true});
  for (Region& region : found) {
    region.begin += from;
    region.end += from;
  }
  return found;
}

void blank(std::string& out, std::size_t begin, std::size_t end) {
  for (std::size_t i = begin; i < end; ++i) {
    if (out[i] != '\n') out[i] = ' ';
  }
}

}  // namespace

std::string blank_client_lines(std::string_view sql) {
  std::string out(sql);
  if (sql.find('\\') == std::string_view::npos) return out;
  // A COPY from the client's input whose statement ends on this line: its rows follow.
  static const Regex copy_from_stdin(R"(\bCOPY\b[^;]*\bFROM\s+STDIN\b[^;]*;\s*$)", RE_IGNORECASE);
  std::vector<Region> regions = regions_from(sql, 0);
  std::size_t region = 0;
  std::size_t statement_start = 0;  // where the statement the line ends began
  std::size_t at = 0;
  while (at < sql.size()) {
    const std::size_t line_end = std::min(sql.find('\n', at), sql.size());
    while (region < regions.size() && regions[region].end <= at) ++region;
    const bool inside = region < regions.size() && regions[region].begin < at;
    const std::string_view line = sql.substr(at, line_end - at);
    std::size_t code = 0;
    while (code < line.size() && is_blank(line[code])) ++code;
    if (!inside && code < line.size() && line[code] == '\\') {
      blank(out, at, line_end);
      statement_start = line_end + 1;
      at = line_end + 1;
      continue;
    }
    const bool ends_statement = line.find(';') != std::string_view::npos;
    if (ends_statement && preprocess::may_contain_any(line, {"stdin"}) &&
        copy_from_stdin.search(sql.substr(statement_start, line_end - statement_start))) {
      // The rows run to the "\." line, or to the end when it never comes.
      std::size_t rows = line_end + 1;
      std::size_t rows_end = sql.size();
      while (rows < sql.size()) {
        const std::size_t end = std::min(sql.find('\n', rows), sql.size());
        std::size_t first = rows;
        while (first < end && is_blank(sql[first])) ++first;
        if (sql.compare(first, 2, "\\.") == 0) {
          rows_end = end;
          break;
        }
        rows = end + 1;
      }
      if (line_end < sql.size()) blank(out, line_end + 1, rows_end);
      // Quotes in the rows open nothing: the text after them is read afresh.
      regions = regions_from(sql, rows_end);
      region = 0;
      at = statement_start = rows_end + 1;
      continue;
    }
    if (ends_statement) statement_start = line_end + 1;
    at = line_end + 1;
  }
  return out;
}

}  // namespace ostrel::lineage::parser::pg
