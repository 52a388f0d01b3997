#pragma once
// The PostgreSQL grammar's parser class, shared by the files of this folder (one file per family
// of statements). Overrides let sqlkit try first and read the statement again only when sqlkit
// gives up with a Command.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sqlkit/parser/dialects/postgres.hpp"

namespace ostrel::lineage::parser::dialects::postgresql {

using sqlkit::Expr;
using sqlkit::Exprs;

// Whether a CREATE of this kind word gets the grammar's own reading when sqlkit gives up.
bool is_pg_create_kind(std::string_view word);

class CustomPostgresParser : public sqlkit::PostgresParser {
 public:
  using sqlkit::PostgresParser::PostgresParser;

  static const sqlkit::ParserTables& class_tables();
  const sqlkit::ParserTables& tables() const override { return class_tables(); }

  // A parser object serves many parses on its thread: what PREPARE stored ends with each one.
  std::vector<Expr*> parse_batch(StatementMethod parse_method,
                                 std::span<const sqlkit::Token> raw_tokens,
                                 std::string_view sql) override;

  // statement_dispatch.cpp
  Expr* parse_statement() override;
  // procedural.cpp: a PL/pgSQL routine whose body the tree road reads whole gets the body's tree
  // in place of its text; a trigger function, and any other body, keep their text.
  Expr* with_body_tree(Expr* statement);
  Expr* parse_command() override;
  // Entered on EXPLAIN: the statement explained, whose lineage is that of the statement itself
  // (EXPLAIN ANALYZE runs it); null, with nothing consumed, when it does not parse.
  Expr* parse_explained_statement();

  // A routine parameter; its default may be written `= expr` as well as DEFAULT expr.
  Expr* parse_function_parameter() override;
  Expr* parse_parameter_with_mode_after_name();

  // routine_types.cpp: a routine's parameter and return types may be a column's or a table's
  // (t.c%TYPE, t%ROWTYPE), and it may return SETOF a type.
  Expr* parse_types(bool check_func = false, bool schema = false, bool allow_identifiers = true,
                    bool with_collation = false) override;
  Expr* parse_returns() override;
  // Entered after PARALLEL, LEAKPROOF, COST, ROWS or SUPPORT of a routine's header.
  sqlkit::Parsed parse_routine_attribute();
  // Marks the reading of a routine's type for as long as it lives.
  class RoutineTypeScope {
   public:
    explicit RoutineTypeScope(CustomPostgresParser& parser);
    ~RoutineTypeScope();
    RoutineTypeScope(const RoutineTypeScope&) = delete;
    RoutineTypeScope& operator=(const RoutineTypeScope&) = delete;

   private:
    CustomPostgresParser& parser_;
    bool was_reading_;
  };

  // procedural.cpp: entered with the statement's word still current.
  Expr* parse_pg_open();
  Expr* parse_pg_do();
  Expr* parse_pg_prepare();
  Expr* parse_pg_execute();
  Expr* parse_pg_call();

  // clauses.cpp
  Expr* parse_where(bool skip_where_token = false) override;
  Expr* parse_constraint() override;
  // A foreign table column's OPTIONS (name 'value', ...), which only the foreign server reads.
  Expr* parse_column_options();
  Expr* parse_atom() override;
  // abs_operator.cpp
  Expr* parse_parameter() override;
  // operators.cpp: entered past the operator's token, which the tokenizer gives them all.
  static constexpr sqlkit::TokenType kExtensionOperator = sqlkit::TokenType::DOTCARET;
  static std::span<const std::string_view> extension_operators();
  Expr* parse_extension_operator(Expr* left);
  Expr* parse_ordered(const ParseMethod& parse_method = {}) override;

  // identity.cpp: GENERATED ... AS IDENTITY (sequence options in any order: CACHE, OWNED BY,
  // [NO] MINVALUE, ...), and GENERATED ALWAYS AS (expr) VIRTUAL, computed as it is read.
  Expr* parse_generated_as_identity() override;
  // on_conflict.cpp: ON CONFLICT (a, COALESCE(b, 0)): the arbiter index's key expressions.
  Expr* parse_on_conflict() override;
  // json_functions.cpp: json_value(doc, path [RETURNING type] [... ON EMPTY | ERROR]),
  // json_serialize(x [FORMAT JSON] [RETURNING type]): the call over its arguments; the type it
  // returns and what it does on an empty or failed path bring no column.
  Expr* parse_json_call(std::string_view name);

  // with_options.cpp: WITH (name [= value], ...) of a view or table, where a bare name sets a
  // boolean option (security_invoker, security_barrier).
  sqlkit::Parsed parse_with_options(const sqlkit::PropertyArgs& args);

