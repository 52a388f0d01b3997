/*
 * Cuts a script at its semicolons and tokenizes each piece on its own, so a failure costs only the
 * statement it occurs in. Pieces that read well are copied unchanged; the others leave their line
 * breaks and a warning.
 */
#include "ostrel/lineage/parser/preprocess/statement_recovery.hpp"

#include "ostrel/lineage/parser/cutting/readings.hpp"
#include "ostrel/lineage/parser/cutting/semicolons.hpp"

#include <algorithm>

#include "ostrel/util/text.hpp"
#include "sqlkit/dialects/dialect.hpp"
#include "sqlkit/tokens/errors.hpp"

namespace ostrel::lineage::parser::preprocess {
namespace {

constexpr std::size_t kFragmentLength = 200;

}  // namespace

ReadableScript drop_unreadable_statements(std::string_view sql, std::string_view dialect) {
  const sqlkit::Dialect& grammar = sqlkit::Dialect::get_or_raise(dialect);
  const std::vector<cutting::Piece> statements =
      cutting::cut_at_semicolons(sql, cutting::script_recovery(LexicalRules::for_dialect(dialect)));
  ReadableScript script;
  script.text.reserve(sql.size());
  std::vector<sqlkit::Token> tokens;
  for (std::size_t k = 0; k < statements.size(); ++k) {
    const cutting::Piece& statement = statements[k];
    const bool has_semicolon = k + 1 < statements.size();
    try {
      // Tokenizing comes before the append, so a statement that throws has put nothing into the
      // text yet. The tokens themselves are not used.
      grammar.tokenizer().tokenize(statement.text, tokens);
      script.text.append(statement.text);
      if (has_semicolon) script.text.push_back(';');
    } catch (const sqlkit::TokenError& error) {
      // For the piece "\nSELECT 'open\n" two line breaks are written, and its semicolon is
      // dropped.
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
