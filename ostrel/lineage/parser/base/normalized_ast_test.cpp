/*
 * Checks what a record answers when statements, facts or a payload are absent, and how the stored
 * payload and the old-style side-data keys affect each other. Reading converts the keys only while
 * no payload is stored; storing one fills the free keys once and leaves taken ones alone, so after
 * a second store the two forms may disagree.
 */
#include "ostrel/lineage/parser/base/normalized_ast.hpp"

#include <gtest/gtest.h>

namespace ostrel::lineage::parser {
namespace {

using protocol::AdapterPayload;
using protocol::SubprogramMeta;

// Only the subprogram's name varies; the call edge is always p to q, so a test that needs another
// edge replaces it.
AdapterPayload payload_with_subprogram(std::string name) {
  AdapterPayload payload;
  payload.subprograms = {SubprogramMeta{.name = std::move(name), .kind = "PROCEDURE"}};
  payload.call_graph = {protocol::CallGraphEdge{.caller = "p", .callee = "q", .call_type = "CALL"}};
  return payload;
}

TEST(NormalizedAST, StatementsPastTheFactsHaveNone) {
  NormalizedAST record{.raw_sql = "", .dialect = "mysql"};
  record.statement_facts = {protocol::StatementFacts{.routine = "p"}};
  EXPECT_EQ(record.facts_of(0).routine, "p");
  // Position 1 equals the size of the list, the first index past its end.
  EXPECT_TRUE(record.facts_of(1).empty());
}

TEST(NormalizedAST, FirstIsNullWithoutStatements) {
  NormalizedAST record{.raw_sql = "", .dialect = "mysql"};
  EXPECT_EQ(record.first(), nullptr);
}

TEST(NormalizedAST, DefaultsAreNotShared) {
  NormalizedAST a{.raw_sql = "x", .dialect = "d"};
  NormalizedAST b{.raw_sql = "y", .dialect = "d"};
  a.warnings.push_back(ParseWarning{.code = "PARSE_ERROR"});
  a.extra.subprograms.emplace();
  EXPECT_TRUE(b.warnings.empty());
  EXPECT_TRUE(b.extra.empty());
}

TEST(NormalizedAST, GetPayloadConvertsOldStyleKeysWhenNoneIsStored) {
  NormalizedAST record{.raw_sql = "", .dialect = "oracle"};
  EXPECT_TRUE(record.get_payload().empty());

  // Written straight into the key, without set_payload, so that no payload is stored.
  record.extra.subprograms = std::vector<SubprogramMeta>{{.name = "old"}};
  AdapterPayload payload = record.get_payload();
  ASSERT_TRUE(payload.subprograms);
  EXPECT_EQ(payload.subprograms->front().name, "old");
  // Converting changes nothing in the side data.
  EXPECT_FALSE(record.extra.payload);
}

TEST(NormalizedAST, StoredPayloadWinsOverOldStyleKeys) {
  NormalizedAST record{.raw_sql = "", .dialect = "oracle"};
  record.extra.subprograms = std::vector<SubprogramMeta>{{.name = "old"}};
  AdapterPayload stored = payload_with_subprogram("new");
  // Passed by value, so the record gets a copy and stored remains intact for the comparisons
  // below.
  record.set_payload(stored);

  EXPECT_EQ(record.get_payload(), stored);
  // The key that was already there is left as it was; free keys get the payload's form.
  EXPECT_EQ(record.extra.subprograms, std::vector<SubprogramMeta>{{.name = "old"}});
  EXPECT_EQ(record.extra.call_graph, stored.call_graph);
}

TEST(NormalizedAST, SecondSetPayloadReplacesOnlyTheStoredPayload) {
  NormalizedAST record{.raw_sql = "", .dialect = "oracle"};
  record.set_payload(payload_with_subprogram("first"));
  AdapterPayload second = payload_with_subprogram("second");
  // A different callee makes it visible which of the two payloads a key was filled from.
  second.call_graph = {protocol::CallGraphEdge{.caller = "p", .callee = "r", .call_type = "CALL"}};
  record.set_payload(second);

  EXPECT_EQ(record.get_payload(), second);
  // The first call already took both keys, so they keep "first" and callee q while get_payload
  // returns the second payload with callee r.
  EXPECT_EQ(record.extra.subprograms,
            (std::vector<SubprogramMeta>{{.name = "first", .kind = "PROCEDURE"}}));
  ASSERT_TRUE(record.extra.call_graph);
  EXPECT_EQ(record.extra.call_graph->front().callee, "q");
}

}  // namespace
}  // namespace ostrel::lineage::parser
