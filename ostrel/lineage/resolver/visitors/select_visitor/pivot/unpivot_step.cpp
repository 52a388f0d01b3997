// One UNPIVOT clause: the IN columns come out as rows. Each value column reads every IN column,
// the name column holds one literal per IN column, and the columns not unpivoted pass through.
#include <algorithm>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/pivot/pivot_inputs.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/pivot/step_table.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/builders.hpp"
#include "sqlkit/tree/node_class.hpp"
#include "sqlkit/tree/pivot.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// `columns` keeps the order of the IN list, and a column without an alias has no entry in
// `aliases`.
struct InList {
  std::vector<std::string> columns{};
  OrderedMap<std::string> aliases{};  // column -> the text of its alias
};

// The order of the tests matters: a literal alias gives its own text, an alias with a name gives
// that name, and only what has neither is written out as SQL.
std::string alias_text(const sqlkit::Expr& alias) {
  if (alias.is(exp::Literal)) return std::string(alias.text(key::this_));
  if (!alias.name().empty()) return std::string(alias.name());
  return alias.sql();
}

// Reads the first IN among the pivot's fields and stops there. Without one the result is empty,
// which the feed below takes as a sign to pass the columns through.
InList in_list(const sqlkit::Expr& pivot) {
  InList in;
  const sqlkit::Expr* field = nullptr;
  for (const sqlkit::Expr* candidate : pivot.arg(key::fields).list()) {
    if (candidate != nullptr && candidate->is(exp::In)) {
      field = candidate;
      break;
    }
  }
  if (field == nullptr) return in;
  for (const sqlkit::Expr* entry : field->expressions()) {
    if (entry == nullptr) continue;
    if (entry->is(exp::PivotAlias)) {
      // An aliased column list, such as (a, b) AS 'ab', names no column and is left out.
      std::string name = entry->this_() != nullptr ? std::string(entry->this_()->name()) : "";
      if (name.empty()) continue;
      in.columns.push_back(name);
      if (const sqlkit::Expr* alias = entry->arg(key::alias).node()) {
        in.aliases.insert_or_assign(name, alias_text(*alias));
      }
    } else if (entry->is(exp::Column)) {
      in.columns.emplace_back(entry->name());
    } else if (entry->is(exp::Tuple)) {
      // A group of columns is flattened: IN ((a, b), (c, d)) yields a, b, c, d, so the grouping is
      // lost and each column counts on its own.
      for (const sqlkit::Expr* item : entry->expressions()) {
        if (item != nullptr && item->is(exp::Column)) in.columns.emplace_back(item->name());
      }
    }
  }
  return in;
}

// Names of the columns that receive the unpivoted values, with a tuple such as (x, y) flattened to
// x and y. Items that are neither identifiers nor columns are skipped.
std::vector<std::string> value_columns(const sqlkit::Expr& pivot) {
  std::vector<std::string> names;
  auto add = [&names](const sqlkit::Expr* item) {
    if (item != nullptr && item->is({exp::Identifier, exp::Column})) {
      names.emplace_back(item->name());
    }
  };
  for (const sqlkit::Expr* value : pivot.expressions()) {
    if (value != nullptr && value->is(exp::Tuple)) {
      for (const sqlkit::Expr* item : value->expressions()) add(item);
    } else {
      add(value);
    }
  }
  return names;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// Returns nullopt when the pivot has no output columns, before anything is added to the graph.
// Otherwise the feed below runs inside `build_step_table`, while the locals it captures by
// reference are still alive.
SelectVisitor::PivotStepResult SelectVisitor::resolve_single_unpivot(
    const sqlkit::Expr& pivot, const std::string& step_table, const std::string& base_fqn,
    const std::vector<std::string>& pre_columns, Scope& scope) {
  std::vector<std::pair<std::string, std::string>> outputs =
      sqlkit::pivot_output_columns(pivot, pre_columns);
  if (outputs.empty()) return std::nullopt;
  const std::string name_column = pivots::first_field_name(pivot);
  const InList in = in_list(pivot);
  const std::vector<std::string> values = value_columns(pivot);

  auto feed = [&](LineageNode& column, const std::string& output, const std::string& source_name) {
    // The cases are tried in order: name column, value column, then passed-through column. The
    // first two need IN columns to read, so with an empty IN list even these outputs reach the
    // last case.
    if (output == name_column && !in.columns.empty()) {
      // Each row names the column it came from.
      for (const std::string& in_column : in.columns) {
        const std::string* alias = in.aliases.find(in_column);
        // With IN (q1 AS 'jan', q2) the values are JAN and Q2, with the fqns `__constants__.JAN`
        // and `__constants__.Q2`.
        std::string value = text::upper(alias != nullptr ? *alias : in_column);
        std::string literal_fqn = "__constants__." + value;
        // Literal nodes are shared by fqn, so a value that another step has already added gets one
        // more edge and not a second node.
        LineageNode* literal = graph().get_node_by_fqn(literal_fqn);
        if (literal == nullptr) {
          literal = &graph().add_node({.type = NodeType::LITERAL,
                                       .name = value,
                                       .fqn = literal_fqn,
                                       .parent_id = "__constants__"});
        }
        // The metadata holds the column name even where an alias supplied the literal: the edge
        // from JAN still says q1.
        bridge().add_edge({.source_id = literal->id,
                           .target_id = column.id,
                           .metadata = Json{{"unpivot_source", in_column}}});
      }
    } else if (contains(values, output) && !in.columns.empty()) {
      // Each value column is linked to the whole IN list, not to one group of it. For IN (q1, q2)
      // with one source each, a value column gets two edges.
      for (const std::string& in_column : in.columns) {
        sqlkit::Expr* reference = sqlkit::column(pivot.arena(), in_column, {}, {}, {}, false);
        for (const ResolvedNode& source : resolver().resolve(reference, scope)) {
          // One reference may resolve to several nodes, and each gives its own edge. UNION marks
          // that the IN columns are stacked as rows of the same output.
          bridge().add_edge({.source_id = source.node->id,
                             .target_id = column.id,
                             .type = EdgeType::UNION,
                             .metadata = Json{{"unpivot_source", in_column}}});
        }
      }
    } else if (contains(pre_columns, source_name) || in.columns.empty()) {
      // The source is looked up in the input of the step, under `base_fqn`. An output that fits
      // none of the three cases keeps its node but gets no edge here.
      LineageNode& passed = pivots::input_column(graph(), base_fqn, source_name);
      bridge().add_edge({.source_id = passed.id, .target_id = column.id});
    }
  };
  return pivots::build_step_table(graph(), step_table, outputs, feed);
}

}  // namespace ostrel::lineage::resolver
