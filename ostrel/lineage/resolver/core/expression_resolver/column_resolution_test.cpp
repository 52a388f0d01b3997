// Column references through the chain of steps: variables, trigger rows, sequences, object
// attributes, scope columns with their ambiguity rules, record fields and lazily made columns.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "ostrel/lineage/resolver/core/expression_resolver/expression_resolver.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/core/strategy/oracle.hpp"
#include "sqlkit/tree/builders.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace {

// Overrides just the grammar and the case folding, so the tests that use it see the default
// behaviour of DialectStrategy for everything else.
class PlainStrategy : public DialectStrategy {
 public:
  std::string grammar() const override { return ""; }
  CaseFolding case_folding() const override { return CaseFolding::LOWER; }
};

// Both strategies live as long as the program, so they outlast the resolver of each fixture that
// is handed one by reference.
const PlainStrategy kPlain;
const OracleStrategy kOracle;

// Knows the columns of the tables it is given.
class MapProvider : public metadata::MetadataProvider {
 public:
  // The keys are table names and the values their columns, both compared and returned exactly as
  // spelled here.
  explicit MapProvider(std::map<std::string, std::vector<std::string>> tables)
      : tables_(std::move(tables)) {}
  metadata::ColumnList get_columns(std::string_view table, std::string_view, std::string_view,
                                   std::string_view) const override {
    auto found = tables_.find(std::string(table));
    // A null list says the table is unknown, which differs from an empty list for a table known to
    // have no columns. The other qualifiers are ignored, so tables are told apart by name alone.
    if (found == tables_.end()) return nullptr;
    auto columns = std::make_shared<std::vector<ColumnMeta>>();
    for (const std::string& name : found->second) columns->push_back(ColumnMeta{.name = name});
    return columns;
  }
  std::optional<ObjectType> get_object_type(std::string_view, std::string_view, std::string_view,
                                            std::string_view) const override {
    return std::nullopt;
  }
  std::optional<std::string> get_view_definition(std::string_view, std::string_view,
                                                 std::string_view,
                                                 std::string_view) const override {
    return std::nullopt;
  }

 private:
  std::map<std::string, std::vector<std::string>> tables_;
};

// GoogleTest builds a new fixture for each test, so the graph, the scope and the context start
// empty and nothing carries over between tests.
class ColumnResolutionTest : public ::testing::Test {
 protected:
  // The graph and the context are declared before the resolver, so they are already built when it
  // receives them. A derived fixture passes another strategy to run the same helpers under its
  // dialect.
  explicit ColumnResolutionTest(const StrategyInterface& strategy = kPlain)
      : resolver(strategy, graph, context) {}

  // `c`, `t.c`, `s.t.c` as the parser builds them.
  const sqlkit::Expr& column(std::string_view path) { return *sqlkit::to_column(*arena, path); }

  // Also checks that every input is a DIRECT edge, so tests that go through this helper need to
  // compare only the nodes.
  std::vector<LineageNode*> resolve(std::string_view path, Scope& in) {
    std::vector<LineageNode*> nodes;
    for (const ResolvedNode& input : resolver.resolve_column(column(path), in)) {
      EXPECT_EQ(input.edge_type, EdgeType::DIRECT);
      nodes.push_back(input.node);
    }
    return nodes;
  }
  // Several nodes fail the check but the first is still returned; no node gives nullptr.
  LineageNode* resolve_one(std::string_view path, Scope& in) {
    std::vector<LineageNode*> nodes = resolve(path, in);
    EXPECT_EQ(nodes.size(), 1u) << path;
    return nodes.empty() ? nullptr : nodes.front();
  }

  // A physical table with known columns, registered under `name`.
  void add_table(Scope& in, const std::string& name, const std::string& fqn,
                 const std::vector<std::string>& columns, double confidence = 1.0) {
    TableSource source{.name = name, .fqn = fqn};
    for (const std::string& col : columns) {
      // The column nodes are made in the graph first and the source only points to them. With an
      // empty column list the table is in scope but its columns are unknown, which is what the
      // tests of lazily made columns need.
      source.columns.insert_or_assign(col, &graph.add_node({.name = col,
                                                            .fqn = fqn + "." + col,
                                                            .table = fqn,
                                                            .confidence = confidence,
                                                            .parent_id = fqn}));
    }
    in.register_table(std::move(source));
  }

  // Owns the expressions that column() returns by reference, so they stay valid until the fixture
  // is destroyed.
  std::shared_ptr<sqlkit::Arena> arena = sqlkit::Arena::create();
  LineageGraph lineage;
  ResolutionContext context;
  // Writes into lineage, which is why the tests read edges and warnings from there and look nodes
  // up through graph.
  GraphBuilder graph{lineage, context};
  Scope scope;
  // Must stay the last member: members are built in declaration order, and its constructor takes
  // graph and context.
  ExpressionResolver resolver;
};

