/*
 * Runs CREATE TRIGGER statements through StatementRun and checks the edges, the trigger node's
 * metadata and the trigger context left after the run. Edges are compared as text of the form
 * "source -> target TYPE". ElementsAre fixes their order as well, so adding the same edges in
 * another sequence fails these tests.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_run_test.hpp"
#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::node_of;
using testing::StatementRun;

// The last edge comes from the body's INSERT, which reads NEW.id through the synthetic column the
// trigger created before it.
TEST(CreateTrigger, InlineBodyGivesTransitionColumnsAndTheContext) {
  StatementRun run;
  run.run(
      "CREATE TRIGGER trg AFTER INSERT ON orders FOR EACH ROW INSERT INTO audit (id) VALUES "
      "(NEW.id)");
  EXPECT_THAT(run.warning_codes(), IsEmpty());
  EXPECT_THAT(run.edges(), ElementsAre("orders -> trg TRIGGER", "orders.id -> trg.__new_id DIRECT",
                                       "trg.__new_id -> audit.id DIRECT"));
  const LineageEdge& trigger_edge = run.lineage.edges.at(0);
  EXPECT_EQ(trigger_edge.condition, "AFTER INSERT FOR EACH ROW");
  EXPECT_EQ(trigger_edge.metadata.at("execution"), "on_trigger");
  // The firing condition belongs to the edge from the table to the trigger; the edge into a
  // transition column has none.
  EXPECT_EQ(run.lineage.edges.at(1).condition, std::nullopt);
  const LineageNode& trigger = node_of(run, "trg");
  EXPECT_EQ(trigger.type, NodeType::TRIGGER);
  // The dump is compared as text, so the keys must appear in the order visit_create_trigger sets
  // them.
  EXPECT_EQ(trigger.metadata.dump(),
            R"({"is_trigger":true,"trigger_source":"orders","trigger_event":"INSERT",)"
            R"("trigger_timing":"AFTER","trigger_granularity":"ROW"})");
  const LineageNode& transition = node_of(run, "trg.__new_id");
  EXPECT_EQ(transition.parent_id, "trg");
  EXPECT_EQ(transition.metadata.dump(), R"({"trigger_pseudo":"NEW"})");
  ASSERT_TRUE(run.context.trigger_context.has_value());
  EXPECT_EQ(run.context.trigger_context->trigger_name, "trg");
  EXPECT_EQ(run.context.trigger_context->source_table, "orders");
  EXPECT_EQ(run.context.trigger_context->trigger_condition, "AFTER INSERT FOR EACH ROW");
  EXPECT_EQ(run.context.current_subprogram, "trg");
}

// An OLD value is the row's data; where the body compares it, the statement makes it a filter.
TEST(CreateTrigger, OldColumnsAreDataAndEachNameCountsOnce) {
  StatementRun run;
  run.run(
      "CREATE TRIGGER trg BEFORE UPDATE ON orders FOR EACH ROW UPDATE stock SET qty = NEW.qty + "
      "NEW.QTY + new.qty WHERE id = OLD.id AND OLD.qty > 0");
  // The qualifier is matched without regard to case but the column name keeps its own: NEW.qty and
  // new.qty share __new_qty, while NEW.QTY gets a separate __new_QTY.
  EXPECT_THAT(run.edges(),
              ElementsAre("orders -> trg TRIGGER", "orders.qty -> trg.__new_qty DIRECT",
                          "orders.QTY -> trg.__new_QTY DIRECT", "orders.id -> trg.__old_id DIRECT",
                          "orders.qty -> trg.__old_qty DIRECT",
                          "trg.__new_qty -> stock.qty TRANSFORM [NEW.qty + NEW.QTY + new.qty]",
                          "trg.__new_QTY -> stock.qty TRANSFORM [NEW.qty + NEW.QTY]",
                          "trg.__old_qty -> stock.* FILTER", "trg.__old_id -> stock.* FILTER",
                          "stock.id -> stock.* FILTER", "__constants__.0 -> stock.* FILTER"));
  EXPECT_EQ(run.lineage.edges.at(3).condition, std::nullopt);
}

// A table name without a dot is prefixed with the default database, giving sales.orders, whereas
// the trigger keeps its bare name as its id. The table in the body is qualified too, as sales.log.
TEST(CreateTrigger, UnqualifiedTableTakesTheDefaultDatabase) {
  StatementRun run;
  run.context.default_db = "sales";
  run.run(
      "CREATE TRIGGER trg AFTER DELETE ON orders FOR EACH ROW DELETE FROM log WHERE id = OLD.id");
  EXPECT_EQ(node_of(run, "trg").metadata.at("trigger_source"), "sales.orders");
  const LineageNode& container = node_of(run, "sales.orders");
  EXPECT_EQ(container.name, "orders");
  EXPECT_THAT(
      run.edges(),
      ElementsAre("sales.orders -> trg TRIGGER", "sales.orders.id -> trg.__old_id DIRECT",
                  "trg.__old_id -> sales.log.* FILTER", "sales.log.id -> sales.log.* FILTER"));
}

TEST(CreateTrigger, ExecutedFunctionClearsTheContext) {
  StatementRun run("postgres");
  // A context from an earlier trigger is planted here. EXECUTE FUNCTION gives no inline body, so
  // the visitor must reset it, or later statements would be taken as part of that trigger.
  run.context.trigger_context = TriggerContext{.trigger_name = "earlier"};
  run.run("CREATE TRIGGER trg AFTER INSERT OR UPDATE OF qty ON orders EXECUTE FUNCTION f()");
  EXPECT_THAT(run.edges(), ElementsAre("orders -> trg TRIGGER"));
  // Events are joined with a comma, and the column list of UPDATE OF qty leaves no trace in the
  // condition.
  EXPECT_EQ(run.lineage.edges.at(0).condition, "AFTER INSERT, UPDATE FOR EACH ROW");
  EXPECT_EQ(node_of(run, "trg").metadata.at("trigger_event"), "INSERT, UPDATE");
  EXPECT_FALSE(run.context.trigger_context.has_value());
}

TEST(CreateTrigger, TriggerOnADeclaredViewStartsAtTheView) {
  StatementRun run("postgres");
  run.run(
      "CREATE VIEW v AS SELECT a FROM t; "
      "CREATE TRIGGER trg INSTEAD OF INSERT ON v FOR EACH ROW EXECUTE FUNCTION f()");
  EXPECT_EQ(node_of(run, "trg").metadata.at("trigger_timing"), "INSTEAD OF");
  // The function call adds no edges, so the last one is the trigger's. It must start at the
  // existing view node, which stays a VIEW and is not replaced by a table.
  EXPECT_EQ(run.lineage.edges.back().source_id, "v");
  EXPECT_EQ(node_of(run, "v").type, NodeType::VIEW);
}

}  // namespace
}  // namespace ostrel::lineage::resolver
