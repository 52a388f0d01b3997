/*
 * Wraps the SQL library's parse and generate calls for the "customgaussdb" dialect and turns their
 * exceptions into an empty result or a fallback rendering, so callers test a value instead of
 * catching. Both parse functions register the dialect before they use its name.
 */
#include "ostrel/lineage/source/stored_procedure/statement_parsing.hpp"

#include <exception>

#include "ostrel/lineage/parser/dialects/gaussdb/gaussdb.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::source::stored_procedure {

namespace {
constexpr std::string_view kGaussDB = "customgaussdb";
}  // namespace

std::optional<sqlkit::ParseResult> parse_gaussdb(std::string_view stmt) {
  // Stands outside the try, so an exception from the registration itself reaches the caller.
  parser::dialects::register_gaussdb_dialect();
  try {
    return sqlkit::parse(stmt, kGaussDB, sqlkit::ErrorLevel::WARN);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<sqlkit::ParseResult> parse_one_gaussdb(std::string_view stmt) {
  parser::dialects::register_gaussdb_dialect();
  try {
    return sqlkit::parse_one(stmt, kGaussDB, sqlkit::ErrorLevel::WARN);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string name_or_text(const sqlkit::Expr* node) {
  if (node == nullptr) return "";
  const std::string_view name = node->name();
  if (!name.empty()) return std::string(name);
  return render_gaussdb(node);
}

// The node must not be null, as the fallback calls a method on it; name_or_text checks this first.
std::string render_gaussdb(const sqlkit::Expr* node) {
  try {
    return sqlkit::generate(node, kGaussDB);
  } catch (const std::exception&) {
    return node->sql();
  }
}

std::string replace_using_placeholders(std::string text, const std::vector<std::string>& names) {
  // Placeholders count from 1 and names from 0: with {"a", "b"}, "x = :1 AND y = :2" becomes "x =
  // a AND y = b".
  for (std::size_t i = 0; i < names.size(); ++i) {
    text = text::replace(text, ":" + std::to_string(i + 1), names[i]);
  }
  return text;
}

}  // namespace ostrel::lineage::source::stored_procedure
