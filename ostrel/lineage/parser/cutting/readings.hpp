#pragma once
// The readings the dialects cut their texts by, each a set of cut options under its own name.
#include "ostrel/lineage/parser/cutting/cut_options.hpp"

namespace ostrel::lineage::parser::cutting {

// A script before parsing, cut so that one unreadable statement can be left out: the dialect's
// own literals, quoted names and comments, the pieces raw and covering the whole text.
inline CutOptions script_recovery(const preprocess::LexicalRules& dialect) {
  return CutOptions{.lexis =
                        Lexis{.reader = Lexis::Reader::dialect_tokenizer, .dialect = &dialect}};
}

// A T-SQL routine body whose data-changing statements the style lists: single quotes, and
// parentheses (a column list, a subquery) nest.
inline constexpr CutOptions kTsqlStyleBody{
    .lexis = Lexis{.quotes = "'"},
    .nesting = Nesting{.parentheses = true},
    .pieces = PieceRules{.trim = Trim::text, .keep_empty = false, .keep_empty_tail = false}};

// A GaussDB loop body: single quotes only; empty statements between two semicolons are kept for
// the body rules to see, an empty tail is not.
inline constexpr CutOptions kGaussdbLoopBody{
    .lexis = Lexis{.quotes = "'"},
    .pieces = PieceRules{.trim = Trim::ascii, .keep_empty = true, .keep_empty_tail = false}};

// An Oracle batch between "/" lines, cut into the statements the grammar reads one at a time:
// parentheses nest, each statement keeps its semicolon, empty ones are dropped.
inline constexpr CutOptions kOracleBatch{
    .lexis = Lexis{.reader = Lexis::Reader::oracle_lexer},
    .nesting = Nesting{.parentheses = true},
    .pieces = PieceRules{
        .trim = Trim::text, .keep_empty = false, .keep_empty_tail = false, .with_semicolon = true}};

}  // namespace ostrel::lineage::parser::cutting
