/*
 * Names the OSCAR dialect, its aliases and its PostgreSQL base through three constant overrides of
 * DialectAdapter.
 */
#include "ostrel/lineage/parser/dialects/oscar/adapter.hpp"

namespace ostrel::lineage::parser {

std::string OscarAdapter::name() const { return "oscar"; }

std::vector<std::string> OscarAdapter::aliases() const { return {"oscar", "shentong"}; }

std::string OscarAdapter::base_dialect() const { return "postgres"; }

}  // namespace ostrel::lineage::parser
