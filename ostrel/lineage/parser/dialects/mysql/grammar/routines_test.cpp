/*
 * Checks how the custommysql dialect reads triggers, procedures, functions, servers and events, by
 * parsing SQL and comparing the text dump of the resulting tree. Full dumps are compared where the
 * whole tree matters; a prefix or suffix is enough where a test is about the kind of node or the
 * body alone. Small string builders assemble the expected dumps, so field order and spacing in
 * them must match the dumper exactly. Three outcomes recur: a structured tree, a statement or body
 * held as its text, and a plain Command for input that does not read.
 */
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/mysql/grammar/mysql_test_util.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

using namespace test_support;  // NOLINT(google-build-using-namespace)

using RoutinesTest = MySQLGrammarTest;

// The dump of `SET NEW.a = 1`. NEW is read as the table qualifier of column a, so the assignment
// is an EQ on an ordinary qualified column.
const std::string kSetNewA =
    "Set(expressions=[SetItem(this=EQ(this=Column(this=Identifier(this=\"a\"), "
    "table=Identifier(this=\"NEW\")), expression=Literal(this=\"1\")))])";

// Builds the expected dump of a row trigger. The name and table_node arguments are already dumped
// nodes, not bare names. The body appears twice, as the Create's expression and inside
// TriggerExecute, and extra goes between the expression and the properties, where `, exists=true`
// has its place.
std::string trigger(const std::string& name, const std::string& table_node,
                    const std::string& timing, const std::string& event, const std::string& body,
                    const std::string& extra = "") {
  return "Create(this=" + name + ", kind=\"TRIGGER\", expression=" + body + extra +
         ", properties=Properties(expressions=[TriggerProperties(table=" + table_node +
         ", timing=\"" + timing + "\", events=[TriggerEvent(this=\"" + event +
         "\")], execute=TriggerExecute(this=" + body + "), for_each=\"ROW\")]))";
}

const std::string kTrg = "Identifier(this=\"trg\")";

// The definer and the FOLLOWS clause leave no trace: the three spellings of DEFINER expect the
// same tree as the trigger without one. IF NOT EXISTS does show, as exists=true.
TEST_F(RoutinesTest, TriggersWithAnInlineBody) {
  const std::string db1_t1 = "Table(this=Identifier(this=\"t1\"), db=Identifier(this=\"db1\"))";
  expect_dumps({
      {"CREATE TRIGGER trg BEFORE INSERT ON db1.t1 FOR EACH ROW SET NEW.a = 1",
       trigger(kTrg, db1_t1, "BEFORE", "INSERT", kSetNewA)},
      {"CREATE TRIGGER IF NOT EXISTS trg BEFORE INSERT ON db1.t1 FOR EACH ROW SET NEW.a = 1",
       trigger(kTrg, db1_t1, "BEFORE", "INSERT", kSetNewA, ", exists=true")},
      // The definer as mysqldump writes it, as one word and as CURRENT_USER().
      {"CREATE DEFINER=`root`@`localhost` TRIGGER trg BEFORE INSERT ON db1.t1 FOR EACH ROW SET "
       "NEW.a = 1",
       trigger(kTrg, db1_t1, "BEFORE", "INSERT", kSetNewA)},
      {"CREATE DEFINER = admin TRIGGER trg BEFORE INSERT ON db1.t1 FOR EACH ROW SET NEW.a = 1",
       trigger(kTrg, db1_t1, "BEFORE", "INSERT", kSetNewA)},
      {"CREATE DEFINER=CURRENT_USER() TRIGGER trg BEFORE INSERT ON db1.t1 FOR EACH ROW SET NEW.a "
       "= 1",
       trigger(kTrg, db1_t1, "BEFORE", "INSERT", kSetNewA)},
      // A qualified trigger name.
      {"CREATE TRIGGER db1.trg AFTER DELETE ON db1.t1 FOR EACH ROW FOLLOWS other SET NEW.a = 1",
       trigger("Table(this=Identifier(this=\"trg\"), db=Identifier(this=\"db1\"))", db1_t1, "AFTER",
               "DELETE", kSetNewA)},
      // A BEGIN ... END body is its tree; one that does not read whole is held as its text for
      // the stored-routine parser.
      {"CREATE TRIGGER trg BEFORE INSERT ON db1.t1 FOR EACH ROW BEGIN IF NEW.a IS NULL THEN SET "
       "NEW.a = 0; END IF; END",
       trigger(kTrg, db1_t1, "BEFORE", "INSERT",
               "Block(expressions=[IfBlock(this=Is(this=Column(this=Identifier(this=\"a\"), "
               "table=Identifier(this=\"NEW\")), expression=Null()), "
               "true=Block(expressions=[Block(expressions=[Set(expressions=[SetItem(this=EQ("
               "this=Column(this=Identifier(this=\"a\"), table=Identifier(this=\"NEW\")), "
               "expression=Literal(this=\"0\")))])])]))])")},
      {"CREATE TRIGGER trg BEFORE INSERT ON db1.t1 FOR EACH ROW BEGIN PREPARE s FROM @q; END",
       trigger(kTrg, db1_t1, "BEFORE", "INSERT", ddl("BEGIN PREPARE s FROM @q; END"))},
  });
  // The first statement lacks the timing and event, the second lacks ON and FOR EACH ROW. Neither
  // may yield a half-filled trigger, so both must come out as a Command.
  for (const char* sql : {"CREATE TRIGGER trg ON t FOR EACH ROW SET NEW.a = 1",
                          "CREATE TRIGGER trg BEFORE INSERT t SET NEW.a = 1"}) {
    EXPECT_TRUE(mysql_dump(sql, nullptr).starts_with("Command(this=\"CREATE\"")) << sql;
  }
}