TEST_F(ColumnResolutionTest, AtVariablesAreMadeOnceAndNamedByRoutine) {
  LineageNode* total = resolve_one("@total", scope);
  EXPECT_EQ(total->type, NodeType::VARIABLE);
  EXPECT_EQ(total->name, "@total");
  EXPECT_EQ(total->fqn, "__variables__.total");
  EXPECT_EQ(total->parent_id, "__variables__");
  // The first reference defined the variable in the scope, so the second must return the same
  // node, not an equal one.
  EXPECT_EQ(resolve_one("@total", scope), total);
  // Both markers are stripped for the fqn.
  EXPECT_EQ(resolve_one("@@ROWCOUNT", scope)->fqn, "__variables__.ROWCOUNT");
  context.current_subprogram = "p";
  // A fresh scope together with the routine name shows that the parent now comes from the routine:
  // "p.v" instead of "__variables__.v".
  Scope routine;
  LineageNode* local = resolve_one("@v", routine);
  EXPECT_EQ(local->fqn, "p.v");
  EXPECT_EQ(local->parent_id, "p");
}

TEST_F(ColumnResolutionTest, TriggerRowsFeedFromTheSourceTableOnce) {
  // The trigger name becomes the prefix of the pseudo-column nodes and the source table the start
  // of their edges, so NEW.amount gives trg.__new_amount fed by orders.amount.
  context.trigger_context =
      TriggerContext{.trigger_name = "trg", .source_table = "orders", .trigger_condition = "c > 0"};
  LineageNode* fresh = resolve_one("NEW.amount", scope);
  EXPECT_EQ(fresh->fqn, "trg.__new_amount");
  EXPECT_EQ(fresh->metadata["trigger_pseudo"], "NEW");
  EXPECT_EQ(resolve_one("NEW.amount", scope), fresh);
  EXPECT_EQ(resolve_one("OLD.amount", scope)->fqn, "trg.__old_amount");
  // Three references have been resolved so far, but the repeated NEW.amount must add no edge,
  // which leaves one for NEW and one for OLD.
  ASSERT_EQ(lineage.edges.size(), 2u);
  EXPECT_EQ(lineage.edges[0].source_id, "orders.amount");
  EXPECT_EQ(lineage.edges[0].type, EdgeType::DIRECT);
  EXPECT_EQ(lineage.edges[0].metadata["execution"], "on_trigger");
  EXPECT_FALSE(lineage.edges[0].condition.has_value());
  // The OLD row is data as well; only a condition that reads it filters.
  EXPECT_EQ(lineage.edges[1].type, EdgeType::DIRECT);
  EXPECT_FALSE(lineage.edges[1].condition.has_value());
  context.trigger_context.reset();
  // Without a trigger context NEW is an unknown qualifier like any other, and the column is made
  // lazily under it.
  EXPECT_EQ(resolve_one("NEW.x", scope)->fqn, "NEW.x");
}

TEST_F(ColumnResolutionTest, ObjectAttributeThroughTableAlias) {
  add_table(scope, "e", "hr.emp", {"id"});
  // The first part is the alias, so the path continues from the table's fqn: e stands for hr.emp,
  // and e.addr.city becomes hr.emp.addr.city with hr.emp.addr as parent.
  LineageNode* city = resolve_one("e.addr.city", scope);
  EXPECT_EQ(city->fqn, "hr.emp.addr.city");
  EXPECT_EQ(city->parent_id, "hr.emp.addr");
  EXPECT_EQ(city->table, "hr.emp");
  EXPECT_EQ(city->metadata["complex_attribute"], true);
}

TEST_F(ColumnResolutionTest, CursorParameterShadowsColumnAndVariablesShadowBareNames) {
  // Both names are known columns of t as well, so each expectation on a bare name is a real choice
  // between a column and a variable.
  add_table(scope, "t", "t", {"p_id", "v_x"});
  // The cursor_param flag is what makes column_variable_steps return this node before it weighs
  // columns against variables.
  LineageNode& param = graph.add_node({.type = NodeType::PARAMETER,
                                       .name = "p_id",
                                       .fqn = "c.p_id",
                                       .metadata = Json{{"cursor_param", true}}});
  scope.define_variable("p_id", &param);
  LineageNode& variable =
      graph.add_node({.type = NodeType::VARIABLE, .name = "v_x", .fqn = "p.v_x"});
  // Defined only under its dotted name, while the reference below uses the bare v_x.
  scope.define_variable("p.v_x", &variable);
  EXPECT_EQ(resolve_one("p_id", scope), &param);
  EXPECT_EQ(resolve_one("v_x", scope), &variable);
  // The qualifier names a source in scope, so the variable v_x is not considered although it has
  // the same name.
  EXPECT_EQ(resolve_one("t.v_x", scope)->fqn, "t.v_x");
}

