// Doris: edits over the MySQL tokenizer's tables.
#include "sqlkit/tokens/dialects/dialects.hpp"

namespace sqlkit::tokenizer_dialects {

const Tokenizer& doris() {
  static const Tokenizer tokenizer = [] {
    Tokenizer::Tables t = mysql().tables();

    return make(std::move(t));
  }();
  return tokenizer;
}

}  // namespace sqlkit::tokenizer_dialects
