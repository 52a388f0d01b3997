/*
 * Checks how the dialect chooses a reader from a statement's leading word, by comparing dumps of
 * the parsed trees with expected strings. The cases cover statements held as text, statements
 * passed on to sqlkit, the cutting of scripts into statements, and what shows up in diagnostics.
 * Two further tests look at the tokenizer's phrase keywords and at parsing from several threads.
 * In the expected values, ddl(...) stands for a statement held as text.
 */
#include <string>
#include <thread>
#include <vector>

#include "ostrel/lineage/parser/dialects/mysql/grammar/mysql_test_util.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

using namespace test_support;  // NOLINT(google-build-using-namespace)

using DispatchTest = MySQLGrammarTest;

// The text comes from the source between the first and last token, so the spacing and lower case
// of "lock   TABLES" survive although its token reads LOCK TABLES. EXIT and QUIT are the
// exception: both give the fixed text EXIT. In CREATE OR REPLACE SPATIAL the deciding word is the
// fourth token, three past CREATE.
TEST_F(DispatchTest, StatementsWithoutLineageAreHeldAsWritten) {
  expect_dumps({
      {"lock   TABLES t1 read", ddl("lock   TABLES t1 read")},
      {"UNLOCK TABLES", ddl("UNLOCK TABLES")},
      {"`lock` TABLES t1 READ", ddl("`lock` TABLES t1 READ")},
      {"FLUSH PRIVILEGES", ddl("FLUSH PRIVILEGES")},
      {"XA START 'x'", ddl("XA START 'x'")},
      {"CACHE INDEX t1 IN hot", ddl("CACHE INDEX t1 IN hot")},
      {"HANDLER t OPEN", ddl("HANDLER t OPEN")},
      {"START TRANSACTION", ddl("START TRANSACTION")},
      {"SET TRANSACTION ISOLATION LEVEL READ COMMITTED",
       ddl("SET TRANSACTION ISOLATION LEVEL READ COMMITTED")},
      {"SET DEFAULT ROLE r1 TO u1", ddl("SET DEFAULT ROLE r1 TO u1")},
      {"TRUNCATE TABLE t", ddl("TRUNCATE TABLE t")},
      {"ANALYZE TABLE t", ddl("ANALYZE TABLE t")},
      {"GRANT SELECT ON db1.* TO u1", ddl("GRANT SELECT ON db1.* TO u1")},
      {"CREATE TABLESPACE ts1 ADD DATAFILE 'f.ibd'",
       ddl("CREATE TABLESPACE ts1 ADD DATAFILE 'f.ibd'")},
      {"CREATE OR REPLACE SPATIAL REFERENCE SYSTEM 4120 NAME 'x' DEFINITION 'y'",
       ddl("CREATE OR REPLACE SPATIAL REFERENCE SYSTEM 4120 NAME 'x' DEFINITION 'y'")},
      {"ALTER SERVER s OPTIONS (DATABASE 'db2')", ddl("ALTER SERVER s OPTIONS (DATABASE 'db2')")},
      {"ALTER USER u1 ACCOUNT LOCK", ddl("ALTER USER u1 ACCOUNT LOCK")},
      {"SHOW CREATE TABLE t", ddl("SHOW CREATE TABLE t")},
      {"SHOW COUNT(*) WARNINGS", ddl("SHOW COUNT(*) WARNINGS")},
      {"SHOW SPATIAL REFERENCE SYSTEMS", ddl("SHOW SPATIAL REFERENCE SYSTEMS")},
      {"DROP USER u1", ddl("DROP USER u1")},
      {"DROP LOGFILE GROUP lg ENGINE = NDB", ddl("DROP LOGFILE GROUP lg ENGINE = NDB")},
      {"EXIT", ddl("EXIT")},
      {"quit", ddl("EXIT")},
  });
}

// SET, SHOW and DROP are held as text only for certain second words; these cases have others.
// REFERENCE and SYSTEM are optional after DROP SPATIAL, so the short and long forms give one tree.
// DELIMITER leaves an empty Semicolon node, with or without a delimiter after it.
TEST_F(DispatchTest, OtherStatementsReachTheLibrary) {
  expect_dumps({
      {"SET @a = 1",
       "Set(expressions=[SetItem(this=EQ(this=Parameter(this=Var(this=\"a\")), "
       "expression=Literal(this=\"1\")))])"},
      {"SET NAMES utf8mb4",
       "Set(expressions=[SetItem(this=Var(this=\"utf8mb4\"), kind=\"NAMES\")])"},
      {"SHOW TABLES", "Show(this=\"TABLES\")"},
      {"DROP TABLE IF EXISTS t1", "Drop(this=" + table("t1") + ", kind=\"TABLE\", exists=true)"},
      {"DROP CHECK chk1", "Drop(this=Var(this=\"chk1\"), kind=\"CHECK\")"},
      {"DROP SPATIAL 4326", "Drop(this=Literal(this=\"4326\"), kind=\"SPATIAL REFERENCE SYSTEM\")"},
      {"DROP SPATIAL REFERENCE SYSTEM 4326",
       "Drop(this=Literal(this=\"4326\"), kind=\"SPATIAL REFERENCE SYSTEM\")"},
      {"DELIMITER //", "Semicolon()"},
      {"DELIMITER", "Semicolon()"},
  });
}