TEST_F(ColumnResolutionTest, TableQualifierWinsOverRoutineVariablesOfTheName) {
  // The table has no known columns, so t.amount cannot be settled by a column lookup and must
  // still not fall back to the parameter amount.
  add_table(scope, "t", "t", {});
  LineageNode& amount = graph.add_node(
      {.type = NodeType::PARAMETER, .name = "amount", .fqn = "p.amount", .parent_id = "p"});
  scope.define_variable("p.amount", &amount);
  LineageNode& record =
      graph.add_node({.type = NodeType::VARIABLE, .name = "t", .fqn = "p.t", .parent_id = "p"});
  // A variable called t could be read as a record with a field amount. Its type is checked below
  // because the record step would change it to RECORD.
  scope.define_variable("t", &record);
  EXPECT_EQ(resolve_one("t.amount", scope)->fqn, "t.amount");
  EXPECT_EQ(record.type, NodeType::VARIABLE);
  // Unqualified, the name still reads the routine's parameter.
  EXPECT_EQ(resolve_one("amount", scope), &amount);
}

TEST_F(ColumnResolutionTest, WholeRowOfASubqueryReadsAllItsColumns) {
  // Marked as a subquery and not physical, so a bare sq takes the whole-row branch of
  // column_table_steps, which needs at least one known column.
  TableSource sub{.name = "sq", .fqn = "sq", .is_physical = false, .is_subquery = true};
  sub.columns.insert_or_assign("a", &graph.add_node({.name = "a", .fqn = "sq.a", .table = "sq"}));
  sub.columns.insert_or_assign("b", &graph.add_node({.name = "b", .fqn = "sq.b", .table = "sq"}));
  scope.register_table(std::move(sub));
  std::vector<LineageNode*> row = resolve("sq", scope);
  ASSERT_EQ(row.size(), 2u);
  EXPECT_EQ(row[0]->fqn, "sq.a");
  EXPECT_EQ(row[1]->fqn, "sq.b");
}

TEST_F(ColumnResolutionTest, InheritanceChainsAreNotAmbiguous) {
  add_table(scope, "s.a", "s.a", {"id"});
  add_table(scope, "s.b", "s.b", {"id"});
  graph.add_node({.type = NodeType::TABLE, .name = "a", .fqn = "s.a"});
  // The fqn and the parent are spelled in capitals while the sources use small letters, so the
  // check passes only if names are compared without case.
  graph.add_node({.type = NodeType::TABLE,
                  .name = "b",
                  .fqn = "S.B",
                  .metadata = Json{{"inherits_from", Json::array({"S.A"})}}});
  // Related tables keep both matches. An ambiguous name would give one match and a warning.
  EXPECT_EQ(resolve("id", scope).size(), 2u);
  EXPECT_TRUE(lineage.warnings.empty());
  EXPECT_TRUE(resolver.is_inheritance_chain({"s.a", "s.b"}));
  // Here the parent is a plain string instead of an array. The chain from s.a to s.c runs through
  // s.b, which is not in the set asked about, so the two do not count as related.
  graph.add_node({.type = NodeType::TABLE,
                  .name = "c",
                  .fqn = "s.c",
                  .metadata = Json{{"inherits_from", "S.B"}}});
  EXPECT_FALSE(resolver.is_inheritance_chain({"s.a", "s.c"}));
}

TEST_F(ColumnResolutionTest, LowerConfidenceMatchesAreNotAmbiguous) {
  add_table(scope, "a", "a", {"id"});
  // Only matches with confidence exactly 1.0 count as rivals. At 0.9 table b drops out, a alone
  // remains, and both matches are returned without a warning.
  add_table(scope, "b", "b", {"id"}, 0.9);
  EXPECT_EQ(resolve("id", scope).size(), 2u);
  EXPECT_TRUE(lineage.warnings.empty());
}

TEST_F(ColumnResolutionTest, RecordVariableTurnsIntoRecordWithFields) {
  LineageNode& record = graph.add_node({.type = NodeType::VARIABLE,
                                        .name = "r",
                                        .fqn = "__variables__.r",
                                        .parent_id = "__variables__"});
  // Resolving a field changes the variable's own node to RECORD in place and hangs the field below
  // it with confidence 0.9, a little under that of a known column.
  LineageNode* total = resolve_one("r.total", scope);
  EXPECT_EQ(record.type, NodeType::RECORD);
  EXPECT_EQ(total->fqn, "__variables__.r.total");
  EXPECT_EQ(total->parent_id, "__variables__.r");
  EXPECT_DOUBLE_EQ(total->confidence, 0.9);
}