// Covers the three directions, an untyped parameter and the forms a body can take. IN and no
// direction both dump without constraints, and `c` without a type has no kind. COMMENT, SQL
// SECURITY, NO SQL, the return type and the definer are read past and do not show.
TEST_F(RoutinesTest, ProceduresAndFunctionsWithParameterDirections) {
  const std::string int_type = "kind=DataType(this=\"INT\")";
  // The body forms differ in depth: `RETURN a + 1` is the bare Add, while `BEGIN RETURN 1; END` is
  // a Block holding a Return. In the labelled body neither the label nor LEAVE produces a node, so
  // the Block is empty.
  expect_dumps({
      {"CREATE PROCEDURE p(IN a INT, OUT b VARCHAR(10), INOUT c INT) BEGIN SELECT a; END",
       "Create(this=StoredProcedure(this=Var(this=\"p\"), expressions=[ColumnDef(this=Var(this="
       "\"a\"), " +
           int_type +
           "), ColumnDef(this=Var(this=\"b\"), kind=DataType(this=\"VARCHAR\", "
           "expressions=[DataTypeParam(this=Literal(this=\"10\"))]), "
           "constraints=[InOutColumnConstraint(output=true)]), ColumnDef(this=Var(this=\"c\"), " +
           int_type +
           ", constraints=[InOutColumnConstraint(input_=true, output=true)])]), "
           "kind=\"PROCEDURE\", expression=Block(expressions=[Select(expressions=[" +
           column("a") + "])]))"},
      // A qualified name, a definer and a one-statement body without BEGIN.
      {"CREATE DEFINER='u'@'%' PROCEDURE db.p(inout a INT, b INT, c) COMMENT 'x' SQL SECURITY "
       "INVOKER UPDATE t SET x = a",
       "Create(this=StoredProcedure(this=\"db.p\", expressions=[ColumnDef(this=Var(this=\"a\"), " +
           int_type +
           ", constraints=[InOutColumnConstraint(input_=true, output=true)]), "
           "ColumnDef(this=Var(this=\"b\"), " +
           int_type +
           "), ColumnDef(this=Var(this=\"c\"))]), kind=\"PROCEDURE\", expression=Update(this=" +
           table("t") + ", expressions=[EQ(this=" + column("x") + ", expression=" + column("a") +
           ")]))"},
      {"CREATE FUNCTION f(a INT) RETURNS INT NO SQL DETERMINISTIC RETURN a + 1",
       "Create(this=UserDefinedFunction(this=Var(this=\"f\"), expressions=[ColumnDef(this=Var("
       "this=\"a\"), " +
           int_type + ")]), kind=\"FUNCTION\", expression=Add(this=" + column("a") +
           ", expression=Literal(this=\"1\")))"},
      {"CREATE PROCEDURE p(IN a INT) body: BEGIN LEAVE body; END body",
       "Create(this=StoredProcedure(this=Var(this=\"p\"), expressions=[ColumnDef(this=Var(this="
       "\"a\"), " +
           int_type + ")]), kind=\"PROCEDURE\", expression=Block())"},
      {"CREATE FUNCTION f() RETURNS INT READS SQL DATA BEGIN RETURN 1; END",
       "Create(this=UserDefinedFunction(this=Var(this=\"f\")), kind=\"FUNCTION\", "
       "expression=Block(expressions=[Return(this=Literal(this=\"1\"))]))"},
  });
}

