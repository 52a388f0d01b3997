/*
 * Maps one name to the "postgres" dialect; nothing is registered here, so that dialect's rules do
 * the reading.
 */
#include "ostrel/lineage/parser/dialects/highgo/adapter.hpp"

namespace ostrel::lineage::parser {

std::string HighGoAdapter::name() const { return "highgo"; }

std::vector<std::string> HighGoAdapter::aliases() const { return {"highgo"}; }

std::string HighGoAdapter::base_dialect() const { return "postgres"; }

}  // namespace ostrel::lineage::parser
