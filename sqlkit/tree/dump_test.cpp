#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sqlkit/tree/builders.hpp"
#include "sqlkit/tree/dump.hpp"
#include "sqlkit/tree/expr.hpp"
#include "sqlkit/tree/json_string.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace sqlkit {
namespace {

// Expected strings are the reference's dumps of the SQL in each comment; the trees are built by
// hand the way its parser builds them.
class DumpTest : public ::testing::Test {
 protected:
  Expr* col(std::string_view n, std::string_view table = {}) {
    return column(arena, n, table, {}, {}, false);
  }
  Expr* ident(std::string_view n) { return to_identifier(arena, n, false); }
  Expr* from(std::string_view table) {
    return arena.make(exp::From, {{key::this_, to_table(arena, table)}});
  }
  Arena arena;
};

TEST_F(DumpTest, SelectWithAliasAndCondition) {
  // SELECT a, b AS c FROM t WHERE x = 1 AND y <> 'it''s'
  Expr* select = arena.make(exp::Select);
  select->append(key::expressions, col("a"));
  select->append(key::expressions, alias_(arena, col("b"), "c"));
  select->set(
      key::where,
      arena.make(
          exp::Where,
          {{key::this_,
            and_(arena,
                 {arena.make(exp::EQ, {{key::this_, col("x")},
                                       {key::expression, Literal::number(arena, "1")}}),
                  arena.make(exp::NEQ, {{key::this_, col("y")},
                                        {key::expression, Literal::string(arena, "it's")}})})}}));
  select->set(key::from_, from("t"));  // set after where, dumped before it
  EXPECT_EQ(
      select->dump(),
      R"d(Select(expressions=[Column(this=Identifier(this="a")), Alias(this=Column(this=Identifier(this="b")), alias=Identifier(this="c"))], from_=From(this=Table(this=Identifier(this="t"))), where=Where(this=And(this=EQ(this=Column(this=Identifier(this="x")), expression=Literal(this="1")), expression=NEQ(this=Column(this=Identifier(this="y")), expression=Literal(this="it's", is_string=true))))))d");
}

TEST_F(DumpTest, TextsAreJsonWithNonAsciiKept) {
  // SELECT 'a<TAB>b<LF>c<0x01>\\x', "q""x", 'é' FROM t
  Expr* select = arena.make(
      exp::Select, {{key::expressions,
                     {Literal::string(arena, "a\tb\nc\x01\\\\x"),
                      arena.make(exp::Column, {{key::this_, to_identifier(arena, "q\"x", true)}}),
                      Literal::string(arena, "é\"")}}});
  select->set(key::from_, from("t"));
  EXPECT_EQ(
      select->dump(),
      R"d(Select(expressions=[Literal(this="a\tb\nc\u0001\\\\x", is_string=true), Column(this=Identifier(this="q\"x", quoted=true)), Literal(this="é\"", is_string=true)], from_=From(this=Table(this=Identifier(this="t")))))d");
}

// Empty texts (a fuzz finding: an empty view without data reached memcpy).
TEST_F(DumpTest, EmptyTexts) {
  // SELECT '', ""
  Expr* select =
      arena.make(exp::Select,
                 {{key::expressions,
                   {Literal::string(arena, std::string_view()),
                    arena.make(exp::Column,
                               {{key::this_, to_identifier(arena, std::string_view(), true)}})}}});
  EXPECT_EQ(
      select->dump(),
      R"d(Select(expressions=[Literal(this="", is_string=true), Column(this=Identifier(this="", quoted=true))]))d");
}

TEST_F(DumpTest, ArgTypesOrderNestedListsAndTrueFlags) {
  // SELECT ARRAY[[1, 2], [3]], x::INT[] FROM db.s.t AS z   (postgres)
  auto array = [&](std::vector<Expr*> items) {
    return arena.make(exp::Array, {{key::expressions, items}});
  };
  Expr* nested = array({array({Literal::number(arena, "1"), Literal::number(arena, "2")}),
                        array({Literal::number(arena, "3")})});
  Expr* type = arena.make(exp::DataType,
                          {{key::this_, Value::member("ARRAY")},
                           {key::expressions, {arena.make(exp::DataType, {{key::this_, "INT"}})}},
                           {key::nested, true}});
  Expr* cast = arena.make(exp::Cast, {{key::this_, col("x")}, {key::to, type}});
  Expr* table = to_table(arena, "db.s.t");
  alias_(arena, table, "z", /*table=*/true);
  Expr* select =
      arena.make(exp::Select, {{key::expressions, {nested, cast}},
                               {key::from_, arena.make(exp::From, {{key::this_, table}})}});
  EXPECT_EQ(
      select->dump(),
      R"d(Select(expressions=[Array(expressions=[Array(expressions=[Literal(this="1"), Literal(this="2")]), Array(expressions=[Literal(this="3")])]), Cast(this=Column(this=Identifier(this="x")), to=DataType(this="ARRAY", expressions=[DataType(this="INT")], nested=true))], from_=From(this=Table(this=Identifier(this="t"), alias=TableAlias(this=Identifier(this="z")), db=Identifier(this="s"), catalog=Identifier(this="db")))))d");
}

