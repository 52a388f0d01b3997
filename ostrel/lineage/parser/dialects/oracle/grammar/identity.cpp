// An identity column's sequence options as Oracle writes them (START WITH 1 NOCACHE ORDER), which
// sqlkit reads only in its fixed order and without the NO... forms.
#include "ostrel/lineage/parser/dialects/identity_options.hpp"
#include "ostrel/lineage/parser/dialects/oracle/grammar/parser.hpp"

namespace ostrel::lineage::parser::dialects::oracle {

sqlkit::Expr* CustomOracleParser::parse_generated_as_identity() {
  const int64_t start = token_index;
  if (sqlkit::Expr* generated =
          try_parse([&] { return OracleParser::parse_generated_as_identity(); })) {
    return generated;
  }
  retreat_to(start);
  return parse_identity_with_any_options(*this);
}

}  // namespace ostrel::lineage::parser::dialects::oracle
