// Databricks: edits over the Spark tokenizer's tables.
#include "sqlkit/tokens/dialects/dialects.hpp"

namespace sqlkit::tokenizer_dialects {

// Adds two keywords to Spark's. The first call also builds the Spark, Spark 2, Hive and base
// tokenizers if nothing has asked for them yet.
const Tokenizer& databricks() {
  static const Tokenizer& tokenizer = *new Tokenizer([] {
    Tokenizer::Tables t = spark().tables();
    put(t.keywords, {
                        {"STREAM", TokenType::STREAM},
                        {"VOID", TokenType::VOID},
                    });
    return make(std::move(t));
  }());
  return tokenizer;
}

}  // namespace sqlkit::tokenizer_dialects
