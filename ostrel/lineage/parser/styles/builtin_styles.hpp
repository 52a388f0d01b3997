#pragma once
// The style parsers built into the system, in the order the one-time registration files them.
#include <memory>
#include <span>

#include "ostrel/lineage/parser/styles/style_parser.hpp"

namespace ostrel::lineage::parser::styles {

using StyleParserMaker = std::shared_ptr<const StyleParser> (*)();

// PL/SQL, PL/pgSQL, T-SQL, MySQL: each style joins this list when it is written.
std::span<const StyleParserMaker> builtin_style_parsers();

}  // namespace ostrel::lineage::parser::styles
