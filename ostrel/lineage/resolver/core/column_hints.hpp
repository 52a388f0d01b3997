#pragma once
#include <map>
#include <string>
#include <vector>

namespace ostrel::lineage::resolver {

// What the script shows of its tables' columns before any statement runs, by folded table name.
struct ColumnHints {
  // Columns by position: an INSERT's column list, the select list of CREATE ... AS SELECT and
  // of SELECT ... INTO.
  std::map<std::string, std::vector<std::string>> ordered{};
  // Columns queries read, in the order they read them: names, never positions.
  std::map<std::string, std::vector<std::string>> read{};
};

}  // namespace ostrel::lineage::resolver
