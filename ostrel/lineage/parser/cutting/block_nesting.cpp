/*
 * Keeps BEGIN and CASE openers on one stack, so that an END closes the innermost opener of either
 * kind and only a BEGIN's END lowers the block depth. Tokens must arrive in text order, each with
 * its successor.
 */
#include "ostrel/lineage/parser/cutting/block_nesting.hpp"

#include "ostrel/lineage/parser/cutting/words.hpp"

namespace ostrel::lineage::parser::cutting {
namespace {

using TT = sqlkit::TokenType;

// BEGIN TRAN[SACTION] and BEGIN DISTRIBUTED TRAN start a transaction, which no END closes.
bool starts_transaction(const sqlkit::Token* next) {
  return next != nullptr &&
         (upper_equals(next->text, "TRAN") || upper_equals(next->text, "TRANSACTION") ||
          upper_equals(next->text, "DISTRIBUTED"));
}

}  // namespace

void BlockNesting::feed(const sqlkit::Token& token, const sqlkit::Token* next) {
  switch (token.token_type) {
    case TT::BEGIN:
      if (starts_transaction(next)) return;
      openers_.push_back(true);
      ++open_blocks_;
      return;
    case TT::CASE:
      openers_.push_back(false);
      return;
    case TT::END:
      // A stray END closes nothing, which keeps the depth from going below zero.
      if (openers_.empty()) return;
      if (openers_.back()) --open_blocks_;
      openers_.pop_back();
      return;
    default:
      return;
  }
}

}  // namespace ostrel::lineage::parser::cutting
