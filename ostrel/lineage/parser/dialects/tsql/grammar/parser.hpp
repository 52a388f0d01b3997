#pragma once
// The parser of the system's T-SQL dialect, shared by the files of this folder (one file per
// construct family) and grammar.cpp. Not for use outside the grammar: parse through the dialect
// name.
#include <string_view>

#include "sqlkit/parser/dialects/tsql.hpp"

namespace ostrel::lineage::parser::dialects::tsql {

using sqlkit::Expr;
using sqlkit::Exprs;

class CustomTSQLParser : public sqlkit::TSQLParser {
 public:
  using sqlkit::TSQLParser::TSQLParser;

  static const sqlkit::ParserTables& class_tables();
  const sqlkit::ParserTables& tables() const override { return class_tables(); }

  // Entered with DECLARE consumed: a cursor declaration, a variable declaration, or a Command.
  Expr* parse_declare() override;
  // Entered with FETCH consumed; the rest of the statement is one string token.
  Expr* parse_fetch_cursor();
  Expr* parse_statement() override;
  Expr* parse_insert() override;
  // EXEC p @a, @b OUTPUT, @c = 1: an OUT or OUTPUT mark is read and dropped (the called
  // routine's parameter says which way a value flows); a named argument becomes a Kwarg.
  Expr* parse_execute() override;
  // WHERE CURRENT OF cursor: the row the cursor stands on, which no column of the table filters.
  Expr* parse_where(bool skip_where_token = false) override;
  // DELETE FROM t FROM t JOIN u ...: the first FROM only leads to the target; an OUTPUT clause
  // may stand before the WHERE.
  Expr* parse_delete() override;
  // DROP COLUMN a, b: the columns after the first one drop without the word.
  Expr* parse_alter_drop_action() override;
  // DEFAULT expr [FOR column] [WITH VALUES]: ALTER TABLE ... ADD CONSTRAINT c DEFAULT 50 FOR col
  // names the column it applies to.
  Expr* parse_default_constraint();
  // SWITCH [PARTITION n] TO target [PARTITION n] [WITH (...)]: the rows of the altered table move
  // to the target, read as the INSERT ... SELECT * it amounts to. Entered after SWITCH; the
  // action is the INSERT, which parse_alter completes with the altered table.
  Expr* parse_alter_switch();
  // ALTER VIEW v [(columns)] [WITH SCHEMABINDING | ENCRYPTION | VIEW_METADATA, ...] AS query:
  // the CREATE OR REPLACE VIEW it amounts to; the options change no lineage. Entered on VIEW;
  // null with nothing consumed when the text is no such view.
  Expr* parse_alter_view();
  Expr* parse_alter() override;
  // Entered after SET: (SYSTEM_VERSIONING = ON (HISTORY_TABLE = h, ...)) keeps the rows the
  // table replaces in h, read as the INSERT INTO h SELECT * it amounts to; any other SET is
  // sqlkit's.
  sqlkit::Parsed parse_alter_set();
  // Entered after ALTER of ALTER TABLE: ALTER COLUMN a type [COLLATE c] [NULL | NOT NULL]
  // [SPARSE] changes the column's type and whether it takes NULL; other ALTERs are sqlkit's.
  Expr* parse_alter_column();
  // table_storage.cpp, entered after CLUSTERED, CLUSTERED INDEX or PARTITION of a table's
  // WITH (...): CLUSTERED COLUMNSTORE INDEX [ORDER (a)], CLUSTERED INDEX (a [ASC | DESC], ...)
  // and PARTITION (a RANGE [LEFT | RIGHT] FOR VALUES (...)); null with nothing consumed for any
  // other property.
  Expr* parse_clustered_storage();
  Expr* parse_partition_ranges();
  // Entered after WITH: a routine's options (ENCRYPTION, RECOMPILE, EXECUTE AS 'u', ...) when
  // a view's attribute and a comma begin them; null with nothing consumed otherwise.
  Expr* parse_routine_options();
  // OPENJSON(json [, path]) [WITH (columns)]: the path may be any expression.
  Expr* parse_open_json() override;
  // Entered after WITH: WITH NOCHECK before an action only skips checking the rows already
  // there; the action is read as written.
  sqlkit::Parsed parse_alter_with_nocheck();
  // OUTPUT items [INTO table [(columns)]]: the table is any table name (schema.table, @rows,
  // #log), not only a variable.
  Expr* parse_returning() override;
  // CREATE TYPE t AS TABLE (columns) [WITH (...)]: a table type, whose columns the rows of a
  // READONLY parameter have. Other statements go to the T-SQL CREATE.
  Expr* parse_create() override;
  // CLUSTERED | NONCLUSTERED [HASH] [(columns)] [WITH (BUCKET_COUNT = n)]: how a key's or an
  // index's rows are stored (a memory-optimised table's hash index), which changes no lineage.
  // Entered after the word.
  Expr* parse_index_storage(bool clustered);
  Expr* parse_primary_key(bool wrapped_optional = false, bool in_props = false,
                          bool named_primary_key = false) override;
  // WITH (hint, ...): a hint is a word, a call (INDEX(ix)) or a setting (INDEX = ix,
  // INDEX = 1); none of them names a column.
  sqlkit::Exprs parse_table_hints() override;
  // Entered after the word: MASKED WITH (FUNCTION = '...') hides a column's values from some
  // readers; CONNECTION (a TO b, ...) [ON DELETE CASCADE] says which nodes an edge table joins.
  // Neither changes what the column or the table holds.
  Expr* parse_masked_constraint();
  Expr* parse_connection_constraint();

  // inline_index.cpp: INDEX name [UNIQUE] [CLUSTERED | NONCLUSTERED] [HASH | COLUMNSTORE]
  // [(columns)] [INCLUDE (columns)] [WHERE predicate] [WITH (...)] [ON filegroup]
  // [FILESTREAM_ON filegroup] in a table's column list or after a column: an index of the
  // table, no column of it. Null with nothing consumed when INDEX is a column's name.
  Expr* parse_inline_index();

  // rowset_functions.cpp: OPENXML (...) WITH (...), OPENROWSET(BULK ...) and PREDICT(...) in
  // FROM, read as table functions whose alias lists the columns the WITH list declares.
  Expr* parse_table(bool schema = false, bool joins = false,
                    const sqlkit::TokenSet* alias_tokens = nullptr, bool parse_bracket = false,
                    bool is_db_reference = false, bool parse_partition = false,
                    bool consume_pipe = false) override;
  bool at_rowset_function() const;
  // (DELETE t OUTPUT deleted.a ...) AS x: a derived table whose rows the OUTPUT list gives,
  // read from the statement's target.
  bool at_dml_rows() const;
  Expr* parse_dml_rows();
  Expr* parse_rowset_function();

  // json_functions.cpp: entered past the "(" of JSON_VALUE or JSON_QUERY.
  Expr* parse_json_call(std::string_view name);

  // Entered past a "(": leaves the cursor past the ")" that closes it.
  void skip_to_closing_paren();

 private:
  Expr* _parse_execute_argument();
  bool dropping_columns_ = false;
};

}  // namespace ostrel::lineage::parser::dialects::tsql
