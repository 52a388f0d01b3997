#include "ostrel/lineage/parser/dialects/oracle/adapter.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/lineage/parser/styles/style_registry.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser {
namespace {

const OracleAdapter& adapter() {
  static const OracleAdapter instance;
  return instance;
}

// The node kinds of a parse, one word each, as "create select".
std::string kinds(const NormalizedAST& parsed) {
  std::vector<std::string> words;
  for (const sqlkit::Expr* node : parsed.statements) words.emplace_back(node->key());
  return text::join(words, " ");
}

std::string codes(const NormalizedAST& parsed) {
  std::vector<std::string> words;
  for (const ParseWarning& warning : parsed.warnings) words.push_back(warning.code);
  return text::join(words, " ");
}

struct ParseCase {
  const char* script;
  const char* kinds;
  const char* codes;
};

TEST(OracleAdapterParse, ReadsEachFragmentByItsShape) {
  const std::vector<ParseCase> cases = {
      {"", "", ""},
      {"SET SERVEROUTPUT ON\nPROMPT go\nSELECT a FROM t;\n/\n", "select", ""},
      // Routine header apart from its first declaration.
      {"CREATE OR REPLACE PROCEDURE p(a IN NUMBER) IS v NUMBER;", "create alias", ""},
      // A cursor as the first declaration keeps its CursorDef.
      {"CREATE OR REPLACE PROCEDURE p IS CURSOR c IS SELECT a FROM t;", "create cursordef", ""},
      {"DECLARE CURSOR c IS SELECT a FROM t;", "column cursordef", ""},
      {"CURSOR c IS SELECT a FROM t;", "cursordef", ""},
      // The words are read in any case.
      {"create or replace procedure p(a in number) is v number;", "create alias", ""},
      {"declare Cursor c is select a from t;", "column cursordef", ""},
      // A view with IS NULL stays a view; so does a table.
      {"CREATE VIEW v AS SELECT a FROM s WHERE a IS NULL;", "create", ""},
      {"CREATE TABLE t AS SELECT a FROM s WHERE a IS NULL;", "create", ""},
      // Block words add nothing.
      {"BEGIN\nEND;\nEND LOOP;\nEND IF;\nEND p;\nEND CASE;\nNULL;", "", ""},
      {"BEGIN INSERT INTO t SELECT a FROM s;", "insert", ""},
      // Names ending in a block word keep their letters.
      {"SELECT a FROM t_loop", "select", ""},
      {"SELECT a FROM t_begin", "select", ""},
      // A cursor FOR loop over a query declares a cursor of that query, then hands on the
      // statement it opens with; a loop over a declared cursor declares nothing.
      {"FOR r IN (SELECT a FROM s) LOOP INSERT INTO t VALUES (r.a);", "cursordef insert", ""},
      {"FOR r IN c LOOP INSERT INTO t VALUES (r.a);", "insert", ""},
      // A routine headed with AS, and a later member of a package body, keep their first
      // statement, block openers included.
      {"CREATE PROCEDURE p AS BEGIN INSERT INTO t SELECT a FROM s;", "create insert", ""},
      {"CREATE PROCEDURE p AS BEGIN IF x > 0 THEN INSERT INTO t SELECT a FROM s;",
       "create condition insert", ""},
      {"PROCEDURE q AS BEGIN INSERT INTO t SELECT a FROM s;", "insert", ""},
      // RETURN, OPEN ... FOR and EXECUTE IMMEDIATE of a literal are read as what they stand for.
      {"RETURN v + 1;", "returnstmt", ""},
      {"RETURN;", "", ""},
      {"OPEN rc FOR SELECT a FROM t;", "cursordef", ""},
      {"EXECUTE IMMEDIATE 'INSERT INTO t SELECT a FROM s WHERE b = ''x''';", "insert", ""},
      {"IF x > 0 THEN INSERT INTO t VALUES (1);", "condition insert", ""},
      // Openers nested in one another are read in turn, a cursor loop's among them.
      {"IF x > 0 THEN FOR r IN (SELECT a FROM s) LOOP IF r.a > 0 THEN INSERT INTO t VALUES (r.a);",
       "condition cursordef condition insert", ""},
      {"ELSE INSERT INTO t VALUES (1);", "insert", ""},
      {"EXCEPTION WHEN OTHERS THEN INSERT INTO log_t VALUES (1);", "insert", ""},
      // Unreadable statements become warnings and the rest is still read.
      {"CREATE OR REPLACE TYPE t_ids IS TABLE OF NUMBER;\nSELECT a FROM t;", "select",
       "STMT_SKIPPED"},
      {"SELECT 'x FROM t;\n/\nSELECT a FROM t;", "select", "PARSE_ERROR"},
      // A routine's first declaration is read as every later one is: a variable's in part and
      // quietly, one that declares nothing the script knows with its error.
      {"CREATE OR REPLACE PROCEDURE p IS v_total NUMBER := 0;", "create alias", ""},
      {"CREATE OR REPLACE PROCEDURE p IS v_total := := 0;", "create propertyeq", "PARSE_ERROR"},
      // A trigger's header is the trigger, its body's first statement read as the later ones.
      {"CREATE OR REPLACE TRIGGER g BEFORE INSERT ON t FOR EACH ROW WHEN (NEW.a > 0)\n"
       "BEGIN INSERT INTO log_t SELECT a FROM s;",
       "create insert", ""},
  };
  for (const ParseCase& c : cases) {
    NormalizedAST parsed = adapter().parse(c.script);
    EXPECT_EQ(kinds(parsed), c.kinds) << c.script;
    EXPECT_EQ(codes(parsed), c.codes) << c.script;
  }
}

// The body's statements of a CREATE read whole, one word each; "" for no body.
std::string body_kinds(const sqlkit::Expr& create) {
  const sqlkit::Expr* body = create.expression();
  if (body == nullptr || !body->is(sqlkit::exp::Block)) return "";
  std::vector<std::string> words;
  for (const sqlkit::Expr* node : body->expressions()) words.emplace_back(node->key());
  return text::join(words, " ");
}

TEST(OracleAdapterParse, ReadsTheUnitsTheTreeRoadCoversWhole) {
  struct WholeCase {
    const char* script;
    const char* kinds;
    // The first statement's name and its body's statements.
    const char* name;
    const char* body;
  };
  const std::vector<WholeCase> cases = {
      // The routine ends where its body does, with or without the "/" after it.
      {"CREATE OR REPLACE PROCEDURE p(v IN NUMBER) IS\n  n NUMBER := 0;\nBEGIN\n"
       "  IF v > 0 THEN INSERT INTO t SELECT v FROM s; END IF;\nEND p;\n/\nSELECT v FROM s2;\n",
       "create select", "p", "declare ifblock"},
      {"CREATE PROCEDURE p(v IN NUMBER) IS BEGIN n := v; END; SELECT v FROM s2;", "create select",
       "p", "propertyeq"},
      {"CREATE PROCEDURE a IS BEGIN NULL; END; CREATE FUNCTION b RETURN NUMBER IS BEGIN RETURN 1; "
       "END;",
       "create create", "a", ""},
      // Anonymous blocks are named by their place among the script's.
      {"BEGIN FOR r IN (SELECT a FROM s) LOOP NULL; END LOOP; END;\n/\n"
       "DECLARE v NUMBER; BEGIN SELECT a INTO v FROM s; END;\n/\n",
       "create create", "__anon_block_1", "forloop"},
      {"DECLARE v NUMBER; BEGIN SELECT a INTO v FROM s; END;", "create", "__anon_block_1",
       "declare select"},
      {"BEGIN NULL; END;", "", "", ""},
      {"CREATE PROCEDURE p IS BEGIN FOR r IN (SELECT a FROM s) LOOP INSERT INTO t VALUES (r.a); "
       "END LOOP; END;",
       "create", "p", "forloop"},
      // A routine holding what the tree road does not read yet is read statement by statement.
      {"CREATE PROCEDURE p IS BEGIN SELECT a BULK COLLECT INTO v FROM s; END;", "create select",
       "p", ""},
  };
  for (const WholeCase& c : cases) {
    NormalizedAST parsed = adapter().parse(c.script);
    EXPECT_EQ(kinds(parsed), c.kinds) << c.script;
    EXPECT_EQ(codes(parsed), "") << c.script;
    if (parsed.statements.empty() || *c.name == '\0') continue;
    const sqlkit::Expr& first = *parsed.statements.front();
    const sqlkit::Expr* name = first.this_();
    if (name != nullptr && name->this_() != nullptr) name = name->this_();
    EXPECT_EQ(name == nullptr ? "" : std::string(name->name()), c.name) << c.script;
    EXPECT_EQ(body_kinds(first), c.body) << c.script;
  }
  // The second anonymous block of a script is the second one's.
  NormalizedAST two = adapter().parse(
      "BEGIN INSERT INTO t SELECT a FROM s; END;\n/\nBEGIN INSERT INTO t SELECT b FROM s; END;");
  ASSERT_EQ(two.statements.size(), 2u);
  EXPECT_EQ(two.statements[1]->this_()->name(), "__anon_block_2");
}

TEST(OracleAdapterParse, KeepsTheRawTextAndPlacesParseErrors) {
  const std::string script = "PROMPT x\nSELECT a FROM t, s WHERE t.id = s.id(+);\nSELECT 'x;";
  NormalizedAST parsed = adapter().parse(script);
  EXPECT_EQ(parsed.raw_sql, script);
  EXPECT_EQ(parsed.dialect, "oracle");
  ASSERT_EQ(parsed.warnings.size(), 1u);
  EXPECT_EQ(parsed.warnings[0].code, "PARSE_ERROR");
  EXPECT_EQ(parsed.warnings[0].sql_fragment, "SELECT 'x;");
  EXPECT_TRUE(parsed.warnings[0].message.starts_with("Failed to parse: "));
  EXPECT_EQ(parsed.warnings[0].position, (std::array<int, 4>{3, 1, 3, 11}));
  // The outer-join marker never reaches the grammar.
  ASSERT_EQ(parsed.statements.size(), 1u);
  EXPECT_EQ(sqlkit::generate(parsed.statements[0], "oracle"),
            "SELECT a FROM t, s WHERE t.id = s.id");
}

TEST(OracleAdapterParse, LimitsWarningTexts) {
  const std::string long_type =
      "CREATE OR REPLACE TYPE t_" + std::string(300, 'x') + " IS TABLE OF NUMBER;";
  NormalizedAST parsed = adapter().parse(long_type);
  ASSERT_EQ(parsed.warnings.size(), 1u);
  EXPECT_EQ(parsed.warnings[0].code, "STMT_SKIPPED");
  EXPECT_EQ(text::length(parsed.warnings[0].message),
            std::string("Unsupported Oracle syntax: ").size() + 100);
  EXPECT_EQ(text::length(parsed.warnings[0].sql_fragment), 200u);
}

TEST(OracleAdapterParse, CollectsVariablesAndRoutines) {
  NormalizedAST parsed = adapter().parse(
      "TYPE t_ids IS TABLE OF NUMBER;\n"
      "CREATE OR REPLACE PROCEDURE load_p(p_id IN NUMBER, p_out OUT VARCHAR2) IS\n"
      "  v_total NUMBER := 0;\n  v_ids t_ids;\n  v_name VARCHAR2(30);\n"
      "BEGIN\n  SELECT SUM(a) INTO v_total FROM t WHERE id = p_id;\n"
      "  SELECT a BULK COLLECT INTO v_ids FROM t;\nEND load_p;\n/\n");
  ASSERT_TRUE(parsed.extra.oracle_variables.has_value());
  EXPECT_EQ(protocol::to_json(*parsed.extra.oracle_variables),
            Json({{"v_total", "PLSQL"}, {"v_ids", "PLSQL"}, {"v_name", "PLSQL"}}));
  ASSERT_TRUE(parsed.extra.subprograms.has_value());
  ASSERT_EQ(parsed.extra.subprograms->size(), 1u);
  const Json routine = protocol::to_json((*parsed.extra.subprograms)[0]);
  EXPECT_EQ(routine["name"], "load_p");
  EXPECT_EQ(routine["kind"], "PROCEDURE");
  EXPECT_EQ(routine["parameters"],
            Json::parse(R"([{"name":"p_id","direction":"IN","data_type":"NUMBER"},
                            {"name":"p_out","direction":"OUT","data_type":"VARCHAR2"}])"));

  NormalizedAST blank = adapter().parse("  \n");
  EXPECT_FALSE(blank.extra.oracle_variables.has_value());
  ASSERT_TRUE(blank.extra.subprograms.has_value());
  EXPECT_TRUE(blank.extra.subprograms->empty());
}

TEST(OracleAdapterParse, ReadsAMultiBatchScriptStatementByStatement) {
  const std::string script = R"(SET SERVEROUTPUT ON SIZE UNLIMITED
SET ECHO OFF
SPOOL load.log
PROMPT Creating the staging table
WHENEVER SQLERROR EXIT SQL.SQLCODE
CREATE TABLE stg_orders (id NUMBER, amount NUMBER(10,2), status VARCHAR2(10));
COLUMN amount FORMAT 999,999.99
INSERT INTO stg_orders (id, amount, status)
SELECT o.id, o.qty * p.price, 'NEW'
  FROM orders o, products p
 WHERE o.pid = p.id(+);
/
CREATE OR REPLACE PROCEDURE load_orders(p_status IN VARCHAR2) IS
  CURSOR c_orders IS SELECT id, amount FROM stg_orders WHERE status = p_status;
  v_total NUMBER := 0;
BEGIN
  FOR r IN c_orders LOOP
    INSERT INTO fact_orders (id, amount) VALUES (r.id, r.amount);
    v_total := v_total + r.amount;
  END LOOP;
  FOR s IN (SELECT id FROM stg_orders WHERE amount IS NULL) LOOP
    DELETE FROM fact_orders WHERE id = s.id;
  END LOOP;
  IF v_total > 0 THEN
    UPDATE load_log SET total = v_total WHERE status = p_status;
  END IF;
END load_orders;
/
SHOW ERRORS
DECLARE
  CURSOR c IS SELECT id FROM fact_orders;
  v_id NUMBER;
BEGIN
  OPEN c;
  LOOP
    FETCH c INTO v_id;
    EXIT WHEN c%NOTFOUND;
    UPDATE fact_orders SET amount = amount * 2 WHERE id = v_id;
  END LOOP;
  CLOSE c;
END;
/
CREATE OR REPLACE VIEW v_orders AS SELECT id, amount FROM fact_orders WHERE amount IS NOT NULL;
EXIT
)";
  NormalizedAST parsed = adapter().parse(script);
  // The routine and the anonymous block are read whole, the client's lines left out.
  EXPECT_EQ(kinds(parsed), "create insert create create create");
  EXPECT_EQ(codes(parsed), "");

