/*
 * Checks the two steps of resolving trigger rows: finding the table behind each trigger function,
 * then writing that table in place of NEW and OLD in a body.
 */
#include <gtest/gtest.h>

#include "ostrel/lineage/parser/styles/pgpl/procedures.hpp"

namespace ostrel::lineage::parser::styles::pgpl {
namespace {

using TriggerTables = std::map<std::string, std::string>;

TEST(PgplTriggerRows, FindsTheTableEachTriggerFunctionFiresOn) {
  struct Case {
    std::string sql;
    TriggerTables tables;
  };
  // The second case shows the naming rules: quotes are dropped, the function name is lowered and
  // also filed without its schema, and the table keeps its case.
  const std::vector<Case> cases = {
      {"CREATE TRIGGER t AFTER INSERT ON sales.orders FOR EACH ROW EXECUTE FUNCTION audit_fn();",
       {{"audit_fn", "sales.orders"}}},
      {"create or replace trigger t before update of a on \"Orders\" for each row "
       "execute procedure Sales.Fix_Row();",
       {{"sales.fix_row", "Orders"}, {"fix_row", "Orders"}}},
      // Two triggers of one table share the function; two tables leave it out.
      {"CREATE TRIGGER a AFTER INSERT ON t1 EXECUTE FUNCTION f(); "
       "CREATE TRIGGER b AFTER UPDATE ON t1 EXECUTE FUNCTION f();",
       {{"f", "t1"}}},
      {"CREATE TRIGGER a AFTER INSERT ON t1 EXECUTE FUNCTION f(); "
       "CREATE TRIGGER b AFTER INSERT ON t2 EXECUTE FUNCTION f();",
       {}},
      // A trigger's words never reach into the next statement.
      {"CREATE TRIGGER a AFTER INSERT ON t1 FOR EACH ROW BEGIN NULL; END; "
       "SELECT 1 FROM t2; EXECUTE FUNCTION g();",
       {}},
  };
  for (const Case& c : cases) EXPECT_EQ(read_trigger_tables(c.sql), c.tables) << c.sql;
}

TEST(PgplTriggerRows, ReadsNewAndOldFieldsAsColumnsOfTheTable) {
  // A bare NEW stays because the pattern needs a dot and a field after it; renew.x stays because
  // no word boundary precedes its "new".
  EXPECT_EQ(substitute_trigger_rows("VALUES (NEW.id, old.amount, NEW, renew.x)", "s.t"),
            "VALUES (s.t.id, s.t.amount, NEW, renew.x)");
}

}  // namespace
}  // namespace ostrel::lineage::parser::styles::pgpl
