#pragma once
// Forms of a statement's operands that the grammar cannot read, rewritten token by token into
// ones it reads the same way; literals and comments stay as they are.
#include <string>
#include <string_view>

namespace ostrel::lineage::parser::oracle_text {

// `statement` with the client's substitution variables (&name, &&name, each with an optional "."
// that ends the name) as the grammar reads them: a name where one is expected (FROM &t,
// &&owner..t), else a bind placeholder (:name), so that no value reads as a column; and with
// PL/SQL's remainder operator (a MOD b) as a % b.
std::string with_readable_operands(std::string_view statement);

}  // namespace ostrel::lineage::parser::oracle_text
