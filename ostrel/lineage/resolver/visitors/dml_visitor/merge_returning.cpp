// RETURNING of MERGE: each item a column of the statement's RETURNING table, every edge carrying
// the ON text as its branch condition; a star returns each known target column, and a system
// function call is noted without edges.
#include <memory>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_internal.hpp"
#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// Covers the bare star and the qualified one, such as t.* or old.*, which is a Column named "*".
// Only the Column form can hold a qualifier, which is why the version check in the loop reads it
// from that form alone.
bool is_star_item(const sqlkit::Expr& expression) {
  return expression.is(exp::Star) || (expression.is(exp::Column) && expression.name() == "*");
}

}  // namespace

void DmlVisitor::resolve_merge_returning(const sqlkit::Expr& returning, const std::string& tbl_fqn,
                                         Scope& scope, const std::string& on_text) {
  if (returning.expressions().empty()) return;
  // Added only after the empty check, so a MERGE without RETURNING gets no RETURNING table.
  const std::string table = dml_detail::add_returning_table(graph(), context().statement_tables);
  Json base_meta = Json::object();
  // With no ON text the key is left out, and an item that has no version either then gets no
  // metadata at all.
  if (!on_text.empty()) base_meta["branch_condition"] = on_text;
  // Single items resolve in this scope, through which old.v and new.v both lead to the target's
  // own v. It has to live as long as the loop.
  std::unique_ptr<Scope> version_scope = dml_detail::push_row_version_scope(scope, tbl_fqn);
  auto options_with = [](Json metadata) {
    ConnectOptions options{.default_type = EdgeType::DIRECT};
    if (!metadata.empty()) options.metadata = std::move(metadata);
    return options;
  };

  for (const sqlkit::Expr* item : returning.expressions()) {
    if (item == nullptr) continue;
    dml_detail::ReturningItem read = dml_detail::read_returning_item(*item);
    const sqlkit::Expr& expression = *read.expression;

    if (is_star_item(expression)) {
      Json metadata = base_meta;
      // Lowercased so that OLD.* counts as old. A bare star leaves the qualifier empty and gets no
      // version mark.
      std::string qualifier =
          expression.is(exp::Column) ? text::lower(expression.text(key::table)) : "";
      if (qualifier == "old" || qualifier == "new") metadata["returning_version"] = qualifier;
      bool any_column = false;
      for (LineageNode* column : graph().nodes_of_table(tbl_fqn)) {
        // The target's "*" node is passed over here; it serves only as the fallback when no named
        // column is known.
        if (column->type != NodeType::COLUMN || column->name == "*") continue;
        any_column = true;
        LineageNode& returned = dml_detail::add_returning_column(graph(), table, column->name);
        bridge().connect_expr_to_target({ResolvedNode{.node = column}}, {&returned},
                                        {.metadata = metadata.empty() ? Json() : metadata});
      }
      if (!any_column) {
        LineageNode& star = graph().get_or_create_star_node(tbl_fqn, tbl_fqn);
        LineageNode& returned = dml_detail::add_returning_column(graph(), table, "*");
        bridge().connect_expr_to_target({ResolvedNode{.node = &star}}, {&returned},
                                        {.metadata = metadata.empty() ? Json() : metadata});
      }
      continue;
    }

    // Created before the sources are resolved, so an item that reads nothing still shows up as a
    // returned column, just without edges.
    LineageNode& returned = dml_detail::add_returning_column(graph(), table, read.output_name);
    if (expression.is(exp::Anonymous)) {
      if (!returned.metadata.is_object()) returned.metadata = Json::object();
      // A note already present is kept. The text uses the output name, so merge_action() AS action
      // gives "system function: action".
      if (!returned.metadata.contains("note")) {
        returned.metadata["note"] = "system function: " + read.output_name;
      }
      continue;
    }
    std::vector<ResolvedNode> sources = resolver().resolve(&expression, *version_scope);
    if (sources.empty()) continue;
    // A fresh copy for each item, because the metadata is moved away below and base_meta must stay
    // whole for the next one.
    Json metadata = base_meta;
    if (std::optional<std::string> version = detect_version(expression)) {
      metadata["returning_version"] = *version;
    }
    bridge().connect_expr_to_target(sources, {&returned}, options_with(std::move(metadata)));
  }
}

}  // namespace ostrel::lineage::resolver
