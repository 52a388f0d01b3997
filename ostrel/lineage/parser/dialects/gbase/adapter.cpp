/*
 * Answers to three names and points parsing at the "mysql" dialect, registering no grammar of its
 * own here.
 */
#include "ostrel/lineage/parser/dialects/gbase/adapter.hpp"

namespace ostrel::lineage::parser {

std::string GBaseAdapter::name() const { return "gbase"; }

std::vector<std::string> GBaseAdapter::aliases() const { return {"gbase", "gbase8s", "gbase8a"}; }

std::string GBaseAdapter::base_dialect() const { return "mysql"; }

}  // namespace ostrel::lineage::parser
