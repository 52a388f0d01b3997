// Statements the grammars cannot read: quiet when their kind holds no lineage, warned about when
// it could write or define a table, view, column, routine or variable. Secrets and terminal
// codes never reach a warning.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/parser/registry/registry.hpp"

namespace ostrel::lineage::parser {
namespace {

// Picks parse failures by these four codes alone; a warning with another code passes through the
// tests unseen, so a new failure code has to be added here before the cases below can notice it.
bool is_parse_failure(const ParseWarning& warning) {
  return warning.code == "PARSE_ERROR" || warning.code == "PARSE_FAILED" ||
         warning.code == "STMT_SKIPPED" || warning.code == "BATCH_PARSE_ERROR";
}

// Runs the full registry parse rather than the kind check by itself, so a case covers both the
// grammar's failure and the choice to report it. The kept warnings stay in the order the parser
// gave them.
std::vector<ParseWarning> parse_failures(const std::string& sql, const std::string& dialect) {
  std::vector<ParseWarning> found;
  for (const ParseWarning& warning : get_default_registry()->parse(sql, dialect).warnings) {
    if (is_parse_failure(warning)) found.push_back(warning);
  }
  return found;
}

// One statement and whether it should leave at least one parse failure; the number and the code of
// the warnings are not compared.
struct KindCase {
  std::string dialect;
  std::string sql;
  bool warns;
};

// The rows work in both directions: a quiet kind that starts to warn fails, and so does a lineage
// kind that falls silent. A false row asks only for the absence of a parse failure, which a
// statement read in full gives as well.
TEST(StatementKind, AFailedStatementWarnsOnlyWhenItsKindCouldCarryLineage) {
  const std::vector<KindCase> cases = {
      // Kinds that cannot write or define a table, view, column, routine or variable.
      {"tsql", "ALTER ROLE db_owner ADD MEMBER app_user", false},
      {"tsql", "ALTER DATABASE sales MODIFY NAME = sales_old", false},
      {"tsql", "ALTER AUTHORIZATION ON SCHEMA::s TO dbo", false},
      {"tsql", "DENY SELECT ON t TO u", false},
      {"tsql", "CREATE SECURITY POLICY p ADD FILTER PREDICATE dbo.f(tenant) ON dbo.t", false},
      {"tsql", "ALTER FULLTEXT INDEX ON dbo.t ENABLE", false},
      {"tsql", "CREATE DATABASE SCOPED CREDENTIAL c WITH IDENTITY = 'u', SECRET = 'pw'", false},
      {"mysql", "PURGE BINARY LOGS TO 'mysql-bin.010'", false},
      {"mysql", "CREATE USER u IDENTIFIED BY 'pw' PASSWORD EXPIRE", false},
      {"postgres", "DROP OWNED BY app CASCADE", false},
      {"postgres", "CREATE COLLATION c (provider = icu, locale = 'de-u-co-phonebk')", false},
      {"postgres", "CREATE CAST (text AS int) WITH INOUT AS IMPLICIT", false},
      {"postgres", "ALTER DEFAULT PRIVILEGES IN SCHEMA s GRANT SELECT ON TABLES TO r", false},
      {"oracle", "ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD' EXTRA", false},
      {"oracle", "ALTER USER u IDENTIFIED BY pw ACCOUNT UNLOCK", false},
      {"oracle", "AUDIT SELECT, UPDATE ON hr.t BY ACCESS WHENEVER NOT SUCCESSFUL", false},
      {"oracle", "NOAUDIT SELECT ON hr.t", false},
      {"clickhouse", "CREATE QUOTA q FOR INTERVAL 1 hour MAX queries = 10 TO u", false},
      {"redshift", "ALTER TABLE IF EXISTS t OWNER TO u", false},
      {"redshift", "ALTER PROCEDURE p(int, varchar) RENAME TO q", false},
      {"redshift",
       "CREATE OR REPLACE EXTERNAL FUNCTION f(int) RETURNS int STABLE LAMBDA 'fn' "
       "IAM_ROLE 'arn:aws:iam::1:role/r'",
       false},
      {"redshift", "CREATE DATASHARE ds SET PUBLICACCESSIBLE TRUE", false},
      {"tsql", "ALTER TABLE t REBUILD PARTITION = ALL WITH (DATA_COMPRESSION = PAGE)", false},
      {"tsql", "CREATE EXTERNAL DATA SOURCE ds WITH (LOCATION = 'hdfs://x', TYPE = HADOOP)", false},
      {"hive", "MSCK REPAIR TABLE t SYNC PARTITIONS", false},
      {"clickhouse", "EXCHANGE TABLES a AND b", false},
      // Kinds that can: their failure loses lineage and says so.
      {"postgres", "CREATE VIEW v AS SELECT a FROM t WHERE", true},
      {"mysql", "CREATE VIEW v AS SELECT a FROM t WHERE", true},
      {"tsql", "CREATE VIEW v AS SELECT a FROM t WHERE", true},
      {"oracle", "CREATE VIEW v AS SELECT a FROM t WHERE", true},
      {"postgres", "CREATE FROBNICATOR f", true},
      // An owner, a rename or an external object nearby does not make it quiet.
      {"redshift", "ALTER TABLE t ADD COLUMN owner int FROBNICATE", true},
      {"redshift", "ALTER TABLE t RENAME COLUMN owner TO x FROBNICATE", true},
      {"redshift", "CREATE EXTERNAL TABLE s.t (a int) FROBNICATE", true},
      {"redshift", "ALTER FUNCTION f(int) FROBNICATE", true},
      {"tsql", "ALTER PROCEDURE p AS BEGIN UPDATE t SET owner = 1 FROM u RENAME TO v WHERE END",
       true},
      // A lone kind word names nothing it acts on; a REVOKE without FROM no one.
      {"mysql", "GRANT", true},
      {"mysql", "REVOKE SELECT ON t", true},
  };
  for (const KindCase& c : cases) {
    // The rows share one expectation, so the trace is what tells which dialect and statement
    // failed.
    SCOPED_TRACE(c.dialect + ": " + c.sql);
    // For the mysql row GRANT one warning makes the left side true, which equals warns. A mismatch
    // does not stop the loop, so one run reports the failing rows together.
    EXPECT_EQ(!parse_failures(c.sql, c.dialect).empty(), c.warns);
  }
}

// Each statement hides the same marker word in a secret's place and ends in a dangling WHERE or
// AND, so that its parse fails and a warning has something to quote.
TEST(StatementKind, WarningsShowNeitherSecretsNorTerminalCodes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"tsql", "CREATE VIEW v WITH SECRET = 'hunter2' AS SELECT a FROM t WHERE"},
      {"mysql", "CREATE VIEW v AS SELECT 'x' IDENTIFIED BY 'hunter2' FROM t WHERE"},
      {"postgres", "CREATE VIEW v AS SELECT a FROM t WHERE password = 'hunter2' AND"},
      {"redshift", "CREATE VIEW v AS SELECT a FROM t IAM_ROLE 'arn:aws:iam::1:role/hunter2' AND"},
  };
  for (const auto& [dialect, sql] : cases) {
    SCOPED_TRACE(dialect + ": " + sql);
    const std::vector<ParseWarning> warnings = parse_failures(sql, dialect);
    // Without a warning the loops below would check nothing and the test would pass empty, so this
    // assertion ends the test at once.
    ASSERT_FALSE(warnings.empty());
    for (const ParseWarning& warning : warnings) {
      // The statement's text can reach a reader through the message or through the quoted
      // fragment, so both are searched.
      for (const std::string& text : {warning.message, warning.sql_fragment}) {
        EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
        // The byte 1b is the escape character that opens terminal colour and underline sequences;
        // plain warning text has none.
        EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
      }
    }
  }
}

}  // namespace
}  // namespace ostrel::lineage::parser
