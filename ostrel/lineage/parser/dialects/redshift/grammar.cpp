#include "ostrel/lineage/parser/dialects/redshift/grammar.hpp"

#include <mutex>

namespace ostrel::lineage::parser::dialects {

void register_redshift_dialect() {
  static std::once_flag once;
  std::call_once(once, [] { sqlkit::Dialect::get_or_raise("redshift"); });
}

}  // namespace ostrel::lineage::parser::dialects
