#pragma once
// Oracle's grammar over the base parser: its date and number conversions (TO_CHAR, TO_DATE,
// TO_NUMBER, TRUNC), NVL, SYSDATE and DBMS_RANDOM, JSON_ARRAY/JSON_EXISTS with Oracle's clauses,
// hints with space-separated arguments, SELECT UNIQUE, ORDER SIBLINGS BY, WITH READ ONLY / CHECK
// OPTION, BULK COLLECT INTO, INSERT aliases without AS and interval expressions
// `(a - b) DAY TO SECOND`.
#include "sqlkit/parser/parser.hpp"

namespace sqlkit {

class OracleParser : public Parser {
 public:
  using Parser::Parser;

  static const ParserTables& class_tables();
  static void build_tables(ParserTables& t);
  const ParserTables& tables() const override { return class_tables(); }

  // QUERY_RESTRICTIONS: the WITH ... forms that end a query.
  static const Options& query_restrictions();

  virtual Expr* parse_to_number();
  // DBMS_RANDOM.VALUE[(low, high)]; null (and back one token) for any other DBMS_RANDOM use.
  virtual Expr* parse_dbms_random();
  virtual Expr* parse_oracle_json_array();
  virtual Expr* parse_oracle_json_arrayagg();
  // The clauses JSON_ARRAY and JSON_ARRAYAGG share, after their own arguments.
  virtual Expr* parse_json_array(const NodeClass* expr_type, Expr* this_ = nullptr,
                                 const Exprs* expressions = nullptr, Expr* order = nullptr);
  virtual Exprs parse_hint_args();
  virtual Expr* parse_query_restrictions();
  virtual Expr* parse_json_exists();

  Expr* parse_hint_function_call() override;
  Expr* parse_into_clause() override;
  Expr* parse_connect_with_prior() override;
  Expr* parse_column_ops(Expr* this_) override;
  Expr* parse_insert_table() override;
};

// The type the reference's type annotation gives a node of a freshly parsed tree, as a data type
// name ("UNKNOWN" when it cannot tell). Covers what TO_CHAR and TRUNC ask about their arguments:
// casts, literals, and functions of a fixed result type.
std::string_view oracle_annotated_type(const Expr* e);

}  // namespace sqlkit
