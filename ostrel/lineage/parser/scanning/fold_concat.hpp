#pragma once
// Constant folding of a parsed string expression: literals and known variables joined through
// two-operand operators into the text a dynamic statement will run.
#include <map>
#include <string>

namespace sqlkit {
class Expr;
}

namespace ostrel::lineage::parser::scanning {

// Lower-cased variable name -> value text (a string value keeps its quotes).
using VariableValues = std::map<std::string, std::string, std::less<>>;

// The folded text, "" when no part folds; a partly known expression gives its known parts.
// Iterative, so a long concatenation chain needs no deep stack.
std::string fold_concat(const sqlkit::Expr* expr_node, const VariableValues& var_values);

}  // namespace ostrel::lineage::parser::scanning
