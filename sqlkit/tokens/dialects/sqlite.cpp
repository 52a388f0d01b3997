// SQLite: edits over the default tokenizer's tables.
#include "sqlkit/tokens/dialects/dialects.hpp"

namespace sqlkit::tokenizer_dialects {

// Builds the tokenizer once from an edited copy of the base tables.
const Tokenizer& sqlite() {
  static const Tokenizer& tokenizer = *new Tokenizer([] {
    Tokenizer::Tables t = base().tables();
    // SQLite accepts the bracket and backtick styles of other databases beside the standard double
    // quote, so `[a b]` and `"a b"` are the same name.
    t.identifiers = {{"\"", "\""}, {"[", "]"}, {"`", "`"}};
    t.hex_strings = {{"x'", "'"}, {"X'", "'"}, {"0x", ""}, {"0X", ""}};
    t.nested_comments = false;
    // REPLACE counts as a command here, as it does in MySQL.
    t.commands.insert(TokenType::REPLACE);
    put(t.keywords, {
                        {"ATTACH", TokenType::ATTACH},
                        {"DETACH", TokenType::DETACH},
                        {"INDEXED BY", TokenType::INDEXED_BY},
                        {"MATCH", TokenType::MATCH},
                    });
    t.keywords.erase("/*+");
    return make(std::move(t));
  }());
  return tokenizer;
}

}  // namespace sqlkit::tokenizer_dialects
