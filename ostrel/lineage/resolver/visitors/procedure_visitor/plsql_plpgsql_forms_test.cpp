#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ostrel/lineage.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/lineage/resolver/visitors/procedure_visitor/graph_paths_test.hpp"

// Routine forms of PL/SQL and PL/pgSQL as real code writes them, through the adapter and the
// whole resolver: the pairs each must give, those it must not, and no statement lost to a parse
// failure or skipped.
namespace ostrel::lineage::resolver {
namespace {

struct FormCase {
  const char* name;
  const char* sql;
  // "a -> b TYPE" is an edge, "a => b" a path along edges.
  std::vector<std::string> present;
  std::vector<std::string> absent = {};
};

std::vector<std::string> edge_lines(const LineageGraph& graph) {
  std::vector<std::string> lines;
  for (const LineageEdge& edge : graph.edges) {
    lines.push_back(edge.source_id + " -> " + edge.target_id + " " +
                    std::string(to_string(edge.type)));
  }
  return lines;
}

bool holds(const LineageGraph& graph, const std::vector<std::string>& lines,
           const std::string& fact) {
  if (std::size_t arrow = fact.find(" => "); arrow != std::string::npos) {
    return testing::has_path(graph, fact.substr(0, arrow), fact.substr(arrow + 4));
  }
  return std::find(lines.begin(), lines.end(), fact) != lines.end();
}

void expect_form(const FormCase& row, std::string_view dialect) {
  parser::NormalizedAST ast = parser::get_default_registry()->parse(row.sql, dialect);
  LineageGraph graph = LineageResolver().resolve(ast);
  for (const std::vector<ParseWarning>* warnings : {&ast.warnings, &graph.warnings}) {
    for (const ParseWarning& warning : *warnings) {
      EXPECT_THAT(warning.code,
                  ::testing::Not(::testing::AnyOf("PARSE_ERROR", "PARSE_FAILED",
                                                  "BATCH_PARSE_ERROR", "STMT_SKIPPED")))
          << warning.message << "\n"
          << warning.sql_fragment;
    }
  }
  std::vector<std::string> lines = edge_lines(graph);
  for (const std::string& fact : row.present) {
    EXPECT_TRUE(holds(graph, lines, fact)) << fact << "\nedges:\n"
                                           << ::testing::PrintToString(lines);
  }
  for (const std::string& fact : row.absent) {
    EXPECT_FALSE(holds(graph, lines, fact)) << fact;
  }
}

class PlsqlForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(PlsqlForms, ReadWithTheirLineage) { expect_form(GetParam(), "oracle"); }

const FormCase kPlsqlCases[] = {
    {.name = "PackageMembersAreRoutinesOfThePackage",
     .sql = "CREATE OR REPLACE PACKAGE BODY Sales_Pkg AS\n"
            "  -- rebuild one region's snapshot\n"
            "  PROCEDURE refresh_snapshot(p_as_of IN DATE, p_region IN VARCHAR2) IS\n"
            "    v_total NUMBER(12, 2);\n"
            "    CURSOR c_cust IS\n"
            "      SELECT customer_id, Region FROM customers /* live rows */\n"
            "      WHERE created_at <= p_as_of;\n"
            "  BEGIN\n"
            "    FOR r IN c_cust LOOP\n"
            "      INSERT INTO cust_snapshot (customer_id, region, as_of)\n"
            "      VALUES (r.customer_id, r.Region, p_as_of);\n"
            "    END LOOP;\n"
            "    SELECT SUM(amount) INTO v_total FROM orders WHERE region = p_region;\n"
            "    INSERT INTO region_totals (region, total) VALUES (p_region, v_total);\n"
            "  END refresh_snapshot;\n"
            "\n"
            "  FUNCTION order_total(p_order_id IN NUMBER) RETURN NUMBER IS\n"
            "    v NUMBER;\n"
            "  BEGIN\n"
            "    SELECT SUM(qty * price) INTO v FROM order_lines WHERE order_id = p_order_id;\n"
            "    RETURN v;\n"
            "  END order_total;\n"
            "END Sales_Pkg;\n"
            "/\n"
            "INSERT INTO order_report (order_id, total)\n"
            "SELECT o.id, Sales_Pkg.order_total(o.id) FROM orders o;\n",
     .present = {"Sales_Pkg.refresh_snapshot.p_as_of -> __cursor_src__c_cust.* FILTER",
                 "Sales_Pkg.refresh_snapshot.p_as_of -> cust_snapshot.as_of DIRECT",
                 "Sales_Pkg.refresh_snapshot.p_region -> region_totals.region DIRECT",
                 "Sales_Pkg.refresh_snapshot.v_total -> region_totals.total DIRECT",
                 "orders.amount => Sales_Pkg.refresh_snapshot.v_total",
                 "__cursor__c_cust.customer_id -> cust_snapshot.customer_id DIRECT",
                 "Sales_Pkg.order_total.v -> Sales_Pkg.order_total.__return__ DIRECT",
                 "order_lines.qty => Sales_Pkg.order_total.__return__",
                 "orders.id -> Sales_Pkg.order_total.p_order_id DIRECT",
                 "order_lines.price => order_report.total"},
     .absent = {"customers.p_as_of -> __cursor_src__c_cust.* FILTER",
                "cust_snapshot.p_as_of -> cust_snapshot.as_of DIRECT",
                "region_totals.p_region -> region_totals.region DIRECT",
                "order_lines.p_order_id => Sales_Pkg.order_total.__return__"}},
    // A subprogram declared inside a member is the member's own: the member's statements after
    // it stay the member's.
    {.name = "LocalFunctionInsideAMember",
     .sql = "CREATE OR REPLACE PACKAGE BODY etl AS\n"
            "  PROCEDURE load(p_batch IN NUMBER) IS\n"
            "    FUNCTION bump(p_val IN OUT NUMBER) RETURN NUMBER IS\n"
            "    BEGIN\n"
            "      p_val := p_val + 1;\n"
            "      RETURN p_val;\n"
            "    END bump;\n"
            "  BEGIN\n"
            "    INSERT INTO audit_log (batch_id) VALUES (p_batch);\n"
            "  END load;\n"
            "  PROCEDURE purge(p_before IN DATE) IS\n"
            "  BEGIN\n"
            "    DELETE FROM audit_log WHERE logged_at < p_before;\n"
            "  END purge;\n"
            "END etl;\n"
            "/\n",
     .present = {"etl.load.p_batch -> audit_log.batch_id DIRECT",
                 "etl.purge.p_before -> audit_log.* FILTER"},
     .absent = {"etl.bump.p_batch -> audit_log.batch_id DIRECT"}},
    // The specification declares members ahead of their bodies: nothing to read.
    {.name = "PackageSpecificationDeclaresMembers",
     .sql = "CREATE OR REPLACE PACKAGE sales_pkg AS\n"
            "  TYPE rec IS RECORD (id NUMBER, total NUMBER);\n"
            "  g_limit NUMBER(6) := 10;\n"
            "  FUNCTION order_total(p_order_id IN NUMBER) RETURN NUMBER;\n"
            "  PROCEDURE refresh_snapshot(p_as_of IN DATE, p_region IN VARCHAR2);\n"
            "END sales_pkg;\n"
            "/\n",
     .present = {}},
    {.name = "SizedQualifiedAndManyWordTypes",
     .sql = "CREATE OR REPLACE PROCEDURE load_stage(p_batch IN NUMBER) IS\n"
            "  v_sql   VARCHAR2(500) := 'INSERT INTO stage_copy (id) SELECT id FROM stage';\n"
            "  v_rate  NUMBER(6,2) := 1.5;\n"
            "  v_code  VARCHAR2(11 CHAR);\n"
            "  v_ts    TIMESTAMP WITH TIME ZONE;\n"
            "  v2      sales_pkg.rec;\n"
            "  FUNCTION bump(p_val IN OUT NUMBER) RETURN NUMBER IS\n"
            "  BEGIN\n"
            "    p_val := p_val + 1;\n"
            "    RETURN p_val;\n"
            "  END bump;\n"
            "BEGIN\n"
            "  EXECUTE IMMEDIATE v_sql;\n"
            "  INSERT INTO audit_log (batch_id, rate, code) VALUES (p_batch, v_rate, v_code);\n"
            "END load_stage;\n"
            "/\n",
     .present = {"load_stage.p_batch -> audit_log.batch_id DIRECT",
                 "load_stage.v_rate -> audit_log.rate DIRECT",
                 "load_stage.v_code -> audit_log.code DIRECT",
                 "__constants__.1.5 -> load_stage.v_rate DIRECT"}},
};

INSTANTIATE_TEST_SUITE_P(Oracle, PlsqlForms, ::testing::ValuesIn(kPlsqlCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel::lineage::resolver
