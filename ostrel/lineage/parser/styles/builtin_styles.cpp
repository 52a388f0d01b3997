/*
 * Supplies the built-in style parsers as a fixed list of maker functions, so that the list itself
 * constructs no parser until a caller invokes an entry.
 */
#include "ostrel/lineage/parser/styles/builtin_styles.hpp"

#include <array>

#include "ostrel/lineage/parser/dialects/mysql/style/mysql_parser.hpp"
#include "ostrel/lineage/parser/dialects/oracle/style/plsql_parser.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/style/pgpl_parser.hpp"
#include "ostrel/lineage/parser/dialects/tsql/style/tsql_parser.hpp"

namespace ostrel::lineage::parser::styles {

std::span<const StyleParserMaker> builtin_style_parsers() {
  // Lambdas without captures convert to the plain function pointers that StyleParserMaker names.
  // Static storage keeps the returned span valid after the function returns.
  static constexpr std::array<StyleParserMaker, 4> kMakers{
      [] { return std::shared_ptr<const StyleParser>(std::make_shared<PlsqlParser>()); },
      [] { return std::shared_ptr<const StyleParser>(std::make_shared<PgplParser>()); },
      [] { return std::shared_ptr<const StyleParser>(std::make_shared<TsqlParser>()); },
      [] { return std::shared_ptr<const StyleParser>(std::make_shared<MysqlParser>()); },
  };
  return kMakers;
}

}  // namespace ostrel::lineage::parser::styles
