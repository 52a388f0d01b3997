#pragma once
// Where the control-flow blocks of a token run open and close, so that statements, loop bodies
// and IF branches can be cut without splitting a nested block.
#include <cstddef>
#include <vector>

#include "sqlkit/tokens/token.hpp"

namespace ostrel::lineage::resolver::plsql_body {

struct BlockStructure {
  std::vector<int> depth;    // blocks enclosing the token (an opener is outside its own block)
  std::vector<bool> opens;   // IF, LOOP, WHILE, FOR, REPEAT, BEGIN or CASE that starts a block
  std::vector<bool> closes;  // END of the innermost open block (inside it)
};

BlockStructure scan_blocks(const std::vector<sqlkit::Token>& tokens);

}  // namespace ostrel::lineage::resolver::plsql_body
