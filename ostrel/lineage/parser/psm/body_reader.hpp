#pragma once
// The block reader of the SQL/PSM shape (MySQL's family, DB2 SQL PL, SAP HANA SQLScript,
// Teradata SPL): a compound statement's tokens cut into its declarations, handlers, statements
// and the branches and loops around them. Every statement ends at its semicolon.
#include <optional>
#include <span>
#include <string>
#include <unordered_set>

#include "ostrel/lineage/parser/blocks/segment.hpp"
#include "sqlkit/tokens/token.hpp"

namespace ostrel::lineage::parser::psm {

// What one language writes differently in the shared shape.
struct PsmDialect {
  // The word between a WHILE's condition and its body.
  std::string while_body_word = "DO";
  // Statements that read and write no data (signals, diagnostics, jumps, cursor moves).
  std::unordered_set<std::string> quiet_words = {"LEAVE",    "ITERATE",  "SIGNAL", "RESIGNAL",
                                                 "GET",      "OPEN",     "CLOSE",  "COMMIT",
                                                 "ROLLBACK", "SAVEPOINT"};
  // Statements the tree does not read yet (prepared statements run text the body builds): a
  // compound holding one does not read.
  std::unordered_set<std::string> unread_words = {"PREPARE", "EXECUTE", "DEALLOCATE"};
};

// MySQL and the languages of its family.
const PsmDialect& mysql_psm();

// The segments of a compound statement, `[label:] BEGIN ... END [label]`, as one Block; nothing
// where the tokens do not read as one compound statement or nest too deep.
std::optional<blocks::Segment> read_compound_segments(std::span<const sqlkit::Token> tokens,
                                                      const PsmDialect& dialect);

}  // namespace ostrel::lineage::parser::psm
