#include "ostrel/lineage/parser/doris.hpp"

namespace ostrel::lineage::parser {

std::string DorisAdapter::name() const { return "doris"; }

std::vector<std::string> DorisAdapter::aliases() const { return {"doris", "apachedoris"}; }

}  // namespace ostrel::lineage::parser
