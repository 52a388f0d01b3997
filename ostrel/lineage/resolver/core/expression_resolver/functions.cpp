// Function calls: source-less system functions, aggregates by the dialect's classification,
// calls of the script's own functions, and the rest passing their arguments' sources through.
// A call without argument expressions is a source of its own.
#include <algorithm>
#include <unordered_map>

#include "ostrel/lineage/resolver/core/expression_resolver/expression_resolver.hpp"
#include "ostrel/lineage/resolver/core/expression_resolver/internal.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace detail = expression_resolver_detail;
namespace exp = sqlkit::exp;

namespace {

// An empty list, an empty text or false.
bool is_empty_value(const sqlkit::Arg& value) {
  // A sequence can hold nodes, texts, records or nested lists, so it is empty only when all four
  // are.
  if (value.is_sequence())
    return value.list().empty() && value.texts().empty() && value.records().empty() &&
           value.lists().empty();
  if (value.is_text()) return value.text().empty();
  if (value.is_bool()) return !value.boolean();
  // Null, a node and any other kind of value count as present, which matters to the loops in
  // resolve_function_call that look for real arguments.
  return false;
}

// Leaves out transform_expr, since the caller gives every entry the same text afterwards. Reads of
// one node with a different edge type, aggregate flag or condition stay separate.
bool same_read(const ResolvedNode& a, const ResolvedNode& b) {
  return a.node == b.node && a.edge_type == b.edge_type && a.is_aggregate == b.is_aggregate &&
         a.condition == b.condition;
}

// Removes each entry that repeats an earlier one in all but its text, keeping the order.
void drop_repeated_reads(std::vector<ResolvedNode>& sources) {
  // Up to this many kept entries are compared one by one, which needs no index; beyond it, entries
  // are looked up by node so that long argument lists don't take quadratic time.
  constexpr std::size_t kScanned = 16;
  if (sources.size() < 2) return;
  std::vector<ResolvedNode> kept;
  kept.reserve(sources.size());
  std::unordered_multimap<const LineageNode*, std::size_t> places;
  for (ResolvedNode& source : sources) {
    bool repeated = false;
    if (kept.size() <= kScanned) {
      repeated = std::any_of(kept.begin(), kept.end(),
                             [&](const ResolvedNode& each) { return same_read(each, source); });
    } else {
      // One node can have several kept entries that differ in type or condition, so the lookup
      // narrows the candidates and same_read still decides.
      auto [first, last] = places.equal_range(source.node);
      repeated = std::any_of(
          first, last, [&](const auto& entry) { return same_read(kept[entry.second], source); });
    }
    if (repeated) continue;
    kept.push_back(std::move(source));
    // Runs once, when the 17th entry is kept: all 17 are indexed together, because the next source
    // is the first to use the index. From the 18th on, each kept entry adds itself.
    if (kept.size() == kScanned + 1) {
      for (std::size_t i = 0; i < kept.size(); ++i) places.emplace(kept[i].node, i);
    } else if (kept.size() > kScanned + 1) {
      places.emplace(kept.back().node, kept.size() - 1);
    }
  }
  sources = std::move(kept);
}

}  // namespace

// Tries the possible readings in a fixed order: a function without sources, an aggregate, a call
// of a known routine, then the sources of the arguments. A call with no arguments at all ends as a
// function node or a literal.
std::vector<ResolvedNode> ExpressionResolver::resolve_function_call(const sqlkit::Expr& func,
                                                                    Scope& scope) {
  std::string name = get_func_name(func);
  if (strategy_.is_no_source_function(name)) return {};
  std::optional<EdgeType> aggregate = strategy_.classify_aggregate(name);
  // The dialect's own classification has precedence; the parser's node class is asked only when
  // the dialect doesn't know the name.
  if (!aggregate && func.is(exp::AggFunc)) aggregate = EdgeType::AGGREGATION;
  if (aggregate) return resolve_aggregate(func, scope, *aggregate);

  std::vector<const sqlkit::Expr*> args = get_func_args(func);
  // Takes the arguments that the bridge resolved even when it returns no result. They are used
  // again below, because resolving a subquery twice would create a second container.
  ResolvedArgs bridged_args;
  std::optional<std::vector<ResolvedNode>> bridged =
      bridge_udf_call(name, args, scope, &bridged_args, get_func_arg_names(func));
  std::vector<ResolvedNode> sources;
  if (bridged) {
    sources = std::move(*bridged);
  } else {
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (i < bridged_args.size() && bridged_args[i]) {
        detail::append(sources, std::move(*bridged_args[i]));
      } else {
        detail::append(sources, resolve(args[i], scope));
      }
    }
  }
  if (!sources.empty()) {
    // Inputs from a bridged call keep their type, so reading the return parameter stays DIRECT.
    // Otherwise a plain read becomes a transformation, while an aggregated one stays so, as in
    // ABS(SUM(x)).
    if (!bridged) {
      for (ResolvedNode& source : sources) {
        if (detail::is_direct(source)) source.edge_type = default_transform();
      }
    }
    // Once the call's text is set, arguments that read a node alike are the same entry: kept
    // once, a call of thousands of arguments holds its text once per node it reads.
    drop_repeated_reads(sources);
    std::string call_text = expr_sql_text(func);
    shorten_edge_text(call_text);
    // Overwrites the text set by inner calls, so UPPER(TRIM(a)) shows the outer call on its edge.
    for (ResolvedNode& source : sources) source.transform_expr = call_text;
    return sources;
  }
  // Arguments that read nothing leave the call without a source; it must not turn into a function
  // node below.
  if (!args.empty()) return {};

  // Stays true while the values present are neither null nor a node, for example a text or a true
  // flag.
  bool flag_only = true;
  for (const sqlkit::Arg& value : func.args()) {
    if (is_empty_value(value)) continue;
    if (value.is_null() || value.is_node()) {
      flag_only = false;
      break;
    }
  }
  bool function_node = !flag_only;
  if (flag_only) {
    bool is_anonymous = func.is(exp::Anonymous);
    bool is_empty_anonymous = is_anonymous && func.expressions().empty();
    bool is_empty_func = !is_anonymous && func.is(exp::Func);
    if (is_empty_func) {
      for (const sqlkit::Arg& value : func.args()) {
        if (!is_empty_value(value)) is_empty_func = false;
      }
    }
    function_node = is_empty_anonymous || is_empty_func;
  }
  std::string call_text = expr_sql_text(func);
  if (function_node) {
    // A known routine gives its own name, a dotted name is used as written, and any other gets the
    // prefix: MY_FN becomes __func__.MY_FN.
    std::string fqn = resolve_func_fqn(name).value_or(
        name.find('.') != std::string::npos ? name : "__func__." + name);
    LineageNode& node = find_or_add({.type = NodeType::FUNCTION, .name = name, .fqn = fqn});
    return {
        ResolvedNode{.node = &node, .edge_type = default_transform(), .transform_expr = call_text}};
  }
  // What remains is a call that carries just a flag or text; its SQL text serves as a constant.
  return detail::one(&find_or_add({.type = NodeType::LITERAL,
                                   .name = call_text,
                                   .fqn = lit_fqn(call_text),
                                   .parent_id = "__constants__",
                                   .metadata = Json{{"literal_type", infer_literal_type(func)}}}));
}

}  // namespace ostrel::lineage::resolver
