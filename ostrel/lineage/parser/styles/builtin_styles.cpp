#include "ostrel/lineage/parser/styles/builtin_styles.hpp"

#include <array>

#include "ostrel/lineage/parser/styles/tsql/tsql_parser.hpp"

namespace ostrel::lineage::parser::styles {

std::span<const StyleParserMaker> builtin_style_parsers() {
  static constexpr std::array<StyleParserMaker, 1> kMakers{
      [] { return std::shared_ptr<const StyleParser>(std::make_shared<TsqlParser>()); },
  };
  return kMakers;
}

}  // namespace ostrel::lineage::parser::styles
