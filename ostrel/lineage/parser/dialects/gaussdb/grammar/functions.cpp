/*
 * Builds the syntax nodes for function calls from their already parsed argument lists. Builders
 * that end in `from_arg_list` hand the arguments to an sqlkit class, which places them in its
 * named slots, while those that end in `anonymous` keep the call generic, with a name and a flat
 * list. Keyword arguments pass through `keywords_as_strings` first, so the generic call receives a
 * new list and the caller's list is left as it was.
 */
#include "ostrel/lineage/parser/dialects/gaussdb/grammar/functions.hpp"

#include <string>
#include <unordered_set>

#include "ostrel/lineage/parser/dialects/gaussdb/grammar/gaussdb.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::dialects::gaussdb_functions {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using sqlkit::Exprs;

// Entries are lowercase because the lookup lowercases the column name first: INET is looked up as
// "inet" and matches.
const std::unordered_set<std::string>& network_types() {
  static const std::unordered_set<std::string> kTypes = {"inet", "cidr", "macaddr"};
  return kTypes;
}

const std::unordered_set<std::string>& tz_keywords() {
  static const std::unordered_set<std::string> kKeywords = {"sessiontimezone", "dbtimezone"};
  return kKeywords;
}

// Column references named by one of `keywords` (in any case) become string literals of the name
// as written; everything else passes unchanged.
Exprs keywords_as_strings(sqlkit::Parser& p, const Exprs& args,
                          const std::unordered_set<std::string>& keywords) {
  Exprs out;
  out.reserve(args.size());
  for (Expr* arg : args) {
    // Null arguments are copied through. Only the column's own name is compared, so t.cidr matches
    // as well and becomes the text "cidr", without its qualifier.
    if (arg != nullptr && arg->is(exp::Column) &&
        keywords.contains(sqlkit::Parser::lower(arg->name()))) {
      out.push_back(p.string_literal(arg->name()));
    } else {
      out.push_back(arg);
    }
  }
  return out;
}

Expr* anonymous(sqlkit::Parser& p, std::string_view name, const Exprs& args,
                const sqlkit::NodeClass* cls = exp::Anonymous) {
  return p.make(cls, {{key::this_, name}, {key::expressions, args}});
}

}  // namespace

Expr* convert_network_type_args(sqlkit::Parser& p, std::string_view name, const Exprs& args) {
  return anonymous(p, name, keywords_as_strings(p, args, network_types()));
}

Expr* timestampdiff(sqlkit::Parser& p, const sqlkit::NodeClass*, Exprs& args) {
  // TIMESTAMPDIFF(a, b) takes this path, giving a TimestampDiff of a and b; it also keeps the
  // indexing below within bounds.
  if (args.size() < 3) return sqlkit::from_arg_list(p.arena(), exp::TimestampDiff, args);
  Expr* unit = args[0];
  if (unit != nullptr && unit->is(exp::Column)) unit = p.string_literal(unit->name());
  // Arguments after the third are not carried over.
  return anonymous(p, "TIMESTAMPDIFF", {unit, args[1], args[2]});
}

Expr* tz_offset(sqlkit::Parser& p, const sqlkit::NodeClass*, Exprs& args) {
  return anonymous(p, "TZ_OFFSET", keywords_as_strings(p, args, tz_keywords()));
}

// Without an argument the node lacks its required `this`, which sqlkit's validation of builder
// results reports as the statement's parse error.
Expr* ratio_to_report(sqlkit::Parser& p, const sqlkit::NodeClass*, Exprs& args) {
  Expr* first = args.empty() ? nullptr : args[0];
  return p.make(gaussdb_nodes().RatioToReport, {{key::this_, first}});
}

Expr* nth_value(sqlkit::Parser& p, const sqlkit::NodeClass*, Exprs& args) {
  return sqlkit::from_arg_list(p.arena(), exp::NthValue, args);
}

Expr* listagg(sqlkit::Parser& p, const sqlkit::NodeClass*, Exprs& args) {
  return sqlkit::from_arg_list(p.arena(), exp::GroupConcat, args);
}

Expr* hll_add_agg(sqlkit::Parser& p, const sqlkit::NodeClass*, Exprs& args) {
  // The aggregate class keeps the call an aggregate even though its name is generic.
  return anonymous(p, "HLL_ADD_AGG", args, exp::AnonymousAggFunc);
}

Expr* hll_union_agg(sqlkit::Parser& p, const sqlkit::NodeClass*, Exprs& args) {
  return anonymous(p, "HLL_UNION_AGG", args, exp::AnonymousAggFunc);
}

Expr* sys_connect_by_path(sqlkit::Parser& p, const sqlkit::NodeClass*, Exprs& args) {
  return anonymous(p, "SYS_CONNECT_BY_PATH", args);
}

}  // namespace ostrel::lineage::parser::dialects::gaussdb_functions
