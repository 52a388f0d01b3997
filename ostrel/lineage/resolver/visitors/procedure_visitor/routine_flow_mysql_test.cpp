#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ostrel/lineage/resolver/visitors/procedure_visitor/routine_flow_table_test.hpp"

// Column flow through MySQL procedures, functions and triggers.
namespace ostrel::lineage::resolver::testing::routine_flow {
namespace {

// Local names are case-insensitive and may be backquoted; a session variable (@v) may not.
std::string spell(const std::string& name, Spelling spelling, bool at_declaration) {
  if (name.starts_with("@")) return name;
  const std::string mixed = capitalized(name);
  switch (spelling) {
    case Spelling::kPlain:
      return name;
    case Spelling::kMixedCase:
      return at_declaration ? mixed : upper(name);
    case Spelling::kQuoted:
      return "`" + mixed + "`";
    case Spelling::kQuotedAtDeclaration:
      return at_declaration ? "`" + name + "`" : name;
  }
  return name;
}

std::string wrap(const std::string& statements, Context context) {
  switch (context) {
    case Context::kTop:
      return statements;
    case Context::kIf:
      return "IF 1 = 1 THEN\n" + statements + "END IF;\n";
    case Context::kLoop:
      return "body_loop: LOOP\n" + statements + "LEAVE body_loop;\nEND LOOP body_loop;\n";
    case Context::kHandler:
      return "DECLARE CONTINUE HANDLER FOR SQLEXCEPTION\nBEGIN\n" + statements + "END;\n";
  }
  return statements;
}

void replace_all(std::string& text, const std::string& field, const std::string& by) {
  for (std::size_t at = 0; (at = text.find(field, at)) != std::string::npos; at += by.size()) {
    text.replace(at, field.size(), by);
  }
}

// A routine begins with {delim} and ends with {end}: without the semicolons variant it is
// written between DELIMITER commands, as client scripts write routines.
std::string finish(const std::string& script, const Variant& variant) {
  std::string out = script;
  replace_all(out, "{delim}", variant.semicolons ? "" : "DELIMITER //\n");
  replace_all(out, "{end}", variant.semicolons ? ";" : " //\nDELIMITER ;");
  return out;
}

const Language kMysql{
    .name = "MySQL", .dialect = "mysql", .spell = spell, .wrap = wrap, .finish = finish};

// A procedure of no parameters whose body declares `declarations` and runs `statements`.
std::string procedure(const std::string& declarations, const std::string& statements) {
  return "{delim}CREATE PROCEDURE {r:p}()\nBEGIN\n" + declarations + "<<" + statements +
         ">>END{end}\n";
}

// SELECT ... INTO `count` variables, the INTO after the select list or at the end, then an
// INSERT of them.
Form select_into(int count, bool into_last = false) {
  static const char* sources[] = {"a", "b", "c", "d", "e"};
  static const char* targets[] = {"x", "y", "z", "u", "t"};
  std::string declarations, items, into, columns;
  Form form{.name = "select_into_" + std::to_string(count) + (into_last ? "_last" : "")};
  for (int i = 0; i < count; ++i) {
    const std::string var = "v" + std::to_string(i + 1);
    const std::string comma = i == 0 ? "" : ", ";
    declarations += "DECLARE {d:" + var + "} INT;\n";
    items += comma + sources[i];
    into += comma + "{u:" + var + "}";
    columns += comma + targets[i];
    form.present.push_back(std::string("src.") + sources[i] + " -> dst." + targets[i]);
  }
  if (count > 1) form.absent = {"src.a -> dst.y", "src.b -> dst.x"};
  const std::string select =
      into_last ? "SELECT " + items + " FROM {t:src} WHERE id = 1 INTO " + into + ";\n"
                : "SELECT " + items + " INTO " + into + " FROM {t:src} WHERE id = 1;\n";
  form.sql = procedure(declarations,
                       select + "INSERT INTO {t:dst} (" + columns + ") VALUES (" + into + ");\n");
  return form;
}

// OUT and INOUT parameters: getv fills r from src.a, the caller inserts what it got.
Form out_parameter(const std::string& name, const std::string& direction,
                   const std::string& target) {
  return {.name = name,
          .sql = "{delim}CREATE PROCEDURE {r:getv}(" + direction +
                 " {d:r} INT)\nBEGIN\nSELECT a INTO {u:r} FROM {t:src} WHERE id = 1;\nEND{end}\n" +
                 procedure("DECLARE {d:v1} INT;\n", "CALL {r:getv}(" + target +
                                                        ");\n"
                                                        "INSERT INTO {t:dst} (x) VALUES (" +
                                                        target + ");\n"),
          .present = {"src.a -> dst.x"}};
}

// A function of a column in INSERT ... SELECT: the column reaches the target through RETURN.
Form function_in_insert(const std::string& name, const std::string& declarations,
                        const std::string& statements) {
  return {.name = name,
          .sql = "{delim}CREATE FUNCTION {r:f}({d:p} INT) RETURNS INT DETERMINISTIC\nBEGIN\n" +
                 declarations + "<<" + statements +
                 ">>END{end}\nINSERT INTO {t:dst} (x) SELECT {q:f}(a) FROM {t:src};\n",
          .present = {"src.a -> dst.x"}};
}

// A row trigger on src whose body declares `declarations` and runs `statements`.
std::string trigger(const std::string& timing, const std::string& declarations,
                    const std::string& statements) {
  return "{delim}CREATE TRIGGER {r:trg} " + timing + " INSERT ON {t:src} FOR EACH ROW\nBEGIN\n" +
         declarations + "<<" + statements + ">>END{end}\n";
}

std::vector<Form> forms() {
  return {
      select_into(1),
      select_into(2),
      select_into(3),
      select_into(5),
      select_into(1, true),
      select_into(2, true),
      {.name = "scalar_subquery",
       .sql = procedure("DECLARE {d:v1} INT;\n",
                        "SET {u:v1} = (SELECT a FROM {t:src} WHERE w = 1);\n"
                        "INSERT INTO {t:dst} (x) VALUES ({u:v1});\n"),
       .present = {"src.a -> dst.x"},
       .absent = {"src.w -> dst.x"}},
      // A session variable is the session's, a local the routine's: the two of one name differ.
      {.name = "session_and_local_variable",
       .sql = procedure("DECLARE {d:v1} INT;\n",
                        "SET @{prefix}v1 = (SELECT s.b FROM {t:src} s WHERE s.id = 2);\n"
                        "SELECT a INTO {u:v1} FROM {t:src} WHERE id = 1;\n"
                        "INSERT INTO {t:dst} (x, y) VALUES ({u:v1}, @{prefix}v1);\n"),
       .present = {"src.a -> dst.x", "src.b -> dst.y"},
       .absent = {"src.a -> dst.y", "src.b -> dst.x"}},
      // A double quote inside a single-quoted literal opens no quoted name.
      {.name = "double_quote_in_a_literal",
       .sql = procedure("DECLARE {d:v1} INT;\nDECLARE {d:msg} VARCHAR(40) DEFAULT 'say \"hi';\n",
                        "SET {u:v1} = (SELECT a FROM {t:src} WHERE id = 1);\n"
                        "INSERT INTO {t:dst} (x) VALUES ({u:v1});\n"),
       .present = {"src.a -> dst.x"}},
      {.name = "cursor_fetch",
       .sql = procedure("DECLARE {d:v1} INT;\nDECLARE {d:c1} CURSOR FOR SELECT a FROM {t:src};\n",
                        "OPEN {u:c1};\nFETCH {u:c1} INTO {u:v1};\nCLOSE {u:c1};\n"
                        "INSERT INTO {t:dst} (x) VALUES ({u:v1});\n"),
       .present = {"src.a -> dst.x"}},
      {.name = "cursor_loop_insert",
       .sql = procedure("DECLARE {d:done} INT DEFAULT 0;\nDECLARE {d:v1} INT;\n"
                        "DECLARE {d:v2} INT;\n"
                        "DECLARE {d:c1} CURSOR FOR SELECT a, b FROM {t:src};\n"
                        "DECLARE CONTINUE HANDLER FOR NOT FOUND SET {u:done} = 1;\n",
                        "OPEN {u:c1};\nread_loop: LOOP\n  FETCH {u:c1} INTO {u:v1}, {u:v2};\n"
                        "  IF {u:done} THEN\n    LEAVE read_loop;\n  END IF;\n"
                        "  INSERT INTO {t:dst} (x, y) VALUES ({u:v1}, {u:v2});\nEND LOOP;\n"
                        "CLOSE {u:c1};\n"),
       .present = {"src.a -> dst.x", "src.b -> dst.y"},
       .absent = {"src.a -> dst.y"}},
      // WHILE and REPEAT with ITERATE, LEAVE and SIGNAL inside.
      {.name = "while_and_repeat",
       .sql = procedure("DECLARE {d:i} INT DEFAULT 0;\nDECLARE {d:v1} INT;\n",
                        "counting: WHILE {u:i} < 2 DO\n  SET {u:i} = {u:i} + 1;\n"
                        "  IF {u:i} = 1 THEN\n    ITERATE counting;\n  END IF;\n"
                        "  SELECT a INTO {u:v1} FROM {t:src} WHERE id = {u:i};\nEND WHILE;\n"
                        "REPEAT\n  INSERT INTO {t:dst} (x) VALUES ({u:v1});\n"
                        "  SET {u:i} = {u:i} - 1;\nUNTIL {u:i} <= 0 END REPEAT;\n"
                        "IF {u:v1} IS NULL THEN\n"
                        "  SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'none';\nEND IF;\n"),
       .present = {"src.a -> dst.x"}},
      // A procedural CASE whose branches are blocks of their own.
      {.name = "case_with_blocks",
       .sql = procedure("DECLARE {d:v1} INT;\n",
                        "SELECT a INTO {u:v1} FROM {t:src} WHERE id = 1;\n"
                        "CASE {u:v1}\n  WHEN 1 THEN BEGIN\n"
                        "    UPDATE {t:dst} SET x = {u:v1} WHERE id = 1;\n  END;\n"
                        "  ELSE BEGIN\n    UPDATE {t:dst} SET y = {u:v1} WHERE id = 2;\n  END;\n"
                        "END CASE;\n"),
       .present = {"src.a -> dst.x", "src.a -> dst.y"}},
      // An empty handler does not end the statements after it.
      {.name = "empty_handler",
       .sql = procedure("DECLARE {d:v1} INT;\n"
                        "DECLARE CONTINUE HANDLER FOR SQLWARNING BEGIN END;\n",
                        "SELECT a INTO {u:v1} FROM {t:src} WHERE id = 1;\n"
                        "INSERT INTO {t:dst} (x) VALUES ({u:v1});\n"),
       .present = {"src.a -> dst.x"}},
      // A local named like a column of the statement's table is the local, as MySQL reads it.
      {.name = "local_named_like_a_column",
       .sql = "CREATE TABLE {t:mid} (w INT, m INT);\n" +
              procedure("DECLARE {d:v1} INT;\nDECLARE {d:w} INT;\n",
                        "SELECT a INTO {u:w} FROM {t:src} WHERE id = 1;\n"
                        "SELECT {u:w} INTO {u:v1} FROM {t:mid} WHERE m = 1;\n"
                        "INSERT INTO {t:dst} (x) VALUES ({u:v1});\n"),
       .present = {"src.a -> dst.x"},
       .absent = {"mid.w -> dst.x"}},
      // ... also where UPDATE sets a column from it.
      {.name = "local_in_update_set",
       .sql = "CREATE TABLE {t:dst} (id INT, x INT, s INT);\n" +
              procedure("DECLARE {d:s} INT;\n",
                        "SELECT a INTO {u:s} FROM {t:src} WHERE id = 1;\n"
                        "UPDATE {t:dst} SET x = {u:s} WHERE id = 1;\n"),
       .present = {"src.a -> dst.x"},
       .absent = {"dst.s -> dst.x"}},
      // What a result query inside IF gives does not reach a later query's output.
      {.name = "result_select_then_join",
       .sql = "CREATE TABLE {t:oth} (k INT, m INT);\n" +
              procedure("",
                        "IF 1 = 1 THEN\n  SELECT a FROM {t:src};\nEND IF;\n"
                        "INSERT INTO {t:dst} (k, m) SELECT c.* FROM {t:src} t JOIN {t:oth} c "
                        "ON t.a = c.k;\n"),
       .present = {"oth.k -> dst.k", "oth.m -> dst.m"},
       .absent = {"src.a -> dst.k", "src.a -> dst.m"}},
      out_parameter("out_parameter_call", "OUT", "{u:v1}"),
      out_parameter("inout_parameter_call", "INOUT", "{u:v1}"),
      out_parameter("out_parameter_session_variable", "OUT", "@{prefix}v1"),
      function_in_insert("function_in_insert", "", "RETURN {u:p} * 2;\n"),
      function_in_insert("function_in_insert_with_variable", "DECLARE {d:v1} INT;\n",
                         "SET {u:v1} = {u:p} * 2;\nRETURN {u:v1};\n"),
      {.name = "trigger_new_direct",
       .sql = trigger("AFTER", "", "INSERT INTO {t:audit} (x) VALUES (NEW.a);\n"),
       .present = {"src.a -> audit.x"}},
      {.name = "trigger_new_through_variable",
       .sql = trigger("AFTER", "DECLARE {d:v1} INT;\n",
                      "SET {u:v1} = NEW.a * 2;\nINSERT INTO {t:audit} (x) VALUES ({u:v1});\n"),
       .present = {"src.a -> audit.x"}},
      // SET NEW.col writes the column of the row being written.
      {.name = "trigger_set_new",
       .sql = trigger("BEFORE", "", "SET NEW.x = NEW.a + 1;\n"),
       .present = {"src.a -> src.x"}},
      {.name = "trigger_one_statement",
       .sql = "CREATE TRIGGER {r:trg} AFTER INSERT ON {t:src} FOR EACH ROW "
              "INSERT INTO {t:audit} (x) VALUES (NEW.a);\n",
       .present = {"src.a -> audit.x"}},
      // INSERT without a column list fills the table's columns by position; what a later query
      // reads of the table names columns, not positions.
      {.name = "positional_insert_then_read",
       .sql = procedure("DECLARE {d:v1} INT;\n",
                        "INSERT INTO {t:mid} SELECT s.a, s.b, s.c FROM {t:src} s;\n"
                        "SELECT c INTO {u:v1} FROM {t:mid} LIMIT 1;\n") +
              "SELECT c FROM {t:mid};\n",
       .present = {"src.a -> mid.a", "src.b -> mid.b", "src.c -> mid.c"},
       .absent = {"src.a -> mid.c", "src.c -> mid.a"}},
  };
}

// Rows that do not hold yet.
const std::vector<std::string> kKnownFailures = {};

TEST(RoutineFlowTable, Mysql) { run_table(kMysql, forms(), kKnownFailures); }

}  // namespace
}  // namespace ostrel::lineage::resolver::testing::routine_flow
