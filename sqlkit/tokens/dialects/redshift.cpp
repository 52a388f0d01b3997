// Redshift: edits over the PostgreSQL tokenizer's tables.
#include "sqlkit/tokens/dialects/dialects.hpp"

namespace sqlkit::tokenizer_dialects {

// Builds the tokenizer once from a copy of PostgreSQL's tables, taking out as much as it adds.
// Whatever is not touched here, the heredoc settings included, follows PostgreSQL.
const Tokenizer& redshift() {
  static const Tokenizer& tokenizer = *new Tokenizer([] {
    Tokenizer::Tables t = postgres().tables();
    // Empties the lists inherited from PostgreSQL, so `b'...'` and `x'...'` are not literals of
    // their own here.
    t.bit_strings = {};
    t.hex_strings = {};
    t.string_escapes = std::string("\\'");
    t.byte_string_escapes.reset();  // byte strings escape as strings do, unless a dialect says
    // Removes `#` only as a token by itself; PostgreSQL's `#-` keyword remains.
    t.single_tokens.erase('#');
    put(t.keywords, {
                        {"(+)", TokenType::JOIN_MARKER},
                        {"BINARY VARYING", TokenType::VARBINARY},
                        {"CURRENT_USER_ID", TokenType::CURRENT_USER_ID},
                        {"HLLSKETCH", TokenType::HLLSKETCH},
                        {"MINUS", TokenType::EXCEPT},
                        {"SUPER", TokenType::SUPER},
                        {"TOP", TokenType::TOP},
                        {"UNLOAD", TokenType::COMMAND},
                        {"USER", TokenType::CURRENT_USER},
                        {"VARBYTE", TokenType::VARBINARY},
                    });
    t.keywords.erase("VALUES");
    return make(std::move(t));
  }());
  return tokenizer;
}

}  // namespace sqlkit::tokenizer_dialects
