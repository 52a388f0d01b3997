// StarRocks: edits over the MySQL tokenizer's tables.
#include "sqlkit/tokens/dialects/dialects.hpp"

namespace sqlkit::tokenizer_dialects {

const Tokenizer& starrocks() {
  static const Tokenizer& tokenizer = *new Tokenizer([] {
    Tokenizer::Tables t = mysql().tables();
    put(t.keywords, {
                        {"LARGEINT", TokenType::INT128},
                    });
    return make(std::move(t));
  }());
  return tokenizer;
}

}  // namespace sqlkit::tokenizer_dialects
