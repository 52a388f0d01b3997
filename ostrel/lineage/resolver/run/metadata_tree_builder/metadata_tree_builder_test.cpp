/*
 * Exercises the resolver's metadata tree from both ends: property maps and the sort order through
 * direct calls, and whole trees built from a small graph plus script side data. Each tree test
 * fills the fixture's graph and ast first, then calls build(), and compares the result as indented
 * text lines, so nesting, sibling order and missing nodes are checked in one assertion. The
 * dialect set on the ast decides which of the database and schema levels the expected lines
 * contain.
 */
#include "ostrel/lineage/resolver/run/metadata_tree_builder/metadata_tree_builder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ostrel/util/errors.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::ElementsAre;

// Nodes go through create, and tests lean on what it fills in: a table given only database, schema
// and name must still end up with an fqn such as shop.sales.orders, or the columns naming that as
// parent_id would not hang under it.
LineageNode node(LineageNode fields) { return LineageNode::create(std::move(fields)); }

// "TYPE name" per node, children indented under their parent.
void outline(const std::vector<MetadataTreeNode>& nodes, std::vector<std::string>& lines,
             int depth = 0) {
  // Pre-order walk, so a parent's line comes directly before those of its children. Depth 2 gives
  // four leading spaces.
  for (const MetadataTreeNode& tree_node : nodes) {
    lines.push_back(std::string(2 * depth, ' ') + tree_node.type + " " + tree_node.name);
    outline(tree_node.children, lines, depth + 1);
  }
}

std::vector<std::string> outline(const std::vector<MetadataTreeNode>& nodes) {
  std::vector<std::string> lines;
  outline(nodes, lines);
  return lines;
}

TEST(TreeProperties, FollowTheGraphNodesType) {
  LineageNode table = node({.type = NodeType::TABLE, .name = "t", .description = "orders"});
  // The null status must vanish while the zero auto_increment stays: the copy tests for null, not
  // for a false or zero value.
  table.metadata = {{"engine", "InnoDB"}, {"status", nullptr}, {"auto_increment", 0}};
  EXPECT_EQ(
      build_properties(&table).dump(),
      R"({"comment":"orders","engine":"InnoDB","auto_increment":0,"table_type":"BASE TABLE"})");

  // False and 0 are set values and must be kept; the data type, which is unset, leaves no key
  // behind.
  LineageNode column =
      node({.type = NodeType::COLUMN, .name = "c", .is_nullable = false, .ordinal = 0});
  EXPECT_EQ(build_properties(&column).dump(), R"({"is_nullable":false,"ordinal":0})");

  LineageNode procedure = node({.type = NodeType::PROCEDURE, .name = "p"});
  // return_type is copied for functions only, so a procedure that carries one in its metadata does
  // not show it.
  procedure.metadata = {{"return_type", "INT"}, {"language", "SQL"}};
  EXPECT_EQ(build_properties(&procedure).dump(),
            R"({"routine_type":"PROCEDURE","language":"SQL"})");
  EXPECT_EQ(build_properties(nullptr).dump(), "{}");
}

TEST(TreeSortKey, ColumnsOrderByOrdinalReadAsAnInteger) {
  std::vector<MetadataTreeNode> columns;
  // Read as integers the ordinals are 2, 1, 0, 0 and 1, since null and "x" count as 0 and 1.9 is
  // cut to 1. The ties at 0 (bad, none) and at 1 (half, one) are settled by name.
  for (const auto& [name, ordinal] : std::vector<std::pair<std::string, Json>>{
           {"two", 2}, {"one", "1"}, {"none", nullptr}, {"bad", "x"}, {"half", 1.9}}) {
    columns.push_back({.type = "COLUMN", .name = name, .properties = {{"ordinal", ordinal}}});
  }
  sort_tree(columns);
  std::vector<std::string> names;
  for (const MetadataTreeNode& column : columns) names.push_back(column.name);
  EXPECT_THAT(names, ElementsAre("bad", "none", "half", "one", "two"));
}

// GoogleTest constructs a new fixture object for each test, so graph and ast start out empty every
// time.
class TreeBuild : public ::testing::Test {
 protected:
  std::vector<MetadataTreeNode> build() { return MetadataTreeBuilder().build(graph, ast); }
  LineageGraph graph;
  parser::NormalizedAST ast;
};

TEST_F(TreeBuild, ThreeLevelDialectFilesObjectsUnderDatabaseAndSchema) {
  ast.dialect = "postgres";
  graph.add_node(node(
      {.type = NodeType::TABLE, .name = "orders", .schema_name = "sales", .database = "shop"}));
  graph.add_node(node({.type = NodeType::COLUMN,
                       .name = "id",
                       .fqn = "shop.sales.orders.id",
                       .parent_id = "shop.sales.orders",
                       .ordinal = 1}));
  // Same table as the first in other letter case; the expected tree has one orders entry, spelled
  // as the first node has it.
  graph.add_node(node(
      {.type = NodeType::TABLE, .name = "Orders", .schema_name = "SALES", .database = "SHOP"}));
  // No node exists for the table this star belongs to, yet the tree shows one named items, taken
  // from the parent's last part. The star under __result__ brings up no table, and neither does
  // the table called new.
  graph.add_node(node(
      {.type = NodeType::COLUMN, .name = "*", .fqn = "sales.items.*", .parent_id = "sales.items"}));
  graph.add_node(node(
      {.type = NodeType::COLUMN, .name = "*", .fqn = "__result__.*", .parent_id = "__result__"}));
  graph.add_node(node({.type = NodeType::TABLE, .name = "new"}));
  EXPECT_THAT(
      outline(build()),
      ElementsAre("DATABASE (default)", "  SCHEMA (default)", "    TABLE items", "      COLUMN *",
                  "DATABASE shop", "  SCHEMA sales", "    TABLE orders", "      COLUMN id"));
}

