// Column references that name a variable, a parameter or a cursor parameter of the procedural
// code, or a column of the CTEs and subqueries when no physical table is in scope. A reference
// qualified by a table source in scope is a column and skips the variables of its name.
#include <optional>

#include "ostrel/lineage/protocol/statement_facts.hpp"
#include "ostrel/lineage/resolver/core/expression_resolver/column_ref.hpp"
#include "ostrel/lineage/resolver/core/expression_resolver/internal.hpp"
#include "ostrel/lineage/resolver/core/routine_scope.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace detail = expression_resolver_detail;

namespace {

bool is_cursor_parameter(const LineageNode& node) {
  auto found = node.metadata.find("cursor_param");
  return found != node.metadata.end() && found->is_boolean() && found->get<bool>();
}

// The variable a non-identifier name part stands for: "@" + its text.
std::string embedded_variable_name(const sqlkit::Expr& col) {
  sqlkit::Arg part = col.arg(sqlkit::key::this_);
  std::string inner;
  if (part.is_text()) {
    inner = std::string(part.text());
  } else if (const sqlkit::Expr* node = part.node()) {
    inner = detail::name_or_text(node->arg(sqlkit::key::this_));
  }
  return inner.starts_with('@') ? inner : "@" + inner;
}

// Names of one routine: the same up to case, a schema or package in front and a signature.
bool same_routine(std::string_view a, std::string_view b) {
  const std::string x = text::lower(a.substr(0, a.find('(')));
  const std::string y = text::lower(b.substr(0, b.find('(')));
  return x == y || x.ends_with("." + y) || y.ends_with("." + x);
}

bool is_plain_variable(const LineageNode& node) {
  return node.type == NodeType::VARIABLE || node.type == NodeType::PARAMETER;
}

}  // namespace

bool detail::parameter_of_another_routine(const LineageNode& node, std::string_view routine,
                                          RoutineLanguage language,
                                          const std::set<std::string>& closed_routines) {
  if (!is_plain_variable(node) || !node.parent_id) return false;
  // A routine read whole keeps its parameters to itself.
  if (!closed_routines.empty() && node.direction &&
      closed_routines.contains(text::lower(*node.parent_id)) &&
      (routine.empty() || !same_routine(*node.parent_id, routine))) {
    return true;
  }
  if (routine.empty() || node.type != NodeType::PARAMETER) return false;
  if (language != RoutineLanguage::PLSQL && language != RoutineLanguage::PLPGSQL) return false;
  const std::string& owner = *node.parent_id;
  return !owner.empty() && !owner.starts_with("__") && !same_routine(owner, routine);
}

bool detail::in_plpgsql_body(const ResolutionContext& context) {
  if (const RoutineScope* routine = context.routine) return !routine->prefers_columns;
  return context.statement_facts != nullptr && !context.statement_facts->routine.empty();
}

bool detail::column_hides_variable(RoutineLanguage language, bool plpgsql_body,
                                   const std::string& col_name, const Scope& scope,
                                   const GraphBuilder& graph) {
  const bool columns_first =
      language == RoutineLanguage::PLSQL || (language == RoutineLanguage::PLPGSQL && !plpgsql_body);
  if (!columns_first) return false;
  for (const TableSource* table : scope.direct_physical_tables()) {
    if (table->has_column(col_name)) return true;
    for (const std::string& name : {col_name, text::lower(col_name)}) {
      const LineageNode* known = graph.get_node_by_fqn(table->fqn + "." + name);
      if (known != nullptr && known->type == NodeType::COLUMN && known->confidence >= 1.0) {
        return true;
      }
    }
  }
  return false;
}

ExpressionResolver::StepResult ExpressionResolver::column_variable_steps(const ColumnRef& ref,
                                                                         Scope& scope) {
  const std::string& col_name = ref.col_name;
  bool unqualified = ref.table_name.empty();
  // The steps below only read the scope, so the variable of the name is looked up once.
  LineageNode* named = nullptr;
  if (!ref.qualified_by_source) {
    const sqlkit::Expr* identifier = ref.col.this_();
    named = identifier != nullptr && identifier->is(sqlkit::exp::Identifier) &&
                    identifier->arg(sqlkit::key::quoted).truthy()
                ? lookup_name(scope, strategy_.routine_language(), col_name, true)
                : scope.lookup(col_name);
  }
  if (named != nullptr && is_cursor_parameter(*named)) return detail::one(named);
  // Asked only once a variable of the name turns up.
  std::optional<bool> column_wins;
  // Where variables and parameters carry a prefix ("@" in T-SQL), a word without it is never one.
  const std::string prefix = strategy_.variable_prefix();
  const bool prefix_missing = !prefix.empty() && !col_name.starts_with(prefix);
  auto in_sight = [&](const LineageNode* node, bool prefixed = false) {
    if (node == nullptr || detail::parameter_of_another_routine(*node, context_.current_subprogram,
                                                                strategy_.routine_language(),
                                                                context_.closed_routines)) {
      return false;
    }
    if (prefix_missing && !prefixed && is_plain_variable(*node)) return false;
    if (!unqualified || !is_plain_variable(*node)) return true;
    if (!column_wins) {
      column_wins = detail::column_hides_variable(
          strategy_.routine_language(), detail::in_plpgsql_body(context_), col_name, scope, graph_);
    }
    return !*column_wins;
  };
  if (!in_sight(named)) named = nullptr;
  if (unqualified) {
    if (named != nullptr && named->type != NodeType::TABLE && named->type != NodeType::COLUMN) {
      return detail::one(named);
    }
    if (!scope.has_physical_table()) {
      // The nearest derived table that has the column, without gathering every one in sight: a
      // query's own FROM and those around it, never a CTE no query of them names.
      TableSource* holder = scope.find_table([&](const TableSource& table) {
        return (table.is_cte || table.is_subquery) && !table.is_definition &&
               table.get_column(col_name) != nullptr;
      });
      if (holder != nullptr) return detail::one(holder->get_column(col_name));
    }
    if (LineageNode* dotted = scope.lookup_dotted(col_name); in_sight(dotted)) {
      return detail::one(dotted);
    }
  }
  const sqlkit::Expr* name_part = ref.col.this_();
  if (name_part == nullptr || !name_part->is(sqlkit::exp::Identifier)) {
    if (LineageNode* found = scope.lookup(embedded_variable_name(ref.col)); in_sight(found, true)) {
      return detail::one(found);
    }
  }
  if (named != nullptr) return detail::one(named);
  return std::nullopt;
}

}  // namespace ostrel::lineage::resolver
