/*
 * Checks how lineage nodes, edges and relations get their ids, which inputs are refused and what
 * their JSON looks like. Fields go through a create factory or from_json, and the resulting record
 * or its to_json form is compared with literals written out in the test. Refusals go through
 * failed_fields, which yields the names of the fields the thrown error complains about. The
 * literal digests tie the tests to the exact id text, so a change to the choice, order or
 * separator of the defining fields shows up here.
 */
#include "ostrel/lineage/models/graph_elements.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ostrel/lineage/models/test_validation.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/hashing.hpp"

namespace ostrel::lineage {
namespace {

using test_support::failed_fields;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

TEST(LineageNode, DerivesFqnFromNonEmptyPartsAndIdFromFqn) {
  struct Case {
    LineageNode fields;
    const char* fqn;
    const char* id;
  };
  // Absent parts leave no dot behind: database db1 and name t with no schema or table give db1.t,
  // not db1...t. A given fqn wins over the parts, so x.y stays although table and name would give
  // t.c, and the id follows it. A given id is kept while the fqn is still built, as with a1 and
  // t.c.
  const Case cases[] = {
      {{.type = NodeType::COLUMN, .name = "id", .table = "orders", .schema_name = "sales"},
       "sales.orders.id",
       "sales.orders.id"},
      {{.type = NodeType::VARIABLE, .name = "v"}, "v", "v"},
      {{.type = NodeType::LITERAL, .name = ""}, "", ""},
      {{.type = NodeType::TABLE, .name = "t", .database = "db1"}, "db1.t", "db1.t"},
      {{.type = NodeType::COLUMN, .name = "c", .fqn = "x.y", .table = "t"}, "x.y", "x.y"},
      {{.id = "a1", .type = NodeType::COLUMN, .name = "c", .table = "t"}, "t.c", "a1"},
      // Parts are joined as they are: no folding, no escaping of dots.
      {{.type = NodeType::COLUMN, .name = "A.b", .table = "Ta ble"}, "Ta ble.A.b", "Ta ble.A.b"},
  };
  for (const auto& c : cases) {
    LineageNode node = LineageNode::create(c.fields);
    EXPECT_EQ(node.fqn, c.fqn);
    EXPECT_EQ(node.id, c.id);
  }
}

TEST(LineageNode, DefaultsMatchTheRecord) {
  LineageNode node = LineageNode::create({.type = NodeType::TABLE, .name = "t"});
  EXPECT_EQ(node.confidence, 1.0);
  EXPECT_FALSE(node.parent_id.has_value());
  EXPECT_FALSE(node.is_nullable.has_value());
  EXPECT_FALSE(node.ordinal.has_value());
  EXPECT_EQ(node.metadata, Json::object());
}

TEST(LineageNode, ConfidenceBoundsAreInclusive) {
  EXPECT_NO_THROW(LineageNode::create({.type = NodeType::TABLE, .name = "t", .confidence = 0.0}));
  EXPECT_NO_THROW(LineageNode::create({.type = NodeType::TABLE, .name = "t", .confidence = 1.0}));
  for (double bad : {-0.01, 1.01}) {
    EXPECT_THAT(failed_fields([&] {
                  LineageNode::create({.type = NodeType::TABLE, .name = "t", .confidence = bad});
                }),
                ElementsAre("confidence"))
        << bad;
  }
  // Reassignment is not validated.
  LineageNode node = LineageNode::create({.type = NodeType::TABLE, .name = "t"});
  node.confidence = 2.0;
  EXPECT_EQ(node.confidence, 2.0);
}

// The fqn and id stay at t.a, where deriving them again would give t.b. Edges name their ends by
// id, so a rename in place leaves edges already made pointing at the same node.
TEST(LineageNode, ReassignmentDoesNotRederiveIds) {
  LineageNode node = LineageNode::create({.type = NodeType::COLUMN, .name = "a", .table = "t"});
  node.name = "b";
  EXPECT_EQ(node.fqn, "t.a");
  EXPECT_EQ(node.id, "t.a");
}

TEST(LineageNode, JsonFormKeepsFieldOrderAndRoundTrips) {
  LineageNode node = LineageNode::create({.type = NodeType::PARAMETER,
                                          .name = "p_id",
                                          .table = "proc",
                                          .schema_name = "s",
                                          .confidence = 0.5,
                                          .parent_id = "s.proc",
                                          .data_type = "INT",
                                          .direction = "INOUT",
                                          .is_nullable = false,
                                          .is_primary_key = true,
                                          .ordinal = 2,
                                          .metadata = {{"origin", "declared"}, {"depth", 3}}});
  Json form = node.to_json();
  std::vector<std::string> keys;
  for (const auto& item : form.items()) keys.push_back(item.key());
  // All 20 keys are written even for fields never set, and list_mark is not among them.
  // ElementsAre compares in order, so moving a field in the output fails here.
  EXPECT_THAT(
      keys, ElementsAre("id", "type", "name", "fqn", "table", "schema_name", "database",
                        "confidence", "parent_id", "data_type", "direction", "is_nullable",
                        "is_primary_key", "is_foreign_key", "is_distribution_key",
                        "is_partition_key", "default_value", "ordinal", "description", "metadata"));
  EXPECT_EQ(form["type"], "PARAMETER");
  EXPECT_EQ(form["is_nullable"], false);
  // The key list above has shown this key to be present, so null means unset, as distinct from the
  // explicit false of is_nullable.
  EXPECT_TRUE(form["is_foreign_key"].is_null());
  EXPECT_EQ(form["ordinal"], 2);

  LineageNode back = LineageNode::from_json(form);
  // Comparing the two forms covers each serialised field at once, the unset ones included, since
  // null has to be read back as absent for the forms to match.
  EXPECT_EQ(back.to_json(), form);
}

TEST(LineageNode, SchemaIsReadUnderEitherKeyAndDumpedByAliasOnRequest) {
  LineageNode by_alias =
      LineageNode::from_json({{"type", "TABLE"}, {"name", "t"}, {"schema", "s1"}});
  LineageNode by_name =
      LineageNode::from_json({{"type", "TABLE"}, {"name", "t"}, {"schema_name", "s1"}});
  LineageNode both = LineageNode::from_json(
      {{"type", "TABLE"}, {"name", "t"}, {"schema_name", "ignored"}, {"schema", "s1"}});
  for (const auto* node : {&by_alias, &by_name, &both}) {
    EXPECT_EQ(node->schema_name, "s1");
    EXPECT_EQ(node->fqn, "s1.t");
  }
  EXPECT_TRUE(by_alias.to_json().contains("schema_name"));
  EXPECT_FALSE(by_alias.to_json().contains("schema"));
  EXPECT_EQ(by_alias.to_json(true)["schema"], "s1");
  EXPECT_FALSE(by_alias.to_json(true).contains("schema_name"));
}

TEST(LineageNode, UnknownKeysAreDropped) {
  LineageNode node = LineageNode::from_json({{"type", "TABLE"}, {"name", "t"}, {"colour", "red"}});
  EXPECT_FALSE(node.to_json().contains("colour"));
}

TEST(LineageNode, ValidationNamesEveryOffendingField) {
  EXPECT_THAT(failed_fields([] { LineageNode::from_json(Json::object()); }),
              UnorderedElementsAre("type", "name"));
  EXPECT_THAT(
      failed_fields([] {
        // Six bad values give six names, so validation goes on after the first failure instead of
        // stopping there. Enum texts are case-sensitive, which is why table is refused where TABLE
        // is accepted; 1.5 is out of range as a confidence and not integral as an ordinal.
        LineageNode::from_json({{"type", "table"},
                                {"name", 7},
                                {"confidence", 1.5},
                                {"ordinal", 1.5},
                                {"is_nullable", "yes"},
                                {"metadata", Json::array()}});
      }),
      UnorderedElementsAre("type", "name", "confidence", "ordinal", "is_nullable", "metadata"));
  // Input that is no object at all is reported once, for the record as a whole, and not as a list
  // of missing fields.
  EXPECT_THAT(failed_fields([] { LineageNode::from_json(Json::array()); }), ElementsAre(""));
}

TEST(LineageNode, ValidationErrorCarriesTheRecordAndMessages) {
  try {
    LineageNode::from_json({{"type", "NOPE"}, {"name", "t"}});
    FAIL() << "no ValidationError";
  } catch (const ValidationError& error) {
    EXPECT_EQ(error.record(), "LineageNode");
    ASSERT_EQ(error.errors().size(), 1u);
    EXPECT_EQ(error.errors()[0].field, "type");
    EXPECT_THAT(error.errors()[0].message, ::testing::StartsWith("Input should be 'TABLE', "));
    EXPECT_THAT(error.errors()[0].message, ::testing::EndsWith(" or 'LITERAL'"));
  }
}

TEST(LineageNode, JsonIntegralFloatsAreIntegers) {
  LineageNode node = LineageNode::from_json({{"type", "COLUMN"}, {"name", "c"}, {"ordinal", 3.0}});
  EXPECT_EQ(node.ordinal, 3);
}

// Expected ids: hashlib.md5("\0".join(parts).encode()).hexdigest()[:12] (10 for relations).
TEST(LineageEdge, IdIsTheShortMd5OfItsDefiningFields) {
  struct Case {
    LineageEdge fields;
    const char* id;
  };
  // The first and third digests differ only through the edge type: the same two ends with
  // TRANSFORM instead of DIRECT make another edge. The non-ASCII ends pin the digest to the UTF-8
  // bytes of the text.
  const Case cases[] = {
      {{.source_id = "sales.orders.id", .target_id = "dw.fact.order_id"}, "0b3097d5654b"},
      {{.source_id = "sales.orders.id", .target_id = "dw.fact.order_id", .condition = ""},
       "0b3097d5654b"},
      {{.source_id = "sales.orders.id",
        .target_id = "dw.fact.order_id",
        .type = EdgeType::TRANSFORM},
       "c5a608b751ae"},
      {{.source_id = "a.x",
        .target_id = "r.total",
        .type = EdgeType::AGGREGATION,
        .transform_expr = "SUM(a.x)",
        .condition = "a.y > 0"},
       "9cfdb7b863f2"},
      {{.source_id = "straße.größe", .target_id = "目标.列"}, "27e10c526fc0"},
      // Positions and metadata do not enter the id.
      {{.source_id = "sales.orders.id",
        .target_id = "dw.fact.order_id",
        .sql_start = 4,
        .sql_end = 9,
        .metadata = {{"k", 1}}},
       "0b3097d5654b"},
      {{.id = "given", .source_id = "a", .target_id = "b"}, "given"},
  };
  // Starts non-empty and is reused in each round, so a write_id_text that appended instead of
  // overwriting would give a wrong digest.
  std::string id_text = "left over";
  for (const auto& c : cases) {
    EXPECT_EQ(LineageEdge::create(c.fields).id, c.id);
    if (!c.fields.id.empty()) continue;
    const LineageEdge& f = c.fields;
    // Recomputes the id from the exposed text, which shows that create and write_id_text agree on
    // it: both must lead to the same 12 digits.
    LineageEdge::write_id_text(id_text, f.source_id, f.type, f.target_id, f.transform_expr,
                               f.condition.view());
    EXPECT_EQ(hashing::md5_hex(id_text).substr(0, 12), c.id) << f.source_id;
  }
}

TEST(LineageEdge, JsonRoundTripAndRequiredEnds) {
  LineageEdge edge = LineageEdge::create({.source_id = "a.x",
                                          .target_id = "r.total",
                                          .type = EdgeType::AGGREGATION,
                                          .transform_expr = "SUM(a.x)",
                                          .sql_start = 7,
                                          .sql_end = 15,
                                          .condition = "a.y > 0"});
  Json form = edge.to_json();
  // The id equals that of the AGGREGATION case in the test above, although the offsets are set
  // here. Comparing the dumped text fixes the order of the keys as well as their values.
  EXPECT_EQ(
      form.dump(),
      R"j({"id":"9cfdb7b863f2","source_id":"a.x","target_id":"r.total","type":"AGGREGATION",)j"
      R"j("transform_expr":"SUM(a.x)","sql_start":7,"sql_end":15,"condition":"a.y > 0",)j"
      R"j("metadata":{}})j");
  EXPECT_EQ(LineageEdge::from_json(form).to_json(), form);

  LineageEdge read = LineageEdge::from_json({{"source_id", "a"}, {"target_id", "b"}});
  EXPECT_EQ(read.type, EdgeType::DIRECT);
  EXPECT_EQ(read.id.size(), 12u);
  EXPECT_THAT(failed_fields([] {
                LineageEdge::from_json({{"type", "DIRECT"}});
              }),
              UnorderedElementsAre("source_id", "target_id"));
}

TEST(Relation, IdIsTheTenDigitMd5OfSourceTypeTarget) {
  Relation relation = Relation::create(
      {.type = RelationType::FOREIGN_KEY, .source_id = "dw.fact", .target_id = "dw.dim"});
  EXPECT_EQ(relation.id, "8f3b0aae68");
  EXPECT_EQ(Relation::create({.id = "r1", .source_id = "a", .target_id = "b"}).id, "r1");

  Json form = relation.to_json();
  EXPECT_EQ(form.dump(),
            R"({"id":"8f3b0aae68","type":"FOREIGN_KEY","source_id":"dw.fact","target_id":"dw.dim",)"
            R"("metadata":{}})");
  EXPECT_EQ(Relation::from_json(form).to_json(), form);
  // A relation read from JSON must state its type, whereas an edge without one counts as DIRECT.
  // The struct default serves only create, as in the r1 case above.
  EXPECT_THAT(failed_fields([] {
                Relation::from_json({{"source_id", "a"}});
              }),
              UnorderedElementsAre("type", "target_id"));
}

TEST(EdgeText, TextsPastTheLimitAreCutInCodePointsWithAnEllipsis) {
  struct Case {
    std::string text;
    std::string kept;
  };
  const std::string limit(EDGE_TEXT_LIMIT, 'a');
  // Each character added takes two bytes in UTF-8, so this text has 2000 code points in 4000
  // bytes. A cut that counted bytes would keep only 1000 of them.
  const std::string wide_limit = [] {
    std::string out;
    for (std::size_t i = 0; i < EDGE_TEXT_LIMIT; ++i) out += "\u00e9";
    return out;
  }();
  // Exactly 2000 code points are left alone; one more drops the surplus and adds three dots, so
  // limit + "b" grows from 2001 to 2003 characters.
  const std::vector<Case> cases = {
      {"", ""},
      {"a = 1", "a = 1"},
      {limit, limit},
      {limit + "b", limit + "..."},
      // Bytes past the limit, code points within it.
      {wide_limit, wide_limit},
      {wide_limit + "x", wide_limit + "..."},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    shorten_edge_text(text);
    EXPECT_EQ(text, c.kept) << c.text.size() << " bytes";
  }
}

}  // namespace
}  // namespace ostrel::lineage
