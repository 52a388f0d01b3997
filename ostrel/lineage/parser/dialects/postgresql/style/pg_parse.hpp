#pragma once
// The sqlkit calls the PL/pgSQL readers share: one statement or expression in "postgres", the
// SQL of a node, literal texts and the variable address of a name.
#include <optional>
#include <string>
#include <string_view>

#include "sqlkit/parser/parser.hpp"

namespace ostrel::lineage::parser::styles::pgpl {

// parse_one in "postgres"; throws what sqlkit throws.
sqlkit::ParseResult pg_parse_one(std::string_view sql);
// The same, none on any failure or an empty result.
std::optional<sqlkit::ParseResult> try_pg_parse_one(std::string_view sql);

inline const sqlkit::Expr* root_of(const sqlkit::ParseResult& result) {
  return result.statements.empty() ? nullptr : result.statements.front();
}

std::string pg_sql(const sqlkit::Expr* node);
// A literal's text: a string without its quotes, a number as written.
std::string literal_text(const sqlkit::Expr* literal);

// The name itself when it holds a ".", else proc_fqn + "." + name.
std::string address_of(std::string_view proc_fqn, std::string_view name);

}  // namespace ostrel::lineage::parser::styles::pgpl
