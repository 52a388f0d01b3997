#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ostrel/lineage/resolver/visitors/procedure_visitor/routine_flow_table_test.hpp"

// Column flow through PL/pgSQL and LANGUAGE sql routines, DO blocks and trigger functions.
namespace ostrel::lineage::resolver::testing::routine_flow {
namespace {

// Unquoted names fold to lower case; a quoted name is exact, so it is written the same at every
// use, or quoted in lower case at its declaration alone.
std::string spell(const std::string& name, Spelling spelling, bool at_declaration) {
  const std::string mixed = capitalized(name);
  switch (spelling) {
    case Spelling::kPlain:
      return name;
    case Spelling::kMixedCase:
      return at_declaration ? mixed : upper(name);
    case Spelling::kQuoted:
      return "\"" + mixed + "\"";
    case Spelling::kQuotedAtDeclaration:
      return at_declaration ? "\"" + name + "\"" : name;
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
      return "FOR i IN 1..2 LOOP\n" + statements + "END LOOP;\n";
    case Context::kHandler:
      return "BEGIN\n  PERFORM 1;\nEXCEPTION WHEN others THEN\n" + statements + "END;\n";
  }
  return statements;
}

const Language kPlpgsql{.name = "PL/pgSQL", .dialect = "postgres", .spell = spell, .wrap = wrap};

// A function of no arguments whose body declares `declarations` and runs `statements`.
std::string function(const std::string& declarations, const std::string& statements) {
  return "CREATE FUNCTION {r:p}() RETURNS void LANGUAGE plpgsql AS $$\n" +
         (declarations.empty() ? "" : "DECLARE\n" + declarations) + "BEGIN\n<<" + statements +
         ">>END{;}\n$$;\n";
}

// SELECT ... INTO `count` variables, then an INSERT of them.
Form select_into(int count) {
  static const char* sources[] = {"a", "b", "c", "d", "e"};
  static const char* targets[] = {"x", "y", "z", "u", "t"};
  std::string declarations, items, into, columns;
  Form form{.name = "select_into_" + std::to_string(count)};
  for (int i = 0; i < count; ++i) {
    const std::string var = "v" + std::to_string(i + 1);
    const std::string comma = i == 0 ? "" : ", ";
    declarations += "  {d:" + var + "} int;\n";
    items += comma + sources[i];
    into += comma + "{u:" + var + "}";
    columns += comma + targets[i];
    form.present.push_back(std::string("src.") + sources[i] + " -> dst." + targets[i]);
  }
  if (count > 1) form.absent = {"src.a -> dst.y", "src.b -> dst.x"};
  form.sql = function(declarations, "SELECT " + items + " INTO " + into +
                                        " FROM {t:src} WHERE id = 1;\nINSERT INTO {t:dst} (" +
                                        columns + ") VALUES (" + into + ");\n");
  return form;
}

// OUT parameters: getv fills r from src.a, the caller inserts what it got.
Form out_parameter(const std::string& name, const std::string& header, const std::string& call) {
  return {.name = name,
          .sql = header +
                 " LANGUAGE plpgsql AS $$\nBEGIN\n"
                 "SELECT a INTO {u:r} FROM {t:src} WHERE id = 1;\nEND{;}\n$$;\n"
                 "CREATE PROCEDURE {r:caller}() LANGUAGE plpgsql AS $$\n"
                 "DECLARE\n  {d:v1} int;\nBEGIN\n<<" +
                 call + "INSERT INTO {t:dst} (x) VALUES ({u:v1});\n>>END{;}\n$$;\n",
          .present = {"src.a -> dst.x"}};
}

// A function of a column in INSERT ... SELECT: the column reaches the target through RETURN.
Form function_in_insert(const std::string& name, const std::string& declarations,
                        const std::string& statements) {
  return {.name = name,
          .sql = "CREATE FUNCTION {r:f}({d:p} int) RETURNS int LANGUAGE plpgsql AS $$\n" +
                 declarations + "BEGIN\n<<" + statements +
                 ">>END{;}\n$$;\nINSERT INTO {t:dst} (x) SELECT {r:f}(a) FROM {t:src};\n",
          .present = {"src.a -> dst.x"}};
}

// A trigger function on src: NEW.a of the written row reaches the audit table.
Form trigger(const std::string& name, const std::string& declarations,
             const std::string& statements) {
  return {.name = name,
          .sql = "CREATE FUNCTION {r:trg}() RETURNS trigger LANGUAGE plpgsql AS $$\n" +
                 declarations + "BEGIN\n<<" + statements +
                 ">>RETURN NEW;\nEND{;}\n$$;\nCREATE TRIGGER {prefix}t AFTER INSERT ON {t:src} "
                 "FOR EACH ROW EXECUTE FUNCTION {r:trg}();\n",
          .present = {"src.a -> audit.x"}};
}

std::vector<Form> forms() {
  return {
      select_into(1),
      select_into(2),
      select_into(3),
      select_into(5),
      {.name = "scalar_subquery",
       .sql = function("  {d:v1} int;\n",
                       "{u:v1} := (SELECT a FROM {t:src} WHERE w = 1);\n"
                       "INSERT INTO {t:dst} (x) VALUES ({u:v1});\n"),
       .present = {"src.a -> dst.x"},
       .absent = {"src.w -> dst.x"}},
      {.name = "cursor_fetch",
       .sql = function("  {d:c1} CURSOR FOR SELECT a FROM {t:src};\n  {d:v1} int;\n",
                       "OPEN {u:c1};\nFETCH {u:c1} INTO {u:v1};\nCLOSE {u:c1};\n"
                       "INSERT INTO {t:dst} (x) VALUES ({u:v1});\n"),
       .present = {"src.a -> dst.x"}},
      {.name = "cursor_loop_insert",
       .sql = function("  {d:c1} CURSOR FOR SELECT a FROM {t:src};\n  {d:v1} int;\n",
                       "OPEN {u:c1};\nLOOP\n  FETCH {u:c1} INTO {u:v1};\n  EXIT WHEN NOT FOUND;\n"
                       "  INSERT INTO {t:dst} (x) VALUES ({u:v1});\nEND LOOP;\nCLOSE {u:c1};\n"),
       .present = {"src.a -> dst.x"}},
      {.name = "cursor_for_loop",
       .sql = function("  {d:c1} CURSOR FOR SELECT a, b FROM {t:src};\n",
                       "FOR {d:r} IN {u:c1} LOOP\n"
                       "  INSERT INTO {t:dst} (x, y) VALUES ({u:r}.a, {u:r}.b);\nEND LOOP;\n"),
       .present = {"src.a -> dst.x", "src.b -> dst.y"},
       .absent = {"src.a -> dst.y"}},
      {.name = "query_for_loop",
       .sql = function("  {d:r} record;\n",
                       "FOR {u:r} IN SELECT a, b FROM {t:src} LOOP\n"
                       "  INSERT INTO {t:dst} (x, y) VALUES ({u:r}.a, {u:r}.b);\nEND LOOP;\n"),
       .present = {"src.a -> dst.x", "src.b -> dst.y"},
       .absent = {"src.a -> dst.y"}},
      {.name = "rowtype_select_star",
       .sql = function("  {d:r} {t:src}%ROWTYPE;\n",
                       "SELECT * INTO {u:r} FROM {t:src} WHERE id = 1;\n"
                       "INSERT INTO {t:dst} (x, y) VALUES ({u:r}.a, {u:r}.b);\n"),
       .present = {"src.a -> dst.x", "src.b -> dst.y"},
       .absent = {"src.a -> dst.y"}},
      {.name = "record_fields_one_by_one",
       .sql = function("  {d:r} {t:dst}%ROWTYPE;\n  {d:v1} int;\n",
                       "SELECT a INTO {u:r}.x FROM {t:src} WHERE id = 1;\n"
                       "SELECT b INTO {u:v1} FROM {t:src} WHERE id = 2;\n{u:r}.y := {u:v1};\n"
                       "INSERT INTO {t:dst} (x, y) VALUES ({u:r}.x, {u:r}.y);\n"),
       .present = {"src.a -> dst.x", "src.b -> dst.y"},
       .absent = {"src.a -> dst.y"}},
      {.name = "returning_into",
       .sql = function("  {d:v1} int;\n",
                       "INSERT INTO {t:mid} (m) SELECT a FROM {t:src} WHERE id = 1 "
                       "RETURNING m INTO {u:v1};\nINSERT INTO {t:dst} (x) VALUES ({u:v1});\n"),
       .present = {"src.a -> dst.x"}},
      out_parameter("out_parameter_call", "CREATE PROCEDURE {r:getv}(OUT {d:r} int)",
                    "CALL {r:getv}({u:v1});\n"),
      out_parameter("out_parameter_named_call", "CREATE PROCEDURE {r:getv}(OUT {d:r} int)",
                    "CALL {r:getv}({u:r} => {u:v1});\n"),
      out_parameter("inout_parameter_call", "CREATE PROCEDURE {r:getv}(INOUT {d:r} int)",
                    "CALL {r:getv}({u:v1});\n"),
      out_parameter("out_parameter_function", "CREATE FUNCTION {r:getv}(OUT {d:r} int) RETURNS int",
                    "{u:v1} := {r:getv}();\n"),
      function_in_insert("function_in_insert", "", "RETURN {u:p} * 2;\n"),
      function_in_insert("function_in_insert_with_variable", "DECLARE\n  {d:v1} int;\n",
                         "{u:v1} := {u:p} * 2;\nRETURN {u:v1};\n"),
      trigger("trigger_new_direct", "", "INSERT INTO {t:audit} (x) VALUES (NEW.a);\n"),
      trigger("trigger_new_through_variable", "DECLARE\n  {d:v1} int;\n",
              "{u:v1} := NEW.a * 2;\nINSERT INTO {t:audit} (x) VALUES ({u:v1});\n"),
      // INSERT without a column list fills the table's columns by position; what a later query
      // reads of the table names columns, not positions.
      {.name = "positional_insert_then_read",
       .sql = function("  {d:v1} int;\n",
                       "INSERT INTO {t:mid} SELECT s.a, s.b, s.c FROM {t:src} s;\n"
                       "SELECT c INTO {u:v1} FROM {t:mid};\n") +
              "SELECT c FROM {t:mid};\n",
       .present = {"src.a -> mid.a", "src.b -> mid.b", "src.c -> mid.c"},
       .absent = {"src.a -> mid.c", "src.c -> mid.a"}},
      {.name = "merge_update",
       .sql = function("",
                       "MERGE INTO {t:dst} t USING {t:src} s ON t.id = s.id\n"
                       "WHEN MATCHED THEN UPDATE SET x = s.a;\n"),
       .present = {"src.a -> dst.x"}},
      {.name = "merge_insert",
       .sql = function("",
                       "MERGE INTO {t:dst} t USING {t:src} s ON t.id = s.id\n"
                       "WHEN NOT MATCHED THEN INSERT (id, x) VALUES (s.id, s.a);\n"),
       .present = {"src.a -> dst.x"},
       .absent = {"src.a -> dst.id"}},
      {.name = "do_block",
       .sql = "DO $$\nDECLARE\n  {d:v1} int;\nBEGIN\n<<SELECT a INTO {u:v1} FROM {t:src} "
              "WHERE id = 1;\nINSERT INTO {t:dst} (x) VALUES ({u:v1});\n>>END{;}\n$$;\n",
       .present = {"src.a -> dst.x"}},
      // LANGUAGE sql: a name that is a column of the statement's tables reads as the column,
      // also where a parameter or an output column has that name.
      {.name = "sql_function_parameter_named_like_column",
       .sql = "CREATE FUNCTION {r:f}(a int) RETURNS void LANGUAGE sql AS $$\n"
              "INSERT INTO {t:dst} (x) SELECT a FROM {t:src}\n$$;\n",
       .present = {"src.a -> dst.x"}},
      // ... where the script's CREATE TABLE gives the table that column; a parameter named like no
      // column of it stays the parameter.
      {.name = "sql_function_parameter_named_like_a_known_column",
       .sql = "CREATE TABLE {t:src} (a int, id int);\n"
              "CREATE FUNCTION {r:f}(a int, p_id int) RETURNS void LANGUAGE sql AS $$\n"
              "INSERT INTO {t:dst} (x, y) SELECT a, p_id FROM {t:src} WHERE id = p_id\n$$;\n",
       .present = {"src.a -> dst.x", "f.p_id -> dst.y"},
       .absent = {"f.a -> dst.x", "src.p_id -> dst.y"}},
      // A quoted name keeps its case: "vTot" and vtot are two parameters.
      {.name = "sql_function_quoted_and_folded_parameters",
       .sql = "CREATE FUNCTION {r:f}(\"vTot\" int, vtot int) RETURNS void LANGUAGE sql AS $$\n"
              "INSERT INTO {t:dst} (x, y) SELECT \"vTot\", VTot\n$$;\n",
       .present = {"f.vTot -> dst.x", "f.vtot -> dst.y"},
       .absent = {"f.vTot -> dst.y", "f.vtot -> dst.x"}},
      // In PL/pgSQL a bare name is the variable, also where a table of the statement has a column
      // of that name; a qualified one is the column.
      {.name = "variable_named_like_a_column",
       .sql = "CREATE TABLE {t:mid} (total int, m int);\n" +
              function("  total int;\n",
                       "SELECT a INTO total FROM {t:src} WHERE id = 1;\n"
                       "INSERT INTO {t:dst} (x, y) SELECT total, {t:mid}.total FROM {t:mid};\n"),
       .present = {"src.a -> dst.x", "mid.total -> dst.y"},
       .absent = {"mid.total -> dst.x", "src.a -> dst.y"}},
      {.name = "sql_function_returns_table_named_like_column",
       .sql = "CREATE FUNCTION {r:f}() RETURNS TABLE (a int) LANGUAGE sql AS $$\n"
              "SELECT a FROM {t:src}\n$$;\nINSERT INTO {t:dst} (x) SELECT a FROM {r:f}();\n",
       .present = {"src.a -> dst.x"}},
  };
}

// Rows that do not hold yet.
const std::vector<std::string> kKnownFailures = {
    // A loop over a declared cursor: routines that reuse the cursor's name share it, and the
    // record's fields are lost in other spellings and in a handler.
    "cursor_for_loop/first/*",
    "cursor_for_loop/after_*",
    "cursor_for_loop/alone/mixed/*",
    "cursor_for_loop/alone/quoted/*",
    "cursor_for_loop/alone/plain/bare/semi/handler",
    // A quoted parameter does not reach RETURN inside a loop over numbers.
    "function_in_insert*/after_two/quoted/*/loop",
    // A named argument for a quoted parameter.
    "out_parameter_named_call/*/quoted/*",
    // A field filled alone is read as a table's column.
    "record_fields_one_by_one/*",
    // A scalar subquery assigned inside a loop over numbers is read, with a parse error.
    "scalar_subquery/*/loop",
    // A parameter or output column named like a column the script never gives the table hides
    // the column.
    "sql_function_parameter_named_like_column/*",
    "sql_function_returns_table_named_like_column/*",
};

TEST(RoutineFlowTable, Plpgsql) { run_table(kPlpgsql, forms(), kKnownFailures); }

}  // namespace
}  // namespace ostrel::lineage::resolver::testing::routine_flow