TEST_F(ColumnResolutionTest, LoopMarkers) {
  LineageNode* counter = resolve_one("__variables__.i", scope);
  EXPECT_EQ(counter->type, NodeType::VARIABLE);
  EXPECT_EQ(counter->direction, "LOCAL");
  EXPECT_EQ(resolve_one("__variables__.i", scope), counter);
  LineageNode& field =
      graph.add_node({.name = "id", .fqn = "__cursor__c10.id", .table = "__cursor__c10"});
  // c1 is a prefix of c10: the loop name must match as a whole, or the field of the wrong loop
  // would be returned.
  EXPECT_NE(resolve_one("__cursor__c1.id", scope), &field);
  EXPECT_EQ(resolve_one("__cursor__c10.id", scope), &field);
}

struct LazyCase {
  const char* name;
  const char* reference;
  std::vector<std::string> tables;  // physical tables without known columns, in FROM order
  // When false the scope gets a null provider; when true it gets one that knows no tables.
  bool with_metadata;
  const char* fqn;
  double confidence;
};

class LazyColumnTest : public ColumnResolutionTest,
                       public ::testing::WithParamInterface<LazyCase> {};

TEST_P(LazyColumnTest, ChoosesTheTableAndScoresTheChoice) {
  const LazyCase& c = GetParam();
  // Empty on purpose: the mere presence of a provider changes the scores, as NoTable at 0.5 and
  // NoTableWithMetadata at 0.8 show.
  MapProvider provider({});
  Scope in(nullptr, c.with_metadata ? &provider : nullptr);
  for (const std::string& table : c.tables) add_table(in, table, table, {});
  LineageNode* made = resolve_one(c.reference, in);
  EXPECT_EQ(made->fqn, c.fqn);
  EXPECT_DOUBLE_EQ(made->confidence, c.confidence);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, LazyColumnTest,
    ::testing::Values(LazyCase{"SingleTable", "amount", {"orders"}, false, "orders.amount", 1.0},
                      LazyCase{"TwoTables", "c", {"a", "b"}, false, "a.c", 0.5},
                      LazyCase{"ThreeTables", "c", {"a", "b", "d"}, false, "a.c", 1.0 / 3},
                      LazyCase{"NoTable", "c", {}, false, "c", 0.5},
                      LazyCase{"NoTableWithMetadata", "c", {}, true, "c", 0.8},
                      LazyCase{"UnknownQualifier", "x.col", {}, false, "x.col", 1.0},
                      LazyCase{"UnknownQualifierWithMetadata", "x.col", {}, true, "x.col", 0.9},
                      LazyCase{"SchemaKept", "sales.orders.c", {}, false, "sales.orders.c", 1.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColumnResolutionTest, MetadataPicksAmongDirectTablesAndWarns) {
  // The provider spells the column c for one table and C for the other. Both count as having it,
  // so the name is ambiguous, the first table is used and one warning is expected.
  MapProvider provider({{"a", {"c"}}, {"b", {"C"}}});
  Scope in(nullptr, &provider);
  add_table(in, "a", "a", {});
  add_table(in, "b", "b", {});
  LineageNode* made = resolve_one("c", in);
  EXPECT_EQ(made->fqn, "a.c");
  ASSERT_EQ(lineage.warnings.size(), 1u);
  EXPECT_EQ(lineage.warnings[0].message,
            "Column 'c' exists in multiple tables: ['a', 'b']. Resolved to 'a'.");
}

TEST_F(ColumnResolutionTest, TemporaryContainer) {
  // The mark has to be set before the column is resolved, since the container node gets its type
  // when the reference creates it.
  scope.mark_temp_table("tmp");
  resolve_one("tmp.c", scope);
  ASSERT_NE(graph.get_node_by_fqn("tmp"), nullptr);
  EXPECT_EQ(graph.get_node_by_fqn("tmp")->type, NodeType::TEMP_TABLE);
}

// Hands the Oracle strategy to the base fixture; the helpers stay the same.
class OracleColumnTest : public ColumnResolutionTest {
 protected:
  OracleColumnTest() : ColumnResolutionTest(kOracle) {}
};

TEST_F(OracleColumnTest, SequencesAndPseudoColumns) {
  // One reference makes two nodes: the pseudo-column that is returned and its container emp_seq,
  // typed as a sequence rather than a table.
  LineageNode* next = resolve_one("emp_seq.NEXTVAL", scope);
  EXPECT_EQ(next->fqn, "emp_seq.NEXTVAL");
  EXPECT_EQ(next->metadata["pseudocolumn"], true);
  EXPECT_EQ(graph.get_node_by_fqn("emp_seq")->type, NodeType::SEQUENCE);
  // Bare ROWNUM is claimed as a builtin with no source, while t.ROWNUM passes that check and ends
  // as one column.
  EXPECT_TRUE(resolve("ROWNUM", scope).empty());
  EXPECT_EQ(resolve("t.ROWNUM", scope).size(), 1u);
}

}  // namespace
}  // namespace ostrel::lineage::resolver
