// CREATE TRIGGER: a TRIGGER node fed by its table, synthetic NEW and OLD columns for the ones
// an inline body mentions, and the run's trigger context for the body statements that follow.
// The body itself is resolved as ordinary statements, not here.
#include <set>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// A word the grammar keeps either as text or as a Var/identifier node.
std::string word_of(const sqlkit::Arg& value) {
  if (value.is_text()) return std::string(value.text());
  if (const sqlkit::Expr* node = value.node()) {
    return name_or_sql(*node);
  }
  return "";
}

struct TriggerHeader {
  std::string table{};
  std::string timing{};
  std::vector<std::string> events{};
  std::string granularity = "ROW";
};

}  // namespace

void DdlVisitor::visit_create_trigger(const sqlkit::Expr& stmt, Scope&) {
  const sqlkit::Expr* name_node = stmt.this_();
  std::string trigger_name;
  if (name_node != nullptr) {
    trigger_name = name_or_sql(*name_node);
  }

  TriggerHeader header;
  const sqlkit::Expr* props = stmt.arg(key::properties).node();
  const sqlkit::Expr* trigger_props = nullptr;
  // T-SQL's ON DATABASE and ON ALL SERVER: a trigger of DDL events, which no schema holds.
  bool on_database_or_server = false;
  for (const sqlkit::Expr* property : property_list(props)) {
    if (property->is(exp::OnProperty)) on_database_or_server = true;
    if (property->is(exp::TriggerProperties)) {
      trigger_props = property;
      break;
    }
  }
  if (trigger_props != nullptr) {
    sqlkit::Arg table = trigger_props->find_arg(key::table);
    if (const sqlkit::Expr* table_node = table.node(); table_node && table_node->is(exp::Table)) {
      header.table = table_node_fqn(*table_node);
    } else if (table.node() != nullptr) {
      header.table = table.node()->sql();
    } else {
      header.table = std::string(table.text());
    }
    header.timing = word_of(trigger_props->find_arg(key::timing));
    for (const sqlkit::Expr* event : trigger_props->find_arg(key::events).list()) {
      if (event == nullptr || !event->is(exp::TriggerEvent)) continue;
      header.events.push_back(text::upper(word_of(event->find_arg(key::this_))));
    }
    std::string granularity = word_of(trigger_props->find_arg(key::for_each));
    if (!granularity.empty()) header.granularity = granularity;
  }
  if (!header.table.empty() && header.table.find('.') == std::string::npos &&
      !context().default_db.empty()) {
    header.table = context().default_db + "." + header.table;
  }

  // It may share its name with a procedure: it is filed apart from the schema's routines.
  const std::string trigger_id =
      on_database_or_server ? "__ddl_trigger__." + trigger_name : trigger_name;

  std::string events = text::join(header.events, ", ");
  std::string condition =
      text::strip(header.timing + " " + events + " FOR EACH " + header.granularity);
  Json metadata = Json::object();
  metadata["is_trigger"] = true;
  metadata["trigger_source"] = header.table;
  metadata["trigger_event"] = events;
  metadata["trigger_timing"] = header.timing;
  metadata["trigger_granularity"] = header.granularity;
  LineageNode& trigger = graph().add_node({.type = NodeType::TRIGGER,
                                           .name = trigger_name,
                                           .fqn = trigger_id,
                                           .table = trigger_id,
                                           .metadata = std::move(metadata)});
  if (!header.table.empty()) {
    LineageNode* container = graph().get_or_create_container(header.table);
    graph().add_edge({.source_id = container->id,
                      .target_id = trigger.id,
                      .type = EdgeType::TRIGGER,
                      .condition = condition,
                      .metadata = Json{{"execution", "on_trigger"}}});
  }

  const sqlkit::Expr* body = stmt.expression();
  if (body == nullptr) {
    context().trigger_context.reset();
    return;
  }
  // A trigger on no table (T-SQL's ON DATABASE) has no rows of its own, but its body runs.
  if (!header.table.empty()) rewrite_trigger_new_old(*body, trigger_name, header.table);
  context().trigger_context = TriggerContext{
      .trigger_name = trigger_id, .source_table = header.table, .trigger_condition = condition};
}

void DdlVisitor::rewrite_trigger_new_old(const sqlkit::Expr& body, const std::string& trigger_name,
                                         const std::string& source_table) {
  std::set<std::string> seen_new;
  std::set<std::string> seen_old;
  for (const sqlkit::Expr* node : body.bfs()) {
    if (!node->is(exp::Column)) continue;
    std::string qualifier = text::upper(node->text(key::table));
    std::string column(node->name());
    if ((qualifier != "NEW" && qualifier != "OLD") || column.empty()) continue;
    bool is_new = qualifier == "NEW";
    if (!(is_new ? seen_new : seen_old).insert(column).second) continue;

    std::string synthetic = std::string(is_new ? "__new" : "__old") + "_" + column;
    LineageNode& transition =
        graph().add_node({.type = NodeType::COLUMN,
                          .name = synthetic,
                          .fqn = trigger_name + "." + synthetic,
                          .table = trigger_name,
                          .parent_id = trigger_name,
                          .metadata = Json{{"trigger_pseudo", is_new ? "NEW" : "OLD"}}});
    std::string source_fqn = source_table + "." + column;
    LineageNode* source = graph().get_node_by_fqn(source_fqn);
    if (source == nullptr) {
      if (graph().get_node_by_fqn(source_table) == nullptr) {
        graph().add_node({.type = NodeType::TABLE,
                          .name = source_table,
                          .fqn = source_table,
                          .table = source_table});
      }
      source = &graph().add_node({.type = NodeType::COLUMN,
                                  .name = column,
                                  .fqn = source_fqn,
                                  .table = source_table,
                                  .parent_id = source_table});
    }
    // Both rows carry the table's values: a copied OLD value is data, and an OLD value in a
    // condition becomes a filter where the statement reads it.
    graph().add_edge({.source_id = source->id,
                      .target_id = transition.id,
                      .type = EdgeType::DIRECT,
                      .metadata = Json{{"execution", "on_trigger"}}});
  }
}

}  // namespace ostrel::lineage::resolver
