/*
 * Supplies the default can_handle, which accepts any script, even an empty one.
 */
#include "ostrel/lineage/parser/styles/style_parser.hpp"

namespace ostrel::lineage::parser::styles {

bool StyleParser::can_handle(std::string_view) const { return true; }

}  // namespace ostrel::lineage::parser::styles