TEST_F(DumpTest, OmitsNoneFalseEmptyListsAndUnknownKeys) {
  // SELECT * EXCEPT (a) FROM t ORDER BY x DESC NULLS LAST
  Expr* star =
      arena.make(exp::Star, {{key::except_, {col("a")}}, {key::replace, std::vector<Expr*>{}}});
  Expr* ordered = arena.make(
      exp::Ordered, {{key::this_, col("x")}, {key::desc, true}, {key::nulls_first, false}});
  Expr* select = arena.make(exp::Select,
                            {{key::expressions, {star}},
                             {key::from_, from("t")},
                             {key::order, arena.make(exp::Order, {{key::expressions, {ordered}}})},
                             {key::where, nullptr}});
  select->set(ArgKey::intern("not_an_arg_type"), col("hidden"));
  EXPECT_EQ(
      select->dump(),
      R"d(Select(expressions=[Star(except_=[Column(this=Identifier(this="a"))])], from_=From(this=Table(this=Identifier(this="t"))), order=Order(expressions=[Ordered(this=Column(this=Identifier(this="x")), desc=true)])))d");
}

TEST_F(DumpTest, ArgsStoredOutOfArgTypesOrder) {
  // x DESC, with the flag stored before the column: written in arg_types order all the same.
  Expr* ordered = arena.make(exp::Ordered, {{key::desc, true}, {key::this_, col("x")}});
  EXPECT_EQ(ordered->dump(), R"d(Ordered(this=Column(this=Identifier(this="x")), desc=true))d");
  std::string buffer;
  const size_t end = write_nested_dump(buffer, 0, *ordered);
  EXPECT_EQ(buffer.substr(0, end),
            R"d(Ordered(this=Column(this=Identifier(this=\"x\")), desc=true))d");
}

TEST_F(DumpTest, TextListsAndNoneItems) {
  // BEGIN READ WRITE, ISOLATION LEVEL SERIALIZABLE
  std::vector<std::string_view> modes{"READ WRITE", "ISOLATION LEVEL SERIALIZABLE"};
  Expr* transaction = arena.make(exp::Transaction, {{key::modes, ValueRef::texts(modes)}});
  EXPECT_EQ(transaction->dump(),
            R"d(Transaction(modes=["READ WRITE", "ISOLATION LEVEL SERIALIZABLE"]))d");
  transaction->append(key::modes, "X");
  EXPECT_EQ(transaction->arg(key::modes).texts().size(), 3u);
  // A None inside a list dumps as its str(), as the reference's dump does.
  Expr* tuple = arena.make(exp::Tuple, {{key::expressions, {col("a"), nullptr}}});
  EXPECT_EQ(tuple->dump(), R"d(Tuple(expressions=[Column(this=Identifier(this="a")), "None"]))d");
  Expr* records = arena.make(
      exp::Tuple,
      {{key::expressions, ValueRef::records(std::vector<Record>{{{"k", "v"}, {"n", "it's"}}})}});
  EXPECT_EQ(records->dump(), R"d(Tuple(expressions=["{'k': 'v', 'n': \"it's\"}"]))d");
}

TEST_F(DumpTest, ListsOfLists) {
  // PARTITION `p201701` VALUES [('2017-01-01'), ('2017-02-01'))   (doris)
  Expr* low = Literal::string(arena, "2017-01-01");
  std::vector<std::vector<Expr*>> bounds{{low}, {Literal::string(arena, "2017-02-01")}};
  Expr* range =
      arena.make(exp::PartitionRange, {{key::this_, to_identifier(arena, "p201701", true)},
                                       {key::expressions, ValueRef::lists(bounds)}});
  EXPECT_EQ(
      range->dump(),
      R"d(PartitionRange(this=Identifier(this="p201701", quoted=true), expressions=[[Literal(this="2017-01-01", is_string=true)], [Literal(this="2017-02-01", is_string=true)]]))d");
  // As in the reference, the inner nodes hang under no parent and walks pass them by.
  EXPECT_EQ(low->parent(), nullptr);
  EXPECT_EQ(range->walk().to_vector().size(), 2u);
  EXPECT_FALSE(range->is_leaf());
  Expr* copy = range->copy();
  EXPECT_TRUE(copy->equals(*range));
  EXPECT_EQ(copy->dump(), range->dump());
  EXPECT_NE(copy->arg(key::expressions).lists()[0][0], low);
}

