#include "ostrel/lineage/parser/redshift.hpp"

#include "ostrel/lineage/parser/dialects/redshift.hpp"

namespace ostrel::lineage::parser {

RedshiftAdapter::RedshiftAdapter() { dialects::register_redshift_dialect(); }

std::string RedshiftAdapter::name() const { return "redshift"; }

std::vector<std::string> RedshiftAdapter::aliases() const {
  return {"redshift", "amazon redshift"};
}

std::string RedshiftAdapter::base_dialect() const { return "redshift"; }

}  // namespace ostrel::lineage::parser
