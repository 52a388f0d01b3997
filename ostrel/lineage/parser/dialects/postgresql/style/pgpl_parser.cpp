// PgplParser: the routine driver over the whole script, then one scan for trigger bindings.
#include "ostrel/lineage/parser/dialects/postgresql/style/pgpl_parser.hpp"

#include "ostrel/lineage/parser/dialects/postgresql/style/procedures.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::styles {

namespace {

// A match stays inside its own statement (no ";" before EXECUTE), so that a trigger whose
// function the pattern cannot read never takes a later trigger's function; EXECUTE FUNCTION and
// schema-qualified functions are read as EXECUTE PROCEDURE is.
const Regex& trigger_pattern() {
  static const Regex pattern(
      R"(\bCREATE\s+(?:OR\s+REPLACE\s+)?TRIGGER\s+(\w+)\s+(BEFORE|AFTER|INSTEAD\s+OF)\s+)"
      R"(((?:INSERT|UPDATE|DELETE|TRUNCATE)(?:\s+OF\s+[\w\s,]+)?)"
      R"((?:\s+OR\s+(?:INSERT|UPDATE|DELETE|TRUNCATE)){0,3})\s+ON\s+(\w+(?:\.\w+)?))"
      R"((?:\s+(?:FOR\s+)?(?:EACH\s+)?(ROW|STATEMENT))?(?:\s+WHEN\s*\(([^;]+?)\)\s*)?)"
      R"([^;]*?EXECUTE\s+(?:PROCEDURE|FUNCTION)\s+(\w+(?:\.\w+)?)\s*\()",
      RE_IGNORECASE | RE_DOTALL);
  return pattern;
}

}  // namespace

void PgplParser::scan_triggers(std::string_view sql, protocol::TextMap& trigger_tables,
                               std::vector<protocol::TriggerInfo>& trigger_info) {
  for (const Match& match : trigger_pattern().finditer(sql)) {
    std::string table = text::lower(match.group(4));
    std::string function = text::lower(match.group(7));
    if (!table.empty() && !function.empty()) trigger_tables.assign(function, table);
    std::string when = text::strip(match.group(6));
    trigger_info.push_back(
        {.name = match.group(1),
         .timing = text::replace(text::upper(match.group(2)), " ", "_"),
         .events = text::split(text::strip(text::upper(match.group(3))), " OR "),
         .table_name = table,
         .is_statement_level = text::upper(match.group(5)) == "STATEMENT",
         .when_condition = when.empty() ? std::nullopt : std::optional<std::string>(when)});
  }
}

StyleParseResult PgplParser::parse(std::string_view sql, std::string_view dialect) const {
  StyleParseResult result;
  // PostgreSQL's own grammar reads the bodies the tree road takes.
  const pgpl::TreeRoad tree_road{.do_blocks = dialect == "postgres",
                                 .routines = dialect == "postgres"};
  result.working_sql = pgpl::process_pg_procedures(
      sql, result.pkg_variables, result.pkg_var_edges, result.subprograms, result.extra_statements,
      &result.working_sql_facts, &result.extra_ast_nodes, &result.warnings, &result.routine_yields,
      tree_road);
  scan_triggers(sql, result.trigger_tables, result.trigger_info);
  return result;
}

bool PgplParser::can_handle(std::string_view sql) const {
  return !pgpl::find_pg_proc_headers(sql).empty() || !pgpl::find_pg_begin_end_bodies(sql).empty() ||
         !pgpl::find_pg_do_blocks(sql).empty() || !pgpl::find_pg_control_blocks(sql).empty();
}

}  // namespace ostrel::lineage::parser::styles
