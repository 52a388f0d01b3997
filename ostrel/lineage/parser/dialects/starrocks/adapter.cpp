/*
 * Names the StarRocks dialect, with that same name as its only alias.
 */
#include "ostrel/lineage/parser/dialects/starrocks/adapter.hpp"

namespace ostrel::lineage::parser {

std::string StarRocksAdapter::name() const { return "starrocks"; }

std::vector<std::string> StarRocksAdapter::aliases() const { return {"starrocks"}; }

}  // namespace ostrel::lineage::parser
