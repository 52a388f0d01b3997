#include "ostrel/lineage/parser/preprocess/statement_recovery.hpp"

#include <algorithm>

#include "ostrel/util/text.hpp"
#include "sqlkit/dialects/dialect.hpp"
#include "sqlkit/tokens/errors.hpp"

namespace ostrel::lineage::parser::preprocess {
namespace {

constexpr std::size_t kFragmentLength = 200;

}  // namespace

std::vector<StatementSpan> split_at_semicolons(std::string_view sql, const LexicalRules& rules) {
  std::vector<StatementSpan> statements;
  const std::vector<Region> regions = rules.regions(sql, ScanOptions{.unterminated_as_text = true});
  std::vector<Region>::const_iterator region = regions.begin();
  std::size_t start = 0;
  std::size_t i = 0;
  while (true) {
    std::size_t semicolon = sql.find(';', i);
    if (semicolon == std::string_view::npos) break;
    while (region != regions.end() && region->end <= semicolon) ++region;
    if (region != regions.end() && region->begin <= semicolon) {
      i = region->end;  // inside a literal or comment
      continue;
    }
    statements.push_back({sql.substr(start, semicolon - start), start});
    start = i = semicolon + 1;
  }
  statements.push_back({sql.substr(start), start});
  return statements;
}

ReadableScript drop_unreadable_statements(std::string_view sql, std::string_view dialect) {
  const sqlkit::Dialect& grammar = sqlkit::Dialect::get_or_raise(dialect);
  const std::vector<StatementSpan> statements =
      split_at_semicolons(sql, LexicalRules::for_dialect(dialect));
  ReadableScript script;
  script.text.reserve(sql.size());
  std::vector<sqlkit::Token> tokens;
  for (std::size_t k = 0; k < statements.size(); ++k) {
    const StatementSpan& statement = statements[k];
    const bool has_semicolon = k + 1 < statements.size();
    try {
      grammar.tokenizer().tokenize(statement.text, tokens);
      script.text.append(statement.text);
      if (has_semicolon) script.text.push_back(';');
    } catch (const sqlkit::TokenError& error) {
      script.text.append(std::count(statement.text.begin(), statement.text.end(), '\n'), '\n');
      script.warnings.push_back(ParseWarning{
          .code = "PARSE_ERROR",
          .message = error.what(),
          .sql_fragment = text::slice(text::strip(statement.text), 0, kFragmentLength)});
    }
  }
  return script;
}

}  // namespace ostrel::lineage::parser::preprocess