TEST_F(TreeBuild, RemoteTablesGoUnderTheirServerWithoutADatabaseLevel) {
  ast.dialect = "oracle";
  graph.add_node(node({.type = NodeType::TABLE, .name = "T", .fqn = "T@LNK", .table = "T"}));
  // The server is looked up by the lower-cased fqn, so the key is t@lnk although the node says
  // T@LNK.
  graph.metadata["dblink_servers"] = {{"t@lnk", "LNK"}};
  EXPECT_THAT(outline(build()), ElementsAre("SERVER LNK", "  SCHEMA (default)", "    TABLE T"));
}

TEST_F(TreeBuild, ServersShowTheirPasswordMaskedAndTakeTheirDatabases) {
  ast.dialect = "mysql";
  ast.extra.server_defs = std::vector<protocol::ServerDefinition>{
      {.name = "s1", .wrapper = "mysql", .host = "h", .password = "hunter2"},
      {.name = "s2", .database = "d"}};
  graph.add_node(node({.type = NodeType::TABLE, .name = "t", .database = "d"}));
  std::vector<MetadataTreeNode> tree = build();
  EXPECT_THAT(outline(tree), ElementsAre("SERVER s1", "  DATABASE d", "    TABLE t", "SERVER s2"));
  EXPECT_EQ(tree[0].properties.dump(), R"({"wrapper":"mysql","host":"h","password":"********"})");
  // Searches the whole serialized server node, not just its property map, so the clear password
  // cannot slip through in some other field.
  EXPECT_EQ(tree[0].to_json().dump().find("hunter2"), std::string::npos);
}

TEST_F(TreeBuild, SubprogramsAddTheirSideDataParametersAndVariables) {
  ast.dialect = "mysql";
  graph.add_node(node({.type = NodeType::PROCEDURE, .name = "p", .fqn = "p"}));
  graph.add_node(node({.type = NodeType::PARAMETER, .name = "a", .fqn = "p.a", .parent_id = "p"}));
  // The graph already holds a, so only b is added from the side data; q has no graph node at all
  // and still gets an entry of its own.
  ast.extra.subprograms = std::vector<protocol::SubprogramMeta>{
      {.name = "p",
       .kind = "PROCEDURE",
       .parameters = std::vector<protocol::ParameterMeta>{{.name = "a"}, {.name = "b"}}},
      {.name = "q", .kind = "function"}};
  // Only v is expected in the tree: its owner P matches p regardless of case, while the variable
  // of type Record and the builtin one are left out.
  ast.extra.pkg_variables = std::vector<protocol::PackageVariable>{
      {.name = "v", .subprogram = "P"},
      {.name = "r", .data_type = "Record", .subprogram = "p"},
      {.name = "sys", .subprogram = "p", .builtin = true}};
  std::vector<MetadataTreeNode> tree = build();
  EXPECT_THAT(outline(tree), ElementsAre("DATABASE (default)", "  PROCEDURE p", "    PARAMETER a",
                                         "    PARAMETER b", "    VARIABLE v", "  PROCEDURE q"));
  // Side-data children carry data_type even when it is empty, unlike those from graph nodes, where
  // an empty one is skipped. Direction falls back to IN for a parameter and to LOCAL for a
  // variable.
  EXPECT_EQ(tree[0].children[0].children[1].properties.dump(),
            R"({"data_type":"","direction":"IN"})");
  EXPECT_EQ(tree[0].children[0].children[2].properties.dump(),
            R"({"data_type":"","direction":"LOCAL"})");
}

TEST_F(TreeBuild, DefinitionsWithoutObjectsStillShow) {
  ast.dialect = "postgres";
  graph.metadata["database_defs"] = Json::array({{{"name", "warehouse"}, {"owner", "etl"}}});
  graph.metadata["schema_defs"] = Json::array({{{"name", "audit"}}});
  std::vector<MetadataTreeNode> tree = build();
  EXPECT_THAT(outline(tree), ElementsAre("DATABASE warehouse", "  SCHEMA audit"));
  // The name became the node's own name, so only the remaining entries of the definition are left
  // as properties.
  EXPECT_EQ(tree[0].properties.dump(), R"({"owner":"etl"})");
}

