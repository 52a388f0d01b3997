// The PL/SQL style's parse: units described and replaced by one-line markers.
#include "ostrel/lineage/parser/dialects/oracle/style/plsql_parser.hpp"

#include <algorithm>

#include "ostrel/lineage/parser/styles/routine_yield.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::styles {
namespace {

void describe(const PlsqlBlock& block, StyleParseResult& result) {
  if (block.is_trigger) {
    result.trigger_tables.assign(block.trigger_func, block.trigger_table);
    result.trigger_info.push_back(block.trigger_meta);
    return;
  }
  std::vector<protocol::ParameterMeta> parameters;
  for (const PlsqlParameter& param : block.params) {
    parameters.push_back(
        {.name = param.name, .direction = param.direction, .data_type = param.data_type});
  }
  result.subprograms.push_back(
      {.name = block.name, .kind = block.kind, .parameters = std::move(parameters)});
  for (const PlsqlParameter& param : block.params) {
    result.pkg_variables.push_back({.name = param.name,
                                    .direction = param.direction,
                                    .data_type = param.data_type,
                                    .subprogram = block.name,
                                    .package = block.package_name});
  }
}

// "-- stripped PL/SQL PROCEDURE add_emp". A line break in a quoted name would end the comment
// and hand the rest of the name to the grammar.
std::string marker(const PlsqlBlock& block) {
  std::string name = block.name;
  std::replace_if(
      name.begin(), name.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return "-- stripped PL/SQL " + block.kind + " " + name;
}

// Whether code follows `offset` on its line: the marker comment would swallow it.
bool code_follows_on_line(std::string_view sql, std::size_t offset) {
  for (std::size_t i = offset; i < sql.size() && sql[i] != '\n'; ++i) {
    if (sql[i] != ' ' && sql[i] != '\t' && sql[i] != '\r') return true;
  }
  return false;
}

std::string_view text_of(std::string_view sql, const PlsqlBlock& block) {
  const std::size_t start = std::min(block.start, sql.size());
  return sql.substr(start, std::clamp(block.end, start, sql.size()) - start);
}

// `sql` with each block's text replaced by its marker. The blocks come in text order and never
// overlap: no unit runs past the start of the next.
std::string working_text(std::string_view sql, const std::vector<PlsqlBlock>& blocks) {
  std::string out;
  std::size_t cursor = 0;
  for (const PlsqlBlock& block : blocks) {
    const std::size_t start = std::clamp(block.start, cursor, sql.size());
    const std::size_t end = std::clamp(block.end, start, sql.size());
    out.append(sql.substr(cursor, start - cursor));
    out += marker(block);
    if (code_follows_on_line(sql, end)) out += '\n';
    cursor = end;
  }
  out.append(sql.substr(cursor));
  return out;
}

}  // namespace

StyleParseResult PlsqlParser::parse(std::string_view sql, std::string_view dialect) const {
  // Most scripts hold no unit: they are not tokenized a second time here.
  const std::vector<PlsqlBlock> blocks =
      may_hold_units(sql) ? find_plsql_blocks(sql, dialect) : std::vector<PlsqlBlock>{};
  StyleParseResult result;
  // Readers take the records last unit first.
  for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) describe(*block, result);
  // Each unit's body is taken out unread: a body that moves data says it gave nothing.
  for (const PlsqlBlock& block : blocks) {
    const std::string_view unit = text_of(sql, block);
    result.routine_yields.push_back({.language = "PL/SQL",
                                     .routine = block.name,
                                     .fragment = text::slice(text::strip(unit), 0, 200),
                                     .holds_statements = holds_data_statements(unit)});
  }
  result.working_sql = working_text(sql, blocks);
  return result;
}

bool PlsqlParser::can_handle(std::string_view sql) const {
  // A unit's IS or AS opens its declarations (a cursor, a member, a variable of a sized or
  // anchored type) or its body.
  static const Regex probe(R"(\b(?:IS|AS)\s+(?:DECLARE\b|CURSOR\b|PROCEDURE\b|FUNCTION\b|PRAGMA\b|)"
                           R"(\w+\s+[\w.%]+(?:\s*\([^)]*\))?\s*[;:=]|\bBEGIN\b))",
                           RE_IGNORECASE);
  return probe.search(sql).has_value();
}

}  // namespace ostrel::lineage::parser::styles
