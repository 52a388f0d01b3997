#pragma once
// Semicolon protection of PL/SQL blocks, for splitters that cut a script at every ";".
#include <string>
#include <string_view>

namespace ostrel::lineage::parser::dialects {

// Each ";" inside a PL/SQL block (CREATE [OR REPLACE] PROCEDURE | FUNCTION ... IS | AS ...
// BEGIN ... END [name]; and [DECLARE] BEGIN ... END [name];) except the block's last becomes
// the comment marker " /*__PLS_SEMI__*/ ", so that the block comes out of a semicolon split
// whole. Semicolons in string literals, quoted identifiers and comments are left alone; nested
// BEGIN ... END blocks and CASE ... END do not end the block. Text outside blocks is unchanged,
// and protecting protected text changes nothing.
std::string protect_plsql(std::string_view sql);

}  // namespace ostrel::lineage::parser::dialects