// CREATE OR REPLACE of a view, routine or trigger is that object's CREATE, so that its lineage
// is not lost to a text statement.
TEST_F(DispatchTest, CreateOrReplaceOfViewsRoutinesAndTriggersIsParsed) {
  // Left without its closing parenthesis, so that the same string serves the plain CREATE and the
  // one that adds replace=true.
  const std::string view =
      "Create(this=" + table("v") +
      ", kind=\"VIEW\", expression=Select(expressions=[Alias(this=Literal(this=\"1\"), "
      "alias=Identifier(this=\"a\"))])";
  expect_dumps({
      {"CREATE VIEW v AS SELECT 1 AS a", view + ")"},
      {"CREATE OR REPLACE VIEW v AS SELECT 1 AS a", view + ", replace=true)"},
  });
  // Only the node type and the replace flag are checked here, not the whole tree: a fallback to
  // text would fail on the first check.
  for (const char* sql : {"CREATE OR REPLACE PROCEDURE p(INOUT x INT) SET x = x + 1",
                          "CREATE OR REPLACE FUNCTION f(a INT) RETURNS INT RETURN a",
                          "CREATE OR REPLACE TRIGGER trg BEFORE INSERT ON t FOR EACH ROW SET "
                          "NEW.a = 1"}) {
    std::string dump = mysql_dump(sql, nullptr);
    EXPECT_TRUE(dump.starts_with("Create(")) << sql << ": " << dump;
    EXPECT_NE(dump.find("replace=true"), std::string::npos) << dump;
  }
}

// Account and replication statements carry passwords: they are kept in the node only, never in
// a diagnostic of the parse.
TEST_F(DispatchTest, SecretsStayInTheirNodes) {
  // The dump must equal the input, password included, while the diagnostics stay empty. The GRANT
  // case also has to pass the check for a grantee, which its TO satisfies.
  for (const char* sql :
       {"CREATE USER 'u'@'h' IDENTIFIED BY 'hunter2'",
        "CREATE OR REPLACE USER u1 IDENTIFIED BY 'hunter2'",
        "ALTER USER u1 IDENTIFIED BY 'hunter2'", "SET PASSWORD FOR 'u'@'h' = 'hunter2'",
        "SET PASSWORD = 'hunter2'", "GRANT SELECT ON db1.* TO u1 IDENTIFIED BY 'hunter2'",
        "CHANGE MASTER TO MASTER_HOST='h', MASTER_PASSWORD='hunter2'",
        "START SLAVE USER='r' PASSWORD='hunter2'"}) {
    std::vector<std::string> diagnostics;
    EXPECT_EQ(mysql_dump(sql, &diagnostics), ddl(sql));
    EXPECT_TRUE(diagnostics.empty()) << sql;
  }
  std::vector<std::string> diagnostics;
  // CREATE SERVER has its own reader, and its text ends after the server's name, so the options do
  // not appear even in the node.
  EXPECT_EQ(mysql_dump("CREATE SERVER s1 FOREIGN DATA WRAPPER mysql OPTIONS (USER 'r', PASSWORD "
                       "'hunter2')",
                       &diagnostics),
            ddl("CREATE SERVER s1"));
  EXPECT_TRUE(diagnostics.empty());
}

// An empty statement between or before semicolons counts as "null", while a semicolon at the very
// end adds nothing: "SELECT 1;;SELECT 2" gives three entries and "SELECT 1;" gives one. EXIT and
// QUIT end without a semicolon, so a statement on the next line is still parsed.
TEST_F(DispatchTest, ScriptsAreCutAtSemicolons) {
  const std::string one = "Select(expressions=[Literal(this=\"1\")])";
  const std::string two = "Select(expressions=[Literal(this=\"2\")])";
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"SELECT 1; SELECT 2", {one, two}},
      {"SELECT 1;", {one}},
      {"SELECT 1;;SELECT 2", {one, "null", two}},
      {";SELECT 1", {"null", one}},
      {"", {"null"}},
      // The comment after the semicolon is a statement of its own.
      {"SELECT 1; -- note", {one, "Semicolon()"}},
      {"EXIT\nSELECT 1;", {ddl("EXIT"), one}},
      {"quit\nSELECT 1", {ddl("EXIT"), one}},
      {"EXIT;", {ddl("EXIT")}},
      // Client commands with words of their own are whole statements.
      {"FLUSH PRIVILEGES; RESET MASTER; STOP SLAVE",
       {ddl("FLUSH PRIVILEGES"), ddl("RESET MASTER"), ddl("STOP SLAVE")}},
      {"KILL 42; LOCK TABLES t1 READ",
       {"Kill(this=Literal(this=\"42\"))", ddl("LOCK TABLES t1 READ")}},
  };
  // Whole vectors are compared, so the number and order of statements count as well as their
  // trees.
  for (const auto& [sql, expected] : cases)
    EXPECT_EQ(parse_dumps(sql, "custommysql"), expected) << sql;
}

