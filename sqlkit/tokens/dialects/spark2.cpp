// Spark 2: edits over the Hive tokenizer's tables.
#include "sqlkit/tokens/dialects/dialects.hpp"

namespace sqlkit::tokenizer_dialects {

// Builds the tokenizer once from a copy of Hive's tables. Spark copies the result, so the
// TIMESTAMP mapping set here also holds for Spark and Databricks.
const Tokenizer& spark2() {
  static const Tokenizer& tokenizer = *new Tokenizer([] {
    Tokenizer::Tables t = hive().tables();
    t.hex_strings = {{"X'", "'"}, {"x'", "'"}};
    put(t.keywords, {
                        {"TIMESTAMP", TokenType::TIMESTAMPTZ},
                    });
    return make(std::move(t));
  }());
  return tokenizer;
}

}  // namespace sqlkit::tokenizer_dialects
