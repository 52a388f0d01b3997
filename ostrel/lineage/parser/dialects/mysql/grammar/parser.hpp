#pragma once
// The MySQL grammar's parser class, shared by the files of this folder (one per construct
// family). Nothing outside the folder includes it: the grammar is reached as "custommysql".
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/dialects/mysql/grammar/mysql.hpp"
#include "sqlkit/parser/dialects/mysql.hpp"

namespace ostrel::lineage::parser::dialects {

class CustomMySQLParser : public sqlkit::MySQLParser {
 public:
  using sqlkit::MySQLParser::MySQLParser;

  static const sqlkit::ParserTables& class_tables();
  const sqlkit::ParserTables& tables() const override { return class_tables(); }

  // --- statement chunks (chunks.cpp)
  std::vector<sqlkit::Expr*> parse_batch(StatementMethod parse_method,
                                         std::span<const sqlkit::Token> raw_tokens,
                                         std::string_view sql) override;

  // --- dispatch, client commands, generic DDL (dispatch.cpp)
  sqlkit::Expr* parse_statement() override;
  // sqlkit's MySQL statement, with a trailing INTO on a query.
  sqlkit::Expr* library_statement();
  // The statement from the current token on as text, after `prefix` when one is given.
  sqlkit::Expr* parse_generic_ddl(std::string_view prefix);
  // Raises a parse error for a GRANT or REVOKE without privileges or grantees.
  void check_privilege_statement(std::string_view keyword);
  sqlkit::Expr* parse_exit_or_quit();
  sqlkit::Expr* parse_delimiter();
  sqlkit::Expr* parse_drop_mysql();

  // --- servers and events (events.cpp)
  sqlkit::Expr* parse_create_server();
  sqlkit::Expr* parse_create_event();
  sqlkit::Expr* parse_alter_event();
  // An event's name as db.name text. Not the resolver's table name: parsing knows no run, so no
  // default database, and an event lives in a schema, so a catalog part is dropped.
  static std::string event_name_text(const sqlkit::Expr* tbl);

  // --- multi-action ALTER, table options, column constraints (alter.cpp)
  sqlkit::Expr* consume_table_option();
  sqlkit::Expr* parse_alter() override;
  sqlkit::Expr* parse_comment_constraint_or_skip();
  sqlkit::Expr* parse_storage_constraint();
  // VARCHAR(n) BINARY: the column's binary collation, which no lineage depends on.
  sqlkit::Expr* parse_binary_attribute();
  sqlkit::Expr* parse_check_constraint_mysql();
  // A column attribute of one word that no lineage depends on: SIGNED, VISIBLE, PERSISTENT (the
  // stored generated column of MariaDB), and SRID n of a spatial column.
  sqlkit::Expr* parse_column_attribute(std::string_view attribute);

  // --- ALTER ... ADD (alter_add.cpp)
  sqlkit::Parsed parse_alter_add_mysql();
  bool has_functional_index_columns();
  // ADD INDEX, UNIQUE, PRIMARY KEY or CONSTRAINT c UNIQUE KEY with IF NOT EXISTS before its key
  // parts: an index, which no lineage depends on.
  bool is_index_added_if_not_exists();
  sqlkit::Expr* skip_added_index();
  sqlkit::Exprs parse_alter_add_unique_index_mysql();
  sqlkit::Expr* parse_ordered_index_column();

  // --- ALTER ... DROP and single-option actions (alter_drop.cpp)
  sqlkit::Expr* parse_alter_drop_mysql();
  sqlkit::Expr* parse_alter_read_only();
  sqlkit::Expr* parse_alter_convert();
  sqlkit::Expr* parse_alter_character_set();
  sqlkit::Expr* parse_alter_default_option();

  // --- partition clauses (partitions.cpp)
  sqlkit::Expr* parse_alter_partition_by();
  sqlkit::Expr* parse_alter_partition_action(std::string_view action);
  sqlkit::Expr* parse_alter_partition_coalesce();
  sqlkit::Expr* parse_partition_by_or_consume();
  sqlkit::Expr* parse_hash_key_partition_property();
  sqlkit::Expr* consume_partition_by();

  // --- index options and RENAME TABLE (index_rename.cpp)
  sqlkit::Expr* parse_index_params() override;
  sqlkit::Expr* parse_rename_mysql();

  // --- CALL and prepared statements (prepared.cpp)
  sqlkit::Expr* parse_call();
  sqlkit::Expr* parse_prepare();
  sqlkit::Expr* parse_execute_mysql();
  sqlkit::Expr* parse_deallocate_prepare();

  // --- routine statements (routine_statements.cpp)
  sqlkit::Expr* parse_return_stmt();
  sqlkit::Expr* parse_get_diagnostics();
  sqlkit::Expr* parse_fetch_cursor();
  sqlkit::Expr* parse_kill() override;

  // --- LOAD DATA and LOAD XML (load.cpp)
  sqlkit::Expr* parse_load_mysql();

  // --- queries, FROM, TABLE and INTO (query.cpp)
  sqlkit::Expr* parse_select(bool nested = false, bool table = false,
                             bool parse_subquery_alias = true, bool parse_set_operation = true,
                             bool consume_pipe = true, sqlkit::Expr* from_ = nullptr) override;
  sqlkit::Expr* parse_from(bool joins = false, bool skip_from_token = false,
                           bool consume_pipe = false) override;
  sqlkit::Expr* parse_table_statement();
  sqlkit::Expr* parse_select_or_expression(bool alias = false) override;
  sqlkit::Expr* parse_into_clause() override;
  // GROUP BY a DESC, b ASC: the sort order of old servers' GROUP BY, which groups as
  // GROUP BY a, b does.
  sqlkit::Expr* parse_group(bool skip_group_by_token = false) override;