TEST_F(DumpTest, CorpusSample) {
  // SELECT COALESCE(a, b, c), COUNT(DISTINCT x) FROM t GROUP BY 1
  Expr* coalesce =
      arena.make(exp::Coalesce, {{key::this_, col("a")}, {key::expressions, {col("b"), col("c")}}});
  Expr* count = arena.make(
      exp::Count, {{key::this_, arena.make(exp::Distinct, {{key::expressions, {col("x")}}})},
                   {key::big_int, true}});
  Expr* select = arena.make(
      exp::Select,
      {{key::expressions, {coalesce, count}},
       {key::from_, from("t")},
       {key::group, arena.make(exp::Group, {{key::expressions, {Literal::number(arena, "1")}}})}});
  EXPECT_EQ(
      select->dump(),
      R"d(Select(expressions=[Coalesce(this=Column(this=Identifier(this="a")), expressions=[Column(this=Identifier(this="b")), Column(this=Identifier(this="c"))]), Count(this=Distinct(expressions=[Column(this=Identifier(this="x"))]), big_int=true)], from_=From(this=Table(this=Identifier(this="t"))), group=Group(expressions=[Literal(this="1")])))d");
}

// The parser builds chains of operators without recursion, as long as the input: the dump of a
// chain far deeper than the call stack could follow.
TEST_F(DumpTest, DeepChains) {
  auto chain = [&](size_t operands) {  // Or(this=Or(this=..., expression=a), expression=a)
    std::vector<Expr*> items;
    for (size_t i = 0; i < operands; ++i) items.push_back(col("a"));
    return or_(arena, items);
  };
  constexpr size_t kOperands = 100000;
  Expr* deep = chain(kOperands);
  const std::string dump = deep->dump();
  const std::string operand = R"(Column(this=Identifier(this="a")))";
  const std::string start = "Or(this=Or(this=Or(this=";
  const std::string end = ", expression=" + operand + "), expression=" + operand + ")";
  EXPECT_EQ(dump.size(),
            (kOperands - 1) * (std::string("Or(this=, expression=)").size() + operand.size()) +
                operand.size());
  EXPECT_EQ(dump.substr(0, start.size()), start);
  EXPECT_EQ(dump.substr(dump.size() - end.size()), end);
  std::string json;
  append_json_string(json, dump);
  std::string buffer;
  const size_t nested_end = write_nested_dump(buffer, 0, *deep);
  EXPECT_TRUE(buffer.substr(0, nested_end) == json.substr(1, json.size() - 2));
  // Chains ending about where the walk's levels first outgrow the call stack, each followed by a
  // deeper one: the same text as the chains dumped alone.
  for (size_t depth = 50; depth < 80; ++depth) {
    Expr* first = chain(depth);
    Expr* second = chain(depth + 100);
    const std::string alone = first->dump() + ", " + second->dump();
    Expr* tuple = arena.make(exp::Tuple, {{key::expressions, {first, second}}});
    EXPECT_EQ(tuple->dump(), "Tuple(expressions=[" + alone + "])") << depth;
  }
}

// The driver writes dumps straight into its JSON lines: the same bytes as the dump's JSON string.
TEST_F(DumpTest, NestedDumpIsTheDumpsJsonString) {
  NodeClassOptions unlisted;
  unlisted.listed = false;
  const NodeClass* odd =
      register_node_class("_Test\"Quoted", {exp::Expression},
                          {{"this", true}, {ArgKey::intern("back\\slash"), false}}, unlisted);
  std::vector<Expr*> trees = {
      arena.make(
          exp::Tuple,
          {{key::expressions,
            {Literal::string(arena, "a\tb\"c\\d\x01" + std::string(20, 'x') + "\"é"), nullptr}}}),
      arena.make(exp::Tuple, {{key::expressions, ValueRef::records(std::vector<Record>{
                                                     {{"k", "it's \"q\""}, {"n", "a\nb"}}})}}),
      arena.make(odd, {{key::this_, col("a")}, {ArgKey::intern("back\\slash"), true}}),
  };
  for (Expr* tree : trees) {
    std::string json;
    append_json_string(json, tree->dump());
    std::string buffer(4, '-');  // too small: the dump grows it
    const size_t end = write_nested_dump(buffer, 1, *tree);
    EXPECT_EQ(buffer.substr(0, end), "-" + json.substr(1, json.size() - 2)) << tree->dump();
  }
}

}  // namespace
}  // namespace sqlkit
