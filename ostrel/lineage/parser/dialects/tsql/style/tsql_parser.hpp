#pragma once
// The T-SQL style: SQL Server and Sybase scripts whose routines are CREATE PROC / PROCEDURE /
// FUNCTION / TRIGGER ... AS bodies, mostly one per GO batch. Each routine is described
// (name, kind, parameters), its data-changing statements are handed back for the grammar, and
// the working text keeps a one-line marker in its place.
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/styles/style_parser.hpp"
#include "sqlkit/tokens/token.hpp"
#include "sqlkit/tree/expr.hpp"

namespace ostrel::lineage::parser::styles {

struct TsqlParameter {
  std::string name;  // without the "@"
  std::string direction = "IN";
  std::string data_type;
};

struct TsqlRoutine {
  std::size_t start = 0;  // byte offset of CREATE in the batch
  std::size_t end = 0;    // byte offset just past the routine
  std::string name;       // dotted, unquoted
  std::string kind;       // PROCEDURE, FUNCTION or TRIGGER
  std::vector<TsqlParameter> params;
  std::string body_sql{};
};

class TsqlParser : public StyleParser {
 public:
  std::string style_name() const override { return "tsql"; }
  std::string class_name() const override { return "TsqlParser"; }
  StyleParseResult parse(std::string_view sql, std::string_view dialect) const override;
  bool can_handle(std::string_view sql) const override;

  // The routines of one batch, from its tokens when the caller has read them already.
  static std::vector<TsqlRoutine> find_procedures(std::string_view batch);
  static std::vector<TsqlRoutine> find_procedures(std::span<const sqlkit::Token> tokens,
                                                  std::string_view batch);
  // One record per routine and one package variable per parameter, as parse() reports them.
  static void describe_routines(const std::vector<TsqlRoutine>& routines, StyleParseResult& result);
  // False only when `batch` holds no word that names a routine's kind, so that no routine can be
  // found in it.
  static bool may_hold_routines(std::string_view batch);
  // The parameters of a routine header, from the tokens between its name and its AS.
  static std::vector<TsqlParameter> parse_tsql_params(std::span<const sqlkit::Token> tokens);
  // The body's SELECT, INSERT, UPDATE, DELETE, MERGE and CREATE statements, each ending in ";",
  // those inside IF, WHILE, ELSE and TRY/CATCH blocks included.
  static std::vector<std::string> extract_body_dml(std::string_view body_sql);
};

}  // namespace ostrel::lineage::parser::styles