  // Written with carriage-return line ends, the script reads the same.
  const NormalizedAST crlf = adapter().parse(text::replace(script, "\n", "\r\n"));
  EXPECT_EQ(kinds(crlf), kinds(parsed));
  EXPECT_EQ(codes(crlf), "");
}

// A PL/SQL style parser that describes one routine, or fails.
class FixedPlsqlStyle : public styles::StyleParser {
 public:
  explicit FixedPlsqlStyle(bool fails) : fails_(fails) {}
  std::string style_name() const override { return "plsql"; }
  styles::StyleParseResult parse(std::string_view, std::string_view) const override {
    if (fails_) throw std::runtime_error("style failure");
    styles::StyleParseResult result;
    result.working_sql = "SELECT b FROM elsewhere";
    result.extra_statements = {"DELETE FROM elsewhere"};
    result.subprograms = {{.name = "from_style"}};
    return result;
  }

 private:
  bool fails_;
};

TEST(OracleAdapterParse, TakesOnlySideDataFromTheStyleParser) {
  const std::string script = "CREATE OR REPLACE PROCEDURE p IS v NUMBER;\nSELECT a FROM t;";
  styles::StyleParserRegistry::register_(std::make_shared<FixedPlsqlStyle>(false));
  NormalizedAST described = adapter().parse(script);
  styles::StyleParserRegistry::register_(std::make_shared<FixedPlsqlStyle>(true));
  NormalizedAST failed = adapter().parse(script);
  styles::StyleParserRegistry::clear();

  EXPECT_EQ(kinds(described), "create alias select");
  EXPECT_EQ(*described.extra.subprograms,
            std::vector<protocol::SubprogramMeta>{{.name = "from_style"}});
  EXPECT_EQ(kinds(failed), "create alias select");
  ASSERT_EQ(failed.extra.subprograms->size(), 1u);
  EXPECT_EQ((*failed.extra.subprograms)[0].name, "p");
}

