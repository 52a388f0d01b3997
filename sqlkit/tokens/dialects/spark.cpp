// Spark: edits over the Spark 2 tokenizer's tables.
#include "sqlkit/tokens/dialects/dialects.hpp"

namespace sqlkit::tokenizer_dialects {

// Builds the tokenizer once from a copy of Spark 2's tables; Databricks copies the result in turn.
const Tokenizer& spark() {
  static const Tokenizer& tokenizer = *new Tokenizer([] {
    Tokenizer::Tables t = spark2().tables();
    t.raw_strings = {{"r'", "'"}, {"R'", "'"}, {"r\"", "\""}, {"R\"", "\""}};
    // Keeps a backslash in a raw string as it is written: `r'\n'` holds two characters.
    t.string_escapes_allowed_in_raw_strings = false;
    put(t.keywords, {
                        {"DECLARE", TokenType::DECLARE},
                    });
    return make(std::move(t));
  }());
  return tokenizer;
}

}  // namespace sqlkit::tokenizer_dialects
