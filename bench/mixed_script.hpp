#pragma once
// The statement shapes of ../shared/tools/make_mixed_script.py, one at a time, for the benchmarks
// that time a mixed script.
#include <cstddef>
#include <string>

namespace ostrel::bench {

struct MixedStatementOptions {
  // UPDATE through a table alias ("UPDATE t f SET amount = f.amount + 1"), as the generator
  // writes it; without, the plain form that T-SQL reads the same way.
  bool aliased_update = true;
};

// Appends the i-th statement of the mixed script, with its line break.
inline void append_mixed_statement(std::string& sql, std::size_t i,
                                   const MixedStatementOptions& options = {}) {
  const std::string n = std::to_string(i);
  const std::string fact = std::to_string(i % 50);
  switch (i % 4) {
    case 0:
      sql += "INSERT INTO dw.fact_" + fact +
             " (id, amount, cust) SELECT o.id, o.qty * p.price AS amount, c.name FROM "
             "sales.orders o JOIN sales.products p ON o.pid = p.id LEFT JOIN crm.customers c "
             "ON c.id = o.cid WHERE o.status = 'A" +
             n + "' ;\n";
      break;
    case 1:
      sql += "CREATE VIEW rpt.v_" + n +
             " AS SELECT c.region, SUM(o.qty) AS total, COUNT(DISTINCT o.cid) AS buyers FROM "
             "sales.orders o JOIN crm.customers c ON c.id = o.cid GROUP BY c.region HAVING "
             "SUM(o.qty) > " +
             n + ";\n";
      break;
    case 2:
      sql +=
          "WITH t AS (SELECT cid, MAX(ts) AS last_ts FROM sales.orders GROUP BY cid) SELECT "
          "c.id, c.name, t.last_ts, CASE WHEN t.last_ts IS NULL THEN 'none' ELSE 'some' END AS "
          "flag FROM crm.customers c LEFT JOIN t ON t.cid = c.id;\n";
      break;
    default:
      if (options.aliased_update) {
        sql += "UPDATE dw.fact_" + fact +
               " f SET amount = f.amount + 1 WHERE f.id IN (SELECT id FROM sales.orders WHERE "
               "qty > " +
               n + ");\n";
      } else {
        sql += "UPDATE dw.fact_" + fact +
               " SET amount = amount + 1 WHERE id IN (SELECT id FROM sales.orders WHERE qty > " +
               n + ");\n";
      }
  }
}

}  // namespace ostrel::bench
