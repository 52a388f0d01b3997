/*
 * Checks how parameter lists are read and how they are then used, working on short strings without
 * a whole script. The first tests cover parse_pg_params, split_params and
 * substitute_dollar_params. The last feeds CALL statements to build_call_edges with a small
 * hand-made callee map and compares the edges as JSON. Both larger tests are tables in which a
 * failing row prints its own input.
 */
#include <gtest/gtest.h>

#include "ostrel/lineage/parser/dialects/postgresql/style/procedures.hpp"

namespace ostrel::lineage::parser::styles::pgpl {
namespace {

TEST(PgplParameters, ParsesNamesModesTypesAndDefaults) {
  struct Case {
    std::string text;
    std::vector<PgParam> params;
  };
  // Each expected parameter lists name, direction, type and default. IN is the direction when none
  // is written, names are lowercased and types keep their case. A DEFAULT with nothing after it
  // gives an empty default. An unparenthesised comma splits even inside a default, so the b in
  // "a,b" becomes a second parameter, named $2 for its position.
  const std::vector<Case> cases = {
      {"", {}},
      {"   ", {}},
      {"p_id integer , p_name varchar ( 100 )",
       {{"p_id", "IN", "integer", ""}, {"p_name", "IN", "varchar ( 100 )", ""}}},
      {"OUT p_total numeric", {{"p_total", "OUT", "numeric", ""}}},
      {"p_x INOUT int", {{"p_x", "INOUT", "int", ""}}},
      {"P_Id INTEGER", {{"p_id", "IN", "INTEGER", ""}}},
      {"p_rate numeric DEFAULT 0.5 , p_flag boolean := true",
       {{"p_rate", "IN", "numeric", "0.5"}, {"p_flag", "IN", "boolean", "true"}}},
      {"p_note text DEFAULT", {{"p_note", "IN", "text", ""}}},
      {"integer , text", {{"$1", "IN", "integer", ""}, {"$2", "IN", "text", ""}}},
      {"OUT p", {{"p", "OUT", "", ""}}},
      {"VARIADIC arr int[]", {{"variadic", "IN", "arr int[]", ""}}},
      {"p int = 5", {{"p", "IN", "int = 5", ""}}},
      {"p text DEFAULT a,b", {{"p", "IN", "text", "a"}, {"$2", "IN", "b", ""}}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_pg_params(c.text), c.params) << c.text;
}

TEST(PgplParameters, SplitsAtTopLevelCommas) {
  // The space after the comma stays in the piece, as split_params does not trim.
  EXPECT_EQ(split_params("numeric(10,2), int"),
            (std::vector<std::string>{"numeric(10,2)", " int"}));
  EXPECT_EQ(split_params("a,,b"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(split_params("a,"), (std::vector<std::string>{"a"}));
  // The extra parenthesis takes the depth to -1, so the comma after it is not at the top level and
  // the text stays in one piece.
  EXPECT_EQ(split_params("f(a)), b"), (std::vector<std::string>{"f(a)), b"}));
}

TEST(PgplParameters, PositionalReferencesBecomeNames) {
  const std::vector<std::string> two = {"a", "b"};
  EXPECT_EQ(substitute_dollar_params("SELECT $1, $2, $12", &two), "SELECT a, b, $12");
  // Twelve names make $12 a valid reference, so this shows that it is looked up as 12 and not as
  // $1 with a 2 behind it.
  std::vector<std::string> twelve;
  for (int i = 1; i <= 12; ++i) twelve.push_back("n" + std::to_string(i));
  // $1x and $1_ run on into a word character and stay, while the reference inside the quoted
  // string is replaced.
  EXPECT_EQ(substitute_dollar_params("$12 $1 $1x $1_ 'price is $1'", &twelve),
            "n12 n1 $1x $1_ 'price is n1'");
  EXPECT_EQ(substitute_dollar_params("x := $1", nullptr), "x := $1");
  const std::vector<std::string> none;
  EXPECT_EQ(substitute_dollar_params("x := $1", &none), "x := $1");
}

// Three signatures for different rules: q takes two plain inputs, io has an INOUT and an OUT
// parameter, and d has a default to fall back on.
CalleeParamsMap callees() {
  return {{"q", {{"a", "IN", "int", ""}, {"b", "IN", "int", ""}}},
          {"io", {{"x", "INOUT", "int", ""}, {"o", "OUT", "int", ""}}},
          {"d", {{"x", "IN", "int", "5"}}}};
}

TEST(PgplCallEdges, BindsArgumentsToParameters) {
  const CalleeParamsMap map = callees();
  struct Case {
    std::string stmt;
    std::string edges;
  };
  // Every caller-side name is put under s.f, the routine passed in. An omitted argument takes the
  // parameter's default. An unknown callee, or an argument beyond the last parameter, is tied to
  // the callee's name alone. In q(v, a => 1) the named argument claims a, so the positional v goes
  // to b. An INOUT argument gives one edge each way, unless a literal is passed, which has nothing
  // to receive the value. A variable used twice in one argument gives one edge.
  const std::vector<Case> cases = {
      {"call d()", R"J([{"literal_value": "5", "tgt_fqn": "d.x"}])J"},
      {"CALL nowhere(v_a, 3)",
       R"J([{"src_fqn": "s.f.v_a", "tgt_fqn": "nowhere", "transform_expr": ""},
           {"literal_value": "3", "tgt_fqn": "nowhere"}])J"},
      {"CALL q(1, 2, 3);",
       R"J([{"literal_value": "1", "tgt_fqn": "q.a"}, {"literal_value": "2", "tgt_fqn": "q.b"},
           {"literal_value": "3", "tgt_fqn": "q"}])J"},
      {"CALL q(v, a => 1)",
       R"J([{"src_fqn": "s.f.v", "tgt_fqn": "q.b", "transform_expr": ""},
           {"literal_value": "1", "tgt_fqn": "q.a"}])J"},
      // An OUT parameter only gives back: the variable passed for it gives it nothing.
      {"CALL io(v, o => w)",
       R"J([{"src_fqn": "s.f.v", "tgt_fqn": "io.x", "transform_expr": ""},
           {"src_fqn": "io.x", "tgt_fqn": "s.f.v", "transform_expr": "", "direction": "OUT"},
           {"src_fqn": "io.o", "tgt_fqn": "s.f.w", "transform_expr": "", "direction": "OUT"}])J"},
      // CALL passes OUT parameters by position too.
      {"CALL io(v, w)",
       R"J([{"src_fqn": "s.f.v", "tgt_fqn": "io.x", "transform_expr": ""},
           {"src_fqn": "io.x", "tgt_fqn": "s.f.v", "transform_expr": "", "direction": "OUT"},
           {"src_fqn": "io.o", "tgt_fqn": "s.f.w", "transform_expr": "", "direction": "OUT"}])J"},
      {"CALL io(7)", R"J([{"literal_value": "7", "tgt_fqn": "io.x"}])J"},
      {"CALL q('p_' || y || y, NULL)",
       R"J([{"src_fqn": "s.f.y", "tgt_fqn": "q.a", "transform_expr": "'p_' || y || y"},
           {"literal_value": "NULL", "tgt_fqn": "q.b"}])J"},
      {"CALL q(t.col)", R"J([{"src_fqn": "s.f.col", "tgt_fqn": "q.a", "transform_expr": ""}])J"},
      // A nested call in the argument list keeps the call whole.
      {"CALL q(upper(x), v)",
       R"J([{"src_fqn": "s.f.x", "tgt_fqn": "q.a", "transform_expr": "UPPER(x)"},
           {"src_fqn": "s.f.v", "tgt_fqn": "q.b", "transform_expr": ""}])J"},
      {"CALL q", "[]"},
      {"CALL a.b.c(1)", "[]"},
      {"CALL d(); CALL q(1)",
       R"J([{"literal_value": "5", "tgt_fqn": "d.x"}, {"literal_value": "1", "tgt_fqn": "q.a"}])J"},
  };
  for (const Case& c : cases) {
    // The lists are compared as arrays, so the order of the edges is part of what each row checks.
    EXPECT_EQ(protocol::to_json(build_call_edges(c.stmt, "s.f", &map)), Json::parse(c.edges))
        << c.stmt;
  }
}

}  // namespace
}  // namespace ostrel::lineage::parser::styles::pgpl
