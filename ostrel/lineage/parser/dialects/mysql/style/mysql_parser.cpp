// The MySQL style's entry: the run's stretches in order and the assembly of the result.
#include "ostrel/lineage/parser/dialects/mysql/style/mysql_parser.hpp"

#include "ostrel/lineage/parser/dialects/mysql/grammar/mysql.hpp"
#include "ostrel/lineage/parser/dialects/mysql/style/driver.hpp"
#include "ostrel/lineage/parser/dialects/mysql/style/mysql_tokens.hpp"
#include "ostrel/lineage/parser/dialects/mysql/style/routine_scan.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/dialects/dialect.hpp"

namespace ostrel::lineage::parser::styles {

namespace {

// The caller's dialect when sqlkit knows it; MySQL-family names it does not know ("gbase",
// "oceanbase") parse and print as "mysql". MySQL's own bodies are read with the grammar its
// scripts are, which knows every INTO form (SELECT ... FROM t WHERE ... INTO v).
std::string grammar_of(std::string_view base_dialect) {
  // The comparison is exact and comes before the sqlkit lookup, so "mysql" gets the custom grammar
  // even if sqlkit has a dialect of that name. Registration has to come first, because the
  // returned name is used later for parsing and printing.
  if (base_dialect == "mysql") {
    dialects::register_mysql_dialect();
    return "custommysql";
  }
  if (sqlkit::Dialect::get(base_dialect) != nullptr) return std::string(base_dialect);
  return "mysql";
}

}  // namespace

// The fragment is stripped before the cut, so leading blanks do not use up the limit of 200.
void MysqlRun::warn(std::string code, std::string message, std::string_view fragment_source) {
  warnings.push_back({.code = std::move(code),
                      .message = std::move(message),
                      .sql_fragment = text::slice(text::strip(fragment_source), 0, 200)});
}

// Only the difference between two calls means something. Warnings are not counted, so a body that
// only produced warnings leaves the sum unchanged.
std::size_t MysqlRun::filed() const {
  return body_statements.size() + procedural_sqls.size() + pkg_var_edges.size() +
         cursor_defs.size() + conditions.size();
}

// `before` must be a filed() value taken ahead of this body's walk, and the call must come before
// another body files anything, or `gave` would credit this routine with foreign finds.
void MysqlRun::record_yield(const std::string& routine, std::string_view body, std::size_t before) {
  routine_yields.push_back({.language = "MySQL",
                            .routine = routine,
                            .fragment = text::slice(text::strip(body), 0, 200),
                            .holds_statements = holds_data_statements(body),
                            .gave = filed() > before});
}

StyleParseResult MysqlParser::parse(std::string_view sql, std::string_view dialect) const {
  return do_extract(sql, dialect);
}

bool MysqlParser::can_handle(std::string_view sql) const {
  // The lookbehind covers exactly one blank after SHOW, and the name must start with a word
  // character, so a backquoted name does not match. DELIMITER alone is enough, wherever it stands.
  static const Regex probe(
      R"(\bDELIMITER\b|(?<!\bSHOW\s)\bCREATE\s+(PROCEDURE|FUNCTION|EVENT|TRIGGER)\s+\w+)",
      RE_IGNORECASE);
  return probe.search(sql).has_value();
}

StyleParseResult MysqlParser::extract(std::string_view sql, std::string_view base_dialect) {
  return MysqlParser().do_extract(sql, base_dialect);
}

StyleParseResult MysqlParser::do_extract(std::string_view sql,
                                         std::string_view base_dialect) const {
  MysqlRun run;
  run.sql = sql;
  run.grammar = grammar_of(base_dialect);
  // Without a header the run finds nothing and hands the script back as it is.
  if (mysql::may_hold_headers(sql)) run.tokens = mysql::tokenize(sql);

  mysql::scan_headers(run);
  const std::size_t before_first = run.filed();
  mysql::walk_first_body(run);
  // The offsets start at -1, so this test skips a routine without a body and also keeps negative
  // values out of the casts below.
  if (!run.sp_name.empty() && run.body_start > 0 && run.body_end > run.body_start) {
    run.record_yield(run.sp_name,
                     run.sql.substr(static_cast<std::size_t>(run.body_start),
                                    static_cast<std::size_t>(run.body_end - run.body_start)),
                     before_first);
  }
  mysql::build_cursor_nodes(run);
  // Unlike the yield record, this does not ask for a routine name.
  if (run.body_start > 0 && run.body_end > run.body_start) {
    mysql::read_declared_variables(run, run.body_start, run.body_end, run.sp_name);
  }
  if (!run.sp_name.empty()) {
    protocol::SubprogramMeta record{.name = run.sp_name,
                                    .kind = run.sp_kind.empty() ? "PROCEDURE" : run.sp_kind,
                                    .parameters = run.params};
    run.first_is_event = record.kind == "EVENT";
    if (run.first_is_event) record.schedule = run.event_schedule;
    // The first routine is pushed before the later ones are scanned, so it leads the list. Its
    // kind is read above, before the move.
    run.subprograms.push_back(std::move(record));
  }
  mysql::scan_later_routines(run);
  mysql::route_statements(run);

  StyleParseResult result;
  // The working text is built from the run while its lists are still whole; the moves below empty
  // them.
  result.working_sql = mysql::working_text(run);
  result.subprograms = std::move(run.subprograms);
  result.pkg_variables = std::move(run.pkg_vars);
  result.pkg_var_edges = std::move(run.pkg_var_edges);
  result.extra_statements = std::move(run.extra_sqls);
  result.extra_statement_facts = std::move(run.extra_facts);
  // Order and count are kept, because statements refer to their conditions by index. The branch
  // result is not carried over here.
  for (ConditionRecord& condition : run.conditions) {
    result.loop_conditions.push_back(std::move(condition.record));
  }
  result.extra_ast_nodes = std::move(run.extra_ast_nodes);
  result.alter_event_updates = std::move(run.alter_event_updates);
  result.server_defs = std::move(run.server_defs);
  result.warnings = std::move(run.warnings);
  result.routine_yields = std::move(run.routine_yields);
  return result;
}

}  // namespace ostrel::lineage::parser::styles
