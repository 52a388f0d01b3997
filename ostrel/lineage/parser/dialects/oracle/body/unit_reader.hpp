#pragma once
// PL/SQL's block reader: a stand-alone routine or an anonymous block cut from a script's tokens
// into its declarations, statements and the blocks, branches, loops and handlers around them.
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "ostrel/lineage/parser/blocks/segment.hpp"
#include "sqlkit/tokens/token.hpp"

namespace ostrel::lineage::parser::plsql_body {

struct Unit {
  enum class Kind { Routine, AnonymousBlock, PackageBody };
  Kind kind = Kind::Routine;
  // The unit's tokens: [first, end), the final semicolon included when there is one.
  std::size_t first = 0;
  std::size_t end = 0;
  // A routine's IS or AS, which ends its header.
  std::size_t header_end = 0;
  // The outermost block: its declarations, statements and handlers in order.
  blocks::Segment body{.kind = blocks::Segment::Kind::Block};
  // Every construct of the body is one the tree road reads; a unit that holds another stays with
  // the statement-by-statement reading.
  bool covered = true;
  // A package body's name, [first, last) of the tokens, and its routines, each a unit whose header
  // starts at its PROCEDURE or FUNCTION.
  blocks::TokenSpan package_name{};
  std::vector<Unit> members{};
};

// What the tokens at a statement's start hold.
struct UnitAt {
  enum class Kind {
    // No unit: a statement of SQL.
    None,
    // A unit read whole.
    Read,
    // A unit whose end cannot be told (a package, a trigger, a type, or a block that does not
    // read): the rest of the tokens stay with it.
    Rest,
  };
  Kind kind = Kind::None;
  std::optional<Unit> unit{};
};

// The unit that starts at token `at`: CREATE [OR REPLACE] [EDITIONABLE | NONEDITIONABLE]
// PROCEDURE, FUNCTION or PACKAGE BODY, or [<<label>>] [DECLARE ...] BEGIN ... END.
UnitAt read_unit(std::span<const sqlkit::Token> tokens, std::size_t at);

// Whether none of the segments reads or writes data.
bool all_quiet(std::span<const blocks::Segment> segments);

// The token past the end of the statement of SQL that starts at `at`: past its semicolon, or the
// end of the tokens.
std::size_t statement_end(std::span<const sqlkit::Token> tokens, std::size_t at);

}  // namespace ostrel::lineage::parser::plsql_body
