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
  std::vector<Expr*> parse_batch(StatementMethod parse_method, std::span<const Token> raw_tokens,
                                 std::string_view sql) override;
  // Whether the chunk holds FOR ... IN ... LOOP, in that order: a cursor or numeric loop begins
  // in it (first, or as the first statement of a block).
  static bool opens_for_loop(std::span<const Token> chunk);
  static bool starts_nested_subprogram(std::span<const Token> chunk);

  // --- dispatch.cpp
  Expr* parse_statement() override;

  // --- dynamic_sql.cpp: EXECUTE IMMEDIATE, labels, GOTO
  Expr* parse_execute_immediate();
  Expr* parse_label();
  Expr* parse_goto();

  // --- nested_subprogram.cpp (entered with PROCEDURE or FUNCTION consumed)
  Expr* parse_nested_subprogram();

  // --- insert.cpp (entered with INSERT consumed)
  Expr* parse_insert() override;

  // --- cursors.cpp: declarations, FETCH, OPEN, CLOSE and OPEN ... FOR
  Expr* parse_declare() override;
  Expr* parse_cursor_def();
  Expr* parse_fetch_cursor();
  Expr* parse_cursor_lifecycle();
  Expr* parse_open_for_body(Expr* cursor_name);

  // --- for_loop.cpp
  Expr* parse_for_loop();
  Expr* parse_for_loop_execute_body(Expr* loop_var);
  // The statement texts of the body after LOOP, through the END LOOP that matches it.
  std::vector<std::string> scan_loop_body();

  // --- explain_call.cpp
  Expr* parse_explain();
  Expr* parse_call();
  Expr* parse_call_arg();

  // --- types_into.cpp
  Expr* parse_types(bool check_func = false, bool schema = false, bool allow_identifiers = true,
                    bool with_collation = false) override;
  Expr* parse_into_clause() override;

  // --- partitions.cpp: DISTRIBUTE BY and PARTITION BY
  Expr* parse_gaussdb_distribute_by();
  Expr* parse_partition_property();
  Exprs parse_subpartition_block();
  Expr* parse_partition_range_value();
  Expr* parse_partition_list_value();
  Expr* parse_partition_hash_value();

  // --- storage.cpp: TABLESPACE, ROW MOVEMENT, PARTIAL CLUSTER KEY
  Expr* parse_tablespace();
  Expr* parse_row_movement(bool enable = true);
  Expr* parse_constraint() override;

  // --- statements.cpp: SHOW, FORALL, RETURNING, RENAME TABLE
  Expr* parse_gaussdb_show();
  Expr* parse_forall();
  Expr* parse_returning() override;
  Expr* parse_rename_table();

  // --- routine_properties.cpp
  Expr* parse_not_property();
  Expr* parse_cost_property();
  Expr* parse_rows_property();
  Expr* parse_security_property();
  Expr* parse_authid();
  Expr* parse_gaussdb_returns();
  Expr* parse_function_parameter() override;
  Expr* parse_ddl_select() override;

  // --- helpers shared by the files
  // Whether the current token is present and reads `word` (upper case) in any letter case.
  bool curr_is(std::string_view word) const;
  bool curr_in(std::initializer_list<std::string_view> words) const;
  // The source text from the first character of `first` to the last of `last`.
  std::string_view source(const Token& first, const Token& last) const;
  // The source text from byte offset `begin` up to `end` (not included), clamped to the text.
  std::string_view source_range(int64_t begin, int64_t end) const;
  // Skips the parameter-mode words IN, OUT and INOUT (several in a row: IN OUT).
  void skip_parameter_modes();

 private:
  // The subpartition kind of the clause whose definitions are being read.
  std::optional<std::string> sub_part_type_;
};

}  // namespace ostrel::lineage::parser::dialects
