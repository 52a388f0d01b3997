#include <gtest/gtest.h>

#include "ostrel/lineage/parser/dialects/postgresql/style/procedures.hpp"

namespace ostrel::lineage::parser::styles::pgpl {
namespace {

TEST(PgplTriggerRows, FindsTheTableEachTriggerFunctionFiresOn) {
  struct Case {
    std::string sql;
    TriggerTables tables;
  };
  const std::vector<Case> cases = {
      {"CREATE TRIGGER t AFTER INSERT ON sales.orders FOR EACH ROW EXECUTE FUNCTION audit_fn();",
       {{"audit_fn", {"sales.orders"}}}},
      {"create or replace trigger t before update of a on \"Orders\" for each row "
       "execute procedure Sales.Fix_Row();",
       {{"sales.fix_row", {"Orders"}}, {"fix_row", {"Orders"}}}},
      // Two triggers of one table share the function; triggers of two tables give both.
      {"CREATE TRIGGER a AFTER INSERT ON t1 EXECUTE FUNCTION f(); "
       "CREATE TRIGGER b AFTER UPDATE ON t1 EXECUTE FUNCTION f();",
       {{"f", {"t1"}}}},
      {"CREATE TRIGGER a AFTER INSERT ON t1 EXECUTE FUNCTION f(); "
       "CREATE TRIGGER b AFTER INSERT ON T1 EXECUTE PROCEDURE f(); "
       "CREATE TRIGGER c AFTER INSERT ON t2 EXECUTE FUNCTION f();",
       {{"f", {"t1", "t2"}}}},
      // A trigger's words never reach into the next statement.
      {"CREATE TRIGGER a AFTER INSERT ON t1 FOR EACH ROW BEGIN NULL; END; "
       "SELECT 1 FROM t2; EXECUTE FUNCTION g();",
       {}},
  };
  for (const Case& c : cases) EXPECT_EQ(read_trigger_tables(c.sql), c.tables) << c.sql;
}

TEST(PgplTriggerRows, ReadsNewAndOldFieldsAsColumnsOfTheTable) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"VALUES (NEW.id, old.amount, NEW, renew.x)", "VALUES (s.t.id, s.t.amount, NEW, renew.x)"},
      // The whole row, in a query without FROM and in one with its own.
      {"INSERT INTO h SELECT 'D', now(), OLD.*;",
       "INSERT INTO h SELECT 'D', now(), s.t.* FROM s.t;"},
      {"INSERT INTO h SELECT NEW.* FROM x;", "INSERT INTO h SELECT s.t.* FROM x;"},
      // An assignment to the new row writes its column; a comparison with it does not.
      {"BEGIN NEW.b := NEW.a * 2; IF NEW.c = 1 THEN NEW.d = 0; END IF;",
       "BEGIN UPDATE s.t SET b = s.t.a * 2; IF s.t.c = 1 THEN UPDATE s.t SET d = 0; END IF;"},
      // Quoted names keep their quotes.
      {"BEGIN NEW.\"Total V2\" := NEW.\"Total\";",
       "BEGIN UPDATE s.t SET \"Total V2\" = s.t.\"Total\";"},
      // Each of consecutive assignments, the one after a semicolon too.
      {"NEW.a2 := NEW.a; NEW.b2 := NEW.b; NEW.c2 := NEW.c;",
       "UPDATE s.t SET a2 = s.t.a; UPDATE s.t SET b2 = s.t.b; UPDATE s.t SET c2 = s.t.c;"},
      // SELECT INTO fields of the new row sets them from the query.
      {"IF x THEN SELECT \"c\" INTO NEW.\"c\" FROM \"s\" WHERE \"s\".id = NEW.s_id; END IF;",
       "IF x THEN UPDATE s.t SET \"c\" = (SELECT \"c\" FROM \"s\" WHERE \"s\".id = s.t.s_id); "
       "END IF;"},
      {"SELECT a, b INTO STRICT NEW.x, NEW.y FROM s;",
       "UPDATE s.t SET (x, y) = (SELECT a, b FROM s);"},
      {"SELECT a INTO v FROM s WHERE s.k = NEW.k;", "SELECT a INTO v FROM s WHERE s.k = s.t.k;"},
      // The row handed to a function, and kept in a variable whose fields are then the row's.
      {"PERFORM log_row(NEW); x := row_to_json(OLD, true); INSERT INTO h VALUES (NEW);",
       "PERFORM log_row(s.t.*); x := row_to_json(s.t.*, true); INSERT INTO h VALUES (NEW);"},
      {"r := NEW; INSERT INTO h (a) VALUES (r.a, rr.b);",
       "; INSERT INTO h (a) VALUES (s.t.a, rr.b);"},
  };
  for (const auto& [body, read] : cases) EXPECT_EQ(substitute_trigger_rows(body, "s.t"), read);
}

TEST(PgplTriggerRows, TransitionTablesAreRowsOfTheTriggersTable) {
  EXPECT_EQ(read_transition_tables("CREATE TRIGGER a AFTER UPDATE ON t REFERENCING NEW TABLE AS n "
                                   "OLD TABLE o FOR EACH STATEMENT EXECUTE FUNCTION s.f();"),
            (TransitionTables{{"s.f", {"n", "o"}}, {"f", {"n", "o"}}}));
  // With an alias, without one, and a column of the name left as it is.
  EXPECT_EQ(substitute_transition_tables("SELECT n.id FROM n JOIN o AS x ON x.id = n.id WHERE o.a",
                                         {"n", "o"}, "s.t"),
            "SELECT n.id FROM s.t AS n JOIN s.t AS x ON x.id = n.id WHERE o.a");
}

}  // namespace
}  // namespace ostrel::lineage::parser::styles::pgpl
