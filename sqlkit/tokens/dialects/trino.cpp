// Trino: edits over the Presto tokenizer's tables.
#include "sqlkit/tokens/dialects/dialects.hpp"

namespace sqlkit::tokenizer_dialects {

const Tokenizer& trino() {
  static const Tokenizer& tokenizer = *new Tokenizer([] {
    Tokenizer::Tables t = presto().tables();
    put(t.keywords, {
                        {"REFRESH", TokenType::REFRESH},
                    });
    return make(std::move(t));
  }());
  return tokenizer;
}

}  // namespace sqlkit::tokenizer_dialects
