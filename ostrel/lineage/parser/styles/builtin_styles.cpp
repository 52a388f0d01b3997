#include "ostrel/lineage/parser/styles/builtin_styles.hpp"

#include <array>

namespace ostrel::lineage::parser::styles {

std::span<const StyleParserMaker> builtin_style_parsers() {
  static constexpr std::array<StyleParserMaker, 0> kMakers{};
  return kMakers;
}

}  // namespace ostrel::lineage::parser::styles
