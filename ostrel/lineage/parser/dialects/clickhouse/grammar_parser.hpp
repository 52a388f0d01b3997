#pragma once
// The parser behind CustomClickHouse, shared by the files of its constructs.
#include <string_view>

#include "sqlkit/parser/dialects/clickhouse.hpp"

namespace ostrel::lineage::parser::dialects {

class CustomClickHouseParser : public sqlkit::ClickHouseParser {
 public:
  using sqlkit::ClickHouseParser::ClickHouseParser;

  static const sqlkit::ParserTables& class_tables();
  const sqlkit::ParserTables& tables() const override { return class_tables(); }

  // A mutation (UPDATE or DELETE, the only action of its ALTER) becomes the statement itself;
  // MODIFY QUERY becomes the redefinition of the materialized view.
  sqlkit::Expr* parse_alter() override;
  // Entered after UPDATE: the assignments and the WHERE of the mutation.
  sqlkit::Expr* parse_update_mutation();
  // [IN PARTITION p | IN PARTITION ID 'id'] WHERE ... of a mutation or a lightweight DELETE.
  sqlkit::Expr* parse_where(bool skip_where_token = false) override;
  // Entered after MODIFY: a column's new definition, a quiet column or setting change, the new
  // query of a view, else sqlkit's MODIFY.
  sqlkit::Parsed parse_modify();
  // Entered after ADD: a projection is quiet, the rest is sqlkit's ADD.
  sqlkit::Parsed parse_add();
  // The rest of an action that changes no column, lineage or schema (COMMENT COLUMN,
  // MATERIALIZE, FREEZE, ATTACH/DETACH PARTITION, ...), entered after its first word, and the
  // actions that follow it.
  sqlkit::Parsed parse_quiet_action();
  // Entered after DROP: one dropped column, index, projection or partition list, then the
  // actions that follow it, each read by the rule of its first word.
  sqlkit::Parsed parse_drop_action();
  sqlkit::Parsed parse_following_actions(sqlkit::Exprs actions);

  // The OUTER of LEFT OUTER ANY JOIN and LEFT ANTI OUTER JOIN, on either side of the strictness.
  sqlkit::JoinParts parse_join_parts() override;
  sqlkit::Expr* parse_join(bool skip_join_token = false, bool parse_bracket = false,
                           const sqlkit::TokenSet* alias_tokens = nullptr) override;
  // [LEFT] ARRAY JOIN t.* [, arr AS x ...]; null with nothing consumed for any other join.
  sqlkit::Expr* parse_array_join_of_star();
  // query_clauses.cpp
  sqlkit::QueryModifier parse_limit_modifier();
  sqlkit::Expr* parse_ordered(const ParseMethod& parse_method = {}) override;
  sqlkit::Exprs parse_interpolate() override;
  sqlkit::Expr* parse_expression() override;
  // Entered at INTO after a query's clauses: INTO OUTFILE 'file' and its options.
  sqlkit::QueryModifier parse_into_outfile();
  // DEFINER = CURRENT_USER, 'name' or name.
  sqlkit::Expr* parse_definer() override;

  // CREATE DICTIONARY ... SOURCE(CLICKHOUSE(QUERY 'q')) holds q, parsed, as its query.
  sqlkit::Expr* parse_create() override;
  // table_copies.cpp: CREATE TABLE t AS function(...) and CREATE TABLE t CLONE AS s; null with
  // nothing consumed for any other CREATE.
  sqlkit::Expr* parse_table_copy();
  // Entered after EXPRESSION, HIERARCHICAL, INJECTIVE or IS_OBJECT_ID of a dictionary attribute.
  sqlkit::Expr* parse_dictionary_attribute_option();
  // views.cpp: LIVE or WINDOW before VIEW, passed over; REFRESH ... of a materialized view.
  bool skip_view_kind();
  sqlkit::Parsed parse_refresh_property();
  // TRUNCATE [TEMPORARY] [TABLE] [IF EXISTS] t [ON CLUSTER c] [SYNC], TRUNCATE [ALL] TABLES FROM
  // [IF EXISTS] db [[NOT] LIKE 'pattern'] [ON CLUSTER c].
  sqlkit::Expr* parse_truncate_table() override;
  // t.1 is the first element of the tuple column t.
  sqlkit::Expr* parse_column() override;
  // inserts.cpp: INSERT ... FROM INFILE and INSERT ... FORMAT with inline rows.
  sqlkit::Expr* parse_insert() override;
  // statements.cpp: EXPLAIN ..., ATTACH ..., EXISTS ... and UNDROP ...
  sqlkit::Expr* parse_describe() override;
  sqlkit::Expr* parse_attach();
  sqlkit::Expr* parse_statement() override;
  // The rest of the statement as a command of `word`, which no warning reports.
  sqlkit::Expr* quiet_command(std::string_view word);

  // DateTime32 is the DateTime of 32 bits.
  sqlkit::Expr* parse_types(bool check_func = false, bool schema = false,
                            bool allow_identifiers = true, bool with_collation = false) override;
};

}  // namespace ostrel::lineage::parser::dialects