TEST(OracleAdapterParse, IsReachedByItsAliases) {
  for (const char* alias : {"oracle", "OracleDB"}) {
    EXPECT_EQ(get_default_registry()->parse("SELECT a FROM t", alias).dialect, "oracle") << alias;
  }
}

// Every rewrite of the preprocessing meets its own output again: a second pass changes nothing.
TEST(OracleAdapterPreprocess, IsIdempotentOnTheCorpus) {
  const char* shared = std::getenv("OSTREL_SHARED_DIR");
  if (shared == nullptr) GTEST_SKIP() << "OSTREL_SHARED_DIR is not set";
  std::ifstream in(std::string(shared) + "/corpus/sqlglot-30.9.0/oracle.jsonl");
  if (!in.good()) GTEST_SKIP() << "no corpus beside the clone";
  std::size_t texts = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    const std::string sql = nlohmann::json::parse(line).at("sql").get<std::string>();
    const std::string once = adapter().preprocess_sql(sql);
    EXPECT_EQ(adapter().preprocess_sql(once), once) << sql;
    ++texts;
  }
  EXPECT_GT(texts, 200u);
  for (const char* sql : {"PROMPT it's\nSELECT a(+) FROM t;\nREM x\n", "x((+)+)\nDESC t",
                          "UPDATE t\r\nSET time = 1;\r\nSET ECHO OFF\r\n"}) {
    const std::string once = adapter().preprocess_sql(sql);
    EXPECT_EQ(adapter().preprocess_sql(once), once) << sql;
  }
}

}  // namespace
}  // namespace ostrel::lineage::parser
