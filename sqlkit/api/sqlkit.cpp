#include "sqlkit/api/sqlkit.hpp"

namespace sqlkit {

std::vector<Token> tokenize(std::string_view sql, std::string_view dialect) {
  return Dialect::get_or_raise(dialect).tokenize(sql);
}

std::vector<Token> tokenize(std::string_view sql, const Dialect& dialect) {
  return dialect.tokenize(sql);
}

ParseResult parse(std::string_view sql, std::string_view dialect, ErrorLevel error_level,
                  std::vector<std::string>* diagnostics) {
  return parse(sql, Dialect::get_or_raise(dialect), error_level, diagnostics);
}

ParseResult parse(std::string_view sql, const Dialect& dialect, ErrorLevel error_level,
                  std::vector<std::string>* diagnostics) {
  std::vector<Token> tokens = dialect.tokenize(sql);
  std::unique_ptr<Parser> parser = dialect.make_parser(error_level);
  auto hand_over = [&] {
    if (diagnostics == nullptr) return;
    const auto& lines = parser->diagnostics();
    diagnostics->insert(diagnostics->end(), lines.begin(), lines.end());
  };
  try {
    ParseResult result = parser->parse(tokens, sql);
    hand_over();
    return result;
  } catch (...) {
    hand_over();
    throw;
  }
}

ParseResult parse_one(std::string_view sql, std::string_view dialect, ErrorLevel error_level) {
  ParseResult result = parse(sql, dialect, error_level);
  Expr* first = result.statements.empty() ? nullptr : result.statements.front();
  if (first == nullptr) {
    throw ParseError("No expression was parsed from '" + std::string(sql) + "'");
  }
  result.statements = {first};
  return result;
}

std::string generate(const Expr* expression, std::string_view dialect,
                     const GeneratorOptions& options, bool copy) {
  return generate(expression, Dialect::get_or_raise(dialect), options, copy);
}

std::string generate(const Expr* expression, const Dialect& dialect,
                     const GeneratorOptions& options, bool copy) {
  return dialect.make_generator(options)->generate(expression, copy);
}

std::vector<std::string> transpile(std::string_view sql, std::string_view read,
                                   std::string_view write, const GeneratorOptions& options) {
  const Dialect& writer = Dialect::get_or_raise(write);
  ParseResult parsed = parse(sql, read);
  std::vector<std::string> out;
  out.reserve(parsed.statements.size());
  for (Expr* statement : parsed.statements) {
    // The trees are this call's own, so they need no copy.
    out.push_back(statement == nullptr ? "" : generate(statement, writer, options, false));
  }
  return out;
}

}  // namespace sqlkit

// Defined here, above the tree library, since rendering needs the dialect registry.
// A class with its own renderer renders itself, as a class overriding the reference's `sql`.
std::string sqlkit::Expr::sql(std::string_view dialect) const {
  if (NodeRenderer render = cls()->renderer()) return render(*this, dialect);
  return generate(this, dialect);
}