// A compound body is the procedure's tree, with parameter directions or without; one that does
// not read whole is its text for the routine scanner. A body of one statement is the procedure's
// own.
TEST_F(RoutinesTest, ProcedureBodiesWithoutDirections) {
  // The headers differ in parameters, comment and label, so the comparison is on the end of the
  // dump, which is the same for the three.
  for (const char* sql :
       {"CREATE PROCEDURE p() BEGIN SELECT 1; END", "CREATE PROCEDURE p(b INT) BEGIN SELECT 1; END",
        "CREATE PROCEDURE p() COMMENT 'x' lbl: BEGIN SELECT 1; END lbl"}) {
    const std::vector<std::string> dumps = parse_dumps(sql, "custommysql");
    // Guards the index below, and also shows that the semicolon after SELECT 1 did not split the
    // procedure into two statements.
    ASSERT_EQ(dumps.size(), 1u) << sql;
    EXPECT_TRUE(dumps[0].ends_with(
        "kind=\"PROCEDURE\", expression=Block(expressions=[Select(expressions=[Literal(this=\"1\")"
        "])]))"))
        << dumps[0];
  }
  // PREPARE and EXECUTE inside the block keep it from becoming a tree, so the text from BEGIN to
  // END is expected unchanged, inner semicolons included.
  const std::vector<std::string> prepared =
      parse_dumps("CREATE PROCEDURE p() BEGIN PREPARE s FROM @q; EXECUTE s; END", "custommysql");
  ASSERT_EQ(prepared.size(), 1u);
  // The added parenthesis closes the Create around the body.
  EXPECT_TRUE(prepared[0].ends_with(ddl("BEGIN PREPARE s FROM @q; EXECUTE s; END") + ")"))
      << prepared[0];
  // Bodies without BEGIN, one straight after the parameters and one after SQL SECURITY. The checks
  // cover the Create and its kind, not the tree of the body.
  for (const char* sql : {"CREATE PROCEDURE db.p(b INT) SELECT 1",
                          "CREATE PROCEDURE p() SQL SECURITY INVOKER INSERT INTO t (a) SELECT 1"}) {
    const std::vector<std::string> dumps = parse_dumps(sql, "custommysql");
    ASSERT_EQ(dumps.size(), 1u) << sql;
    EXPECT_TRUE(dumps[0].starts_with("Create(")) << dumps[0];
    EXPECT_NE(dumps[0].find("kind=\"PROCEDURE\""), std::string::npos) << dumps[0];
  }
}

