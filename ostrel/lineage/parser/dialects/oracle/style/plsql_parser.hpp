#pragma once
// The PL/SQL style: Oracle-family scripts whose CREATE [OR REPLACE] PROCEDURE, FUNCTION,
// PACKAGE [BODY] and TRIGGER units are found on the Oracle tokenizer's tokens, described
// (routines with their parameters, packages, trigger marks) and replaced in the working text by a
// one-line marker. The Oracle adapter also asks it for the variables a script declares and for
// routine records read from parsed statements.
#include <cstddef>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/styles/style_parser.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/regex.hpp"
#include "sqlkit/tokens/token.hpp"
#include "sqlkit/tree/expr.hpp"

namespace ostrel::lineage::parser::styles {

struct PlsqlParameter {
  std::string name;  // as written
  std::string direction = "IN";
  std::string data_type{};  // the type's token texts joined without blanks
};

// One unit the finder takes. Offsets are byte offsets into the tokenized text.
struct PlsqlBlock {
  std::size_t start = 0;  // the CREATE token
  std::size_t end = 0;    // just past the unit's last character
  std::string name;       // dotted and unquoted: "HR"."P" is HR.P
  std::string kind;       // PROCEDURE, FUNCTION, PACKAGE, PACKAGE BODY or TRIGGER
  std::vector<PlsqlParameter> params{};
  std::string package_name{};  // a package header's own name, else ""
  bool is_trigger = false;
  std::string trigger_func{};
  std::string trigger_table{};
  protocol::TriggerInfo trigger_meta{};
};

class PlsqlParser : public StyleParser {
 public:
  using Tokens = std::span<const sqlkit::Token>;

  std::string style_name() const override { return "plsql"; }
  std::string class_name() const override { return "PlsqlParser"; }
  StyleParseResult parse(std::string_view sql, std::string_view dialect) const override;
  bool can_handle(std::string_view sql) const override;

  // The units of `sql` in text order; none when the Oracle tokenizer rejects the text.
  static std::vector<PlsqlBlock> find_plsql_blocks(std::string_view sql,
                                                   std::string_view dialect = "oracle");
  // False only when `sql` holds no word that names a unit's kind, so that no unit can be found.
  static bool may_hold_units(std::string_view sql);

  // Extractors: `create_idx` is the CREATE token, `kind_idx` the token naming the kind. Each
  // gives nothing when the statement names no unit.
  static std::optional<PlsqlBlock> extract_proc_func(Tokens tokens, std::size_t create_idx,
                                                     std::size_t kind_idx, std::string_view sql);
  static std::optional<PlsqlBlock> extract_package(Tokens tokens, std::size_t create_idx,
                                                   std::size_t kind_idx, std::string_view sql);
  static std::optional<PlsqlBlock> extract_trigger(Tokens tokens, std::size_t create_idx,
                                                   std::size_t kind_idx, std::string_view sql);

  // The parameters of a list, from the tokens strictly inside its parentheses.
  static std::vector<PlsqlParameter> parse_oracle_params(Tokens tokens);

  // The built-in type names that mark a variable declaration.
  static constexpr std::string_view ORACLE_TYPES =
      R"(NUMBER|VARCHAR2?|CHAR|DATE|INTEGER|BOOLEAN|FLOAT|CLOB|BLOB|RAW|LONG|ROWID|)"
      R"(BINARY_INTEGER|PLS_INTEGER|SIMPLE_INTEGER|SIMPLE_FLOAT|SIMPLE_DOUBLE|TIMESTAMP|)"
      R"(REF\s+CURSOR)";
  // A name followed by one of ORACLE_TYPES (CONSTANT between them), any case.
  static const Regex& VAR_DECL_RE();
  // Lower-case words never taken for a variable name.
  static const std::set<std::string, std::less<>>& RESERVED();

  // Lower-cased variable name -> "PLSQL" for the declarations in `fragments` (the script's
  // statements in order, each trimmed and with its semicolon): those of DECLARE sections, of
  // routine headers, and of the declaration sections that routine headers open. `user_types`
  // are the lower-cased names of the types the script declares itself.
  static protocol::TextMap extract_oracle_variables(const std::vector<std::string>& fragments,
                                                    const std::set<std::string>& user_types = {});

  // Whether `upper` (trimmed, upper case) begins with the whole word `kw`.
  static bool starts_with_kw(std::string_view upper, std::string_view kw);

  // One {name, kind, parameters} record per CREATE PROCEDURE / FUNCTION statement the grammar
  // parsed into a routine, in statement order.
  static std::vector<protocol::SubprogramMeta> extract_subprograms_from_ast(
      std::span<sqlkit::Expr* const> statements);
};

}  // namespace ostrel::lineage::parser::styles
