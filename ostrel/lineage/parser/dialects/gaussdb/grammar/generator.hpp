#pragma once
// The GaussDB generator: Postgres's SQL, with the grammar's procedural nodes, FORALL, RETURNING
// ... INTO, LISTAGG, RATIO_TO_REPORT and NTH_VALUE in their GaussDB forms, and the distribution,
// storage and partition clauses of its DDL.
#include <string>

#include "sqlkit/generator/dialects/postgres.hpp"

namespace ostrel::lineage::parser::dialects {

class GaussDBGenerator : public sqlkit::PostgresGenerator {
 public:
  using sqlkit::PostgresGenerator::PostgresGenerator;
  using Expr = sqlkit::Expr;

  static const sqlkit::GeneratorTables& class_tables();
  const sqlkit::GeneratorTables& tables() const override { return class_tables(); }
  std::string_view dialect_class_name() const override { return "CustomGaussDB"; }

  // --- procedural nodes and functions (generator.cpp)
  std::string nestedsubprogram_sql(Expr* e);
  std::string returning_sql(Expr* e) override;
  std::string into_sql(Expr* e) override;
  std::string listagg_sql(Expr* e);
  std::string cursordef_sql(Expr* e);
  std::string cursorfetch_sql(Expr* e);
  std::string forloop_sql(Expr* e);
  std::string executeimmediate_sql(Expr* e);
  std::string openfor_sql(Expr* e);
  std::string explain_sql(Expr* e);
  std::string call_sql(Expr* e);
  std::string forin_sql(Expr* e) override;
  std::string ratiotoreport_sql(Expr* e);
  std::string nthvalue_sql(Expr* e);
  std::string label_sql(Expr* e);
  std::string goto_sql(Expr* e);

  // --- DDL (generator_ddl.cpp)
  std::string distributedbyproperty_sql(Expr* e) override;
  std::string tablespaceproperty_sql(Expr* e);
  std::string localproperty_sql(Expr* e);
  std::string partialclusterkey_sql(Expr* e);
  std::string rowmovementproperty_sql(Expr* e);
  std::string partitionbyrangeproperty_sql(Expr* e) override;
  std::string partitionbylistproperty_sql(Expr* e);
  std::string partitionbyhashproperty_sql(Expr* e);
  std::string partitionrange_sql(Expr* e) override;
  std::string partitionlist_sql(Expr* e);
  std::string partitionrangestartend_sql(Expr* e);
  std::string partition_sql(Expr* e) override;

 private:
  std::string partition_by_kind_sql(Expr* e, std::string_view kind);
  std::string _subpartition_by_sql(Expr* e);
  // The items of the list argument `key`, rendered and joined by ", " on one line.
  std::string flat_list(Expr* e, sqlkit::ArgKey key);
};

}  // namespace ostrel::lineage::parser::dialects
