#pragma once
// Dialects with no logic of their own, declared as rows. A row fills in for the adapter unit of
// its name when that unit is not available.
#include <array>
#include <string>
#include <vector>

namespace ostrel::lineage::parser {

struct StandardDialect {
  std::string canonical{};
  std::string base_dialect{};  // the parser dialect key
  std::vector<std::string> aliases{};

  friend bool operator==(const StandardDialect&, const StandardDialect&) = default;
};

extern const std::array<StandardDialect, 12> STANDARD_DIALECTS;

}  // namespace ostrel::lineage::parser