  // --- typed literals (types.cpp)
  // TYPE(args) 'text' is a typed literal only while every argument is a literal: YEAR(a) 'y' is
  // a call with its alias.
  sqlkit::Expr* parse_types(bool check_func = false, bool schema = false,
                            bool allow_identifiers = true, bool with_collation = false) override;

  // --- INSERT, REPLACE and user variables (insert.cpp)
  sqlkit::Expr* parse_replace();
  sqlkit::Expr* parse_insert() override;
  sqlkit::Expr* parse_var(bool any_token = false, const sqlkit::TokenSet* tokens = nullptr,
                          bool upper = false) override;

  // --- CREATE VIEW, ALTER VIEW and view options (views.cpp)
  // After ALTER or CREATE [OR REPLACE]: whether the view options (ALGORITHM, DEFINER, SQL
  // SECURITY, in any order) lead to VIEW, which is then the current token; else nothing is
  // consumed.
  bool at_view_after_options();
  // Entered on VIEW; ALTER VIEW replaces the view.
  sqlkit::Expr* parse_view_definition(const sqlkit::Token* start, bool replace);
  sqlkit::Expr* parse_ddl_select() override;

  // --- CREATE dispatch and triggers (create.cpp)
  sqlkit::Expr* parse_create() override;
  sqlkit::Expr* parse_create_trigger_mysql();

  // --- procedures and functions (routines.cpp)
  bool has_mysql_procedure_params();
  // What a procedure's header is followed by: one statement, a BEGIN ... END body (a body the
  // stored-routine parser took out leaves none), or nothing.
  enum class ProcedureBody { kNone, kStatement, kCompound };
  ProcedureBody procedure_body();
  sqlkit::Expr* parse_create_mysql_procedure();
  sqlkit::Expr* parse_mysql_procedure(sqlkit::TokenType kind);
  sqlkit::Expr* parse_mysql_param();

  // --- multi-table UPDATE (update.cpp)
  sqlkit::Expr* parse_update() override;

  // --- DELETE modifiers, DELETE t.* and DELETE HISTORY (delete.cpp)
  sqlkit::Expr* parse_delete() override;
  sqlkit::Expr* parse_table(bool schema = false, bool joins = false,
                            const sqlkit::TokenSet* alias_tokens = nullptr,
                            bool parse_bracket = false, bool is_db_reference = false,
                            bool parse_partition = false, bool consume_pipe = false) override;

  // --- helpers shared by the files
  // The upper-cased text of a token, empty past either end.
  static std::string word(const sqlkit::Token* token);
  // Whether the token's text is `upper_word` in any letter case (no allocation: rules that run
  // for every query use it).
  static bool is_word(const sqlkit::Token* token, std::string_view upper_word);
  // A _DdlStatement holding `text`.
  sqlkit::Expr* ddl_statement(std::string_view text);
  // The source text from `first` through `last`, as written (quotes and all).
  std::string source_text(const sqlkit::Token* first, const sqlkit::Token* last) const {
    return find_sql(first, last);
  }
  // Steps over the rest of the statement (to the end of the chunk).
  void skip_statement();
  // Whether the token may open or close a BEGIN ... END block.
  static bool is_block_word(const sqlkit::Token& token);
  // Skips a BEGIN ... END block from the current BEGIN through its matching END. Control-flow
  // ends (END IF, END LOOP, END WHILE, END REPEAT) do not close it.
  void skip_compound_block();
  // Skips DEFINER = user, the user written as mysqldump writes it (`u`@`h`, 'u'@'h') or as one
  // word or CURRENT_USER[()].
  void skip_definer();
  // The token after CREATE DEFINER = user, the parser standing on CREATE (it stays there).
  const sqlkit::Token* definer_end();
  // skip_compound_block() after an optional `label:`, and the label after END.
  void skip_labeled_block();
  // Whether a BEGIN ... END body starts here, with or without a label.
  bool at_compound_body();
  // A BEGIN ... END body as its Block, or, where a statement of it does not read, as one
  // statement holding its text.
  sqlkit::Expr* compound_body();
  // The Block of a compound statement's text; null where it does not read whole.
  sqlkit::Expr* compound_tree(std::string_view text);
  // Runs `parse` over `tokens` (the tokens of `text`) in place of the chunk's tokens and puts the
  // chunk's position back afterwards, also when `parse` throws.
  template <typename F>
  auto with_tokens(const std::vector<sqlkit::Token>& tokens, std::string_view text, F&& parse)
      -> decltype(parse());
};

template <typename F>
auto CustomMySQLParser::with_tokens(const std::vector<sqlkit::Token>& tokens, std::string_view text,
                                    F&& parse) -> decltype(parse()) {
  std::span<const sqlkit::Token> saved_tokens = token_list;
  int64_t saved_size = tokens_size;
  int64_t saved_index = token_index;
  std::string_view saved_sql = sql_;
  auto restore = [&] {
    token_list = saved_tokens;
    tokens_size = saved_size;
    token_index = saved_index - 1;
    advance_cursor();
    sql_ = saved_sql;
    // Comments of the swapped tokens must not reach nodes made afterwards.
    clear_prev_comments();
  };
  token_list = std::span<const sqlkit::Token>(tokens);
  tokens_size = static_cast<int64_t>(tokens.size());
  token_index = -1;
  advance_cursor();
  sql_ = text;
  try {
    auto result = parse();
    restore();
    return result;
  } catch (...) {
    restore();
    throw;
  }
}

}  // namespace ostrel::lineage::parser::dialects
