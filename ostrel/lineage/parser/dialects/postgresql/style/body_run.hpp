#pragma once
// The working state of one body processor call and its steps, one file per group of steps:
// declarations (body_declarations.cpp), the statement loop (body_statement_loop.cpp),
// assignments (body_assignments.cpp), DML, RETURN and CALL (body_statements.cpp).
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ostrel/lineage/parser/dialects/postgresql/style/procedures.hpp"

namespace ostrel::lineage::parser::styles::pgpl {

// A loop over a query or a declared cursor whose record the loop body reads as rec.col.
struct RecordLoop {
  std::string loop_var;     // lower case
  std::string query;        // the loop query; empty for a declared cursor
  std::string cursor_name;  // "inline_<n>" once made, or the declared cursor
  int level = 0;            // loop depth inside the loop
};

// The text that an EXECUTE of literals alone runs (`EXECUTE 'a' || 'b'`); empty when a piece is
// not a literal or INTO / USING follows.
std::string executed_literal(std::string_view stmt);

class BodyRun {
 public:
  BodyRun(std::string_view proc_fqn, std::string_view proc_kind, PgBodyOutputs& outputs);

  void run(std::string_view body_text);

 private:
  // body_declarations.cpp
  void declared_variables(std::string_view declare_section);
  // The table whose row a variable of `data_type` holds: t of t%ROWTYPE, or a table the script
  // creates.
  std::optional<std::string> row_table(std::string_view data_type) const;
  void cursor_definitions(std::string_view declare_section, std::string_view exec_section);
  void cursor_definition(const std::string& cursor, const std::string& query,
                         const std::optional<std::string>& param_text);
  void builtin_variables(std::string_view body_text);
  void fetch_statements(std::string_view exec_section);
  void declaration_defaults(std::string_view declare_section);

  // body_statement_loop.cpp
  void statement_loop(std::string_view exec_section);
  bool query_loop(const std::string& stmt);
  bool nested_block(const std::string& stmt);
  bool execute_into(const std::string& stmt);
  bool declare_statement(const std::string& stmt);
  bool literal_execute(const std::string& stmt);
  void track_branches(const std::string& stmt);
  void track_exceptions(const std::string& stmt);
  void track_record_loops(const std::string& stmt);
  std::string substitute_records(const std::string& stmt);

  // body_assignments.cpp
  void assignments(const std::string& stmt);
  // Edges of `expression` into `target` (declaration defaults and assignments share them); an
  // expression sqlkit cannot read gives a literal edge of its text when `literal_on_error`.
  void value_edges(const std::string& target, const std::string& expression, bool literal_on_error);
  std::string column_source(const sqlkit::Expr& column, const std::string& name);
  bool is_loop_record(const std::string& name) const;
  void out_parameter_edges(const std::string& callee, const std::string& target);
  std::string query_column_source(const sqlkit::Expr& query, const sqlkit::Expr& column,
                                  const std::string& name);

  // body_statements.cpp; each gives true when it ends the statement.
  bool pass_on_ddl(const std::string& stmt);
  bool return_query(const std::string& stmt);
  // The result columns of a SETOF function that RETURN QUERY `query` gives; none for another
  // function or a query of a star.
  std::vector<std::string> setof_columns(const std::string& query);
  void return_value(const std::string& stmt);
  bool conditional_dml(const std::string& stmt, bool is_cond);
  void dml_statement(const std::string& stmt, bool is_cond);
  void call_edges(const std::string& stmt);
  // The statement added last runs under the branch or handler being read.
  void record_conditional();
  // SELECT ... INTO variables of the routine: the edges into them; false when a target is no
  // variable of it.
  bool select_into_variables(const std::string& dml);
  // The targets a query filling the row variable `row` writes: `row.item` for each named item
  // of its list, or the row itself for a star (whose single table then gives its fields).
  std::vector<std::string> row_fields_filled(const std::string& dml, const std::string& row);
  bool is_row_variable(const std::string& name);

  const std::set<std::string>& known_names();
  void add_local_variable(const std::string& name, const std::string& data_type);
  void add_extra_statement(std::string text);

  std::string proc_fqn_;
  std::string proc_kind_;
  PgBodyOutputs& out_;
  PgScriptState local_script_;
  LoopVarValues local_loop_values_;
  PgScriptState& script_;
  LoopVarValues& loop_values_;
  std::size_t edges_start_ = 0;

  std::string branch_cond_;
  std::string branch_result_;
  std::string exception_cond_;
  bool in_exception_ = false;
  int loop_depth_ = 0;
  std::vector<RecordLoop> record_loops_;
  std::set<std::string> declared_cursors_;  // lower case
  // Records declared `r t%ROWTYPE`: lower-cased record, and its table as written. A field of one
  // reads the table's column.
  std::vector<std::pair<std::string, std::string>> rowtype_records_;
};

// The text without "--" comments; quoted strings and dollar-quoted runs keep theirs.
std::string strip_line_comments(std::string_view text);

}  // namespace ostrel::lineage::parser::styles::pgpl