// A server is held as text with its name alone, and one without a name shows the word `server` in
// its place. An event keeps its name and the statement after DO; the schedule is dropped. In ALTER
// EVENT a rename is the one change that yields an action, so COMMENT, DISABLE, ENABLE and a new
// schedule leave none.
TEST_F(RoutinesTest, ServersAndEvents) {
  const std::string e1 = table("e1");
  // The dump of `UPDATE t SET a = a + 1`, shared by the plain and the qualified event.
  const std::string update = "Update(this=" + table("t") + ", expressions=[EQ(this=" + column("a") +
                             ", expression=Add(this=" + column("a") +
                             ", expression=Literal(this=\"1\")))])";
  expect_dumps({
      {"CREATE SERVER s1 FOREIGN DATA WRAPPER mysql OPTIONS (DATABASE 'db1', PORT 3306)",
       ddl("CREATE SERVER s1")},
      {"CREATE SERVER", ddl("CREATE SERVER server")},
      {"CREATE EVENT e1 ON SCHEDULE EVERY 1 DAY DO UPDATE t SET a = a + 1",
       "Create(this=" + e1 + ", kind=\"EVENT\", expression=" + update + ")"},
      // Qualified names and IF NOT EXISTS, with the definer mysqldump writes.
      {"CREATE DEFINER=`root`@`localhost` EVENT IF NOT EXISTS db1.e1 ON SCHEDULE EVERY 1 DAY DO "
       "UPDATE t SET a = a + 1",
       "Create(this=Table(this=Identifier(this=\"e1\"), db=Identifier(this=\"db1\")), "
       "kind=\"EVENT\", expression=" +
           update + ")"},
      {"CREATE EVENT e1 ON SCHEDULE EVERY 1 DAY DO CALL p(1)",
       "Create(this=" + e1 + ", kind=\"EVENT\", expression=Call(this=" + table("p") +
           ", expressions=[Literal(this=\"1\")]))"},
      {"ALTER EVENT db1.e1 RENAME TO db1.e2",
       "Alter(this=Table(this=Identifier(this=\"e1\"), db=Identifier(this=\"db1\")), "
       "kind=\"EVENT\", actions=[AlterRename(this=Table(this=Identifier(this=\"e2\"), "
       "db=Identifier(this=\"db1\")))])"},
      {"ALTER EVENT e1 COMMENT 'c' RENAME TO e2 DISABLE",
       "Alter(this=" + e1 + ", kind=\"EVENT\", actions=[AlterRename(this=" + table("e2") + ")])"},
      {"ALTER EVENT e1 ON SCHEDULE EVERY 2 DAY ENABLE", "Alter(this=" + e1 + ", kind=\"EVENT\")"},
  });
  EXPECT_TRUE(mysql_dump("ALTER EVENT", nullptr).starts_with("Command(")) << "no event name";
}

// The event body's own END IF and END LOOP do not close it, and the statements after the event
// are parsed on their own.
TEST_F(RoutinesTest, CompoundEventBodiesEndAtTheirOwnEnd) {
  // The body also holds END CASE and the string 'end', neither of which may be taken for the
  // closing END.
  std::vector<std::string> diagnostics;
  std::vector<std::string> dumps = parse_dumps(
      "CREATE EVENT e1 ON SCHEDULE EVERY 1 DAY DO BEGIN IF x THEN SELECT 1; END IF; lbl: LOOP "
      "LEAVE lbl; END LOOP; CASE WHEN y THEN SELECT 'end'; END CASE; END; SELECT 3",
      "custommysql", &diagnostics);
  // Two dumps are expected. Ending the body too early would turn its remainder into further
  // statements, and ending it too late would swallow SELECT 3. The event itself has no expression,
  // since this compound body is not kept in its tree.
  EXPECT_EQ(dumps, (std::vector<std::string>{"Create(this=" + table("e1") + ", kind=\"EVENT\")",
                                             "Select(expressions=[Literal(this=\"3\")])"}));
  // The dumps alone would not show a problem that was reported and then recovered from.
  EXPECT_TRUE(diagnostics.empty());
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects
