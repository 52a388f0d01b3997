/*
 * Pins down how the lineage enumerations turn into text and back, and how apply_case_folding
 * changes letters. Round trips run over values<E>(), so a new member is covered without touching
 * them, while the literal lists must be extended by hand. Parsing is held to exact matches that
 * throw InvalidValue otherwise, and repr gives the "Enumeration.MEMBER" form used in messages.
 */
#include "ostrel/lineage/models/enums.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "ostrel/util/errors.hpp"

namespace ostrel::lineage {
namespace {

// E is deduced from the parser passed in. A failed expectation reports the line inside this
// helper, so repr(member) is what tells which enumeration and member broke.
template <class E>
void expect_round_trip(E (*from_string)(std::string_view)) {
  for (E member : values<E>()) EXPECT_EQ(from_string(to_string(member)), member) << repr(member);
}

TEST(LineageEnums, EveryValueTextConvertsBackToItsMember) {
  expect_round_trip(node_type_from_string);
  expect_round_trip(edge_type_from_string);
  expect_round_trip(relation_type_from_string);
  expect_round_trip(warning_severity_from_string);
  expect_round_trip(object_type_from_string);
  expect_round_trip(case_folding_from_string);
}

// E appears in no parameter, so callers must name it. The single string pins texts, count and
// order together: adding, dropping or swapping a member changes it.
template <class E>
std::string joined_values() {
  std::string out;
  for (E member : values<E>()) {
    if (!out.empty()) out += ' ';
    out += to_string(member);
  }
  return out;
}

TEST(LineageEnums, ValueTextsMatchTheirMembers) {
  EXPECT_EQ(joined_values<NodeType>(),
            "TABLE VIEW MATERIALIZED_VIEW TEMP_TABLE CTE SUBQUERY CURSOR FILE FUNCTION PROCEDURE "
            "PACKAGE TRIGGER BLOCK EVENT TYPE SEQUENCE COLUMN PARAMETER VARIABLE RECORD FIELD "
            "DEFAULT LITERAL");
  EXPECT_EQ(joined_values<ObjectType>(),
            "TABLE VIEW MATERIALIZED_VIEW EXTERNAL_TABLE TEMP_TABLE STORED_PROCEDURE FUNCTION "
            "PACKAGE PACKAGE_BODY TRIGGER SYNONYM ALIAS SEQUENCE INDEX CONSTRAINT "
            "USER_DEFINED_TYPE DOMAIN ENUM_TYPE PARTITION");
  EXPECT_EQ(joined_values<EdgeType>(),
            "DIRECT TRANSFORM AGGREGATION UNION JOIN FILTER RENAME TRIGGER");
  EXPECT_EQ(joined_values<RelationType>(),
            "FOREIGN_KEY SYNONYM_OF PARTITION_OF TRIGGER_ON RECURSIVE_CALL_SUPPRESSED");
  EXPECT_EQ(joined_values<WarningSeverity>(), "INFO WARNING ERROR");
  EXPECT_EQ(joined_values<CaseFolding>(), "lower upper insensitive sensitive");
  // The joined lists fix texts and order but name no member; these lines tie single enumerators to
  // their texts.
  EXPECT_EQ(to_string(NodeType::SEQUENCE), "SEQUENCE");
  EXPECT_EQ(to_string(ObjectType::ENUM_TYPE), "ENUM_TYPE");
  EXPECT_EQ(repr(NodeType::DEFAULT), "NodeType.DEFAULT");
}

TEST(LineageEnums, CaseFoldingValuesAreLowerCase) {
  EXPECT_EQ(to_string(CaseFolding::LOWER), "lower");
  EXPECT_EQ(to_string(CaseFolding::INSENSITIVE), "insensitive");
  EXPECT_EQ(case_folding_from_string("lower"), CaseFolding::LOWER);
  // "LOWER" is the member's name, not its value text, so parsing refuses it.
  EXPECT_THROW(case_folding_from_string("LOWER"), InvalidValue);
}

TEST(LineageEnums, ConversionFromTextIsExact) {
  EXPECT_EQ(node_type_from_string("TABLE"), NodeType::TABLE);
  // Wrong case, a leading blank, a trailing blank, empty text, and a text that belongs to
  // ObjectType only.
  for (const char* text : {"table", " TABLE", "TABLE ", "", "STORED_PROCEDURE"}) {
    EXPECT_THROW(node_type_from_string(text), InvalidValue) << text;
  }
  EXPECT_EQ(node_type_from_string("PROCEDURE"), NodeType::PROCEDURE);
  EXPECT_THROW(object_type_from_string("PROCEDURE"), InvalidValue);
  EXPECT_EQ(object_type_from_string("STORED_PROCEDURE"), ObjectType::STORED_PROCEDURE);
}

TEST(LineageEnums, UnknownTextNamesTheEnumeration) {
  try {
    edge_type_from_string("direct");
    // Reached only when nothing was thrown. An exception of another type passes the catch below
    // and fails the test too.
    FAIL() << "no ValueError";
  } catch (const InvalidValue& error) {
    // STREQ compares the characters; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(error.what(), "'direct' is not a valid EdgeType");
  }
}

TEST(LineageEnums, MessageFormIsEnumerationDotMember) {
  EXPECT_EQ(repr(EdgeType::DIRECT), "EdgeType.DIRECT");
  EXPECT_EQ(repr(CaseFolding::UPPER), "CaseFolding.UPPER");
  std::ostringstream out;
  // Streaming writes the repr form, not the bare value text "PACKAGE_BODY".
  out << "kind " << ObjectType::PACKAGE_BODY;
  EXPECT_EQ(out.str(), "kind ObjectType.PACKAGE_BODY");
}

// Comparison works with the text on either side and is as exact as parsing.
TEST(LineageEnums, MemberEqualsItsValueText) {
  EXPECT_TRUE(NodeType::COLUMN == "COLUMN");
  EXPECT_TRUE("lower" == CaseFolding::LOWER);
  EXPECT_FALSE(CaseFolding::LOWER == "LOWER");
  EXPECT_TRUE(EdgeType::JOIN != "join");
}

struct FoldCase {
  const char* input;
  CaseFolding folding;
  const char* expected;
};

// Full mapping may change the length: the six letters of "Straße" become the seven of "STRASSE".
// Both σ and the final ς become Σ, and characters without case, such as digits, signs and Chinese,
// stay as they are.
TEST(Fold, MapsCaseByFullUnicodeMapping) {
  const FoldCase cases[] = {
      {"Orders", CaseFolding::SENSITIVE, "Orders"},
      {"Orders", CaseFolding::UPPER, "ORDERS"},
      {"Orders", CaseFolding::LOWER, "orders"},
      {"Orders", CaseFolding::INSENSITIVE, "orders"},
      {"Straße", CaseFolding::UPPER, "STRASSE"},
      {"ÄÖÜ_Größe", CaseFolding::LOWER, "äöü_größe"},
      {"Σίσυφος", CaseFolding::UPPER, "ΣΊΣΥΦΟΣ"},
      {"t_01", CaseFolding::UPPER, "T_01"},
      {"_01-$#", CaseFolding::UPPER, "_01-$#"},
      {"订单表", CaseFolding::LOWER, "订单表"},
      {"订单表", CaseFolding::UPPER, "订单表"},
      {" \"Quoted\" ", CaseFolding::LOWER, " \"quoted\" "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(apply_case_folding(c.input, c.folding), c.expected)
        << c.input << " " << repr(c.folding);
  }
  for (CaseFolding folding : values<CaseFolding>()) EXPECT_EQ(apply_case_folding("", folding), "");
}

}  // namespace
}  // namespace ostrel::lineage
