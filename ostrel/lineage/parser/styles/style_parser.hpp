#pragma once
// The contract of a procedural style parser (PL/SQL, T-SQL, MySQL routines, PL/pgSQL). One
// registered instance serves every parse of the process, on many threads at once, so a parser
// keeps the state of one parse local to that call.
#include <string>
#include <string_view>

#include "ostrel/lineage/parser/styles/style_parse_result.hpp"

namespace ostrel::lineage::parser::styles {

class StyleParser {
 public:
  virtual ~StyleParser() = default;

  // The style key under which the registry holds the parser ("plsql", "tsql", ...).
  virtual std::string style_name() const = 0;
  // `dialect` is the caller's canonical dialect name, for dialect-specific tuning.
  virtual StyleParseResult parse(std::string_view sql, std::string_view dialect) const = 0;
  // A quick test whether the text is in this style; asked only when a dialect has several styles.
  virtual bool can_handle(std::string_view sql) const;
  // The parser's class name, for its text form.
  virtual std::string class_name() const { return "StyleParser"; }
  // "<TsqlParser(tsql)>".
  std::string text_form() const { return "<" + class_name() + "(" + style_name() + ")>"; }
};

}  // namespace ostrel::lineage::parser::styles
