// QUALIFY: what the clause reads of the sources, select aliases aside, filters the result; its
// subqueries are resolved as those of a WHERE.
#include <set>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

constexpr std::string_view kNonNativeCode = "NON_NATIVE_CLAUSE";
constexpr std::string_view kNonNativeMessage =
    "QUALIFY is not native Oracle syntax (Snowflake/BigQuery/Teradata/DuckDB clause); resolved "
    "generically.";

// Matches any grammar name that contains "oracle" in whatever case. The warnings already in the
// graph serve as the memory, so several QUALIFY clauses in one graph give one warning.
void warn_once_under_oracle(GraphBuilder& graph, std::string_view dialect) {
  if (text::lower(dialect).find("oracle") == std::string::npos) return;
  for (const ParseWarning& warning : graph.graph().warnings) {
    // Both code and text must match, so another warning under the same code does not suppress this
    // one.
    if (warning.code == kNonNativeCode && warning.message == kNonNativeMessage) return;
  }
  graph.add_warning(std::string(kNonNativeMessage), WarningSeverity::WARNING,
                    std::string(kNonNativeCode));
}

}  // namespace

void SelectVisitor::resolve_qualify(const sqlkit::Expr& stmt, Scope& scope) {
  const sqlkit::Expr* qualify = stmt.find_arg(key::qualify).node();
  if (qualify == nullptr) return;
  warn_once_under_oracle(graph(), strategy().grammar());
  const std::string& result_table = scope.result_table();
  // Every edge of this method ends at the star of the result, because the clause filters whole
  // rows and not single outputs.
  LineageNode& star = graph().get_or_create_star_node(result_table, result_table);
  resolve_where_subqueries(*qualify, scope);
  std::set<std::string> aliases = select_aliases(stmt, scope);
  // Each edge carries the text of the whole clause, not just the part its column stands in.
  std::string cond_text = expr_sql_text(*qualify);
  auto filter_edge = [&](const LineageNode& source) {
    bridge().add_edge({.source_id = source.id,
                       .target_id = star.id,
                       .type = EdgeType::FILTER,
                       .condition = cond_text});
  };
  // With an output alias rn, QUALIFY rn = 1 gives no edge for rn, while t.rn is qualified and is
  // resolved as a source column.
  for (const sqlkit::Expr* column : collect_top_level(qualify, {exp::Column})) {
    // An unqualified output name reads this query's output, not a source column.
    if (column->text(key::table).empty() && aliases.contains(text::lower(column->name()))) {
      continue;
    }
    // A column can resolve to several sources, and each gets its own edge; with no source there is
    // none.
    for (const ResolvedNode& source : resolver().resolve(column, scope)) filter_edge(*source.node);
  }
  for (LineageNode* output : own_subquery_outputs(scope)) filter_edge(*output);
}

}  // namespace ostrel::lineage::resolver
