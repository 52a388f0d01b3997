/*
 * Pins parsing and rendering to the "postgres" dialect; the optional-returning parse turns both a
 * thrown std::exception and an empty statement list into nullopt, so a value it returns has a root
 * that can be used without a null test.
 */
#include "ostrel/lineage/parser/dialects/postgresql/style/pg_parse.hpp"

#include <exception>

#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::styles::pgpl {

sqlkit::ParseResult pg_parse_one(std::string_view sql) {
  return sqlkit::parse_one(sql, "postgres");
}

std::optional<sqlkit::ParseResult> try_pg_parse_one(std::string_view sql) {
  try {
    sqlkit::ParseResult result = pg_parse_one(sql);
    if (root_of(result) == nullptr) return std::nullopt;
    return result;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string pg_sql(const sqlkit::Expr* node) { return sqlkit::generate(node, "postgres"); }

std::string literal_text(const sqlkit::Expr* literal) {
  return std::string(literal->text(sqlkit::key::this_));
}

std::string address_of(std::string_view proc_fqn, std::string_view name) {
  // A dotted name counts as already qualified: in routine s.p, v becomes s.p.v while t.c stays
  // t.c.
  if (name.find('.') != std::string_view::npos) return std::string(name);
  std::string address(proc_fqn);
  address += ".";
  address += name;
  return address;
}

}  // namespace ostrel::lineage::parser::styles::pgpl
