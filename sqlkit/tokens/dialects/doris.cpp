// Doris: edits over the MySQL tokenizer's tables.
#include "sqlkit/tokens/dialects/dialects.hpp"

namespace sqlkit::tokenizer_dialects {

const Tokenizer& doris() {
  static const Tokenizer& tokenizer = *new Tokenizer([] {
    // Doris reads text exactly as MySQL does; it has a tokenizer of its own all the same, so that
    // a grammar built on it edits Doris's tables and not MySQL's.
    Tokenizer::Tables t = mysql().tables();
    return make(std::move(t));
  }());
  return tokenizer;
}

}  // namespace sqlkit::tokenizer_dialects