  // returning.cpp
  Expr* parse_returning() override;

  // copy_load.cpp
  Expr* parse_copy() override;
  Expr* parse_file_location() override;
  Exprs parse_copy_parameters() override;
  Expr* parse_load() override;

  // grant_comment_set.cpp
  Expr* parse_grant() override;
  Expr* parse_revoke() override;
  Expr* parse_pg_comment();
  Expr* parse_pg_set();
  Expr* parse_set(bool unset = false, bool tag = false) override;

  // drop.cpp
  Expr* parse_drop(bool exists = false) override;

  // alter.cpp
  Expr* parse_alter() override;
  Exprs parse_non_table_alter_actions();
  Expr* parse_alter_table_multi(Expr* name);

  // alter_actions.cpp
  Expr* parse_alter_table_rename() override;
  Expr* parse_alter_table_set() override;
  Expr* parse_alter_table_alter() override;

  // alter_partitions.cpp
  Expr* parse_alter_validate();
  Expr* parse_alter_attach_partition();
  Expr* parse_alter_split_partition();
  Expr* parse_split_partition_def();
  Expr* parse_alter_detach_partition();
  Expr* parse_alter_no_inherit();
  Expr* parse_alter_merge_partition();

  // create.cpp
  Expr* parse_create() override;
  Expr* parse_partitioned_of() override;

  // create_kinds.cpp; `unique` is unset when CREATE had no UNIQUE word.
  Expr* parse_pg_create(const std::string& kind, std::optional<bool> unique = false);
  // create_temp_table.cpp
  Expr* parse_pg_create_temp_table();

  // The statement a PREPARE of this parse stored under `name` (lower case), or null.
  Expr* prepared_statement(const std::string& name) const;

 protected:
  // Skips the rest of the statement.
  void skip_to_statement_end() {
    while (present(curr_token)) advance_cursor();
  }
  bool at(sqlkit::TokenType type) const {
    return present(curr_token) && curr_token->token_type == type;
  }
  // The current token's text upper-cased, or empty at the end of the statement.
  std::string current_word() const {
    return present(curr_token) ? upper(curr_token->text) : std::string();
  }
  // The source text from `first` to `last` (both included).
  std::string source_between(const sqlkit::Token* first, const sqlkit::Token* last) const {
    return find_sql(first, last);
  }
  // `sql` parsed alone with sqlkit's own "postgres" dialect and copied into this parse's arena;
  // null when it does not parse. The grammar's own rules never apply to the re-parsed text.
  Expr* reparse_one(std::string_view sql);
  Exprs reparse_all(std::string_view sql, bool* failed = nullptr);
  // How many lines and errors the parse has reported so far.
  struct ReportMark {
    size_t diagnostics = 0;
    size_t errors = 0;
  };
  ReportMark report_mark() const { return {diagnostics_.size(), errors_.size()}; }
  // Drops what was reported since `mark`. Reports quote the statement, so a statement that may
  // carry a password (ROLE, USER) must leave none.
  void forget_reports_since(const ReportMark& mark);

 private:
  Expr* parse_create_table_rest();
  // CREATE TABLE t OF type: a table of the type's columns, which the script does not list.
  bool at_typed_table() const;
  Expr* parse_typed_table();
  // The object of one CREATE kind, without what follows it.
  Expr* parse_create_object(const std::string& kind, std::optional<bool> unique);
  Expr* parse_create_schema();
  Expr* parse_create_index(std::optional<bool> unique);
  Expr* parse_create_operator();
  Expr* parse_create_role(const std::string& kind);
  Expr* parse_create_view(const std::string& kind_text);
  Expr* parse_view_query();
  // A parenthesised option list, when one follows; nothing of it is kept.
  void skip_wrapped_options();
  Expr* parse_execute_source();
  Expr* parse_marker_after_library(Expr* library_result, int64_t start, std::string_view kind);
  // The node of a statement read for its kind alone (GRANT, ALTER ... OWNER TO): it lacks on
  // purpose the arguments the node check asks for, so it is not checked.
  Expr* kind_only(const sqlkit::NodeClass* cls, std::initializer_list<sqlkit::InitArg> args) {
    Expr* node = make(cls, args);
    add_comments(node);
    return node;
  }

  std::unordered_map<std::string, Expr*> prepared_statements_;
  // Set while a routine's parameter or return type is read, where `%TYPE` follows a name.
  bool reading_routine_type_ = false;
};

}  // namespace ostrel::lineage::parser::dialects::postgresql
