#pragma once
// The GaussDB parser: Postgres's grammar with the GaussDB tables, its own cut of a script into
// statements (cursor FOR loops and nested subprograms kept whole), a statement dispatch for the
// procedural statements and replacements of a few library rules. Each construct family lives in
// a file of its own; this header declares them all.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/parser/dialects/postgres.hpp"

namespace ostrel::lineage::parser::dialects {

class GaussDBParser : public sqlkit::PostgresParser {
 public:
  using sqlkit::PostgresParser::PostgresParser;
  using Expr = sqlkit::Expr;
  using Exprs = sqlkit::Exprs;
  using Token = sqlkit::Token;

  static const sqlkit::ParserTables& class_tables();
  const sqlkit::ParserTables& tables() const override { return class_tables(); }

  // --- chunks.cpp: the cut into statements and the merging of loops and subprograms
  std::vector<Expr*> _parse(StatementMethod parse_method, const std::vector<Token>& raw_tokens,
                            std::string_view sql) override;
  // Whether the chunk holds FOR ... IN ... LOOP, in that order: a cursor or numeric loop begins
  // in it (first, or as the first statement of a block).
  static bool _opens_for_loop(std::span<const Token> chunk);
  static bool _starts_nested_subprogram(std::span<const Token> chunk);

  // --- dispatch.cpp
  Expr* _parse_statement() override;

  // --- dynamic_sql.cpp: EXECUTE IMMEDIATE, labels, GOTO
  Expr* _parse_execute_immediate();
  Expr* _parse_label();
  Expr* _parse_goto();

  // --- nested_subprogram.cpp (entered with PROCEDURE or FUNCTION consumed)
  Expr* _parse_nested_subprogram();

  // --- insert.cpp (entered with INSERT consumed)
  Expr* _parse_insert() override;

  // --- cursors.cpp: declarations, FETCH, OPEN, CLOSE and OPEN ... FOR
  Expr* _parse_declare() override;
  Expr* _parse_cursor_def();
  Expr* _parse_fetch_cursor();
  Expr* _parse_cursor_lifecycle();
  Expr* _parse_open_for_body(Expr* cursor_name);

  // --- for_loop.cpp
  Expr* _parse_for_loop();
  Expr* _parse_for_loop_execute_body(Expr* loop_var);
  // The statement texts of the body after LOOP, through the END LOOP that matches it.
  std::vector<std::string> _scan_loop_body();

  // --- explain_call.cpp
  Expr* _parse_explain();
  Expr* _parse_call();
  Expr* _parse_call_arg();

  // --- types_into.cpp
  Expr* _parse_types(bool check_func = false, bool schema = false, bool allow_identifiers = true,
                     bool with_collation = false) override;
  Expr* _parse_into() override;

  // --- partitions.cpp: DISTRIBUTE BY and PARTITION BY
  Expr* _parse_gaussdb_distribute_by();
  Expr* _parse_partition_property();
  Exprs _parse_subpartition_block();
  Expr* _parse_partition_range_value();
  Expr* _parse_partition_list_value();
  Expr* _parse_partition_hash_value();

  // --- storage.cpp: TABLESPACE, ROW MOVEMENT, PARTIAL CLUSTER KEY
  Expr* _parse_tablespace();
  Expr* _parse_row_movement(bool enable = true);
  Expr* _parse_constraint() override;

  // --- statements.cpp: SHOW, FORALL, RETURNING, RENAME TABLE
  Expr* _parse_gaussdb_show();
  Expr* _parse_forall();
  Expr* _parse_returning() override;
  Expr* _parse_rename_table();

  // --- routine_properties.cpp
  Expr* _parse_not_property();
  Expr* _parse_cost_property();
  Expr* _parse_rows_property();
  Expr* _parse_security_property();
  Expr* _parse_authid();
  Expr* _parse_gaussdb_returns();
  Expr* _parse_function_parameter() override;
  Expr* _parse_ddl_select() override;

  // --- helpers shared by the files
  // Whether the current token is present and reads `word` (upper case) in any letter case.
  bool _curr_is(std::string_view word) const;
  bool _curr_in(std::initializer_list<std::string_view> words) const;
  // The source text from the first character of `first` to the last of `last`.
  std::string_view _source(const Token& first, const Token& last) const;
  // The source text from byte offset `begin` up to `end` (not included), clamped to the text.
  std::string_view _source_range(int64_t begin, int64_t end) const;
  // Skips the parameter-mode words IN, OUT and INOUT (several in a row: IN OUT).
  void _skip_parameter_modes();

 private:
  // The subpartition kind of the clause whose definitions are being read.
  std::optional<std::string> sub_part_type_;
};

}  // namespace ostrel::lineage::parser::dialects
