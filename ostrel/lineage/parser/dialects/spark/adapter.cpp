/*
 * Serves Spark SQL under four names and leaves parsing to the "spark" dialect, which the
 * constructor registers so that base_dialect() can name it.
 */
#include "ostrel/lineage/parser/dialects/spark/adapter.hpp"

#include "ostrel/lineage/parser/dialects/spark/grammar.hpp"

namespace ostrel::lineage::parser {

SparkAdapter::SparkAdapter() { dialects::register_spark_dialect(); }

std::string SparkAdapter::name() const { return "spark"; }

std::vector<std::string> SparkAdapter::aliases() const {
  return {"spark", "sparksql", "databricks", "delta"};
}

std::string SparkAdapter::base_dialect() const { return "spark"; }

}  // namespace ostrel::lineage::parser
