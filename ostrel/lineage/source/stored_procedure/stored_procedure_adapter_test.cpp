/*
 * Feeds whole procedure texts to the adapter and checks the blocks, warnings and metadata that
 * come back. The `parse` helper leaves the path empty and lets a test choose only text and
 * dialect; the tests that need a path build their own SourceInput. Blocks are checked by index in
 * the order returned, so an extra or lost block shifts every check after it. The count is
 * therefore asserted first, which also stops a test before it reads past the end of a short
 * vector.
 */
#include "ostrel/lineage/source/stored_procedure/stored_procedure_adapter.hpp"

#include <gtest/gtest.h>

namespace ostrel::lineage::source::stored_procedure {
namespace {

SourceResult parse(std::string content, std::string dialect = "oracle") {
  return StoredProcedureAdapter().parse(SourceInput(std::move(content), "", std::move(dialect)));
}

TEST(StoredProcedureAdapter, FiledUnderItsSixAliases) {
  // Seven strings for six aliases: "PROC" repeats "proc" in capitals, so the lookup has to ignore
  // case.
  for (const char* alias :
       {"stored_procedure", "sp", "proc", "procedure", "plsql", "tsql_proc", "PROC"}) {
    EXPECT_EQ(source_registry().get(alias)->name(), "stored_procedure") << alias;
  }
  // The content is empty, so only the path can decide, and ".PKB" has to match the listed ".pkb"
  // whatever its case.
  EXPECT_TRUE(StoredProcedureAdapter().can_handle(SourceInput("", "x/LOAD.PKB")));
}

TEST(StoredProcedureAdapter, EmptyContentGivesOneWarning) {
  const SourceResult result = StoredProcedureAdapter().parse(SourceInput("", "p.sql"));
  ASSERT_EQ(result.warnings.size(), 1u);
  EXPECT_EQ(result.warnings[0].code, "EMPTY_SOURCE");
  EXPECT_TRUE(result.sql_blocks.empty());
  // Compared whole: empty input must not bring block counts or bindings into the metadata.
  EXPECT_EQ(result.metadata, Json({{"adapter", "stored_procedure"}}));
}

TEST(StoredProcedureAdapter, OracleProcedureWithCursorLoopOpenForDynamicSqlAndHandler) {
  const SourceResult result = parse(
      "CREATE OR REPLACE PROCEDURE load_emp IS\n"
      "  v_tab VARCHAR2(30) := 'emp_copy';\n"
      "  CURSOR c_emp IS SELECT id, name FROM emp;\n"
      "BEGIN\n"
      "  FOR r IN c_emp LOOP\n"
      "    INSERT INTO emp_hist (id, name) VALUES (r.id, r.name);\n"
      "  END LOOP;\n"
      "  OPEN rc FOR 'SELECT a FROM t WHERE k = :1' USING v_k;\n"
      "  FETCH rc INTO v_a;\n"
      "  CLOSE rc;\n"
      "  EXECUTE IMMEDIATE 'TRUNCATE TABLE ' || v_tab;\n"
      "  IF v_a > 0 THEN INSERT INTO audit SELECT :v_tab FROM dual; END IF;\n"
      "  UPDATE emp SET flag = 1;\n"
      "EXCEPTION\n"
      "  WHEN OTHERS THEN INSERT INTO errors VALUES (1);\n"
      "END;");
  // In order: the INSERT in the loop, the `rc` cursor, the EXECUTE IMMEDIATE, the INSERT under IF,
  // the UPDATE and the handler's INSERT. The declaration of `c_emp` gives no block of its own.
  ASSERT_EQ(result.sql_blocks.size(), 6u);
  const SqlBlock& loop = result.sql_blocks[0];
  EXPECT_EQ(loop.block_type, SqlBlockType::STATIC);
  EXPECT_EQ(loop.context["cursor_name"], "c_emp");
  // The loop variable is rewritten to its cursor, `r.id` to `__cursor__c_emp.id`, which ties the
  // column to the cursor's query.
  EXPECT_NE(loop.sql.find("__cursor__c_emp.id"), std::string::npos) << loop.sql;
  EXPECT_EQ(loop.dialect, "oracle");
  EXPECT_EQ(loop.location.line_start, 6);

  const SqlBlock& cursor = result.sql_blocks[1];
  // The quoted query is unwrapped, `:1` takes the first USING argument `v_k`, and the FETCH is
  // joined on while the CLOSE is left out.
  EXPECT_EQ(cursor.sql, "CURSOR rc FOR SELECT a FROM t WHERE k = v_k;\nFETCH rc INTO v_a;");
  EXPECT_EQ(cursor.context["dynamic_cursor"], true);

  EXPECT_EQ(result.sql_blocks[2].block_type, SqlBlockType::DYNAMIC);
  // `v_tab` has a known literal, yet a concatenated text stays dynamic with low confidence, and it
  // brings the one DYNAMIC_SQL warning below.
  EXPECT_DOUBLE_EQ(result.sql_blocks[2].confidence, 0.3);
  EXPECT_EQ(result.sql_blocks[2].context["dynamic_pattern"], "EXECUTE IMMEDIATE");

  const SqlBlock& branch = result.sql_blocks[3];
  EXPECT_EQ(branch.block_type, SqlBlockType::BRANCH);
  // The binding keeps its quotes, so `:v_tab` becomes a valid string literal; the text before
  // folding stays in `original_sql`.
  EXPECT_EQ(branch.sql, "INSERT INTO audit SELECT 'emp_copy' FROM dual");
  EXPECT_EQ(branch.context["control_flow"], true);
  EXPECT_EQ(branch.context["original_sql"], "INSERT INTO audit SELECT :v_tab FROM dual");

  // RAISE-free code before the handler is not in it; the handler's statement is.
  EXPECT_FALSE(result.sql_blocks[4].context.contains("exception_handler"));
  // This is the UPDATE after END IF, so the control flow of the IF must not reach it.
  EXPECT_EQ(result.sql_blocks[4].block_type, SqlBlockType::STATIC);
  EXPECT_EQ(result.sql_blocks[5].context["exception_handler"], true);

  ASSERT_EQ(result.warnings.size(), 1u);
  EXPECT_EQ(result.warnings[0].code, "DYNAMIC_SQL");
  EXPECT_EQ(result.metadata["variable_bindings"], Json({{"v_tab", "'emp_copy'"}}));
  // The counts add up to the six blocks: 3 + 2 + 1.
  EXPECT_EQ(result.metadata["static_blocks"], 3);
  EXPECT_EQ(result.metadata["branch_blocks"], 2);
  EXPECT_EQ(result.metadata["dynamic_blocks"], 1);
}

TEST(StoredProcedureAdapter, TsqlProcedureWithDynamicSqlAndAStatementPlainBlock) {
  const SourceResult result = parse(
      "CREATE PROCEDURE dbo.load AS\nBEGIN\n"
      "  DECLARE @sql NVARCHAR(100) = 'SELECT 1';\n"
      "  INSERT INTO dbo.t SELECT a FROM dbo.s;\n"
      "  EXEC sp_executesql @sql;\n"
      "  SET @n = 1;\n"
      "END",
      "tsql");
  ASSERT_EQ(result.sql_blocks.size(), 2u);
  EXPECT_EQ(result.sql_blocks[0].sql, "INSERT INTO dbo.t SELECT a FROM dbo.s");
  EXPECT_DOUBLE_EQ(result.sql_blocks[0].confidence, 1.0);
  EXPECT_EQ(result.sql_blocks[1].context["dynamic_pattern"], "sp_executesql");
  // DECLARE, INSERT, EXEC and SET all count as statements, though only the INSERT and the EXEC
  // become blocks.
  EXPECT_EQ(result.metadata["total_statements"], 4);
}

TEST(StoredProcedureAdapter, InlineAndExecuteCursorLoopsAndUnfetchedCursors) {
  const SourceResult result = parse(
      "CREATE PROCEDURE p IS BEGIN\n"
      "  FOR r IN EXECUTE 'SELECT a FROM t' LOOP INSERT INTO u VALUES (r.a); END LOOP;\n"
      "  FOR q IN (SELECT b FROM s) LOOP NULL; END LOOP;\n"
      "  OPEN c1 FOR SELECT x FROM y;\n  CLOSE c1;\n"
      "  OPEN c2 FOR v_missing;\n"
      "END;");
  // The body of the `q` loop is only NULL and `v_missing` has no known text, so neither gives a
  // block. `c1` and `c2` both go unfetched, yet one warning is expected in all.
  ASSERT_EQ(result.sql_blocks.size(), 2u);
  // A loop over a query without a declared cursor gets a made-up name, `inline_0`, and `r.a` is
  // rewritten to it.
  EXPECT_EQ(result.sql_blocks[0].sql,
            "CURSOR inline_0 FOR SELECT a FROM t;\nINSERT INTO u VALUES (__cursor__inline_0.a);");
  EXPECT_EQ(result.sql_blocks[0].context["loop_var"], "r");
  EXPECT_EQ(result.sql_blocks[1].sql, "CURSOR c1 FOR SELECT x FROM y;");
  ASSERT_EQ(result.warnings.size(), 1u);
  EXPECT_EQ(result.warnings[0].code, "CURSOR_NOT_FETCHED");
}

TEST(StoredProcedureAdapter, RaiseExceptionOpensNoHandler) {
  // EXCEPTION here belongs to the RAISE statement. Were it read as the start of a handler section,
  // the UPDATE after it would be marked as handler code.
  const SourceResult result = parse(
      "CREATE PROCEDURE p IS BEGIN RAISE EXCEPTION 'x'; UPDATE t SET a = 1; END;", "postgres");
  ASSERT_EQ(result.sql_blocks.size(), 1u);
  EXPECT_EQ(result.sql_blocks[0].block_type, SqlBlockType::STATIC);
  EXPECT_FALSE(result.sql_blocks[0].context.contains("exception_handler"));
}

}  // namespace
}  // namespace ostrel::lineage::source::stored_procedure