TEST_F(TreeBuild, ChildrenFoundThroughTheirTableStayUnderAParentThatIsAChild) {
  ast.dialect = "postgres";
  graph.add_node(node({.type = NodeType::TABLE, .name = "t", .fqn = "t"}));
  graph.add_node(node({.type = NodeType::TABLE, .name = "u", .fqn = "u"}));
  graph.add_node(node(
      {.type = NodeType::COLUMN, .name = "c1", .fqn = "t.c1", .table = "t", .parent_id = "t"}));
  // x names u as its table but hangs under the column c1 (in other case); y's parent is no node.
  graph.add_node(
      node({.type = NodeType::COLUMN, .name = "x", .fqn = "x", .table = "u", .parent_id = "T.C1"}));
  graph.add_node(
      node({.type = NodeType::COLUMN, .name = "y", .fqn = "y", .table = "u", .parent_id = "p.q"}));
  // Two routes lead to x, and the one by parent_id wins because T.C1 is itself a child node: it
  // shows once, under c1, and not under u. For y the parent matches no child, so its table u takes
  // it.
  EXPECT_THAT(outline(build()),
              ElementsAre("DATABASE (default)", "  SCHEMA (default)", "    TABLE t",
                          "      COLUMN c1", "        COLUMN x", "    TABLE u", "      COLUMN y"));
}

TEST_F(TreeBuild, GrandchildrenFiledBeforeTheirParentsStillShow) {
  ast.dialect = "postgres";
  // The field precedes its parent r in the graph. A single pass looking for children of p has gone
  // past f by the time it meets r, so this holds only if children are filed level by level. The
  // parent_id P.R also differs from p.r in case.
  graph.add_node(node({.type = NodeType::FIELD, .name = "f", .fqn = "p.r.f", .parent_id = "P.R"}));
  graph.add_node(node({.type = NodeType::PROCEDURE, .name = "p", .fqn = "p"}));
  graph.add_node(node({.type = NodeType::PARAMETER, .name = "r", .fqn = "p.r", .parent_id = "p"}));
  EXPECT_THAT(outline(build()),
              ElementsAre("DATABASE (default)", "  SCHEMA (default)", "    PROCEDURE p",
                          "      PARAMETER r", "        FIELD f"));
}

// A table whose columns come from DDL (or an expanded star) shows its named columns only; the
// mark counts on the first node of the table's fqn.
TEST_F(TreeBuild, StarColumnsGiveWayToDeclaredColumnsOfTheFirstNodeOfTheTable) {
  // One row per situation: mark is the metadata key set on the table, columns are the lines
  // expected below it.
  struct Case {
    const char* label;
    bool earlier_unmarked_node;
    const char* mark;
    std::vector<std::string> columns;
  };
  for (const Case& c :
       std::vector<Case>{{"from DDL", false, "_from_ddl", {"COLUMN id"}},
                         {"star expanded", false, "_star_expanded", {"COLUMN id"}},
                         {"no mark", false, "other", {"COLUMN *", "COLUMN id"}},
                         {"mark on a later node", true, "_from_ddl", {"COLUMN *", "COLUMN id"}}}) {
    // All rows share one fixture object, so the graph is emptied here; otherwise nodes of the
    // previous row would stay and the first node of d.t would be the wrong one.
    graph = LineageGraph();
    ast.dialect = "mysql";
    if (c.earlier_unmarked_node) {
      // Takes the fqn d.t ahead of the table and has no mark. As the first node of that fqn
      // decides, the mark on the later table has no effect and the star column stays.
      graph.add_node(node({.type = NodeType::SUBQUERY, .name = "t", .fqn = "d.t", .table = "s"}));
    }
    LineageNode table = node({.type = NodeType::TABLE, .name = "t", .database = "d"});
    table.metadata = {{c.mark, true}};
    graph.add_node(std::move(table));
    graph.add_node(
        node({.type = NodeType::COLUMN, .name = "*", .fqn = "d.t.*", .parent_id = "d.t"}));
    graph.add_node(
        node({.type = NodeType::COLUMN, .name = "id", .fqn = "d.t.id", .parent_id = "d.t"}));
    std::vector<std::string> expected = {"DATABASE d", "  TABLE t"};
    for (const std::string& column : c.columns) expected.push_back("    " + column);
    EXPECT_EQ(outline(build()), expected) << c.label;
  }
}

TEST_F(TreeBuild, ChildNodesThatFormACycleFailTheBuild) {
  ast.dialect = "postgres";
  graph.add_node(node({.type = NodeType::TABLE, .name = "t", .fqn = "t"}));
  // a hangs under t and under b by its table; b hangs under a.
  graph.add_node(
      node({.type = NodeType::COLUMN, .name = "a", .fqn = "a", .table = "b", .parent_id = "t"}));
  graph.add_node(
      node({.type = NodeType::COLUMN, .name = "b", .fqn = "b", .table = "x", .parent_id = "a"}));
  // The walk goes from t to a, from a to b, and from b back to a through its table. That last
  // route is open because a's parent t is an object and not a child node. The recursion would
  // never end, so the build has to throw instead.
  EXPECT_THROW(build(), InvalidValue);
}

}  // namespace
}  // namespace ostrel::lineage::resolver
