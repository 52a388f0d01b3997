#pragma once
// The working state of one star item's expansion, shared by its three layers.
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"

namespace ostrel::lineage::resolver {

struct SelectVisitor::StarExpansion {
  std::string qualifier;  // empty for a bare star
  std::string result_tbl;
  std::string default_name;
  NameCounts output_name_counter;
  // Lower-cased output name -> lower-cased name of the source whose column first claimed it in
  // the current layer.
  std::unordered_map<std::string, std::string> first_sources{};
  std::set<std::string> expanded_tables{};
  std::set<std::string> meta_expanded_tables{};
  std::vector<LineageNode*> star_nodes_created{};
  std::vector<LineageNode*> outputs{};
  // Lower-cased names the star leaves out (EXCLUDE, EXCEPT) or replaces (REPLACE).
  std::set<std::string> left_out{};

  bool selects(const TableSource& source) const;
};

}  // namespace ostrel::lineage::resolver
