/*
 * Names the ClickHouse adapter, whose base dialect is the project's "customclickhouse", not
 * sqlkit's "clickhouse"; the constructor registers it so that the name can be resolved.
 */
#include "ostrel/lineage/parser/dialects/clickhouse/adapter.hpp"

#include "ostrel/lineage/parser/dialects/clickhouse/grammar.hpp"

namespace ostrel::lineage::parser {

ClickHouseAdapter::ClickHouseAdapter() { dialects::register_clickhouse_dialect(); }

std::string ClickHouseAdapter::name() const { return "clickhouse"; }

std::vector<std::string> ClickHouseAdapter::aliases() const { return {"clickhouse", "ch"}; }

std::string ClickHouseAdapter::base_dialect() const { return "customclickhouse"; }

}  // namespace ostrel::lineage::parser
