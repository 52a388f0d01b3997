#include "ostrel/lineage/parser/dialects/spark/grammar.hpp"

#include <mutex>

namespace ostrel::lineage::parser::dialects {

Spark::Spark()
    : sqlkit::Spark2("spark", sqlkit::Spark2::class_settings(),
                     sqlkit::Tokenizer::for_dialect("spark2")) {}

void register_spark_dialect() {
  static std::once_flag once;
  std::call_once(once, [] { sqlkit::Dialect::register_dialect<Spark>("spark"); });
}

}  // namespace ostrel::lineage::parser::dialects
