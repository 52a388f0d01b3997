#pragma once
// What the SELECT ... INTO edges of the MySQL style read from a statement.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/dialects/mysql/style/mysql_parser.hpp"

namespace ostrel::lineage::parser::styles::mysql {

// The sources of one select-list item: the columns it reads, and for an expression its text and
// whether it aggregates.
struct ItemSources {
  std::vector<std::string> refs;
  std::string transform_expr;
  bool aggregation = false;
};
std::vector<ItemSources> select_item_sources(const sqlkit::Expr* node,
                                             std::string_view default_table);

// A SELECT whose INTO names two or more targets, with that INTO clause taken out of its text.
struct IntoSplit {
  std::string query;
  std::vector<std::string> targets;
};
std::optional<IntoSplit> split_into_list(std::string_view part);

}  // namespace ostrel::lineage::parser::styles::mysql
