// UNION, INTERSECT and EXCEPT: each branch into a branch table of its own, the output columns
// named after the left branch and fed by position from both.
//
// A chain such as A UNION B UNION ... is nested to the left one level per operator, so the
// operations are walked with a task stack of their own: thousands of operators take no native
// frame each.
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;

namespace {

bool is_set_operation(const sqlkit::Expr& node) {
  return node.is({exp::Union, exp::Except, exp::Intersect});
}

std::string branch_table(const char* side, unsigned long long number) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%04llx", number);
  return std::string("__union_") + side + "_" + digits + "__";
}

// One set operation: the scope its branches start from (its WITH clause registered) and the
// three tables it reads and writes.
struct Operation {
  Scope* scope = nullptr;
  std::string result_table{};
  std::string left_table{};
  std::string right_table{};
};

struct Task {
  enum class Kind { ENTER, BRANCH, FINISH };
  Kind kind;
  const sqlkit::Expr* node = nullptr;  // ENTER: the operation; BRANCH: the branch
  Scope* scope = nullptr;              // ENTER: the scope the operation is resolved in
  std::string table{};                 // ENTER: its result table; BRANCH: the branch table
  Operation* operation = nullptr;      // BRANCH, FINISH
};

// First column of each lower-cased name, in creation order.
std::vector<LineageNode*> distinct_by_name(const std::vector<LineageNode*>& columns) {
  std::vector<LineageNode*> kept;
  std::unordered_set<std::string> names;
  for (LineageNode* column : columns) {
    if (names.insert(text::lower(column->name)).second) kept.push_back(column);
  }
  return kept;
}

}  // namespace

std::vector<LineageNode*> SelectVisitor::column_nodes_of(std::string_view table) const {
  std::vector<LineageNode*> columns = graph().nodes_of_table(table);
  std::erase_if(columns, [](const LineageNode* node) { return node->type != NodeType::COLUMN; });
  return columns;
}

std::pair<std::optional<int>, std::optional<int>> SelectVisitor::get_sql_position(
    const LineageNode& node) const {
  return propagate_sql_position(graph(), node.id);
}

void SelectVisitor::visit_union(const sqlkit::Expr& stmt, Scope& scope) {
  StatementDepthGuard depth(context());
  // The WITH scopes die with the call.
  struct DropScopes {
    std::deque<std::unique_ptr<Scope>>& scopes;
    std::size_t keep;
    ~DropScopes() {
      while (scopes.size() > keep) scopes.pop_back();
    }
  } drop{scopes_, scopes_.size()};
  std::deque<Operation> operations;

  std::vector<Task> tasks;
  std::string result = scope.result_table().empty() ? "__result__" : scope.result_table();
  tasks.push_back({.kind = Task::Kind::ENTER, .node = &stmt, .scope = &scope, .table = result});
  while (!tasks.empty()) {
    Task task = std::move(tasks.back());
    tasks.pop_back();
    switch (task.kind) {
      case Task::Kind::ENTER: {
        // Both numbers are taken before either branch runs, so nested operations number in
        // pre-order; the counter is the run's, so no two operations share a branch table.
        Operation& operation = operations.emplace_back();
        operation.result_table = task.table;
        operation.left_table = branch_table("L", ++context().union_counter);
        operation.right_table = branch_table("R", ++context().union_counter);
        // A WITH written before the first branch belongs to the whole operation.
        operation.scope = &resolve_cte(*task.node, *task.scope);
        tasks.push_back({.kind = Task::Kind::FINISH, .operation = &operation});
        tasks.push_back({.kind = Task::Kind::BRANCH,
                         .node = task.node->expression(),
                         .table = operation.right_table,
                         .operation = &operation});
        tasks.push_back({.kind = Task::Kind::BRANCH,
                         .node = task.node->this_(),
                         .table = operation.left_table,
                         .operation = &operation});
        break;
      }
      case Task::Kind::BRANCH: {
        const sqlkit::Expr* query = task.node;
        if (query != nullptr && query->is(exp::Subquery)) query = query->this_();
        if (query == nullptr) break;
        Scope& outer = *task.operation->scope;
        if (is_set_operation(*query)) {
          // A branch scope would hold nothing but the result table, which the task carries:
          // the nested operation starts from the outer scope, and scope chains stay short.
          tasks.push_back(
              {.kind = Task::Kind::ENTER, .node = query, .scope = &outer, .table = task.table});
          break;
        }
        std::unique_ptr<Scope> branch_scope = outer.push();
        branch_scope->set_result_table(task.table);
        if (query->is(exp::Select)) {
          visit_select(*query, *branch_scope);
        } else if (query->is(exp::Values)) {
          visit_values(*query, *branch_scope);
        }
        break;
      }
      case Task::Kind::FINISH: {
        const Operation& operation = *task.operation;
        std::vector<LineageNode*> left = distinct_by_name(column_nodes_of(operation.left_table));
        std::vector<LineageNode*> right = distinct_by_name(column_nodes_of(operation.right_table));
        const std::string& table = operation.result_table;
        graph().add_node({.type = NodeType::SUBQUERY, .name = table, .fqn = table, .table = table});
        for (std::size_t i = 0; i < left.size(); ++i) {
          LineageNode& output = graph().add_node({.type = NodeType::COLUMN,
                                                  .name = left[i]->name,
                                                  .fqn = table + "." + left[i]->name,
                                                  .table = table,
                                                  .parent_id = table});
          for (LineageNode* branch_column : {left[i], i < right.size() ? right[i] : nullptr}) {
            if (branch_column == nullptr) continue;
            auto [start, end] = get_sql_position(*branch_column);
            bridge().add_edge({.source_id = branch_column->id,
                               .target_id = output.id,
                               .type = EdgeType::UNION,
                               .sql_start = start,
                               .sql_end = end});
          }
        }
        break;
      }
    }
  }
}

}  // namespace ostrel::lineage::resolver
