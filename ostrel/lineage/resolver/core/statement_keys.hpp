#pragma once
// The texts by which statements meet the facts that style parsers recorded about them:
// conditional DML, branch records, loop conditions, GOTO skips and exception handlers.
#include <string>
#include <string_view>

#include "sqlkit/tree/expr.hpp"

namespace ostrel::lineage::resolver {

// White-space runs made one blank, ends stripped, trailing ";" removed, lower-cased.
std::string normalize_dml_text(std::string_view text);

// The statement's SQL in `dialect`; its generic form when that dialect cannot render it, its
// debugging form when nothing renders. Never throws.
std::string statement_text(const sqlkit::Expr& stmt, std::string_view dialect);

// The normalised DML text of a statement rendered in `dialect`.
std::string make_dml_key(const sqlkit::Expr& stmt, std::string_view dialect);

// Ends stripped, trailing ";" removed, upper-cased, white-space runs made one blank, " (" made
// "(".
std::string upper_statement_key(std::string_view text);

}  // namespace ostrel::lineage::resolver
