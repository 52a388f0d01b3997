// CREATE PACKAGE and CREATE PACKAGE BODY units: one block each, members not read.
#include "ostrel/lineage/parser/dialects/oracle/style/plsql_parser.hpp"
#include "ostrel/lineage/parser/dialects/oracle/style/unit_scan.hpp"

namespace ostrel::lineage::parser::styles {

using namespace plsql_scan;
using TT = sqlkit::TokenType;

std::optional<PlsqlBlock> PlsqlParser::extract_package(Tokens tokens, std::size_t create_idx,
                                                       std::size_t kind_idx, std::string_view sql) {
  std::size_t k = kind_idx + 1;
  const bool body =
      k < tokens.size() && tokens[k].token_type == TT::VAR && is_word(tokens[k], "BODY");
  if (body) ++k;
  std::optional<UnitName> name = read_unit_name(tokens, k, {TT::ALIAS, TT::SEMICOLON});
  if (!name) return std::nullopt;
  PlsqlBlock block{.start = static_cast<std::size_t>(tokens[create_idx].start),
                   .name = name->name,
                   .kind = body ? "PACKAGE BODY" : "PACKAGE",
                   .package_name = body ? "" : name->name};
  // Members declared in the package take their own ENDs; the package ends at its last one.
  const std::size_t keyword = find_header_keyword(tokens, name->next);
  block.end = keyword == npos
                  ? header_end(tokens, name->next)
                  : unit_end(tokens, closing_end(tokens, keyword + 1, OpenPart::DECLARATIONS),
                             sql.size(), past_package_end);
  return block;
}

}  // namespace ostrel::lineage::parser::styles
