/*
 * Gives the Presto and Trino adapters their names and aliases; constructing a TrinoAdapter also
 * registers the custom Trino grammar, while PrestoAdapter has no constructor of its own.
 */
#include "ostrel/lineage/parser/dialects/presto/adapter.hpp"

#include "ostrel/lineage/parser/dialects/presto/grammar.hpp"

namespace ostrel::lineage::parser {

std::string PrestoAdapter::name() const { return "presto"; }

std::vector<std::string> PrestoAdapter::aliases() const {
  return {"presto", "prestodb", "prestosql"};
}

TrinoAdapter::TrinoAdapter() { dialects::register_trino_dialect(); }

std::string TrinoAdapter::name() const { return "trino"; }

std::vector<std::string> TrinoAdapter::aliases() const { return {"trino"}; }

}  // namespace ostrel::lineage::parser
