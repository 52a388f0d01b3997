#pragma once
// The GaussDB function builders: FUNCTIONS entries that turn a call's parsed arguments into the
// nodes the lineage engine expects. Type keywords of the network functions ("inet", "cidr",
// "macaddr") and time-zone keywords that were parsed as column references become string
// literals, so that they are not taken for source columns.
#include <cstddef>
#include <string_view>

#include "sqlkit/parser/parser.hpp"

namespace ostrel::lineage::parser::dialects::gaussdb_functions {

using Builder = sqlkit::Expr* (*)(sqlkit::Parser&, const sqlkit::NodeClass*, sqlkit::Exprs&);

// TIMESTAMPDIFF(unit, a, b) as a generic call with the unit as text; fewer arguments build
// sqlkit's TimestampDiff.
sqlkit::Expr* timestampdiff(sqlkit::Parser& p, const sqlkit::NodeClass*, sqlkit::Exprs& args);
sqlkit::Expr* tz_offset(sqlkit::Parser& p, const sqlkit::NodeClass*, sqlkit::Exprs& args);
// A generic call `name` whose network type keywords became string literals.
sqlkit::Expr* convert_network_type_args(sqlkit::Parser& p, std::string_view name,
                                        const sqlkit::Exprs& args);

// A name as a template argument, so that each network function gets a builder of its own.
template <size_t N>
struct FunctionName {
  constexpr FunctionName(const char (&text)[N]) {  // NOLINT(google-explicit-constructor)
    for (size_t i = 0; i < N; ++i) chars[i] = text[i];
  }
  char chars[N];
};

// The builder of a network function (and of TRUNC and TEXT, which share its conversion).
template <FunctionName Name>
sqlkit::Expr* network(sqlkit::Parser& p, const sqlkit::NodeClass*, sqlkit::Exprs& args) {
  return convert_network_type_args(p, Name.chars, args);
}
sqlkit::Expr* ratio_to_report(sqlkit::Parser& p, const sqlkit::NodeClass*, sqlkit::Exprs& args);
sqlkit::Expr* nth_value(sqlkit::Parser& p, const sqlkit::NodeClass*, sqlkit::Exprs& args);
sqlkit::Expr* listagg(sqlkit::Parser& p, const sqlkit::NodeClass*, sqlkit::Exprs& args);

// HLL_ADD_AGG, HLL_UNION_AGG (aggregates) and SYS_CONNECT_BY_PATH, arguments unchanged.
sqlkit::Expr* hll_add_agg(sqlkit::Parser& p, const sqlkit::NodeClass*, sqlkit::Exprs& args);
sqlkit::Expr* hll_union_agg(sqlkit::Parser& p, const sqlkit::NodeClass*, sqlkit::Exprs& args);
sqlkit::Expr* sys_connect_by_path(sqlkit::Parser& p, const sqlkit::NodeClass*, sqlkit::Exprs& args);

}  // namespace ostrel::lineage::parser::dialects::gaussdb_functions
