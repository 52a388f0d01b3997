/*
 * Checks the conversions between side data and payload, above all that an unset key, a set but
 * empty one and a filled one stay distinct.
 */
#include "ostrel/lineage/protocol/side_data.hpp"

#include <gtest/gtest.h>

namespace ostrel::lineage::protocol {
namespace {

TEST(PayloadFromExtra, TakesOnlyWhatTheSideDataHolds) {
  EXPECT_TRUE(payload_from_extra(SideData{}).empty());

  SideData extra;
  extra.subprograms = std::vector<SubprogramMeta>{
      {.name = "p",
       .kind = "PROCEDURE",
       .parameters = std::vector<ParameterMeta>{{.name = "x", .direction = "IN"}}}};
  extra.pkg_vars = std::vector<VariableMeta>{{.name = "from_pkg_vars"}};
  extra.trigger_info = std::vector<TriggerInfo>{};
  extra.pkg_variables = std::vector<PackageVariable>{{.name = "not_a_payload_variable"}};

  AdapterPayload payload = payload_from_extra(extra);
  ASSERT_TRUE(payload.subprograms);
  ASSERT_EQ(payload.subprograms->size(), 1u);
  const SubprogramMeta& p = payload.subprograms->front();
  EXPECT_EQ(p.name, "p");
  EXPECT_EQ(p.kind, "PROCEDURE");
  EXPECT_EQ(p.fqn, std::nullopt);
  ASSERT_TRUE(p.parameters);
  EXPECT_EQ(p.parameters->front(), (ParameterMeta{.name = "x", .direction = "IN"}));

  // "pkg_vars" serves when "variables" is absent; "pkg_variables" never does.
  ASSERT_TRUE(payload.variables);
  EXPECT_EQ(payload.variables->front().name, "from_pkg_vars");
  // Present but empty values are taken over as present.
  EXPECT_EQ(payload.trigger_info, std::vector<TriggerInfo>{});
  // call_graph was never set on the side data, so it must come out unset rather than as an empty
  // list.
  EXPECT_EQ(payload.call_graph, std::nullopt);
}

TEST(PayloadFromExtra, VariablesWinOverPkgVarsEvenWhenEmpty) {
  SideData extra;
  extra.variables = std::vector<VariableMeta>{};
  extra.pkg_vars = std::vector<VariableMeta>{{.name = "v"}};
  // The empty list is the expected result; v would show that pkg_vars had been used as a fallback
  // for a list without elements.
  EXPECT_EQ(payload_from_extra(extra).variables, std::vector<VariableMeta>{});
}

TEST(ExtraFromPayload, WritesPresentKeys) {
  AdapterPayload payload;
  payload.variables = {VariableMeta{.name = "v", .scope = "p"}};
  payload.call_graph = {CallGraphEdge{.caller = "a", .callee = "b", .call_type = "CALL"}};

  SideData extra = extra_from_payload(payload);
  EXPECT_EQ(extra.subprograms, std::nullopt);
  // The payload's variables go to pkg_vars alone; with this key set too, it would take precedence
  // when read back.
  EXPECT_EQ(extra.variables, std::nullopt);
  ASSERT_TRUE(extra.pkg_vars);
  EXPECT_EQ(to_json(*extra.pkg_vars), Json::parse(R"([{"name": "v", "scope": "p"}])"));
  ASSERT_TRUE(extra.call_graph);
  // line_no was left unset, and an edge writes it as null, while the unset keys of the variable
  // above are left out.
  EXPECT_EQ(
      to_json(*extra.call_graph),
      Json::parse(R"([{"caller": "a", "callee": "b", "call_type": "CALL", "line_no": null}])"));
  EXPECT_EQ(extra.trigger_info, std::nullopt);
  EXPECT_FALSE(extra.payload);

  // The round trip gives the payload back.
  EXPECT_EQ(payload_from_extra(extra), payload);
}

TEST(SideData, EmptyMeansNoKeyPresent) {
  SideData extra;
  EXPECT_TRUE(extra.empty());
  // The list has no elements, yet setting it is enough to make the record non-empty.
  extra.loop_conditions = std::vector<ControlCondition>{};
  EXPECT_FALSE(extra.empty());
}

}  // namespace
}  // namespace ostrel::lineage::protocol
