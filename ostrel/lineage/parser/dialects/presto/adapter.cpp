#include "ostrel/lineage/parser/dialects/presto/adapter.hpp"

namespace ostrel::lineage::parser {

std::string PrestoAdapter::name() const { return "presto"; }

std::vector<std::string> PrestoAdapter::aliases() const {
  return {"presto", "prestodb", "prestosql"};
}

std::string TrinoAdapter::name() const { return "trino"; }

std::vector<std::string> TrinoAdapter::aliases() const { return {"trino"}; }

}  // namespace ostrel::lineage::parser
