#pragma once
// What the Oracle adapter reads of a script's own type declarations, for the PL/SQL style's
// variable scan.
#include <string>

namespace ostrel::lineage::parser::oracle_text {

// The lower-cased name of a type declaration that opens `fragment` (TYPE t_ids IS ...), also
// right behind a routine's header, or "".
std::string declared_type_name(const std::string& fragment);

}  // namespace ostrel::lineage::parser::oracle_text
