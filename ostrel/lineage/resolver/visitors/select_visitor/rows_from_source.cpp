// ROWS FROM (f(...), g(...)) [WITH ORDINALITY] [AS t(c1, c2, ...)]: the columns of several
// functions side by side. Every argument (its columns, or a literal) feeds its function's columns;
// the alias list names the columns by position, a name beyond them (the ordinality) has no input.
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// Reads the names of an alias list such as t(c1, c2) in order. The result is empty when the alias
// is missing or is no TableAlias, and callers take that as "no names given".
std::vector<std::string> alias_columns(const sqlkit::Expr& node) {
  std::vector<std::string> names;
  const sqlkit::Expr* alias = node.arg(key::alias).node();
  if (alias == nullptr || !alias->is(exp::TableAlias)) return names;
  for (const sqlkit::Expr* column : alias->arg(key::columns).list()) {
    if (column != nullptr) names.push_back(name_or_sql(*column));
  }
  return names;
}

}  // namespace

void SelectVisitor::register_rows_from(const sqlkit::Expr& tbl, Scope& scope) {
  std::span<sqlkit::Expr* const> items = tbl.arg(key::rows_from).list();
  // Without items neither a node nor a table source is made.
  if (items.empty()) return;
  std::string source(tbl.alias());
  if (source.empty()) source = std::string(tbl.name());
  graph().add_node({.type = NodeType::SUBQUERY, .name = source, .fqn = source, .table = source});
  const std::vector<std::string> outer_names = alias_columns(tbl);

  // Each function column is made under its final name at once: the outer name at its position,
  // else its own under "__tvf__.". A name an earlier query gave is found, never made twice.
  ColumnMap columns;
  // Counts columns across all functions, since the outer names run over the whole row. If the
  // first function has columns a and b, the second has one, and the outer list is (x, y, z), then
  // a and b become x and y, and the second function's column becomes z.
  std::size_t position = 0;
  for (const sqlkit::Expr* item : items) {
    // An item is a function wrapped as a table, or an UNNEST of its own.
    const sqlkit::Expr* function = item == nullptr        ? nullptr
                                   : item->is(exp::Table) ? item->this_()
                                                          : item;
    // An item without a function takes up no position.
    if (function == nullptr) continue;
    std::vector<const sqlkit::Expr*> args;
    for (const sqlkit::Expr* arg : function->expressions()) {
      if (arg != nullptr) args.push_back(arg);
    }
    // Some functions hold their arguments as start, end and step instead of in the expression
    // list. These are read only if the list gave nothing.
    if (args.empty()) {
      for (sqlkit::ArgKey bound : {key::start, key::end, key::step}) {
        if (const sqlkit::Expr* arg = function->find_arg(bound).node()) args.push_back(arg);
      }
    }
    // Holds all inputs of this function, resolved columns as well as constants.
    std::vector<LineageNode*> literals;
    for (const sqlkit::Expr* arg : args) {
      // When an argument has columns but none of them resolves, control falls through and the
      // argument is kept as a constant by its text, so the function does not lose that input.
      if (arg->find(exp::Column) != nullptr) {
        std::vector<ResolvedNode> read = resolver().resolve(arg, scope);
        for (const ResolvedNode& column : read) literals.push_back(column.node);
        if (!read.empty()) continue;
      }
      std::string text = resolver().expr_sql_text(*arg);
      // Only an unquoted literal counts as a number: 3 gives "number", while '3' and now() give
      // "expression".
      bool number = arg->is(exp::Literal) && !arg->is_string();
      literals.push_back(&graph().add_node(
          {.type = NodeType::LITERAL,
           .name = text,
           .fqn = "__constants__." + text,
           .parent_id = "__constants__",
           .metadata = Json{{"literal_type", number ? "number" : "expression"}}}));
    }
    std::vector<std::string> names = alias_columns(*item);
    // Without an alias list of its own the function has one column, named after the function if it
    // is Anonymous and by its whole SQL text otherwise.
    if (names.empty()) {
      sqlkit::Arg own = function->find_arg(key::this_);
      names.push_back(function->is(exp::Anonymous) && own.is_text() ? std::string(own.text())
                                                                    : function->sql());
    }
    const std::string call_text = resolver().expr_sql_text(*function);
    for (const std::string& name : names) {
      // Moves on for each name, whichever branch follows, so the next function continues where
      // this one ended.
      std::size_t i = position++;
      LineageNode* column = nullptr;
      if (i < outer_names.size()) {
        column = &graph().add_node({.type = NodeType::COLUMN,
                                    .name = outer_names[i],
                                    .fqn = source + "." + outer_names[i],
                                    .table = source,
                                    .parent_id = source});
        // Keys are lower-cased, while the node keeps the spelling of the alias list.
        columns.insert_or_assign(text::lower(outer_names[i]), column);
      } else {
        // No outer name is left for this position. The column gets a node at half confidence but
        // does not enter `columns`, so the table source registered at the end does not list it.
        column = &graph().add_node({.type = NodeType::COLUMN,
                                    .name = name,
                                    .fqn = "__tvf__." + source + "." + name,
                                    .table = source,
                                    .confidence = 0.5,
                                    .parent_id = source});
      }
      // Which argument fills which column is not known, so each input feeds each column: two
      // arguments and two columns give four edges.
      for (LineageNode* literal : literals) {
        bridge().add_edge({.source_id = literal->id,
                           .target_id = column->id,
                           .type = EdgeType::TRANSFORM,
                           .transform_expr = call_text});
      }
    }
  }
  // Names past the last function column, such as n in t(a, b, n) over two columns, get a node but
  // no edge.
  for (std::size_t i = position; i < outer_names.size(); ++i) {
    columns.insert_or_assign(text::lower(outer_names[i]),
                             &graph().add_node({.type = NodeType::COLUMN,
                                                .name = outer_names[i],
                                                .fqn = source + "." + outer_names[i],
                                                .table = source,
                                                .parent_id = source}));
  }
  // Comes last, because the map is moved into the source and the arguments above are resolved
  // before this name enters the scope.
  scope.register_table(TableSource::create({.name = source,
                                            .columns = std::move(columns),
                                            .fqn = source,
                                            .is_physical = false,
                                            .is_subquery = true,
                                            .node_type = "SUBQUERY"}));
}

}  // namespace ostrel::lineage::resolver
