/*
 * Turns the text of a compound statement into an expression tree in two steps: the tokens are
 * first cut into segments, then a builder makes nodes from them in the caller's arena. A second
 * entry point runs the same path on throwaway storage to learn whether it succeeds.
 */
#include "ostrel/lineage/parser/psm/body_tree.hpp"

#include "ostrel/lineage/parser/blocks/block_builder.hpp"
#include "ostrel/lineage/parser/blocks/body_tokenizer.hpp"
#include "sqlkit/tokens/errors.hpp"

namespace ostrel::lineage::parser::psm {

sqlkit::Expr* read_compound(std::string_view compound, const sqlkit::Dialect& grammar,
                            const PsmDialect& dialect, sqlkit::Arena& arena,
                            std::vector<std::string>& diagnostics) {
  // Named so that it outlives the builder, as the segments refer to these tokens by index.
  const std::vector<sqlkit::Token> tokens = blocks::body_tokenizer(grammar).tokenize(compound);
  const std::optional<blocks::Segment> segments = read_compound_segments(tokens, dialect);
  if (!segments) return nullptr;
  blocks::BlockBuilder builder({.text = compound, .tokens = tokens}, grammar, arena, diagnostics);
  try {
    return builder.block(segments->children);
  } catch (const blocks::TooDeep&) {
    return nullptr;
  }
}

bool reads_compound(std::string_view compound, const sqlkit::Dialect& grammar,
                    const PsmDialect& dialect) {
  sqlkit::Arena scratch;
  std::vector<std::string> diagnostics;
  try {
    // The reading runs first, so the diagnostics are checked after it has filled them.
    return read_compound(compound, grammar, dialect, scratch, diagnostics) != nullptr &&
           diagnostics.empty();
  } catch (const sqlkit::SqlkitError&) {
    return false;
  }
}

}  // namespace ostrel::lineage::parser::psm
