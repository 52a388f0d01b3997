/*
 * Builds T-SQL script templates and has run_table resolve each one in its variants, comparing the
 * column pairs found with the pairs the template lists. The shared runner calls spell while it
 * fills the {d:} and {u:} fields and wrap while it places the parts between "<<" and ">>"; kTsql
 * carries both to it. procedure, select_into and out_parameter put together the shapes that recur,
 * and forms adds the others inline. GO closes each CREATE, so the routines set around the tested
 * one stay in batches of their own.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ostrel/lineage/resolver/visitors/procedure_visitor/routine_flow_table_test.hpp"

// Column flow through T-SQL procedures, functions and triggers.
namespace ostrel::lineage::resolver::testing::routine_flow {
namespace {

// Names are case-insensitive; a cursor's name may be bracketed, a variable's (@v) may not.
std::string spell(const std::string& name, Spelling spelling, bool at_declaration) {
  // The "@" belongs to a variable's name, so the capital goes on the character after it: "@rows"
  // becomes "@Rows", while the cursor "c1" becomes "C1".
  const bool variable = name.starts_with("@");
  const std::string mixed = capitalized(name, variable ? 1 : 0);
  switch (spelling) {
    case Spelling::kPlain:
      return name;
    case Spelling::kMixedCase:
      // Declaration and use differ in case where the name has more than one letter: "@rows" is
      // declared as "@Rows" and read as "@ROWS", so a lookup must ignore case to link them. "@v1"
      // comes out as "@V1" in both places.
      return at_declaration ? mixed : upper(name);
    case Spelling::kQuoted:
      // Brackets are written at the declaration and at each use, "[C1]" for c1. A variable takes
      // the capital alone, since "[@V1]" would be read as a column or object name.
      return variable ? mixed : "[" + mixed + "]";
    case Spelling::kQuotedAtDeclaration:
      // A cursor is declared as "[c1]" and used as "c1", which holds only if the brackets are not
      // part of the name it is stored under. Variables stay plain here.
      return at_declaration && !variable ? "[" + name + "]" : name;
  }
  // Each enumerator returns inside the switch; this covers a value outside the enum.
  return name;
}

// The statements must end in a newline, because the closing keyword is appended straight after
// them. Wrapping happens before the fields are filled, so the text passed in still holds its
// {t:...} and {u:...} fields.
std::string wrap(const std::string& statements, Context context) {
  switch (context) {
    case Context::kTop:
      return statements;
    case Context::kIf:
      // The condition reads no column, so the block adds no source of its own to the pairs.
      return "IF 1 = 1\nBEGIN\n" + statements + "END\n";
    case Context::kLoop:
      // BREAK stands last because the condition stays true: the body is written as a loop that
      // ends after one pass.
      return "WHILE 1 = 1\nBEGIN\n" + statements + "BREAK\nEND\n";
    case Context::kHandler:
      // The TRY part reads no table, so a pair can come only from the statements in the CATCH
      // part. A resolver that skips handlers loses the row's pairs.
      return "BEGIN TRY\n  SELECT 1\nEND TRY\nBEGIN CATCH\n" + statements + "END CATCH\n";
  }
  return statements;
}

// With call_schema set, {q:f} gives "dbo.f" in a variant without schema and "etl.f" in one with
// it, as T-SQL calls a scalar function by a two-part name. table_schema lets a pair found as
// "dbo.src.a -> dbo.dst.x" match "src.a -> dst.x".
const Language kTsql{.name = "T-SQL",
                     .dialect = "tsql",
                     .call_schema = "dbo",
                     .table_schema = "dbo",
                     .spell = spell,
                     .wrap = wrap};

// A procedure whose body declares `declarations` and runs `statements`.
std::string procedure(const std::string& declarations, const std::string& statements) {
  // The declarations stay in front of "<<", so the IF, loop or handler encloses only the
  // statements that use them. Both arguments must end in a newline or be empty, and GO needs a
  // line to itself to end the batch.
  return "CREATE PROCEDURE {r:p} AS\nBEGIN\n" + declarations + "<<" + statements + ">>END\nGO\n";
}

// Reads `count` columns into as many variables with one SELECT and inserts them in the same order.
// For 2 the body is "SELECT @v1 = a, @v2 = b FROM src" and then "INSERT INTO dst (x, y) VALUES
// (@v1, @v2)".
Form select_into(int count) {
  // Both arrays hold five names, so count may be at most 5.
  static const char* sources[] = {"a", "b", "c", "d", "e"};
  static const char* targets[] = {"x", "y", "z", "u", "t"};
  std::string declarations, items, columns, values;
  Form form{.name = "select_into_" + std::to_string(count)};
  for (int i = 0; i < count; ++i) {
    const std::string var = "@v" + std::to_string(i + 1);
    const std::string comma = i == 0 ? "" : ", ";
    declarations += "DECLARE {d:" + var + "} INT{;}\n";
    items += comma + "{u:" + var + "} = " + sources[i];
    columns += comma + targets[i];
    values += comma + "{u:" + var + "}";
    form.present.push_back(std::string("src.") + sources[i] + " -> dst." + targets[i]);
  }
  // The crossed pairs catch a resolver that gives every selected column to every variable; with a
  // single variable there is nothing to cross.
  if (count > 1) form.absent = {"src.a -> dst.y", "src.b -> dst.x"};
  form.sql = procedure(declarations, "SELECT " + items +
                                         " FROM {t:src} WHERE id = 1{;}\n"
                                         "INSERT INTO {t:dst} (" +
                                         columns + ") VALUES (" + values + "){;}\n");
  return form;
}

// An OUTPUT parameter: getv fills @r from src.a, the caller inserts what it got.
Form out_parameter(const std::string& name, const std::string& call) {
  // Only the caller's body has a "<<" part, so getv keeps its shape in every context. `call` is
  // placed before the INSERT and must end in a newline; the value has to pass from src.a through
  // @r and @v1 to reach dst.x.
  return {.name = name,
          .sql =
              "CREATE PROCEDURE {r:getv} {d:@r} INT OUTPUT AS\nBEGIN\n"
              "SELECT {u:@r} = a FROM {t:src} WHERE id = 1{;}\nEND\nGO\n" +
              procedure("DECLARE {d:@v1} INT{;}\n",
                        call + "INSERT INTO {t:dst} (x) VALUES ({u:@v1}){;}\n"),
          .present = {"src.a -> dst.x"}};
}

// Each form here has a "<<" part and so gives 14 rows: 12 that change at most one dimension and 2
// that change several. Pairs use base table names without schema or prefix, which pair_ids adds. A
// semicolon T-SQL demands, as after MERGE, is written out and not as {;}, since that field
// vanishes in some variants.
std::vector<Form> forms() {
  return {
      select_into(1),
      select_into(2),
      select_into(3),
      select_into(5),
      {.name = "scalar_subquery",
       .sql = procedure("DECLARE {d:@v1} INT{;}\n",
                        "SET {u:@v1} = (SELECT a FROM {t:src} WHERE w = 1){;}\n"
                        "INSERT INTO {t:dst} (x) VALUES ({u:@v1}){;}\n"),
       .present = {"src.a -> dst.x"},
       .absent = {"src.w -> dst.x"}},
      {.name = "cursor_fetch",
       .sql = procedure("DECLARE {d:@v1} INT{;}\nDECLARE {d:c1} CURSOR FOR SELECT a FROM "
                        "{t:src}{;}\n",
                        "OPEN {u:c1}{;}\nFETCH NEXT FROM {u:c1} INTO {u:@v1}{;}\n"
                        "INSERT INTO {t:dst} (x) VALUES ({u:@v1}){;}\nCLOSE {u:c1}{;}\n"
                        "DEALLOCATE {u:c1}{;}\n"),
       .present = {"src.a -> dst.x"}},
      {.name = "cursor_loop_insert",
       .sql = procedure("DECLARE {d:@v1} INT{;}\nDECLARE {d:c1} CURSOR FOR SELECT a FROM "
                        "{t:src}{;}\n",
                        "OPEN {u:c1}{;}\nFETCH NEXT FROM {u:c1} INTO {u:@v1}{;}\n"
                        "WHILE @@FETCH_STATUS = 0\nBEGIN\n"
                        "  INSERT INTO {t:dst} (x) VALUES ({u:@v1}){;}\n"
                        "  FETCH NEXT FROM {u:c1} INTO {u:@v1}{;}\nEND\nCLOSE {u:c1}{;}\n"),
       .present = {"src.a -> dst.x"}},
      {.name = "table_variable_output_into",
       .sql =
           procedure("DECLARE {d:@t} TABLE (m INT){;}\n",
                     "INSERT INTO {t:mid} (m) OUTPUT inserted.m INTO {u:@t} (m) "
                     "SELECT a FROM {t:src}{;}\nINSERT INTO {t:dst} (x) SELECT m FROM {u:@t}{;}\n"),
       .present = {"src.a -> dst.x"}},
      out_parameter("out_parameter_exec", "EXEC {r:getv} {u:@v1} OUTPUT{;}\n"),
      out_parameter("out_parameter_named_exec", "EXEC {r:getv} @r = {u:@v1} OUTPUT{;}\n"),
      {.name = "function_in_insert",
       .sql = "CREATE FUNCTION {r:f}({d:@p} INT) RETURNS INT AS\nBEGIN\n"
              "<<RETURN {u:@p} * 2{;}\n>>END\nGO\n"
              "INSERT INTO {t:dst} (x) SELECT {q:f}(a) FROM {t:src}{;}\n",
       .present = {"src.a -> dst.x"}},
      {.name = "function_in_insert_with_variable",
       .sql = "CREATE FUNCTION {r:f}({d:@p} INT) RETURNS INT AS\nBEGIN\n"
              "DECLARE {d:@v1} INT{;}\n<<SET {u:@v1} = {u:@p} * 2{;}\nRETURN {u:@v1}{;}\n>>"
              "END\nGO\nINSERT INTO {t:dst} (x) SELECT {q:f}(a) FROM {t:src}{;}\n",
       .present = {"src.a -> dst.x"}},
      {.name = "trigger_inserted_direct",
       .sql = "CREATE TRIGGER {r:trg} ON {t:src} AFTER INSERT AS\nBEGIN\n"
              "<<INSERT INTO {t:audit} (x) SELECT a FROM inserted{;}\n>>END\nGO\n",
       .present = {"src.a -> audit.x"}},
      {.name = "trigger_inserted_through_variable",
       .sql = "CREATE TRIGGER {r:trg} ON {t:src} AFTER INSERT AS\nBEGIN\n"
              "DECLARE {d:@v1} INT{;}\n<<SELECT {u:@v1} = a * 2 FROM inserted{;}\n"
              "INSERT INTO {t:audit} (x) VALUES ({u:@v1}){;}\n>>END\nGO\n",
       .present = {"src.a -> audit.x"}},
      // T-SQL's variables live to the end of their routine, not of the block that declares them.
      {.name = "declared_in_a_block_read_after_it",
       .sql = procedure("IF 1 = 1\nBEGIN\nDECLARE {d:@v1} INT{;}\n"
                        "SELECT {u:@v1} = a FROM {t:src} WHERE id = 1{;}\nEND\n",
                        "INSERT INTO {t:dst} (x) VALUES ({u:@v1}){;}\n"),
       .present = {"src.a -> dst.x"}},
      {.name = "table_variable_output_into_by_position",
       .sql = procedure("DECLARE {d:@rows} TABLE (m INT){;}\n",
                        "INSERT INTO {t:mid} (m) OUTPUT inserted.m INTO {u:@rows} "
                        "SELECT a FROM {t:src}{;}\n"
                        "INSERT INTO {t:dst} (x) SELECT m FROM {u:@rows}{;}\n"),
       .present = {"src.a -> dst.x"}},
      // A bracketed name is one name, blanks and all.
      {.name = "cursor_name_with_blank",
       .sql = procedure("DECLARE {d:@v1} INT{;}\nDECLARE [c cur] CURSOR FOR SELECT [b] FROM "
                        "{t:src}{;}\n",
                        "OPEN [c cur]{;}\nFETCH NEXT FROM [c cur] INTO {u:@v1}{;}\n"
                        "INSERT INTO {t:dst} (x) VALUES ({u:@v1}){;}\nCLOSE [c cur]{;}\n"
                        "DEALLOCATE [c cur]{;}\n"),
       .present = {"src.b -> dst.x"}},
      // The arguments of INSERT ... EXEC cost the body nothing.
      {.name = "insert_exec_with_arguments",
       .sql = procedure("CREATE TABLE #t (m INT){;}\n",
                        "INSERT INTO #t EXEC {q:getrows} @day = 1{;}\n"
                        "INSERT INTO {t:dst} (x) SELECT a FROM {t:src}{;}\n"),
       .present = {"src.a -> dst.x"}},
      {.name = "dynamic_sql_selected_text",
       .sql = procedure("DECLARE {d:@n} INT{;}\nDECLARE {d:@s} NVARCHAR(200){;}\n",
                        "SELECT {u:@n} = 1, {u:@s} = 'INSERT INTO {t:dst} (x) SELECT a "
                        "FROM {t:src}'{;}\nEXEC ({u:@s}){;}\n"),
       .present = {"src.a -> dst.x"}},
      // T-SQL files a DDL trigger apart from the schema's procedures: one name, two routines.
      {.name = "ddl_trigger_and_procedure_of_one_name",
       .sql = "CREATE TRIGGER {r:audit} ON DATABASE FOR CREATE_TABLE AS\nBEGIN\n"
              "DECLARE {d:@v1} INT{;}\n<<SELECT {u:@v1} = a FROM {t:src}{;}\n"
              "INSERT INTO {t:ddl_log} (x) VALUES ({u:@v1}){;}\n>>END\nGO\n"
              "CREATE PROCEDURE {r:audit} AS\nBEGIN\nDECLARE {d:@v1} INT{;}\n"
              "SELECT {u:@v1} = b FROM {t:src}{;}\nINSERT INTO {t:dst} (x) VALUES ({u:@v1}){;}\n"
              "END\nGO\n",
       .present = {"src.a -> ddl_log.x", "src.b -> dst.x"},
       .absent = {"src.a -> dst.x", "src.b -> ddl_log.x"},
       .nodes = {"{r:audit} PROCEDURE", "__ddl_trigger__.{prefix}audit TRIGGER"}},
      // INSERT without a column list fills the table's columns by position; what a later query
      // reads of the table names columns, not positions.
      {.name = "positional_insert_then_read",
       .sql = procedure("DECLARE {d:@v1} INT{;}\n",
                        "INSERT INTO {t:mid} SELECT s.a, s.b, s.c FROM {t:src} s{;}\n"
                        "SELECT {u:@v1} = c FROM {t:mid}{;}\n") +
              "SELECT c FROM {t:mid}{;}\n",
       .present = {"src.a -> mid.a", "src.b -> mid.b", "src.c -> mid.c"},
       .absent = {"src.a -> mid.c", "src.c -> mid.a"}},
      {.name = "merge_update",
       .sql = procedure("",
                        "MERGE INTO {t:dst} AS t USING {t:src} AS s ON t.id = s.id\n"
                        "WHEN MATCHED THEN UPDATE SET x = s.a;\n"),
       .present = {"src.a -> dst.x"}},
  };
}

// Rows that do not hold yet.
const std::vector<std::string> kKnownFailures = {};

TEST(RoutineFlowTable, Tsql) { run_table(kTsql, forms(), kKnownFailures); }

}  // namespace
}  // namespace ostrel::lineage::resolver::testing::routine_flow