// One statement may follow a client command without a semicolon, but not two: EXIT and QUIT are
// returned, and SELECT 1 is left over and reported.
TEST_F(DispatchTest, AStatementAfterAClientCommandOnTheSameChunkIsReported) {
  std::vector<std::string> diagnostics;
  std::vector<std::string> dumps = parse_dumps("EXIT\nQUIT\nSELECT 1", "custommysql", &diagnostics);
  EXPECT_EQ(dumps, (std::vector<std::string>{ddl("EXIT"), ddl("EXIT")}));
  // A fatal assertion, because front() on an empty vector would be undefined behaviour.
  ASSERT_FALSE(diagnostics.empty());
  EXPECT_NE(diagnostics.front().find("Unexpected token"), std::string::npos);
}

// An INTO left after a complete query is read by library_statement and set on the query node.
TEST_F(DispatchTest, QueriesTakeATrailingInto) {
  expect_dumps({
      {"SELECT a FROM t INTO @v",
       "Select(expressions=[" + column("a") +
           "], into=Into(this=Table(this=Parameter(this=Var(this=\"v\")))), from_=From(this=" +
           table("t") + "))"},
  });
}

TEST_F(DispatchTest, TheTokenizerKeepsPhrasesAfterTypelessKeywordsAsTokens) {
  const sqlkit::Tokenizer& custom = CustomMySQL::class_tokenizer();
  std::vector<sqlkit::Token> lock = custom.tokenize("lock   TABLES t1 read");
  // Three tokens: LOCK TABLES, t1 and read. The phrase is matched across several spaces and in
  // lower case, and its text is normalized.
  ASSERT_EQ(lock.size(), 3u);
  EXPECT_EQ(lock[0].token_type, sqlkit::TokenType::NONE);
  EXPECT_EQ(lock[0].text, "LOCK TABLES");
  std::vector<sqlkit::Token> execute = custom.tokenize("EXECUTE s1 USING @a");
  // EXECUTE, s1 and USING are three of the five, and @a makes two.
  ASSERT_EQ(execute.size(), 5u);
  EXPECT_EQ(execute[0].token_type, sqlkit::TokenType::NONE);
  EXPECT_EQ(custom.tokenize("DEALLOCATE PREPARE s1").size(), 2u);
  // Only the plural phrase is a keyword of type NONE; with TABLE, LOCK keeps its own type.
  EXPECT_EQ(custom.tokenize("LOCK TABLE t1 READ")[0].token_type, sqlkit::TokenType::LOCK);

  // sqlkit's own MySQL is unchanged.
  std::vector<sqlkit::Token> library =
      sqlkit::Tokenizer::for_dialect("mysql").tokenize("LOCK TABLES t1 READ");
  // In the library's dialect the command takes everything after it as one token, hence two and not
  // three.
  ASSERT_EQ(library.size(), 2u);
  EXPECT_EQ(library[0].token_type, sqlkit::TokenType::COMMAND);
}

TEST_F(DispatchTest, RegisteredOnceAndUsableFromManyThreads) {
  // Each statement goes through a part this dialect adds: INSERT ... SET, the CALL reader and an
  // ALTER option.
  const std::string sql = "INSERT INTO t SET a = 1; CALL p(@x); ALTER TABLE t ENGINE=InnoDB";
  // Parsed once on the main thread first, which gives every thread the same result to compare
  // with.
  const std::vector<std::string> expected = parse_dumps(sql, "custommysql");
  std::vector<std::thread> threads;
  // Each thread writes only its own element, so no lock is needed; the elements are read after the
  // joins.
  std::vector<int> matches(8, 0);
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&, i] {
      // Registering again from every thread must have no effect.
      register_mysql_dialect();
      // The comparison binds tighter than +=, so each equal result adds 1 and a thread without a
      // mismatch ends at 50.
      for (int n = 0; n < 50; ++n) matches[i] += parse_dumps(sql, "custommysql") == expected;
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int count : matches) EXPECT_EQ(count, 50);
  EXPECT_EQ(sqlkit::Dialect::get_or_raise("custommysql").name(), "custommysql");
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects
