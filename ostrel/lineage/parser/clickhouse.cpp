/*
 * Gives the ClickHouse adapter its name and its aliases, which repeat the name.
 */
#include "ostrel/lineage/parser/clickhouse.hpp"

namespace ostrel::lineage::parser {

std::string ClickHouseAdapter::name() const { return "clickhouse"; }

std::vector<std::string> ClickHouseAdapter::aliases() const { return {"clickhouse", "ch"}; }

}  // namespace ostrel::lineage::parser
