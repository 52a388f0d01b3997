/*
 * Checks the dialect builders by comparing dumped trees with expected text. Most cases parse a
 * small argument list in the generic dialect, pass the parsed nodes to one builder and compare its
 * dump. The rest cover the side effect on the argument vector, a JSON arrow with no usable path,
 * which goes through the public parse and generate calls, and `format_time` called directly with a
 * small mapping.
 */
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/parser/dialect_builders.hpp"
#include "sqlkit/parser/parser_test_util.hpp"

namespace sqlkit {
namespace {

using testing_util::generic_settings;
using testing_util::generic_tokenizer;

using Builder = std::function<Expr*(Parser&, Exprs&)>;

// Builds from the arguments of `SELECT f(<args>)`, parsed in the generic dialect.
std::string build_dump(std::string_view args_sql, const Builder& builder) {
  // The arguments are wrapped in a call so that the ordinary parser produces them; the name f only
  // serves to hold the list.
  std::string sql = "SELECT f(" + std::string(args_sql) + ")";
  std::vector<Token> tokens = generic_tokenizer().tokenize(sql);
  Parser parser(generic_settings(), ErrorLevel::IMMEDIATE, kErrorMessageContextDefault, 3,
                &generic_tokenizer());
  ParseResult result = parser.parse(tokens, sql);
  // First statement, first projection, then the call's own argument list.
  std::span<Expr* const> call_args = result.statements[0]->expressions()[0]->expressions();
  // Builders take a mutable vector and may shorten it, so they get a copy and the parsed call
  // keeps its list.
  Exprs args(call_args.begin(), call_args.end());
  // The dump is made while the parser and parse result are still in scope, and only text leaves
  // the function.
  return builder(parser, args)->dump();
}

struct BuilderCase {
  const char* args;
  Builder builder;
  const char* expected;  // the reference builder's result for the same arguments
};

// Units given as 'month' or DAY appear in most expected trees as an upper-case Var, although the
// builder passes on a string literal. That step happens outside the builders, so these cases cover
// the finished node and not just what the builder hands over.
TEST(DialectBuilders, TreesEqualTheReference) {
  // Static, so the captureless lambdas below can take its address. The key is lower case because
  // the builder lower-cases the unit before looking it up.
  static const TextMap unit_mapping{{"mm", "MONTH"}};
  std::vector<BuilderCase> cases = {
      {"'month', 1, x", [](Parser& p, Exprs& a) { return build_date_delta(p, exp::DateAdd, a); },
       R"sql(DateAdd(this=Column(this=Identifier(this="x")), expression=Literal(this="1"), unit=Var(this="MONTH")))sql"},
      {"x, 1", [](Parser& p, Exprs& a) { return build_date_delta(p, exp::DateAdd, a); },
       R"sql(DateAdd(this=Column(this=Identifier(this="x")), expression=Literal(this="1"), unit=Var(this="DAY")))sql"},
      {"mm, a, b",
       [](Parser& p, Exprs& a) { return build_date_delta(p, exp::DateDiff, a, &unit_mapping); },
       R"sql(DateDiff(this=Column(this=Identifier(this="b")), expression=Column(this=Identifier(this="a")), unit=Var(this="MONTH")))sql"},
      {"x, INTERVAL 2 DAY",
       [](Parser& p, Exprs& a) { return build_date_delta_with_interval(p, exp::DateAdd, a); },
       R"sql(DateAdd(this=Column(this=Identifier(this="x")), expression=Literal(this="2", is_string=true), unit=Var(this="DAY")))sql"},
      {"x, 2",
       [](Parser& p, Exprs& a) {
         // The amount stays a plain number here, whereas the interval case above yields the string
         // literal that the parser stored inside the interval.
         return build_date_delta_with_interval(p, exp::DateAdd, a, "DAY");
       },
       R"sql(DateAdd(this=Column(this=Identifier(this="x")), expression=Literal(this="2"), unit=Var(this="DAY")))sql"},
      {"'day', CAST(x AS DATE)",
       [](Parser& p, Exprs& a) { return date_trunc_to_time(p, nullptr, a); },
       R"sql(DateTrunc(unit=Literal(this="DAY", is_string=true), this=Cast(this=Column(this=Identifier(this="x")), to=DataType(this="DATE"))))sql"},
      {"'day', x", [](Parser& p, Exprs& a) { return date_trunc_to_time(p, nullptr, a); },
       R"sql(TimestampTrunc(this=Column(this=Identifier(this="x")), unit=Var(this="DAY")))sql"},
      {"x", [](Parser& p, Exprs& a) { return isnull_to_is_null(p, nullptr, a); },
       R"sql(Paren(this=Is(this=Column(this=Identifier(this="x")), expression=Null())))sql"},
      {"x, 'a', 0, '2'",
       [](Parser& p, Exprs& a) { return build_json_extract_path(p, exp::JSONExtract, a); },
       R"sql(JSONExtract(this=Column(this=Identifier(this="x")), expression=JSONPath(expressions=[JSONPathRoot(), JSONPathKey(this="a"), JSONPathSubscript(this="0"), JSONPathSubscript(this="2")])))sql"},
      {"x, 'a', 1",
       [](Parser& p, Exprs& a) {
         // False selects one-based subscripts, so the argument 1 must come out as subscript 0.
         return build_json_extract_path(p, exp::JSONExtractScalar, a, false);
       },
       R"sql(JSONExtractScalar(this=Column(this=Identifier(this="x")), expression=JSONPath(expressions=[JSONPathRoot(), JSONPathKey(this="a"), JSONPathSubscript(this="0")])))sql"},
      {"x, y", [](Parser& p, Exprs& a) { return build_json_extract_path(p, exp::JSONExtract, a); },
       R"sql(JSONExtract(this=Column(this=Identifier(this="x")), expression=Column(this=Identifier(this="y"))))sql"},
      {"x, '%Y-%m'", [](Parser& p, Exprs& a) { return build_formatted_time(p, exp::StrToTime, a); },
       R"sql(StrToTime(this=Column(this=Identifier(this="x")), format=Literal(this="%Y-%m", is_string=true)))sql"},
      {"x",
       [](Parser& p, Exprs& a) {
         // A null target selects the parser's own dialect, and true selects its default time
         // format, since the call has no format argument.
         return build_formatted_time(p, exp::StrToTime, a, nullptr, true);
       },
       R"sql(StrToTime(this=Column(this=Identifier(this="x")), format=Literal(this="%Y-%m-%d %H:%M:%S", is_string=true)))sql"},
      {"a, b", [](Parser& p, Exprs& a) { return build_timestamp_from_parts(p, nullptr, a); },
       R"sql(Anonymous(this="TIMESTAMP_FROM_PARTS", expressions=[Column(this=Identifier(this="a")), Column(this=Identifier(this="b"))]))sql"},
      {"a, b, c", [](Parser& p, Exprs& a) { return build_like_operator(p, exp::ILike, a, true); },
       R"sql(Not(this=Escape(this=ILike(this=Column(this=Identifier(this="a")), expression=Column(this=Identifier(this="b"))), expression=Column(this=Identifier(this="c")))))sql"},
      {"a, b", [](Parser& p, Exprs& a) { return build_regexp_extract(p, exp::RegexpExtract, a); },
       R"sql(RegexpExtract(this=Column(this=Identifier(this="a")), expression=Column(this=Identifier(this="b")), group=Literal(this="0"), null_if_pos_overflow=true))sql"},
  };
  // The argument text is printed on a mismatch, to tell which table row failed.
  for (const BuilderCase& c : cases) EXPECT_EQ(build_dump(c.args, c.builder), c.expected) << c.args;
}

// Four arguments go in; the three path parts fold into one path, so two must remain. The check
// sits inside the lambda because `build_dump` hands the builder a local copy that the test cannot
// see afterwards.
TEST(DialectBuilders, JsonPathDropsTheArgumentsItFolds) {
  build_dump("x, 'a', 'b', 'c'", [](Parser& p, Exprs& a) {
    Expr* e = build_json_extract_path(p, exp::JSONExtract, a);
    EXPECT_EQ(a.size(), 2u);
    return e;
  });
}

// An arrow whose path is lost to a parse error (a fuzz finding): an error at IMMEDIATE, and at
// IGNORE the plain call, as the reference builds it.
TEST(DialectBuilders, JsonArrowWithoutPath) {
  for (const char* sql : {"x -> >0", "x -> 'y' -> >0 - 'z'"}) {
    EXPECT_THROW(parse(sql, "postgres"), ParseError) << sql;
  }
  // At IGNORE the lost path reaches the builder as a missing argument, which sends it to the
  // plain-call fallback. The inner arrow, whose path is the literal 'y', still folds normally, so
  // only the outer one is written as a function call.
  ParseResult parsed = parse("x -> 'y' -> >0 - 'z'", "postgres", ErrorLevel::IGNORE);
  ASSERT_EQ(parsed.statements.size(), 1u);
  EXPECT_EQ(generate(parsed.statements[0], "postgres"), "JSON_EXTRACT_PATH(x -> 'y') > 0 - 'z'");
}

// Each match is decided by the character after it. In YYYY-MM-DD, YY is recorded first and then
// replaced by YYYY, which is written when the dash fails; DD starts no key and is copied. YYY ends
// while YYYY is still possible, so all of YYY is looked up as one key, and the YY seen on the way
// is not used.
TEST(DialectBuilders, FormatTimeTakesTheLongestKey) {
  TextMap mapping{{"YYYY", "%Y"}, {"YY", "%y"}, {"MM", "%m"}, {"MI", "%M"}};
  EXPECT_EQ(format_time("YYYY-MM-DD", mapping), "%Y-%m-DD");
  // A partial match at the end is kept as it is, as the reference keeps it.
  EXPECT_EQ(format_time("YYY", mapping), "YYY");
  // Two keys with no separator: the second M cannot extend MI, so %M is written and that same M
  // begins the next walk. The closing MM is written after the loop, since nothing follows to make
  // it fail.
  EXPECT_EQ(format_time("MIMM", mapping), "%M%m");
  EXPECT_EQ(format_time("", mapping), std::nullopt);
}

}  // namespace
}  // namespace sqlkit
