#include "ostrel/lineage/parser/dialects/postgresql/body/body_tree.hpp"

#include <map>
#include <memory>
#include <mutex>

#include "ostrel/lineage/parser/blocks/block_builder.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/body/body_reader.hpp"
#include "sqlkit/tokens/tokenizer.hpp"

namespace ostrel::lineage::parser::pgpl_body {
namespace {

// The dialect's tokenizer without command words: a body's DECLARE, EXECUTE and FETCH are the
// block language's own words, not commands whose rest is text.
const sqlkit::Tokenizer& body_tokenizer(const sqlkit::Dialect& dialect) {
  static std::mutex mutex;
  static std::map<std::uint64_t, std::unique_ptr<const sqlkit::Tokenizer>> tokenizers;
  const std::lock_guard lock(mutex);
  std::unique_ptr<const sqlkit::Tokenizer>& tokenizer = tokenizers[dialect.serial()];
  if (!tokenizer) {
    sqlkit::Tokenizer::Tables tables = dialect.tokenizer().tables();
    tables.commands.clear();
    tokenizer = std::make_unique<const sqlkit::Tokenizer>(
        std::make_shared<const sqlkit::Tokenizer::Tables>(std::move(tables)));
  }
  return *tokenizer;
}

}  // namespace

sqlkit::Expr* read_body(std::string_view body, const sqlkit::Dialect& dialect, sqlkit::Arena& arena,
                        std::vector<std::string>& diagnostics) {
  const std::vector<sqlkit::Token> tokens = body_tokenizer(dialect).tokenize(body);
  const std::optional<blocks::Piece> pieces = read_body_pieces(tokens);
  if (!pieces) return nullptr;
  blocks::BlockBuilder builder({.text = body, .tokens = tokens}, dialect, arena, diagnostics);
  try {
    return builder.block(pieces->children);
  } catch (const blocks::TooDeep&) {
    return nullptr;
  }
}

}  // namespace ostrel::lineage::parser::pgpl_body
